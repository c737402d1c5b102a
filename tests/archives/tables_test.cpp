// The archive tables of every type: sizes, rings, tabs, headers and column orders.
#include "archives/arhfamily.h"

#include "testsupport.h"

#include <algorithm>

namespace fots {
namespace {

// Derives from the shared fixture for its program object, which ArhToStrings needs to turn a
// record into row texts.
class ArhTablesTest : public test::FotsTest {};

TEST_F(ArhTablesTest, SizesRingsAndTabs) {
    // Expected values per type. For the two-system types recordSize is systems times
    // fileRecordSize (2 × 176 = 352, 2 × 232 = 464). tabs is four per shown system, so 230 and 235
    // have 4 tabs although they hold two systems.
    const struct {
        int type;
        int recordSize, fileRecordSize, replyLength, systems, shownSystems, dayRecords, hourRecords, tabs;
    } cases[] = {
        {225, 96, 96, 49, 1, 1, 128, 1024, 4},    {227, 80, 80, 41, 1, 1, 128, 1024, 4},
        {228, 352, 176, 166, 2, 2, 62, 960, 8},   {229, 352, 176, 166, 2, 2, 62, 960, 8},
        {230, 352, 176, 166, 2, 1, 62, 960, 4},   {234, 464, 232, 222, 2, 2, 366, 1081, 8},
        {235, 464, 232, 222, 2, 1, 366, 1081, 4},
    };
    for (const auto& c : cases) {
        // ASSERT ends the whole test at the first type with no tables, because the lines below
        // dereference t.
        const ArhTables* t = arhTablesOf(c.type);
        ASSERT_NE(t, nullptr) << c.type;
        EXPECT_EQ(t->recordSize, c.recordSize) << c.type;
        EXPECT_EQ(t->fileRecordSize, c.fileRecordSize) << c.type;
        EXPECT_EQ(t->replyLength, c.replyLength) << c.type;
        EXPECT_EQ(t->systems, c.systems) << c.type;
        EXPECT_EQ(t->shownSystems, c.shownSystems) << c.type;
        // ringSize gives the record count of each ring: daily and hourly.
        EXPECT_EQ(t->ringSize(TArhiveType::atDay), c.dayRecords) << c.type;
        EXPECT_EQ(t->ringSize(TArhiveType::atHour), c.hourRecords) << c.type;
        // ArhTabCaptions is a QStringList with an int size, while the kind and system tables are
        // std::vector, hence the size_t casts.
        EXPECT_EQ(t->ArhTabCaptions.size(), c.tabs) << c.type;
        EXPECT_EQ(t->ArhTabKind.size(), static_cast<std::size_t>(c.tabs)) << c.type;
        EXPECT_EQ(t->ArhTabSystem.size(), static_cast<std::size_t>(c.tabs)) << c.type;
        // The record in memory is the record type of the family.
        EXPECT_EQ(std::visit([](const auto& r) { return static_cast<int>(sizeof r); }, *newArhRecord(c.type)),
                  c.recordSize);
    }
    // 226 and 231 lie between known types, and 128, 0 and -1 are outside every family; none of
    // them has tables.
    for (int type : {128, 226, 231, 0, -1})
        EXPECT_EQ(arhTablesOf(type), nullptr) << type;
}

TEST_F(ArhTablesTest, TabKindsAndSystems) {
    const std::vector<int> oneKinds = {kArhDaily, kArhDailyDiff, kArhHourly, kArhHourlyDiff};
    // Types showing one system have four tabs, all on system 0.
    for (int type : {225, 227, 230, 235}) {
        const ArhTables& t = *arhTablesOf(type);
        EXPECT_EQ(t.ArhTabCaptions, QStringList({"СУТОЧНЫЙ", "СУТ РАЗНОСТЬ", "ЧАСОВОЙ", "ЧАС РАЗНОСТЬ"}))
            << type;
        EXPECT_EQ(t.ArhTabKind, oneKinds) << type;
        EXPECT_EQ(t.ArhTabSystem, std::vector<int>({0, 0, 0, 0})) << type;
    }
    // Two shown systems give eight tabs: the daily pair for system 0, then for system 1, then the
    // hourly pairs in the same order. Tab 3 is therefore the daily difference of system 1.
    for (int type : {228, 229, 234}) {
        const ArhTables& t = *arhTablesOf(type);
        // The doubled space is part of the caption and must stay.
        EXPECT_EQ(t.ArhTabCaptions.at(1), "СУТ 1-Я  РАЗНОСТЬ") << type; // two spaces
        EXPECT_EQ(t.ArhTabCaptions.at(6), "ЧАС 2-Я") << type;
        EXPECT_EQ(t.ArhTabKind, std::vector<int>({0, 1, 0, 1, 2, 3, 2, 3})) << type;
        EXPECT_EQ(t.ArhTabSystem, std::vector<int>({0, 0, 1, 1, 0, 0, 1, 1})) << type;
    }
    // Report titles and reading hints follow the kind of each tab, whatever its system.
    const QStringList titles = {"Архив суточный накопительный", "Архив суточный разностный",
                                "Архив часовой накопительный", "Архив часовой разностный"};
    // A title is picked by the tab's kind alone, so tabs 0 and 2 of a two-system type share one
    // title.
    for (int type : {225, 227, 228, 229, 230, 234, 235}) {
        const ArhTables& t = *arhTablesOf(type);
        ASSERT_EQ(t.ArhTabTitles.size(), t.ArhTabCaptions.size()) << type;
        ASSERT_EQ(t.ArhTabWords.size(), t.ArhTabCaptions.size()) << type;
        for (int tab = 0; tab < t.ArhTabCaptions.size(); ++tab) {
            const int kind = t.ArhTabKind[std::size_t(tab)];
            EXPECT_EQ(t.ArhTabTitles[tab], titles[kind]) << type << " " << tab;
            // Kinds below kArhHourly are the daily ones, whose hint word is "суточного".
            EXPECT_EQ(t.ArhTabWords[tab], kind < kArhHourly ? "суточного" : "часового") << type << " " << tab;
        }
    }
    // A kind names the ring it reads from, and a difference kind reads the same ring as its
    // cumulative kind.
    EXPECT_EQ(arhTypeOfKind(kArhDailyDiff), TArhiveType::atDay);
    EXPECT_EQ(arhTypeOfKind(kArhHourly), TArhiveType::atHour);
    EXPECT_TRUE(isDifferenceKind(kArhHourlyDiff));
    EXPECT_FALSE(isDifferenceKind(kArhHourly));
}

// One header per source column and one table column per source column, for every type.
TEST_F(ArhTablesTest, HeadersFitTheRowTexts) {
    for (int type : {225, 227, 228, 229, 230, 234, 235}) {
        const ArhTables& t = *arhTablesOf(type);
        // The column count is taken from the row texts of a freshly made record at index 0, so
        // header tables and row texts are checked against each other.
        const int columns = static_cast<int>(ArhToStrings(program, *newArhRecord(type), 0).size());
        EXPECT_EQ(columns, type == 225 ? 17 : type == 227 ? 15 : 28) << type;
        EXPECT_EQ(t.ArhHeads[0].size(), columns) << type;
        EXPECT_EQ(t.ArhHeads[1].size(), columns) << type;
        // ArhOrder must be a permutation of the 1-based source columns 1..columns, with no
        // duplicate and no gap.
        std::vector<int> sorted = t.ArhOrder;
        std::sort(sorted.begin(), sorted.end());
        std::vector<int> all(static_cast<std::size_t>(columns));
        for (int i = 0; i < columns; ++i)
            all[static_cast<std::size_t>(i)] = i + 1;
        EXPECT_EQ(sorted, all) << type;
    }
    // Source column 22 is shown 14th, straight after column 13; every other column keeps its
    // place.
    const std::vector<int> order28 = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 22,
                                      14, 15, 16, 17, 18, 19, 20, 21, 23, 24, 25, 26, 27, 28};
    EXPECT_EQ(arhTablesOf(229)->ArhOrder, order28);
    EXPECT_EQ(arhTablesOf(235)->ArhOrder, order28);
}

// Texts where a wrong character is easy to miss: the Cyrillic С of "t°С", spaces at the ends,
// the pressure units.
TEST_F(ArhTablesTest, HeaderTexts) {
    // Built from the code point, so the Cyrillic С cannot be mistaken for a Latin C in the source
    // text.
    const QString tC = QStringLiteral("t°") + QChar(0x0421);
    const ArhTables& a = *arhTablesOf(225);
    // The trailing space is what tells this header apart from the one at index 7.
    EXPECT_EQ(a.ArhHeads[0].at(9), tC + " ");
    EXPECT_EQ(a.ArhHeads[0].at(7), tC);
    EXPECT_EQ(a.ArhHeads[1].at(6), ">уст " + tC);
    // The leading space belongs to the text.
    EXPECT_EQ(a.ArhHeads[1].at(2), " Гкал");
    EXPECT_EQ(a.ArhHeads[1].at(15), "мин/час(час/сут)");
    const ArhTables& b = *arhTablesOf(227);
    EXPECT_EQ(b.ArhHeads[0].at(10), "наработка");
    EXPECT_EQ(b.ArhHeads[1].at(5), "ГВС м3");
    EXPECT_EQ(b.ArhHeads[1].at(12), " с ош. час");
    // Types 228–230 show pressure in bar; the second pressure header has three leading spaces, the
    // first two.
    for (int type : {228, 229, 230}) {
        const ArhTables& t = *arhTablesOf(type);
        EXPECT_EQ(t.ArhHeads[1].at(9), "  1-й, бар") << type;
        EXPECT_EQ(t.ArhHeads[1].at(10), "   2-й, бар") << type;
    }
    // Types 234 and 235 show the same pressure headers in MPa.
    for (int type : {234, 235}) {
        const ArhTables& t = *arhTablesOf(type);
        EXPECT_EQ(t.ArhHeads[1].at(9), "  1-й, МПа") << type;
        EXPECT_EQ(t.ArhHeads[1].at(10), "   2-й, МПа") << type;
    }
    const ArhTables& c = *arhTablesOf(234);
    EXPECT_EQ(c.ArhHeads[0].at(6), tC + " ");
    // This second-line header is an empty string.
    EXPECT_EQ(c.ArhHeads[1].at(1), QString());
    EXPECT_EQ(c.ArhHeads[1].at(3), "   1-й м3");
    EXPECT_EQ(c.ArhHeads[0].at(22), "Ош малого");
    EXPECT_EQ(c.ArhHeads[0].at(23), "Ош большого");
    EXPECT_EQ(c.ArhHeads[1].at(24), tC);
    EXPECT_EQ(c.ArhHeads[1].at(27), "dt°" + QString(QChar(0x0421)));
    EXPECT_EQ(c.ArhHeads[1].at(21), "чч:мм");
}

} // namespace
} // namespace fots
