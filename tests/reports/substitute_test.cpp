/*
 * Checks SubstituteVariables, which replaces "@" marks in a report line with values from a record
 * and a ReportContext, each formatted by the matching entry of a variable list. It also checks
 * variableFormat, which takes the printf-style format out of an entry, and ParseTabStops, which
 * reads ">"-separated tab stops against a right margin. The fixture fills the context and one
 * Tarh225 record, and sub and sub225 pass them with the type's default list, so most expected
 * strings follow from those fixed values. Failures of any kind are expected as ReportError.
 */
#include "base/dates.h"
#include "reports/substitute.h"
#include "reports/templates.h"
#include "testsupport.h"

namespace fots {
namespace {

class SubstituteTest : public test::FotsTest {
protected:
    // The values trace into the cases: ErrPeriod 1500 gives "25:00" and "1дн01:00", Hour 7 gives
    // ":07", and Temp 7015 prints as 70,2 through @12.
    void SetUp() override {
        test::FotsTest::SetUp();
        context.typeText = QStringLiteral("ФОЦ-1 К1М");
        context.numberText = QStringLiteral("10000");
        context.begin = QDate(2011, 11, 1);
        context.end = QDate(2011, 11, 25);
        context.today = QDate(2011, 11, 26);
        context.tabName = QStringLiteral("СУТ РАЗНОСТЬ");
        r225.Day = dateToRecordDay(QDate(2011, 11, 25));
        r225.Heat = 1234.56;
        r225.Volume[0] = 10.25;
        r225.Volume[1] = 4;
        r225.Temp[0] = 7015;
        r225.Temp[1] = 4515;
        r225.ErrPeriod = 1500;
        r225.Hour = 7;
    }

    // Always passes the type's default list; tests needing another list call SubstituteVariables
    // themselves.
    QString sub(const QString& line, int type, const ReportRecord& record) {
        return SubstituteVariables(line, type, record, context, defaultVariableList(type));
    }
    QString sub225(const QString& line) { return sub(line, 225, r225); }

    ReportContext context;
    Tarh225 r225;
};

TEST_F(SubstituteTest, MarksOf225) {
    const struct {
        const char* line;
        const char* expected;
    } cases[] = {
        {"@05", "25/11"},
        {"дата @5", "дата 25/11"},                      // one digit at the end of the line
        {"a@xyb", "ab"},                                // two letters: removed, nothing inserted
        {"конец @", "конец "},                          // "@" at the very end
        {"@-1x", "x"},                                  // a negative number inserts nothing
        {"@$C|", "      70,2|"},                        // "$" and hex digits: @12
        {"@ 6", "1234,6                   "},           // leading blank skipped
        {"@07|@08", "10,3                |       4,0"}, // two marks, in order
        {"@11 @15", "       6,3       25,0"},           // differences
        {"@18 @20 @22", ":07 25:00 1дн01:00"},          // hour, minutes as h:m and d h:m
        {"@00 № @01", "ФОЦ-1 К1М № 10000"},
        {"@02", "26.11.2011"},
        {"@03", "от 01.11.2011 до 25.11.2011"},
        {"@04", "СУТ РАЗНОСТЬ"},
        {"@21", "итого:"}, // the format text itself
    };
    // Each line runs on its own. The cases show that a mark takes the two characters after "@", or
    // whatever remains at line end, and that an unreadable or negative number inserts nothing.
    for (const auto& c : cases)
        EXPECT_EQ(sub225(QString::fromUtf8(c.line)), QString::fromUtf8(c.expected)) << c.line;
}

TEST_F(SubstituteTest, InsertedTextIsNotScannedAgain) {
    // Text inserted for @04 is not scanned again, so the "@05" inside the tab name survives while
    // the later @05 becomes 25/11.
    context.tabName = QStringLiteral("архив @05 и @@07");
    EXPECT_EQ(sub225(QStringLiteral("[@04] @05")), QStringLiteral("[архив @05 и @@07] 25/11"));
    // A format that holds a mark prints it as text.
    QStringList list = defaultVariableList(225);
    // Entry 21's format is "@21@05"; it prints as that literal text rather than as further marks.
    list[21] = QStringLiteral("21.@21@05~");
    EXPECT_EQ(SubstituteVariables(QStringLiteral("@21"), 225, r225, context, list), QStringLiteral("@21@05"));
}

TEST_F(SubstituteTest, ArchiveFromFile) {
    // For an archive from a file, @03 gives nothing and @04 gives "Файл: " with the path.
    context.fromFile = true;
    context.filePath = QStringLiteral("/home/user/ДАННЫЕ/АРХИВЫ/25_10000.Arh");
    EXPECT_EQ(sub225(QStringLiteral("@03|@04")),
              QStringLiteral("|Файл: /home/user/ДАННЫЕ/АРХИВЫ/25_10000.Arh"));

    // A folder of exactly 60 characters, slashes included, is printed whole.
    const QString folder60 = QStringLiteral("/") + QString(58, QLatin1Char('a')) + QStringLiteral("/");
    ASSERT_EQ(folder60.size(), 60);
    context.filePath = folder60 + QStringLiteral("f.Arh");
    EXPECT_EQ(sub225(QStringLiteral("@04")), QStringLiteral("Файл: ") + folder60 + QStringLiteral("f.Arh"));
    // At 61 characters the first 60 are kept, which here drops the folder's closing "/", then
    // "/..." and the file name follow.
    const QString folder61 = QStringLiteral("/") + QString(59, QLatin1Char('b')) + QStringLiteral("/");
    context.filePath = folder61 + QStringLiteral("f.Arh");
    EXPECT_EQ(sub225(QStringLiteral("@04")),
              QStringLiteral("Файл: ") + folder61.left(60) + QStringLiteral("/.../f.Arh"));
}

TEST_F(SubstituteTest, HeaderWithAllZeroRecordShowsDayZero) {
    // Day 0 prints as 31 December in each family's own style: day/month for 225 and dd.MM.yy for
    // 229.
    EXPECT_EQ(sub(QStringLiteral("@05"), 225, zeroReportRecord(225)), QStringLiteral("31/12"));
    EXPECT_EQ(sub(QStringLiteral("@06"), 229, zeroReportRecord(229)), QStringLiteral("31.12.99"));
}

TEST_F(SubstituteTest, NumbersOf227DifferFrom225) {
    Tarh227 r{};
    r.Volume[2] = 3.5;
    r.Volume[3] = 1.25;
    r.Hour = 5;
    r.ErrCode = 3;
    r.ErrPeriod = 61;
    // Numbering differs for 227: @09 and @10 are Volume[2] and [3] (1.25 rounds to 1,3), @16 is
    // the hour and @17 the error code. ErrPeriod 61 gives "01:01" and "0дн01:01".
    EXPECT_EQ(sub(QStringLiteral("@09|@10|@16|@17|@18|@19|@20"), 227, r),
              QStringLiteral("       3,5|       1,3|:05|3|01:01|итого:|0дн01:01"));
}

TEST_F(SubstituteTest, TwoSystemValues) {
    ArhSys part{};
    part.Day = dateToRecordDay(QDate(2011, 11, 25));
    part.Hour = 13;
    part.Temp[0] = 70.25;
    part.Temp[1] = 40;
    part.SysErr = 4;
    part.DevErr = 9;
    part.FatalErrMinutes = 1441;
    part.PeriodHeat = 1.25;
    // system 1 prints as "2" through @03. FatalErrMinutes 1441 gives "24:01" and "1дн00:01".
    context.system = 1;
    context.ArhMeans[1] = {60.0, 41.5, 12.0};
    EXPECT_EQ(sub(QStringLiteral("@03|@06|@18|@19|@20|@21|@22|@24"), 229, part),
              QStringLiteral("2|25.11.11|13:00|4|24:01|Итого:|1дн00:01|9"));
    // @37 and @38 come from ArhMeans[1]. @40 is their difference, 60.0 - 41.5 = 18,5.
    EXPECT_EQ(sub(QStringLiteral("@26|@37|@38|@40"), 229, part),
              QStringLiteral("       1,3|      60,0|      41,5|      18,5"));
    EXPECT_EQ(sub(QStringLiteral("@06|@18|@21"), 228, part), QStringLiteral("25/11|:13|итого:"));
    // One system on four tabs: always system 1.
    EXPECT_EQ(sub(QStringLiteral("@03"), 230, part), QStringLiteral("1"));
    EXPECT_EQ(sub(QStringLiteral("@03"), 235, ArhSys234{}), QStringLiteral("1"));
}

TEST_F(SubstituteTest, EveryDefaultEntryFitsItsValue) {
    for (int type : {225, 227, 228, 229, 230, 234, 235}) {
        const QStringList list = defaultVariableList(type);
        for (int n = 0; n < list.size(); ++n) {
            // The mark is two digits with a leading zero, as in "@07", so every index of every
            // default list is tried against an all-zero record.
            const QString mark = QStringLiteral("@%1").arg(n, 2, 10, QLatin1Char('0'));
            EXPECT_NO_THROW(sub(mark, type, zeroReportRecord(type))) << type << " " << mark.toStdString();
        }
    }
}

TEST_F(SubstituteTest, Errors) {
    // A number beyond the list.
    try {
        // The 230 list has 24 entries, so @30 fails, and the message names both the number and the
        // list size.
        sub(QStringLiteral("x @30"), 230, ArhSys{});
        FAIL() << "no error";
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("(30)"))) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("24"))) << e.what();
    }
    // A format that does not fit its value, and one the formatter refuses.
    QStringList list = defaultVariableList(225);
    // "%d" for this value, "%n", and two "%s" each fail, and the message names the mark.
    for (const char* entry : {"06.%d~тепло", "06.%n~тепло", "06.%s %s~тепло"}) {
        list[6] = QString::fromUtf8(entry);
        try {
            SubstituteVariables(QStringLiteral("@06"), 225, r225, context, list);
            FAIL() << entry;
        } catch (const ReportError& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Переменная @06"))) << e.what();
        }
    }
    // A record of another family.
    EXPECT_THROW(sub(QStringLiteral("@05"), 225, ArhSys{}), ReportError);
}

TEST_F(SubstituteTest, EntryFormats) {
    const struct {
        const char* entry;
        const char* format;
    } cases[] = {
        {"07.%-25.1f~арх ТЕПЛО", "%-25.1f"},
        {"07.%d", ""},          // no "~": empty
        {"07~a.b", ""},         // "~" before ".": empty
        {"%5d~подпись", "%5d"}, // no ".": the text before "~"
        {"07.x.y~z~w", "x.y"},
    };
    // The format runs from the first "." to the first "~". Without "." it is the text before "~",
    // and it is empty without "~" or when "~" comes first.
    for (const auto& c : cases)
        EXPECT_EQ(variableFormat(QString::fromUtf8(c.entry)), QString::fromUtf8(c.format)) << c.entry;

    QStringList list = defaultVariableList(225);
    list[6] = QStringLiteral("06.%-25.1f");
    // An entry without "~" has an empty format, so the mark inserts nothing.
    EXPECT_EQ(SubstituteVariables(QStringLiteral("<@06>"), 225, r225, context, list), QStringLiteral("<>"));
}

TEST(TabStops, Lines) {
    const struct {
        const char* line;
        int right;
        std::vector<int> stops;
    } cases[] = {
        {"0>15>255>", 5, {0, 15, 189}},
        {"0>  15 >   255>", 10, {0, 15, 184}},
        {"20 30>", 5, {189}}, // spaces go first: 2030
        {"x>7>", 5, {0, 7}},  // not a number: 0
        {">>", 5, {0, 0}},
        {"12>34", 5, {12}}, // text after the last ">" is ignored
        {"$10>", 5, {16}},
        {"99999999999>", 5, {0}},
        {"текст без знака", 5, {}},
    };
    // Each ">" closes a field. Spaces are dropped, "$" reads hex ($10 = 16), and text that is not
    // a number gives 0. 255 gives 189 at right margin 5 and 184 at 10, and 2030 gives the same 189
    // as 255.
    for (const auto& c : cases)
        EXPECT_EQ(ParseTabStops(QString::fromUtf8(c.line), c.right), c.stops) << c.line;
    // A negative stop throws, and so does 255 with a right margin of 200.
    EXPECT_THROW(ParseTabStops(QStringLiteral("0>-5>"), 5), ReportError);
    EXPECT_THROW(ParseTabStops(QStringLiteral("255>"), 200), ReportError);
}

} // namespace
} // namespace fots
