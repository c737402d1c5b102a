// The archive page without its window: presets, the shown view with differences, totals
// and means, and the rows of the table.

#include "archives/arhview.h"
#include "base/dates.h"
#include "recordingstatus.h"
#include "testsupport.h"

namespace fots {
namespace {

// Shared state for the view tests. today is a record day number; kRecordDayOffset converts it to
// the program's range dates.
class ArhViewTest : public test::FotsTest {
protected:
    // Daily 225 records, newest first, on consecutive days ending today.
    std::vector<Tarh225> days225(std::initializer_list<double> heat) {
        std::vector<Tarh225> r;
        // Records count back one day each from today, so index 0 is the newest.
        int day = today;
        for (double h : heat) {
            Tarh225 x{};
            x.Day = day--;
            x.Heat = h;
            r.push_back(x);
        }
        return r;
    }
    // Sets the range to end today and to reach 1000 days back, far enough to hold every record
    // these tests make.
    void wholeRange() {
        program.ArhEnd = today + kRecordDayOffset;
        program.ArhBegin = program.ArhEnd - 1000;
    }
    int today = 8840;
    // Records the texts sent to the status labels, so the preset tests can read them back.
    test::RecordingStatus status;
};

// Heat 10, 7 and 3, newest first, gives differences 10−7 = 3 and 7−3 = 4. The oldest record yields
// no row of its own, so the view has two rows plus a totals row of 7.
TEST_F(ArhViewTest, ThreeRecordDifferenceViewEndsWithTheTotalsRow) {
    program.CurType = 225;
    program.archives.U25.ArhDay = days225({10, 7, 3});
    wholeRange();
    const ArhTable t = TCaChange(program, 1); // "СУТ РАЗНОСТЬ"
    const auto& view = program.archives.U25.ArhView;
    ASSERT_EQ(view.size(), 3u);
    EXPECT_EQ(view[0].Heat, 3);
    EXPECT_EQ(view[1].Heat, 4);
    EXPECT_EQ(view[2].Heat, 7);
    // The totals row keeps the empty day number and uses Hour for its row count.
    EXPECT_EQ(view[2].Day, kEmptyArhDay);
    EXPECT_EQ(view[2].Hour, 2);
    // Two header rows, two difference rows and the totals row.
    ASSERT_EQ(t.rows.size(), 5);
    EXPECT_EQ(t.rows[4][0], QStringLiteral("ИТОГО(2):"));
    EXPECT_EQ(t.rows[4][1], QStringLiteral("2"));
    EXPECT_EQ(t.rows[4][2], QStringLiteral("7,00"));
    // The day column of the totals row prints the empty day number as it is.
    EXPECT_EQ(t.rows[4][16], QStringLiteral("-36525"));
    EXPECT_TRUE(t.printable);
}

TEST_F(ArhViewTest, DifferencesUseTheNextOlderRecordEvenOutsideTheRange) {
    program.CurType = 225;
    program.archives.U25.ArhDay = days225({10, 7, 3, 1});
    program.ArhEnd = today + kRecordDayOffset;
    // The range holds only heat 10 and 7. The difference view shows one row of 3 and a totals row
    // equal to it.
    program.ArhBegin = program.ArhEnd - 1; // the two newest records
    TCaChange(program, 1);
    const auto& view = program.archives.U25.ArhView;
    ASSERT_EQ(view.size(), 2u);
    EXPECT_EQ(view[0].Heat, 3);
    EXPECT_EQ(view[1].Heat, 3); // totals of the single row above it
    // Cumulative view, same range: the records themselves; "все записи" ignores the range.
    TCaChange(program, 0);
    ASSERT_EQ(program.archives.U25.ArhView.size(), 2u);
    EXPECT_EQ(program.archives.U25.ArhView[1].Heat, 7);
    // "все записи" brings back all four records although the range is unchanged.
    program.AllRecords = true;
    TCaChange(program, 0);
    EXPECT_EQ(program.archives.U25.ArhView.size(), 4u);
}

TEST_F(ArhViewTest, OneSystemTotalsWeighTemperaturesByVolume) {
    program.CurType = 225;
    // Volume 1 is 4, 3, 0, 0 newest first. The differences 1, 3 and 0 take the supply temperature
    // of the newer record: 50.00, 70.00 and 0.
    auto r = days225({0, 0, 0, 0});
    // Differences of volume 1: 1 and 3, with supply temperatures 50.00 and 70.00 °C.
    r[0].Volume[0] = 4;
    r[1].Volume[0] = 3;
    r[2].Volume[0] = 0;
    r[0].Temp[0] = 5000;
    r[1].Temp[0] = 7000;
    r[0].ErrCode = 1;
    r[1].ErrCode = 4;
    r[0].ElEnergy[1] = 2;
    r[0].Volume4 = 9;
    program.archives.U25.ArhDay = r;
    wholeRange();
    TCaChange(program, 1);
    const Tarh225& t = program.archives.U25.ArhView.back();
    EXPECT_EQ(t.Volume[0], 4);
    // (5000 · 1 + 7000 · 3) / 4 = 6500.
    EXPECT_EQ(t.Temp[0], 6500); // (50 * 1 + 70 * 3) / 4
    EXPECT_EQ(t.Temp[1], 0);    // no volume 2: no temperature
    // Error codes 1 and 4 combine into 5.
    EXPECT_EQ(t.ErrCode, 5);
    EXPECT_EQ(t.ElEnergy[1], 2);
    // Volume4 stays zero in the totals even though the newest record holds 9.
    EXPECT_EQ(t.Volume4, 0);
}

TEST_F(ArhViewTest, TwoSystemTotalsMeansAndPressures) {
    program.CurType = 229;
    // Four records with both systems filled alike. Heat is 10..7, volume 10, 8, 6, 4, supply 60,
    // 200, 80, 70 and pressure 2..5. FatalErrMinutes is 1563, that is 1 day 2 h 3 min.
    std::vector<Tarh229> r(4);
    const double supply[] = {60, 200, 80, 70};
    for (std::size_t i = 0; i < r.size(); ++i)
        for (auto& p : r[i].Sys) {
            p.Day = today - int(i);
            p.Heat = 10.0 - double(i);
            p.Volume[0] = 10.0 - 2.0 * double(i);
            p.Temp[0] = supply[i];
            p.Temp[1] = 200; // never plausible
            p.Pressure[0] = 2.0 + double(i);
            p.FatalErrMinutes = 1440 + 60 * 2 + 3;
        }
    r[0].Sys[1].SysErr = 2;
    r[1].Sys[1].SysErr = 1;
    program.archives.U29.ArhDay = r;
    wholeRange();
    // Tab 3 is the daily difference of system 1.
    const ArhTable t = TCaChange(program, 3); // "СУТ 2-Я  РАЗНОСТЬ"
    const auto& view = program.archives.U29.ArhView;
    ASSERT_EQ(view.size(), 4u);
    const ArhSys& total = view.back().Sys[1];
    // Three difference rows. Heat totals 10 − 7 = 3 and volume 10 − 4 = 6.
    EXPECT_EQ(total.Hour, 3);
    EXPECT_EQ(total.Heat, 3);
    EXPECT_EQ(total.Volume[0], 6);
    // Weighted by the volume differences 2, 2, 2 over 60 and 80 (200 is left out).
    EXPECT_DOUBLE_EQ(total.Temp[0], (60 * 2 + 80 * 2) / 6.0);
    EXPECT_EQ(total.Temp[1], 0);
    // Pressure is a mean of the three newer records' values, not a difference.
    EXPECT_DOUBLE_EQ(total.Pressure[0], (2 + 3 + 4) / 3.0);
    EXPECT_EQ(total.SysErr, 3);
    // FatalErrMinutes is summed as stored: 3 × 1563 = 4689.
    EXPECT_EQ(total.FatalErrMinutes, 3 * 1563);
    // ArhMeans holds per-system means of the plausible temperatures only. System 0's return
    // temperature is always 200, so its mean is 0.
    EXPECT_DOUBLE_EQ(program.archives.U29.ArhMeans[1][0], (60 + 80) / 2.0);
    EXPECT_EQ(program.archives.U29.ArhMeans[0][1], 0);
    // Table columns in ArhOrder: the fatal-error time follows the two error columns.
    EXPECT_EQ(t.rows[0][13], QStringLiteral("с ошибкой"));
    EXPECT_EQ(t.rows.last()[0], QStringLiteral("ИТОГО(3):"));
    // 4689 minutes = 3 days (4320) + 369 min = 3дн06:09.
    EXPECT_EQ(t.rows.last()[13], QStringLiteral("3дн06:09"));
    EXPECT_EQ(t.rows.last()[11], QStringLiteral("3"));
    // The fatal-error time is not a counter: a difference row keeps the record's own.
    EXPECT_EQ(t.rows[2][13], QStringLiteral("26:03"));
}

// Three daily records (two difference rows and the totals), supply temperatures 60 and 200
// weighted by the volume differences 1 and 3.
template <class Record> void fillSupplyTemperatures(std::vector<Record>& r, int today) {
    r.assign(3, Record{});
    // Volume differences are 6−5 = 1 and 5−2 = 3. The oldest record, with supply 90, makes no row.
    const double volume[] = {6, 5, 2};
    const double supply[] = {60, 200, 90};
    for (std::size_t i = 0; i < r.size(); ++i)
        for (auto& p : r[i].Sys) {
            p.Day = today - int(i);
            p.Volume[0] = volume[i];
            p.Temp[0] = supply[i];
        }
}

// Only 229/230 and 234/235 leave temperatures outside (0, 150) out of the totals; 228
// weighs every temperature.
TEST_F(ArhViewTest, TotalsLeaveImplausibleTemperaturesOutOnlyFor229And234) {
    const struct {
        int type;
        double supply;
    } cases[] = {{228, (60 * 1 + 200 * 3) / 4.0},
                 {229, 60 * 1 / 4.0},
                 {230, 60 * 1 / 4.0},
                 {234, 60 * 1 / 4.0},
                 {235, 60 * 1 / 4.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        program.CurType = c.type;
        wholeRange();
        withArhStore(program.archives, c.type, [&](auto& store) {
            // Type 225 and 227 records have no Sys array. if constexpr keeps this body out of the
            // lambda's instantiation for them.
            if constexpr (std::decay_t<decltype(store.ArhView[0])>::kSystems == 2) {
                fillSupplyTemperatures(store.ArhDay, today);
                TCaChange(program, 1);
                ASSERT_EQ(store.ArhView.size(), 3u);
                EXPECT_DOUBLE_EQ(store.ArhView.back().Sys[0].Temp[0], c.supply);
            }
        });
    }
}

// Hourly-spaced records, newest first, with growing counters; every fifth lies outside a
// date range that ends two days back.
template <class Record> std::vector<Record> readOrder(int today, int count) {
    // Day falls one per 24 records. Each fifth record (i % 5 == 4) is moved 40 days back; for
    // example i = 4 lands at today − 40, hour 19.
    std::vector<Record> r(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        for (int s = 0; s < Record::kSystems; ++s) {
            // arhPart gives system s of a record, so one loop fills one- and two-system records
            // alike.
            auto& p = arhPart(r[std::size_t(i)], s);
            p.Day = today - i / 24 - (i % 5 == 4 ? 40 : 0);
            p.Hour = 23 - i % 24;
            p.Heat = 1000 - 3.5 * i + s;
            for (auto& v : p.Volume)
                v = 500 - 1.25 * i;
            // 40 + (i·37) % 130 spans 40..169, so some values reach 150 and are dropped from the
            // 229/234 totals.
            p.Temp[0] = 40 + (i * 37) % 130; // some implausible for 229/234 totals
            p.WorkHours = 9000 - i;
        }
    return r;
}

// A read appends records one by one; after each the builder's table and view equal what
// TCaChange builds from scratch, and it names the first row that changed.
TEST_F(ArhViewTest, TableFollowingAReadEqualsTheTableBuiltFromScratch) {
    for (int type : {225, 227, 228, 229, 230, 234, 235}) {
        const ArhTables& tables = *arhTablesOf(type);
        for (int tab = 0; tab < tables.ArhTabCaptions.size(); ++tab) {
            SCOPED_TRACE(testing::Message() << type << " " << tables.ArhTabCaptions[tab].toStdString());
            program.CurType = type;
            program.ArhEnd = today + kRecordDayOffset;
            // A range of three days, so records 40 days back and early ones fall outside.
            program.ArhBegin = program.ArhEnd - 3;
            withArhStore(program.archives, type, [&](auto& store) {
                using Record = typename std::decay_t<decltype(store.ArhView)>::value_type;
                const std::vector<Record> all = readOrder<Record>(today, 60);
                // The ring the tab's kind reads from. It is emptied so the builder starts from
                // nothing.
                auto& source = store.of(arhTypeOfKind(tables.ArhTabKind[std::size_t(tab)]));
                source.clear();
                ArhTableBuilder builder(program, tab);
                EXPECT_FALSE(builder.table().printable);
                ArhTable previous = builder.table();
                for (const Record& r : all) {
                    source.push_back(r);
                    // follow rebuilds after the new record and returns the index of the first
                    // table row that may differ.
                    const int first = builder.follow();
                    // A copy is needed because TCaChange overwrites store.ArhView on the next
                    // line.
                    const std::vector<Record> followed = store.ArhView;
                    const ArhTable expected = TCaChange(program, tab);
                    ASSERT_EQ(builder.table().rows, expected.rows) << source.size();
                    ASSERT_EQ(builder.table().printable, expected.printable);
                    ASSERT_EQ(builder.table().dates.size(), expected.dates.size());
                    ASSERT_EQ(followed.size(), store.ArhView.size());
                    for (std::size_t i = 0; i < followed.size(); ++i)
                        ASSERT_EQ(RecordImage(followed[i]), RecordImage(store.ArhView[i])) << i;
                    // Rows before the first named one are unchanged.
                    const int kept = std::min<int>(first, int(previous.rows.size()));
                    EXPECT_EQ(expected.rows.mid(0, kept), previous.rows.mid(0, kept));
                    if (first < expected.rows.size()) {
                        // The named row is new or really changed, so follow names no row too
                        // early.
                        EXPECT_TRUE(first >= previous.rows.size() ||
                                    expected.rows[first] != previous.rows[first]);
                    } else {
                        // When follow names no existing row, the table must not have changed at
                        // all.
                        EXPECT_EQ(expected.rows, previous.rows);
                    }
                    previous = expected;
                }
                // A new read empties the archive: the builder starts over.
                source.assign(all.begin(), all.begin() + 1);
                // Cutting the ring down to one record makes follow restart from row 2, the first
                // row after the two headers.
                EXPECT_EQ(builder.follow(), 2);
                EXPECT_EQ(builder.table().rows, TCaChange(program, tab).rows);
            });
        }
    }
}

TEST_F(ArhViewTest, EmptyViewShowsNoDataAndCannotBePrinted) {
    program.CurType = 234;
    wholeRange();
    // Tab 5 of 234 with an empty store.
    const ArhTable t = TCaChange(program, 5);
    // Two header rows and one row filled with "нет данных" in every column.
    ASSERT_EQ(t.rows.size(), 3);
    EXPECT_EQ(t.rows[2].size(), 28);
    EXPECT_EQ(t.rows[2].count(QStringLiteral("нет данных")), 28);
    EXPECT_FALSE(t.printable);
    EXPECT_EQ(t.rows[1][9], QStringLiteral("  1-й, МПа"));
    // No tab of that number, no type with archives: nothing to show.
    EXPECT_TRUE(TCaChange(program, 8).rows.isEmpty());
    program.CurType = 128;
    EXPECT_TRUE(TCaChange(program, 0).rows.isEmpty());
}

TEST_F(ArhViewTest, PrecisionSetsTheNumberFormatOfTheRows) {
    // arhNumFmt(n) gives a printf format with n decimals.
    EXPECT_EQ(arhNumFmt(3), QStringLiteral("%.3f"));
    program.CurType = 225;
    program.archives.U25.ArhDay = days225({10.123456});
    wholeRange();
    program.NumFmt = arhNumFmt(4);
    // Row 2, column 2 is the newest record's heat, rounded to four decimals and printed with a
    // decimal comma.
    EXPECT_EQ(TCaChange(program, 0).rows[2][2], QStringLiteral("10,1235"));
}

TEST_F(ArhViewTest, EndBeforeBeginMovesTheBegin) {
    program.CurType = 225;
    program.ArhBegin = 45000;
    program.ArhEnd = 44990;
    TCaChange(program, 0);
    // An end before the begin pulls the begin back to the end.
    EXPECT_EQ(program.ArhBegin, 44990);
}

struct PresetCase {
    int item;
    QDate today;
    QDate begin;
    QDate end;
};

// Type 229 on the daily ring. Each case gives the program's "today" and the range the preset must
// set.
TEST_F(ArhViewTest, PresetsAreDateArithmetic) {
    program.CurType = 229;
    const PresetCase cases[] = {
        {kPresetDay, QDate(2024, 3, 1), QDate(2024, 2, 29), QDate(2024, 3, 1)},
        {kPresetWeek, QDate(2024, 3, 1), QDate(2024, 2, 23), QDate(2024, 3, 1)},
        {kPresetWorkWeek, QDate(2024, 1, 10), QDate(2024, 1, 1), QDate(2024, 1, 7)},
        {kPresetWorkWeek, QDate(2024, 1, 8), QDate(2024, 1, 1), QDate(2024, 1, 7)},  // a Monday
        {kPresetWorkWeek, QDate(2024, 1, 14), QDate(2024, 1, 1), QDate(2024, 1, 7)}, // a Sunday
        {kPresetDecade, QDate(2024, 3, 1), QDate(2024, 2, 20), QDate(2024, 3, 1)},
        {kPresetMonth, QDate(2023, 3, 31), QDate(2023, 2, 28), QDate(2023, 3, 31)},
        {kPresetPrevMonth, QDate(2024, 1, 15), QDate(2023, 12, 1), QDate(2023, 12, 31)},
        {kPresetPrevMonth, QDate(2024, 3, 31), QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {kPresetWholeArchive, QDate(2024, 3, 1), QDate(2023, 12, 31),
         QDate(2024, 3, 1)}, // 229 daily: 61 days
    };
    for (const PresetCase& c : cases) {
        SCOPED_TRACE(arhPresetNames()[c.item].toStdString() + " " + c.today.toString().toStdString());
        // Set before every preset so each case checks that the preset clears it.
        program.AllRecords = true;
        // An empty return means the item was known.
        EXPECT_TRUE(RGdtpClick(program, status, c.item, TArhiveType::atDay, c.today).isEmpty());
        EXPECT_EQ(programDaysToDate(program.ArhBegin), c.begin);
        EXPECT_EQ(programDaysToDate(program.ArhEnd), c.end);
        EXPECT_FALSE(program.AllRecords);
        // Every preset sets the tolerance to 2 except the whole archive, whose tolerance is
        // (programDays(today) − 36525) · 24.
        EXPECT_EQ(program.DateTolerance,
                  c.item == kPresetWholeArchive ? qint64(programDays(c.today) - 36525) * 24 : 2);
    }
}

TEST_F(ArhViewTest, WholeArchiveDepthByFamilyAndKindAndTheOddCases) {
    const QDate today(2024, 3, 1);
    const struct {
        int type;
        TArhiveType kind;
        int depth;
    } depths[] = {{225, TArhiveType::atDay, 127}, {227, TArhiveType::atHour, 43},
                  {228, TArhiveType::atDay, 61},  {230, TArhiveType::atHour, 40},
                  {234, TArhiveType::atDay, 365}, {235, TArhiveType::atHour, 46}};
    for (const auto& d : depths) {
        program.CurType = d.type;
        RGdtpClick(program, status, kPresetWholeArchive, d.kind, today);
        EXPECT_EQ(program.ArhEnd - program.ArhBegin, d.depth) << d.type;
    }
    // Type 128 has no tables. The range is left alone and the device label reports the mismatch.
    program.CurType = 128;
    program.ArhBegin = 100;
    RGdtpClick(program, status, kPresetWholeArchive, TArhiveType::atDay, today);
    EXPECT_EQ(program.ArhBegin, 100);
    EXPECT_EQ(status.last(StatusLabel::Device).text, QStringLiteral("НЕСОВПАДЕНИЕ ТИПА УСТРОЙСТВА"));

    // This preset only sets the flag; the range stays at 100.
    RGdtpClick(program, status, kPresetAllRecords, TArhiveType::atDay, today);
    EXPECT_TRUE(program.AllRecords);
    EXPECT_EQ(program.ArhBegin, 100);
    // Item 8 has no preset, and the error text is returned.
    EXPECT_EQ(RGdtpClick(program, status, 8, TArhiveType::atDay, today),
              QStringLiteral("TFfots.RGdtpClick:RGdtp.ItemIndex erundec: 8"));
    // A change of the date pickers drops "все записи" and resets the tolerance to 2.
    DTPbChange(program);
    EXPECT_FALSE(program.AllRecords);
    EXPECT_EQ(program.DateTolerance, 2);
}

} // namespace
} // namespace fots
