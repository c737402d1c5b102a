/*
 * Checks how report templates are stored as text. FontToLine and LineToFont turn a ReportFont into
 * the tab-separated first line of a template file and back. LoadReportTemplates and
 * SaveReportTemplates move a ReportTemplates set between the ПЕЧАТЬ folder and memory, choosing
 * СУТ files for index 0 or 1 and ЧАС files for 2 or 3, and reading variable lists from ФОРМАТЫ
 * files. Loading overwrites only the parts that have usable files and otherwise uses the family
 * defaults. Fixture helpers write files under the home folder and build variable lists of a chosen
 * length.
 */
#include "base/paths.h"
#include "base/textfile.h"
#include "reports/templates.h"
#include "testsupport.h"

#include <QDir>

namespace fots {
namespace {

TEST(FontLine, Write) {
    ReportFont f;
    // The default font is written as "MS Sans Serif", size 8, with no style words.
    EXPECT_EQ(FontToLine(f), QStringLiteral("Name=MS Sans Serif\tSize=8\t"));
    // A tab inside the name cuts it, so only "Arial" is written.
    f = {QStringLiteral("Arial\tжирный"), 12, true, true};
    EXPECT_EQ(FontToLine(f), QStringLiteral("Name=Arial\tSize=12\tBold\tItalic\t"));
}

TEST(FontLine, Read) {
    const struct {
        const char* first;
        bool removed;
        const char* name;
        int size;
        bool bold, italic;
    } cases[] = {
        {"Name=Arial\tSize=10\tBold\t", true, "Arial", 10, true, false},
        {"Name=Courier New\tSize=9\tItalic\t", true, "Courier New", 9, false, true},
        {"Name=Arial\tSize=десять\t", true, "Arial", 8, false, false}, // size not a number: 8
        {"Name=Arial\tSize=0\t", true, "Arial", 8, false, false},
        {"Name=Arial\tSize=-4\t", true, "Arial", 8, false, false},
        {"Name=Arial без табуляции", false, "Start", 11, false, false}, // "=" without a tab
        {"Arial\tSize=10\t", true, "10", 10, false, false},             // the face runs from the first "="
        {"Name=Arial\tбез размера", false, "Arial", 11, false, false},  // face set, line stays
    };
    for (const auto& c : cases) {
        ReportText t;
        // Starting from "Start" 11 shows which parts each case leaves untouched.
        t.font = {QStringLiteral("Start"), 11, false, false};
        t.lines = {QString::fromUtf8(c.first), QStringLiteral("строка")};
        LineToFont(t);
        // The font line is removed only when it was read in full.
        EXPECT_EQ(t.lines.size(), c.removed ? 1 : 2) << c.first;
        EXPECT_EQ(t.font, (ReportFont{QString::fromUtf8(c.name), c.size, c.bold, c.italic})) << c.first;
    }
    ReportText empty;
    // An empty set stays empty without error.
    LineToFont(empty);
    EXPECT_TRUE(empty.lines.isEmpty());

    // Bold and italic are only switched on.
    ReportText bold;
    // A line without "Bold" does not turn off a bold already set.
    bold.font.bold = true;
    bold.lines = {QStringLiteral("Name=Arial\tSize=8\t")};
    LineToFont(bold);
    EXPECT_TRUE(bold.font.bold);
}

class TemplateFilesTest : public test::FotsTest {
protected:
    QString printPath(const QString& name) { return homePath(QStringLiteral("ДАННЫЕ/ПЕЧАТЬ/") + name); }
    void writeFile(const QString& name, const QStringList& lines) {
        ASSERT_TRUE(ensureFolder(homePath(QStringLiteral("ДАННЫЕ/ПЕЧАТЬ"))));
        ASSERT_EQ(writeTextLines(printPath(name), lines), QString());
    }
    static QStringList entries(int count, const QString& tag) {
        QStringList list;
        for (int i = 0; i < count; ++i)
            list << QStringLiteral("%1.%s~%2").arg(i, 2, 10, QLatin1Char('0')).arg(tag);
        return list;
    }
};

TEST_F(TemplateFilesTest, DefaultsWithoutFiles) {
    const struct {
        int type;
        int entries;
    } cases[] = {{225, 23}, {227, 21}, {228, 24}, {229, 41}, {230, 24}, {234, 41}, {235, 24}};
    for (const auto& c : cases) {
        ReportTemplates t = defaultReportTemplates();
        LoadReportTemplates(program, c.type, 0, t);
        EXPECT_EQ(t.variables.size(), c.entries) << c.type;
        EXPECT_EQ(t.variables, defaultVariableList(c.type));
        // The built-in header is bold MS Sans Serif 8 with five lines; the body keeps the default
        // ReportFont.
        EXPECT_EQ(t.header.font, (ReportFont{QStringLiteral("MS Sans Serif"), 8, true, false}));
        EXPECT_EQ(t.header.lines.size(), 5);
        EXPECT_EQ(t.body.font, ReportFont{});
    }
    EXPECT_TRUE(defaultVariableList(128).isEmpty());
    // The total word differs in case between the 229 and 228 families.
    EXPECT_EQ(defaultVariableList(229)[21], QStringLiteral("21.Итого:~слово ИТОГО:"));
    EXPECT_EQ(defaultVariableList(228)[21], QStringLiteral("21.итого:~слово"));
}

TEST_F(TemplateFilesTest, ListFileSharedBy230And235) {
    // Types 230 and 235 both read ФОРМАТЫ_30.txt.
    writeFile(QStringLiteral("ФОРМАТЫ_30.txt"), entries(24, QStringLiteral("свой")));
    for (int type : {230, 235}) {
        ReportTemplates t = defaultReportTemplates();
        LoadReportTemplates(program, type, 2, t);
        EXPECT_EQ(t.variables, entries(24, QStringLiteral("свой"))) << type;
    }
}

TEST_F(TemplateFilesTest, ListOfWrongLengthGivesDefault) {
    // 229 needs 41 entries, so a list of 24 is dropped for the defaults.
    writeFile(QStringLiteral("ФОРМАТЫ_29.txt"), entries(24, QStringLiteral("короткий")));
    ReportTemplates t = defaultReportTemplates();
    LoadReportTemplates(program, 229, 0, t);
    EXPECT_EQ(t.variables, defaultVariableList(229));
}

TEST_F(TemplateFilesTest, SaveThenLoad) {
    ASSERT_TRUE(ensureFolder(homePath(QStringLiteral("ДАННЫЕ/ПЕЧАТЬ"))));
    ReportTemplates saved = defaultReportTemplates();
    saved.variables = entries(23, QStringLiteral("x"));
    saved.header = {{QStringLiteral("  шапка @00  ")}, {QStringLiteral("Arial"), 10, true, true}};
    saved.body.lines = QStringList{QStringLiteral("0>"), QStringLiteral("@05")};
    saved.footer.lines = QStringList{QStringLiteral("подпись")};
    // Index 3 writes the ЧАС files, and no СУТ file appears.
    ASSERT_EQ(SaveReportTemplates(program, 225, 3, saved), QString());

    const auto header = readTextLines(printPath(QStringLiteral("ВЕРХ_ЧАС_25.txt")));
    ASSERT_TRUE(header.ok);
    // The font line comes first, then the lines verbatim, with leading and trailing spaces kept.
    EXPECT_EQ(header.lines, (QStringList{QStringLiteral("Name=Arial\tSize=10\tBold\tItalic\t"),
                                         QStringLiteral("  шапка @00  ")}));
    EXPECT_TRUE(QFile::exists(printPath(QStringLiteral("ОСНОВА_ЧАС_25.txt"))));
    EXPECT_FALSE(QFile::exists(printPath(QStringLiteral("ОСНОВА_СУТ_25.txt"))));

    ReportTemplates loaded = defaultReportTemplates();
    // Index 2 reads the same ЧАС files back.
    LoadReportTemplates(program, 225, 2, loaded);
    EXPECT_EQ(loaded.variables, saved.variables);
    EXPECT_EQ(loaded.header, saved.header);
    EXPECT_EQ(loaded.body, saved.body);
    EXPECT_EQ(loaded.footer, saved.footer);
}

TEST_F(TemplateFilesTest, SavingWithoutFolderFailsQuietly) {
    const ReportTemplates t = defaultReportTemplates();
    // Without the folder the save returns a non-empty error and creates nothing.
    EXPECT_NE(SaveReportTemplates(program, 225, 0, t), QString());
    EXPECT_FALSE(QFile::exists(printPath(QStringLiteral("ВЕРХ_СУТ_25.txt"))));
}

TEST_F(TemplateFilesTest, MissingTextsKeepThePreviousSet) {
    writeFile(QStringLiteral("НИЗ_СУТ_28.txt"),
              {QStringLiteral("Name=Arial\tSize=9\t"), QStringLiteral("низ 28")});
    ReportTemplates t = defaultReportTemplates();
    LoadReportTemplates(program, 228, 1, t);
    EXPECT_EQ(t.footer.lines, QStringList{QStringLiteral("низ 28")});
    // Two loads of a type without files leave the texts of the type loaded before.
    LoadReportTemplates(program, 225, 1, t);
    LoadReportTemplates(program, 225, 1, t);
    EXPECT_EQ(t.footer.lines, QStringList{QStringLiteral("низ 28")});
    EXPECT_EQ(t.footer.font.name, QStringLiteral("Arial"));
    EXPECT_EQ(t.header, defaultReportTemplates().header);
}

TEST_F(TemplateFilesTest, DefaultBodyFollowsThe227Numbering) {
    ReportTemplates t = defaultReportTemplates();
    LoadReportTemplates(program, 227, 0, t);
    EXPECT_NE(t.body, defaultReportTemplates().body);
    // 227 has 21 entries, 0 to 20, so its default body leaves out @21. Going back to 225 restores
    // the shared default body.
    EXPECT_TRUE(t.body.lines.filter(QStringLiteral("@21")).isEmpty());
    LoadReportTemplates(program, 225, 0, t);
    EXPECT_EQ(t.body, defaultReportTemplates().body);

    // A body the user wrote stays whatever the type.
    writeFile(QStringLiteral("ОСНОВА_СУТ_25.txt"),
              {QStringLiteral("Name=Arial\tSize=9\t"), QStringLiteral("@21")});
    // A body from a file stays after switching to 227, even though its @21 is beyond that list.
    LoadReportTemplates(program, 225, 0, t);
    LoadReportTemplates(program, 227, 0, t);
    EXPECT_EQ(t.body.lines, QStringList{QStringLiteral("@21")});
}

} // namespace
} // namespace fots
