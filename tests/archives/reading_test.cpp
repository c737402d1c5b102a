// Archive reading end to end: the reader talks through the real serial port to a simulated
// calculator on a pseudo-terminal, both on one pinned clock.

#include "base/dates.h"
#include "base/textfile.h"
#include "archives/arhread.h"
#include "archives/arhview.h"
#include "links/serialport.h"
#include "links/udplink.h"
#include "protocol/exchange.h"
#include "ptypeer.h"
#include "recordingstatus.h"
#include "simdevice.h"
#include "testsupport.h"

#include <QFile>

#include <algorithm>
#include <memory>

namespace fots {
namespace {

// The options of a calculator of a type, number 2208.
sim::DeviceOptions calculator(int type) {
    // Only the type varies here: start() sets the number to 2208 again, so every case addresses
    // the same calculator.
    sim::DeviceOptions o;
    o.type = type;
    o.number = 2208;
    return o;
}

using sim::ArchiveKind;
using sim::RecordRef;

// The reader tests share one stack: a serial port, an exchange engine over it and the archive
// reader over the engine. The reader and the simulated calculator both read the pinned clock
// `now`, so a change to `now` moves both sides together.
class ArhReadTest : public test::FotsTest {
protected:
    void SetUp() override {
        FotsTest::SetUp();
        // The engine keeps the port and the reader keeps the engine, so they are built in this
        // order and are not replaced during a test; start() only changes the port's name.
        port = std::make_unique<SerialPort>(program);
        port->setInputTimeout(60);
        engine = std::make_unique<ExchangeEngine>(program, *port, udp);
        reader = std::make_unique<ArchiveReader>(program, *engine, status);
        // With the reader's clock pinned to this field, preset ranges and expected record dates
        // come from 15 March 2024 and not from the real date.
        reader->now = [this] { return now; };
    }

    // A calculator on the line; after `silentAfter` requests (when not negative) it falls
    // silent.
    void start(sim::DeviceOptions options) {
        options.number = 2208;
        device = std::make_unique<sim::SimDevice>(options, [this] { return now; });
        // Every request is counted in `requests`. Those whose fifth byte is 3 are also counted in
        // `recordRequests`, which the tests compare with the number of records the read should ask
        // for.
        peer = std::make_unique<test::PtyPeer>([this](const QByteArray& request) {
            ++requests;
            if (request.size() > 4 && quint8(request[4]) == 3)
                ++recordRequests;
            // Once the count passes silentAfter, the reply is empty. With silentAfter 23, requests
            // 1 to 23 are answered and the 24th and later get nothing.
            if (silentAfter >= 0 && requests > silentAfter)
                return QByteArray();
            return TabToStr(device->answer(StrToTab(request)));
        });
        port->setPortName(peer->slavePath());
        // Setting the current type and number here lets the reader address the calculator without
        // an identification exchange.
        program.CurType = options.type;
        program.CurNo = 2208;
    }
    void preset(int item, TArhiveType kind) {
        // RGdtpClick returns an empty string when the preset is applied. Its range is taken from
        // the pinned date, so the expected record counts do not depend on the real day.
        ASSERT_TRUE(RGdtpClick(program, status, item, kind, now.date()).isEmpty());
    }
    int today() const { return programDays(now.date()); }
    QString lastText() const { return status.last(StatusLabel::Device).text; }

    template <class Record> const std::vector<Record>& records(TArhiveType kind) {
        // This returns the vector of the given kind from the store that the record type selects,
        // for example Tarh225 for the 225 family.
        return program.archives.store<Record>().of(kind);
    }

    // The pinned time is 10:30, so hourly reads start from hour 10, which the stop test checks
    // against the newest record.
    QDateTime now{QDate(2024, 3, 15), QTime(10, 30)};
    std::unique_ptr<SerialPort> port;
    UdpLink udp;
    std::unique_ptr<ExchangeEngine> engine;
    test::RecordingStatus status;
    std::unique_ptr<ArchiveReader> reader;
    std::unique_ptr<sim::SimDevice> device;
    std::unique_ptr<test::PtyPeer> peer;
    int requests = 0;
    int recordRequests = 0;
    int silentAfter = -1;
};

// Every record of the ring, in reading order, holds what the calculator holds at that number.
template <class Record>
void expectWholeRing(const std::vector<Record>& got, const std::vector<ArhIndexEntry>& index,
                     const sim::SimDevice& d, ArchiveKind kind) {
    // The read must cover the whole ring, with as many records as the calculator's ring holds.
    ASSERT_EQ(got.size(), std::size_t(d.ringSize(kind)));
    for (std::size_t i = 0; i < got.size(); ++i) {
        // The record number is rebuilt from the request bytes without the high bit of b1. For
        // example, b0 0x2C and b1 0x81 give 44 + 256 * 1 = 300.
        const int number = index[i].b0 + 256 * (index[i].b1 & 0x7F);
        const sim::ArchiveRecord expected = d.archiveRecord(kind, number);
        const auto& part = arhPart(got[i], 0);
        ASSERT_EQ(part.Day, expected.day) << "entry " << i;
        // The stored day must also match the date that the index predicted for the entry, so a
        // record filed under the wrong entry fails here.
        EXPECT_EQ(part.Day, index[i].day);
        if (kind == ArchiveKind::Hour) {
            EXPECT_EQ(part.Hour, expected.hour) << "entry " << i;
        }
        EXPECT_EQ(part.Heat, double(expected.systems[0].heat)) << "entry " << i;
        EXPECT_EQ(part.WorkHours, expected.systems[0].workHours) << "entry " << i;
    }
}

// One family per case, so that the long hourly reads can run side by side.
class WholeRingTest : public ArhReadTest, public ::testing::WithParamInterface<int> {};

// Each family reads its daily ring and then its hourly ring whole on one device. Neither read may
// count missing or swapped records or leave the reading flag set.
TEST_P(WholeRingTest, DailyAndHourlyReadsMatchTheCalculator) {
    const int type = GetParam();
    start(calculator(type));
    for (TArhiveType kind : {TArhiveType::atDay, TArhiveType::atHour}) {
        const ArchiveKind simKind = kind == TArhiveType::atDay ? ArchiveKind::Day : ArchiveKind::Hour;
        preset(kPresetWholeArchive, kind);
        ASSERT_EQ(reader->AreadArhExecute(kind), ArchiveReader::Outcome::Read);
        EXPECT_EQ(reader->MissingCount, 0);
        EXPECT_EQ(reader->SwappedCount, 0);
        EXPECT_FALSE(program.ArhReading);
        // withArhStore hands the generic lambda the store of the given type, so one body checks
        // the record layout of every family.
        withArhStore(program.archives, type, [&](const auto& store) {
            expectWholeRing(store.of(kind), store.ArhIndex, *device, simKind);
            // The range moves to the dates read.
            EXPECT_EQ(program.ArhEnd, arhPart(store.of(kind).front(), 0).Day + kRecordDayOffset);
            EXPECT_EQ(program.ArhBegin, arhPart(store.of(kind).back(), 0).Day + kRecordDayOffset);
        });
        EXPECT_EQ(status.last(StatusLabel::Device).state, StatusState::Ok);
        EXPECT_TRUE(lastText().startsWith(QStringLiteral("архив прочитан от "))) << lastText().toStdString();
    }
}

// Each value runs as its own test case, so the long hourly reads of the families can run side by
// side.
INSTANTIATE_TEST_SUITE_P(Families, WholeRingTest, ::testing::Values(225, 227, 228, 229, 234));

TEST_F(ArhReadTest, OneDayRangeRequestsOnlyTodaysRecord) {
    start(calculator(225));
    // A one-day range, applied through DTPbChange as a date picker change would be, must cost
    // exactly one record request. It must give today's record and a summary that shows the same
    // date twice.
    program.ArhBegin = program.ArhEnd = today();
    DTPbChange(program);
    ASSERT_EQ(reader->AreadArhExecute(TArhiveType::atDay), ArchiveReader::Outcome::Read);
    EXPECT_EQ(recordRequests, 1);
    ASSERT_EQ(records<Tarh225>(TArhiveType::atDay).size(), 1u);
    EXPECT_EQ(records<Tarh225>(TArhiveType::atDay)[0].Day, dateToRecordDay(now.date()));
    const QString date = now.date().toString(QStringLiteral("dd.MM.yyyy"));
    EXPECT_EQ(lastText(), QStringLiteral("архив прочитан от %1 г. до %1 г.").arg(date));
}

TEST_F(ArhReadTest, ClockADayAheadCountsEveryRecordMissing) {
    sim::DeviceOptions o = calculator(225);
    // With the clock a day ahead, every record is dated one day later than the reader expects. All
    // eight records of the week range (today and the seven before) therefore count as missing, and
    // the summary shows the empty-archive text.
    o.clockOffsetMs = 24LL * 3600 * 1000;
    start(o);
    preset(kPresetWeek, TArhiveType::atDay);
    ASSERT_EQ(reader->AreadArhExecute(TArhiveType::atDay), ArchiveReader::Outcome::Read);
    EXPECT_EQ(recordRequests, 8); // today and the seven days before
    EXPECT_EQ(reader->MissingCount, 8);
    EXPECT_TRUE(records<Tarh225>(TArhiveType::atDay).empty());
    EXPECT_EQ(lastText(), kArhEmptyText);
}

TEST_F(ArhReadTest, MissingAndSwappedRecordsAreCountedInTheSummary) {
    sim::DeviceOptions o = calculator(225);
    // Record 2 of the daily ring is absent, so seven of the eight records in the week range are
    // kept and the summary ends with the missing count.
    o.missing = {RecordRef{ArchiveKind::Day, 2}};
    start(o);
    preset(kPresetWeek, TArhiveType::atDay);
    ASSERT_EQ(reader->AreadArhExecute(TArhiveType::atDay), ArchiveReader::Outcome::Read);
    EXPECT_EQ(reader->MissingCount, 1);
    EXPECT_EQ(records<Tarh225>(TArhiveType::atDay).size(), 7u);
    EXPECT_TRUE(lastText().endsWith(QStringLiteral(" г.... 1 записей отсутствует")))
        << lastText().toStdString();

    // Swapped records pass only a wide date check: the whole archive of 225.
    o.missing.clear();
    o.swapped = {RecordRef{ArchiveKind::Day, 3}};
    // start() replaces the device and the peer but does not reset the counters; after it, only the
    // reader's counts and the records are checked.
    start(o);
    preset(kPresetWholeArchive, TArhiveType::atDay);
    ASSERT_EQ(reader->AreadArhExecute(TArhiveType::atDay), ArchiveReader::Outcome::Read);
    EXPECT_EQ(reader->MissingCount, 0);
    EXPECT_EQ(reader->SwappedCount, 1);
    EXPECT_TRUE(lastText().endsWith(QStringLiteral(" г.... 1 дат перепутано"))) << lastText().toStdString();
    const auto& days = records<Tarh225>(TArhiveType::atDay);
    // Even with a swapped date, the stored records end strictly newest first.
    for (std::size_t i = 1; i < days.size(); ++i)
        ASSERT_GT(days[i - 1].Day, days[i].Day);
}

// For 229 and 234, a daily read stops after five records in a row with a bad date instead of
// counting them missing. The test expects five requests, a memo line for each, MissingCount 0 and
// BadDateRun back at 0 afterwards.
TEST_F(ArhReadTest, TwoSystemDailyReadGivesUpAfterFiveBadDatesInARow) {
    for (int type : {229, 234}) {
        SCOPED_TRACE(type);
        sim::DeviceOptions o = calculator(type);
        o.clockOffsetMs = 24LL * 3600 * 1000;
        // The counter is reset for each type because start() does not reset it.
        recordRequests = 0;
        start(o);
        reader->memoVisible = true;
        QString memo;
        reader->memo = [&](const QString& s) { memo += s; };
        preset(kPresetWeek, TArhiveType::atDay);
        ASSERT_EQ(reader->AreadArhExecute(TArhiveType::atDay), ArchiveReader::Outcome::Read);
        EXPECT_EQ(recordRequests, 5);
        EXPECT_EQ(reader->MissingCount, 0);
        EXPECT_EQ(reader->BadDateRun, 0);
        EXPECT_EQ(memo.count(QStringLiteral("\r\nпаленые даты 24")), 5);
        EXPECT_EQ(lastText(), kArhEmptyText);
    }
}

TEST_F(ArhReadTest, HourlyReadOfATwoSystemFamilyCountsMissingInsteadOfRetrying) {
    sim::DeviceOptions o = calculator(229);
    // A three-hour lead makes the hourly dates disagree. For 229 each requested record counts once
    // as missing, so none is asked for twice, and more requests are made than the 24 hours of the
    // day range.
    o.clockOffsetMs = 3LL * 3600 * 1000;
    start(o);
    preset(kPresetDay, TArhiveType::atHour);
    ASSERT_EQ(reader->AreadArhExecute(TArhiveType::atHour), ArchiveReader::Outcome::Read);
    EXPECT_EQ(reader->MissingCount, recordRequests);
    EXPECT_GT(recordRequests, 24);
}

TEST_F(ArhReadTest, EmptyArchiveEndsTheReadUnlessAllRecordsAreWanted) {
    sim::DeviceOptions o = calculator(225);
    o.emptyArchive = true;
    start(o);
    preset(kPresetWeek, TArhiveType::atDay);
    ASSERT_EQ(reader->AreadArhExecute(TArhiveType::atDay), ArchiveReader::Outcome::Read);
    // With an empty archive and a week range, no record is requested at all.
    EXPECT_EQ(recordRequests, 0);
    EXPECT_EQ(lastText(), kArhEmptyText);

    // When all records are wanted, the whole 128-record ring of 225 is read anyway: CurDayNo
    // becomes -1 and the index starts at the ring top, 127.
    preset(kPresetAllRecords, TArhiveType::atDay);
    ASSERT_EQ(reader->AreadArhExecute(TArhiveType::atDay), ArchiveReader::Outcome::Read);
    EXPECT_EQ(recordRequests, 128);
    EXPECT_EQ(program.archives.U25.CurDayNo, -1);
    ASSERT_EQ(program.archives.U25.ArhIndex.front().b0, 127); // the ring from its top
    EXPECT_EQ(records<Tarh225>(TArhiveType::atDay).size(), 128u);
    EXPECT_EQ(lastText(), QStringLiteral("архив прочитан от корки до корки"));
}

TEST_F(ArhReadTest, NewestRecordAtTheTopOfTheRingIsReportedAsZeroAndReadFromTheTop) {
    sim::DeviceOptions o = calculator(229);
    // With 62 records the newest is number 61, the top of the 62-record ring. The calculator
    // reports one past the newest, wrapped to 0, and the reader turns that into CurDayNo -1 and
    // reads from the top down.
    o.ageDays = 61; // 62 days archived: the newest is number 61
    start(o);
    ASSERT_EQ(device->reportedNumber(ArchiveKind::Day), 0);
    preset(kPresetWholeArchive, TArhiveType::atDay);
    ASSERT_EQ(reader->AreadArhExecute(TArhiveType::atDay), ArchiveReader::Outcome::Read);
    EXPECT_EQ(program.archives.U29.CurDayNo, -1);
    EXPECT_EQ(reader->MissingCount, 0);
    expectWholeRing(records<Tarh229>(TArhiveType::atDay), program.archives.U29.ArhIndex, *device,
                    ArchiveKind::Day);
}

// The byte log of a 227 read is written only when all records are read: the week read of the empty
// archive leaves no file, while the all-records read writes one.
TEST_F(ArhReadTest, BytesLogOf227IsKeptOnlyWhenEveryRecordIsRead) {
    sim::DeviceOptions o = calculator(227);
    o.emptyArchive = true;
    start(o);
    const QString path = homePath(QStringLiteral("байты архива.txt"));
    preset(kPresetWeek, TArhiveType::atDay);
    reader->AreadArhExecute(TArhiveType::atDay);
    EXPECT_FALSE(QFile::exists(path));

    preset(kPresetAllRecords, TArhiveType::atDay);
    reader->memoVisible = true;
    QString memo;
    reader->memo = [&](const QString& s) { memo += s; };
    ASSERT_EQ(reader->AreadArhExecute(TArhiveType::atDay), ArchiveReader::Outcome::Read);
    const TextReadResult log = readTextLines(path);
    ASSERT_TRUE(log.ok);
    // The numbers, then per record its request bytes and one line per reply byte.
    ASSERT_EQ(log.lines.size(), 2 + 128 * (1 + 41));
    // The first request is for number 127, the ring top. Byte 1 is 128, the same high bit that
    // daily index entries carry in b1.
    EXPECT_EQ(log.lines[2], QStringLiteral("запрос=128[1] 127[0]"));
    EXPECT_EQ(log.lines[3], QStringLiteral("000=41 hex=29"));
    EXPECT_EQ(log.lines[4], QStringLiteral("001=227 hex=E3"));
    EXPECT_EQ(memo, log.lines.join(QStringLiteral("\r\n")));
}

TEST_F(ArhReadTest, StopAfterTenRecordsKeepsThemSortedWithTheirDates) {
    start(calculator(234));
    preset(kPresetWeek, TArhiveType::atHour);
    int added = 0;
    // Stopping inside the tenth record callback ends the read with exactly those ten records and
    // ten requests, and readingChanged must report false last.
    reader->recordAdded = [&] {
        if (++added == 10)
            reader->AstopArhReadExecute();
    };
    bool enabled = false;
    reader->readingChanged = [&](bool reading) { enabled = reading; };
    ASSERT_EQ(reader->AreadArhExecute(TArhiveType::atHour), ArchiveReader::Outcome::Read);
    EXPECT_FALSE(enabled);
    const auto& hours = records<Tarh234>(TArhiveType::atHour);
    ASSERT_EQ(hours.size(), 10u);
    EXPECT_EQ(recordRequests, 10);
    // The range moves to the dates of the ten hours read, and the newest of them is the pinned
    // hour 10.
    EXPECT_EQ(program.ArhEnd, hours.front().Sys[0].Day + kRecordDayOffset);
    EXPECT_EQ(program.ArhBegin, hours.back().Sys[0].Day + kRecordDayOffset);
    EXPECT_EQ(hours.front().Sys[0].Hour, now.time().hour());
    EXPECT_TRUE(lastText().startsWith(QStringLiteral("архив прочитан от ")));
}

TEST_F(ArhReadTest, NoLinkInTheMiddleKeepsWhatWasRead) {
    start(calculator(229));
    silentAfter = 3 + 20; // command 0, 21 and 20, then twenty records
    preset(kPresetWeek, TArhiveType::atHour);
    int removed = 0;
    reader->progressRemoved = [&] { ++removed; };
    // The 24th request, which is the 21st record, gets no reply. The read ends as NoLink but keeps
    // the twenty records, shows the no-link status, removes the progress once and clears the
    // reading flag.
    EXPECT_EQ(reader->AreadArhExecute(TArhiveType::atHour), ArchiveReader::Outcome::NoLink);
    EXPECT_EQ(records<Tarh229>(TArhiveType::atHour).size(), 20u);
    EXPECT_EQ(status.last(StatusLabel::Device),
              (test::ShownStatus{StatusLabel::Device, StatusState::Fail, kNoLinkText}));
    EXPECT_EQ(removed, 1);
    EXPECT_FALSE(program.ArhReading);
}

TEST_F(ArhReadTest, RejectedNumberRepliesOf225AreTriedTenTimes) {
    program.CurType = 225;
    program.CurNo = 2208;
    // Every request, whatever it asks, gets the same frame of command 21, so the current record
    // numbers are never accepted.
    test::PtyPeer bad([this](const QByteArray&) {
        ++requests;
        return TabToStr(BuildFrame(program, 21, {1, 0}));
    });
    port->setPortName(bad.slavePath());
    preset(kPresetWeek, TArhiveType::atDay);
    EXPECT_EQ(reader->AreadArhExecute(TArhiveType::atDay), ArchiveReader::Outcome::BadNumbers);
    // The test expects ten attempts, each with one request and one status line carrying its
    // attempt number, before BadNumbers and the final message.
    EXPECT_EQ(requests, 10);
    EXPECT_EQ(lastText(), QStringLiteral("-1:Ошибка чтения текущих номеров записей. Повторите..."));
    int attempts = 0;
    for (const auto& s : status.shown)
        attempts += s.text.contains(QStringLiteral(" Определение текущих номеров записей... Попытка № "));
    EXPECT_EQ(attempts, 10);
}

// A one-day read of 229 writes a diagnostic log of four lines: the current numbers, the hourly and
// daily numbers, a line headed upo.SQ and the single record request.
TEST_F(ArhReadTest, DiagnosticLogHoldsTheNumbersAndEveryRequest) {
    start(calculator(229));
    program.ArhBegin = program.ArhEnd = today();
    DTPbChange(program);
    ASSERT_EQ(reader->AreadArhExecute(TArhiveType::atDay), ArchiveReader::Outcome::Read);
    const TextReadResult log = readTextLines(homePath(QStringLiteral("АРХИВ229230.txt")));
    ASSERT_TRUE(log.ok);
    ASSERT_EQ(log.lines.size(), 4);
    const int reported = device->reportedNumber(ArchiveKind::Day);
    const int hourly = device->reportedNumber(ArchiveKind::Hour);
    EXPECT_TRUE(log.lines[0].startsWith(QStringLiteral("Текущие № записей:\t0=10(0A)\t1=229(E5)\t")));
    EXPECT_EQ(log.lines[1], QStringLiteral("\tчасовой=%1\tсуточный=%2").arg(hourly).arg(reported));
    EXPECT_TRUE(log.lines[2].startsWith(QStringLiteral("upo.SQ(upo.Q_Arhiv,ad):\t0=08(08)\t")));
    // The request line shows the record number, 128 and their combination n + 256 * 128. For
    // example, a reported number of 10 gives n = 9 and a last value of 32777.
    const int n = reported - 1;
    EXPECT_TRUE(log.lines[3].startsWith(QStringLiteral("Запрос(day %1):%2 %3 %4 \t\t0=166(A6)\t")
                                            .arg(dateToRecordDay(now.date()))
                                            .arg(n)
                                            .arg(128)
                                            .arg(n + 256 * 128)))
        << log.lines[3].toStdString();
}

// Imitated replies from a calculator's model; the commands asked are counted.
class ModelImitation : public ImitationSource {
public:
    // Replies come from the model in memory instead of through the port. The fifth byte of each
    // request is kept in `commands`, so the test can count which commands were asked.
    explicit ModelImitation(sim::SimDevice& device) : device_(device) {}
    void Imitate(const Tab& request, Tab& reply) override {
        commands.push_back(request[4]);
        reply = device_.answer(request);
    }
    std::vector<int> commands;

private:
    sim::SimDevice& device_;
};

// In imitation mode, 225 gets its numbers without asking command 21, while 227, 228 and 229 each
// ask it once. Every number must lie between 0 and the ring top of its family, and for 229 it must
// equal the model's newest.
TEST_F(ArhReadTest, ImitationDrawsTheNumbersOf225And227AndAsksThe229) {
    const struct {
        int type;
        bool asks21;
        int hourTop, dayTop;
    } cases[] = {{225, false, 1022, 126}, {227, true, 1022, 126}, {228, true, 958, 60}, {229, true, 959, 61}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // A new model and a new imitation are made for each case, so the command counts belong to
        // one type.
        sim::SimDevice model(calculator(c.type), [this] { return now; });
        ModelImitation imitation(model);
        engine->imitation = true;
        engine->imitator = &imitation;
        program.CurType = c.type;
        program.CurNo = 2208;
        preset(kPresetDay, TArhiveType::atDay);
        ASSERT_EQ(reader->AreadArhExecute(TArhiveType::atDay), ArchiveReader::Outcome::Read);
        EXPECT_EQ(std::count(imitation.commands.begin(), imitation.commands.end(), 21), c.asks21 ? 1 : 0);
        withArhStore(program.archives, c.type, [&](const auto& store) {
            EXPECT_GE(store.CurHourNo, 0);
            EXPECT_LE(store.CurHourNo, c.hourTop);
            EXPECT_GE(store.CurDayNo, 0);
            EXPECT_LE(store.CurDayNo, c.dayTop);
            if (c.type == 229) { // numbers as the model reports them
                EXPECT_EQ(store.CurDayNo, model.reportedNumber(ArchiveKind::Day) - 1);
            }
        });
    }
}

TEST(BuildArhIndex, OrderDatesAndRequestBytes) {
    const QDateTime now(QDate(2024, 3, 15), QTime(1, 10));
    const int today = dateToRecordDay(now.date());
    // Newest number 0 of the 225 daily ring: record 0 today, then 127 yesterday.
    auto daily = BuildArhIndex(TArhiveType::atDay, 128, 0, now);
    ASSERT_EQ(daily.size(), 128u);
    EXPECT_EQ(daily[0].b0, 0);
    EXPECT_EQ(daily[0].b1, 0x80);
    EXPECT_EQ(daily[0].day, today);
    EXPECT_EQ(daily[1].b0, 127);
    EXPECT_EQ(daily[1].day, today - 1);
    EXPECT_EQ(daily[127].b0, 1);
    // Daily numbers of 234 carry 8000 hex: record 5 is 05 80, record 300 is 2C 81.
    daily = BuildArhIndex(TArhiveType::atDay, 366, 300, now);
    EXPECT_EQ(daily[0].b0, 0x2C);
    EXPECT_EQ(daily[0].b1, 0x81);
    EXPECT_EQ(daily[295].b0, 0x05);
    EXPECT_EQ(daily[295].b1, 0x80);
    // Hourly record 700 is BC 02; the hours pass midnight back into the day before.
    const auto hourly = BuildArhIndex(TArhiveType::atHour, 1081, 700, now);
    EXPECT_EQ(hourly[0].b0, 0xBC);
    EXPECT_EQ(hourly[0].b1, 0x02);
    EXPECT_EQ(hourly[0].hour, 1);
    EXPECT_EQ(hourly[1].day, today);
    EXPECT_EQ(hourly[1].hour, 0);
    EXPECT_EQ(hourly[2].day, today - 1);
    EXPECT_EQ(hourly[2].hour, 23);
    EXPECT_EQ(hourly[701].b0, 1080 & 0xFF); // after number 0 the ring wraps to its top
    EXPECT_EQ(hourly[701].b1, 1080 >> 8);
    // An empty ring read whole: the top number expected now.
    const auto empty = BuildArhIndex(TArhiveType::atDay, 62, -1, now);
    EXPECT_EQ(empty[0].b0, 61);
    EXPECT_EQ(empty[0].day, today);
    EXPECT_EQ(empty[61].b0, 0);
}

// SortArh puts the newest day first and returns a count of exchanges. Two adjacent exchanges sort
// {10, 12, 11, 9}: 10 moves past 12, then past 11.
TEST(SortArh, NewestDayFirstCountingExchanges) {
    std::vector<Tarh225> r(4);
    const int days[] = {10, 12, 11, 9};
    for (std::size_t i = 0; i < 4; ++i)
        r[i].Day = days[i];
    EXPECT_EQ(SortArh(r), 2);
    EXPECT_EQ(r[0].Day, 12);
    EXPECT_EQ(r[1].Day, 11);
    EXPECT_EQ(r[2].Day, 10);
    EXPECT_EQ(r[3].Day, 9);
}

} // namespace
} // namespace fots
