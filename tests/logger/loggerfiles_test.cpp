// Logger files in a folder: the listing by mask, the new names below TOLM-1, the copy that
// never leaves half a file, the per-form settings file, and fots-cli logger-files.

#include "base/textfile.h"
#include "logger/formsettings.h"
#include "logger/loggerfile.h"
#include "logger/loggerfiles.h"
#include "loggerdisk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace fots {
namespace {

// Both the simulated archives and the generated names use this moment, so the expected names can
// be written out in full.
const QDateTime kNow = test::kLoggerNow;

using LoggerFilesTest = test::LoggerDiskTest;

// A new name is the type's folder, the number padded to five digits, the period word, "от" with
// month, day and hour as MMDDHH, "_" and the original file name. For example, 2024-09-14 09:05
// gives "091409", and 2025-01-02 00:59 gives "010200".
TEST_F(LoggerFilesTest, NewNamesGoBelowTypeAndFiveDigitNumber) {
    const struct {
        int type, number;
        TArhiveType period;
        const char* file;
        QDateTime at;
        const char* name;
    } cases[] = {
        {229, 2208, TArhiveType::atDay, "2208D.229", kNow, "/ФОЦ-1 П14/02208/СУТОЧНЫЙ от 091409_2208D.229"},
        {234, 7, TArhiveType::atHour, "узел 7H.234", QDateTime(QDate(2025, 1, 2), QTime(0, 59)),
         "/ФОЦ-1 П14М/00007/ЧАСОВОЙ от 010200_узел 7H.234"},
        {225, 65535, TArhiveType::atDay, "65535D.225", QDateTime(QDate(2024, 12, 31), QTime(23, 0)),
         "/ФОЦ-1 К1(К2)М/65535/СУТОЧНЫЙ от 123123_65535D.225"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        LoggerFileEntry entry;
        entry.type = c.type;
        entry.number = c.number;
        entry.period = c.period;
        entry.fileName = QString::fromUtf8(c.file);
        EXPECT_EQ(loggerNewName(entry, c.at), QString::fromUtf8(c.name));
    }
    EXPECT_EQ(loggerArchiveFolder(home.path()), home.path() + QStringLiteral("/ДАННЫЕ/АРХИВЫ/TOLM-1"));
}

// Only names of the logger form are listed. The .txt and .bak files, the hidden file and the
// folder named like an archive are left out. Unusable files are still listed, with the reason as
// detail.
TEST_F(LoggerFilesTest, ListingTakesTheMasksAndSaysWhyAFileCannotBeUsed) {
    logger(229, 2208, sim::ArchiveKind::Day);
    logger(234, 7, sim::ArchiveKind::Hour);
    logger(225, 31, sim::ArchiveKind::Day);
    put(disk + QStringLiteral("/12D.228"), QByteArray("\x01\x00short", 7)); // cut off before one record
    put(disk + QStringLiteral("/обход D.229"), QByteArray(200, 'x'));       // no number in the name
    put(disk + QStringLiteral("/2208D.227"), QByteArray(200, 'x'));         // a type without a table group
    put(disk + QStringLiteral("/readme.txt"), "text");                      // foreign files
    put(disk + QStringLiteral("/2208D.229.bak"), "copy");
    put(disk + QStringLiteral("/.9D.229"), QByteArray(200, 'x')); // hidden
    QDir(disk).mkdir(QStringLiteral("5D.229"));                   // a folder

    // The result is ordered by file name ("12D.228" before "2208D.227" before "31D.225"). The
    // indexes below rely on that order.
    const std::vector<LoggerFileEntry> files = listLoggerFiles(disk, builtInArchiveDescription());
    const struct {
        const char* name;
        bool usable;
        const char* detail;
    } expected[] = {
        {"12D.228", false, "файл поврежден: 7 байт, а запись архива занимает 160"},
        {"2208D.227", false, "ColDev[ucv.CharToDevType(ch:char)]<0"},
        {"2208D.229", true, "\"ФОЦ-1 П14\",\"№ 2208\",\"архив=СУТОЧНЫЙ\""},
        {"31D.225", true, "\"ФОЦ-1 К1(К2)М\",\"№ 31\",\"архив=СУТОЧНЫЙ\""},
        {"7H.234", true, "\"ФОЦ-1 П14М\",\"№ 7\",\"архив=ЧАСОВОЙ\""},
        {"обход D.229", false, "Сер.№ не определен:"},
    };
    // Usable entries carry the caption as detail; unusable ones carry the error text of the name
    // analysis or the size check.
    ASSERT_EQ(files.size(), std::size(expected));
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(files[i].fileName, QString::fromUtf8(expected[i].name));
        EXPECT_EQ(files[i].usable, expected[i].usable);
        EXPECT_EQ(files[i].detail, QString::fromUtf8(expected[i].detail));
        EXPECT_EQ(files[i].path, QDir(disk).filePath(files[i].fileName));
    }
    // A folder that does not exist and an empty path both give an empty list rather than an error.
    EXPECT_TRUE(listLoggerFiles(homePath(QStringLiteral("нет такой")), builtInArchiveDescription()).empty());
    EXPECT_TRUE(listLoggerFiles(QString(), builtInArchiveDescription()).empty());
}

// The summary loads the file to count records and find the date range. It must leave the program's
// current type and number untouched, which is why they are set to other values first.
TEST_F(LoggerFilesTest, SummaryCountsRecordsAndDatesOfTheFile) {
    logger(229, 2208, sim::ArchiveKind::Day);
    const std::vector<LoggerFileEntry> files = listLoggerFiles(disk, builtInArchiveDescription());
    ASSERT_EQ(files.size(), 1u);
    program.CurType = 225;
    program.CurNo = 5;
    const LoggerFileSummary s = summarizeLoggerFile(program, files[0], builtInArchiveDescription());
    EXPECT_TRUE(s.error.isEmpty());
    EXPECT_EQ(s.records, 62); // the daily ring of 229: record numbers 0..61
    EXPECT_EQ(s.remainder, 0);
    EXPECT_EQ(s.last, kNow.date());
    EXPECT_TRUE(s.first.isValid() && s.first < s.last);
    EXPECT_EQ(program.CurType, 225); // the current device stays
    EXPECT_EQ(program.CurNo, 5);
}

// --- Copying ------------------------------------------------------------------------------------

class LoggerCopyTest : public LoggerFilesTest {
protected:
    // The sources are 100 KiB and 50 KiB, so progress totals and stop points are exact. The target
    // lies under the archive folder, in a type folder "т" that does not exist yet.
    void SetUp() override {
        LoggerFilesTest::SetUp();
        a = put(disk + QStringLiteral("/a"), QByteArray(100 * 1024, 'a'));
        b = put(disk + QStringLiteral("/b"), QByteArray(50 * 1024, 'b'));
        target = homePath(QStringLiteral("ДАННЫЕ/АРХИВЫ/TOLM-1/т/00001"));
    }
    // Every file below the target folder, relative names.
    QStringList targetFiles() const {
        // Hidden and system files are included, so a temporary file left behind by a copy would
        // show here.
        return QDir(target).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    QString a, b, target;
};

// Each case starts with "new" holding "old". Replace moves the old bytes to "new (2)" and writes
// the source as "new". KeepBoth leaves "new" and writes the copy to "new (2)". Skip writes nothing
// and counts one skip. The question is asked exactly once, with the target path.
TEST_F(LoggerCopyTest, ExistingTargetsAreNeverLost) {
    const struct {
        const char* what;
        ExistingFile choice;
        QStringList files;        // the target folder afterwards
        QByteArray named, second; // bytes of "new" and of "new (2)"
        int identical, skipped;
    } cases[] = {
        {"replace: the old file moves aside",
         ExistingFile::Replace,
         {"new", "new (2)"},
         QByteArray(100 * 1024, 'a'),
         "old",
         0,
         0},
        {"keep both: the copy gets a free name",
         ExistingFile::KeepBoth,
         {"new", "new (2)"},
         "old",
         QByteArray(100 * 1024, 'a'),
         0,
         0},
        {"skip", ExistingFile::Skip, {"new"}, "old", "<missing>", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        put(target + QStringLiteral("/new"), "old");
        QStringList asked;
        const LoggerCopyResult r = copyLoggerFiles({{a, target + QStringLiteral("/new")}},
                                                   [&](const QString& path) {
                                                       asked << path;
                                                       return c.choice;
                                                   },
                                                   {});
        EXPECT_EQ(r.outcome, LoggerCopyResult::Outcome::Done);
        EXPECT_EQ(asked, QStringList{target + QStringLiteral("/new")});
        EXPECT_EQ(targetFiles(), c.files);
        EXPECT_EQ(bytesOf(target + QStringLiteral("/new")), c.named);
        EXPECT_EQ(bytesOf(target + QStringLiteral("/new (2)")), c.second);
        EXPECT_EQ(r.skipped, c.skipped);
    }
    // The same bytes already there: nothing to ask, nothing written.
    put(target + QStringLiteral("/same"), bytesOf(a));
    // The question callback throws, so the test fails if the copy asks about a target whose bytes
    // already equal the source. Such a target counts as identical and is not rewritten.
    const LoggerCopyResult again = copyLoggerFiles(
        {{a, target + QStringLiteral("/same")}},
        [](const QString&) -> ExistingFile { throw std::logic_error("asked about an identical file"); }, {});
    EXPECT_EQ(again.identical, 1);
    EXPECT_TRUE(again.written.isEmpty());
}

TEST_F(LoggerCopyTest, StoppingHalfWayLeavesNoPartOfTheFileBeingCopied) {
    std::vector<qint64> seen;
    // Copies b, then a, in 16 KiB chunks. The progress total covers both files (150 KiB).
    // Returning false once done reaches 100 KiB stops inside a, after b has finished.
    const LoggerCopyResult r = copyLoggerFiles(
        {{b, target + QStringLiteral("/b1")}, {a, target + QStringLiteral("/a1")}},
        [](const QString&) { return ExistingFile::Skip; },
        [&](qint64 done, qint64 total) {
            seen.push_back(done);
            EXPECT_EQ(total, 150 * 1024);
            return done < 100 * 1024; // stops in the middle of the second file
        },
        16 * 1024);
    EXPECT_EQ(r.outcome, LoggerCopyResult::Outcome::Aborted);
    // The finished b1 stays. Nothing of a1 remains, neither the target name nor any temporary
    // file.
    EXPECT_EQ(targetFiles(), QStringList{QStringLiteral("b1")}); // no temporary file either
    EXPECT_EQ(bytesOf(target + QStringLiteral("/b1")), QByteArray(50 * 1024, 'b'));
    EXPECT_EQ(r.written, QStringList{target + QStringLiteral("/b1")});
    ASSERT_FALSE(seen.empty());
    // The last reported amount lies beyond the 50 KiB of b, which shows that the stop came while
    // the second file was being copied.
    EXPECT_GT(seen.back(), 50 * 1024);
}

TEST_F(LoggerCopyTest, FailuresNameTheFile) {
    // A plain file where the type folder should be.
    QDir().mkpath(homePath(QStringLiteral("ДАННЫЕ/АРХИВЫ/TOLM-1")));
    put(homePath(QStringLiteral("ДАННЫЕ/АРХИВЫ/TOLM-1/т")), "not a folder");
    // A plain file occupies the place of the type folder "т", so the number folder cannot be made.
    // The error names that folder. Empty callbacks are allowed when no question or progress is
    // needed.
    LoggerCopyResult r = copyLoggerFiles({{a, target + QStringLiteral("/x")}}, {}, {});
    EXPECT_EQ(r.outcome, LoggerCopyResult::Outcome::Failed);
    EXPECT_TRUE(r.error.contains(QStringLiteral("00001"))) << r.error.toStdString();

    // A missing source fails with its name in the error, and no target file is created.
    r = copyLoggerFiles({{disk + QStringLiteral("/нет"), homePath(QStringLiteral("x"))}}, {}, {});
    EXPECT_EQ(r.outcome, LoggerCopyResult::Outcome::Failed);
    EXPECT_TRUE(r.error.contains(QStringLiteral("нет"))) << r.error.toStdString();
    EXPECT_FALSE(QFile::exists(homePath(QStringLiteral("x"))));
}

// --- The per-form settings file -------------------------------------------------------------------

FormComponent component(const char* name, FormKind kind) {
    // Only the name and kind are set. Every other field keeps its default, which the settings
    // tests rely on.
    FormComponent c;
    c.name = QString::fromUtf8(name);
    c.kind = kind;
    return c;
}

// One component of every kind, with values.
std::vector<FormComponent> everyKind() {
    std::vector<FormComponent> all;
    // Each entry is made by component and then given its values by the lambda. The comma
    // expressions set two fields in one statement.
    auto add = [&](const char* name, FormKind kind, auto&& set) {
        FormComponent c = component(name, kind);
        set(c);
        all.push_back(c);
    };
    add("PAinf", FormKind::Panel, [](FormComponent& c) { c.height = 60, c.width = 1022; });
    add("GBpc", FormKind::GroupBox, [](FormComponent& c) { c.height = 400, c.width = 250; });
    add("CLB", FormKind::CheckListBox, [](FormComponent& c) { c.checks = {true, false, true}; });
    add("SE", FormKind::SpinBox, [](FormComponent& c) { c.value = 42; });
    add("CB", FormKind::ComboBox, [](FormComponent& c) {
        c.value = 1;
        c.items = {QStringLiteral("COM1"), QStringLiteral("два слова")};
    });
    add("Ed", FormKind::Edit, [](FormComponent& c) { c.text = QStringLiteral("текст"); });
    add("RG", FormKind::RadioGroup, [](FormComponent& c) { c.value = 2; });
    add("DTP", FormKind::DatePicker, [](FormComponent& c) { c.date = QDate(2011, 11, 25); });
    add("RB", FormKind::RadioButton, [](FormComponent& c) { c.on = true; });
    add("ChB", FormKind::CheckBox, [](FormComponent& c) { c.on = true; });
    add("PC", FormKind::PageControl, [](FormComponent& c) { c.value = 3; });
    add("LA", FormKind::Label, [](FormComponent& c) { c.text = QStringLiteral("подпись"); });
    add("Led", FormKind::Led, [](FormComponent& c) { c.on = true; });
    add("LE", FormKind::LabelledEdit, [](FormComponent& c) {
        c.text = QStringLiteral("127.0.0.1");
        c.caption = QStringLiteral("адрес");
    });
    add("SB", FormKind::SpeedButton, [](FormComponent& c) { c.value = 7; });
    add("Sp", FormKind::Splitter, [](FormComponent& c) { c.value = 255; });
    return all;
}

// The file is written as ДАННЫЕ/<form>.mem in cp1251 with CRLF line ends. Lines are sorted by name
// without regard to case ("CB", "ChB", "CLB"). Some kinds carry a fixed comment after "//". A
// checked box is written as 0, and check lists as one digit per item.
TEST_F(LoggerFilesTest, SettingsLinesOfEveryKindAreWrittenSortedAndReadBackByteForByte) {
    ASSERT_TRUE(SaveFormSettings(home.path(), QStringLiteral("форма"), everyKind()).isEmpty());
    const QString path = homePath(QStringLiteral("ДАННЫЕ/форма.mem"));
    const QByteArray written = bytesOf(path);
    EXPECT_EQ(cp1251ToUnicode(written), QStringLiteral("CB=1;COM1,\"два слова\"\r\n"
                                                       "ChB=0//0-checked\r\n"
                                                       "CLB=101//1-checked\r\n"
                                                       "DTP=40872\r\n"
                                                       "Ed=текст\r\n"
                                                       "GBpc=400;250//TGroupBox.Height;Width\r\n"
                                                       "LA=подпись\r\n"
                                                       "LE=127.0.0.1caption=адрес;;\r\n"
                                                       "Led=1//0-не горит,1-мигает\r\n"
                                                       "PAinf=60;1022//Panel.Height;Width\r\n"
                                                       "PC=3\r\n"
                                                       "RB=0\r\n"
                                                       "RG=2\r\n"
                                                       "SB=7;//Tag\r\n"
                                                       "SE=42\r\n"
                                                       "Sp=255;//Color\r\n"));

    // Components with other values take every value that is read back; saving them again
    // gives the same bytes.
    std::vector<FormComponent> fresh;
    // Each read field is reset to a value different from the saved one, so a field left unread
    // would show up in the comparisons below. Check lists keep their length, because the saved
    // digits are applied item by item.
    for (FormComponent c : everyKind()) {
        const FormComponent original = c;
        c.height = c.width = c.value = 0;
        c.checks = QList<bool>(c.checks.size(), false);
        c.items.clear();
        c.on = false;
        if (c.kind == FormKind::LabelledEdit)
            c.text.clear(), c.caption.clear();
        // Kinds that are written but not read keep what the form has.
        fresh.push_back(c);
    }
    // Loading returns the path of the file actually read.
    EXPECT_EQ(LoadFormSettings(home.path(), QStringLiteral("форма"), fresh), path);
    const std::vector<FormComponent> saved = everyKind();
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        const FormComponent& c = fresh[i];
        const FormComponent& was = saved[i];
        SCOPED_TRACE(c.name.toStdString());
        // These four kinds are written but never read back. They keep whatever the form had and
        // are not compared here.
        const bool notRead = c.kind == FormKind::Edit || c.kind == FormKind::Label ||
                             c.kind == FormKind::DatePicker || c.kind == FormKind::RadioButton;
        if (notRead)
            continue;
        EXPECT_EQ(c.height, was.height);
        EXPECT_EQ(c.width, was.width);
        EXPECT_EQ(c.checks, was.checks);
        EXPECT_EQ(c.value, was.value);
        EXPECT_EQ(c.items, was.items);
        EXPECT_EQ(c.on, was.on);
        EXPECT_EQ(c.text, was.text);
        EXPECT_EQ(c.caption, was.caption);
    }
    // The unread kinds get their original values back, as a form would supply them. The second
    // save must then reproduce the first file byte for byte.
    for (FormComponent& c : fresh) // the kinds that are not read: as the form would give them
        for (const FormComponent& was : saved)
            if (was.name == c.name && (c.kind == FormKind::Edit || c.kind == FormKind::Label ||
                                       c.kind == FormKind::DatePicker || c.kind == FormKind::RadioButton))
                c = was;
    ASSERT_TRUE(SaveFormSettings(home.path(), QStringLiteral("форма"), fresh).isEmpty());
    EXPECT_EQ(bytesOf(path), written);
}

TEST_F(LoggerFilesTest, SettingsLinesAreReadByTheirKindsRules) {
    const struct {
        const char* line;
        FormKind kind;
        int height, width, value;
        bool on;
    } cases[] = {
        // start values: height 10, width 20, value 5, on true
        {"X=60;1022//Panel.Height;Width", FormKind::Panel, 60, 1022, 5, true},
        {"X=abc;300//TGroupBox.Height;Width", FormKind::GroupBox, 10, 300, 5, true},
        {"X=70", FormKind::GroupBox, 70, 20, 5, true},
        {"X=0//0-checked", FormKind::CheckBox, 10, 20, 5, true},
        {"X=1//0-checked", FormKind::CheckBox, 10, 20, 5, false},
        {"X=", FormKind::CheckBox, 10, 20, 5, false},
        {"X=abc", FormKind::SpinBox, 10, 20, 5, true},
        {"X= 12 ", FormKind::SpinBox, 10, 20, 12, true},
        {"X=abc", FormKind::RadioGroup, 10, 20, 0, true},
        {"X=abc", FormKind::PageControl, 10, 20, 0, true},
        {"X=abc;//Color", FormKind::Splitter, 10, 20, kButtonFaceColour, true},
        {"X=0//0-не горит,1-мигает", FormKind::Led, 10, 20, 5, false},
        {"X=x;//Tag", FormKind::SpeedButton, 10, 20, 5, true},
        {"X=9;//Tag", FormKind::SpeedButton, 10, 20, 9, true},
    };
    // Each line starts from height 10, width 20, value 5, on true. The test removes the "//"
    // comment itself before applying the line, as only the part before it is parsed. An unparsable
    // number keeps the old value for most kinds. RadioGroup and PageControl fall to 0, and
    // Splitter falls to kButtonFaceColour.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        FormComponent x = component("X", c.kind);
        x.height = 10, x.width = 20, x.value = 5, x.on = true;
        QString line = QString::fromUtf8(c.line);
        line = line.left(line.indexOf(QLatin1String("//")) < 0 ? line.size()
                                                               : line.indexOf(QLatin1String("//")));
        applyFormSettingLine(x, line);
        EXPECT_EQ(x.height, c.height);
        EXPECT_EQ(x.width, c.width);
        EXPECT_EQ(x.value, c.value);
        EXPECT_EQ(x.on, c.on);
    }
    FormComponent list = component("L", FormKind::CheckListBox);
    list.checks = {true, true, false};
    // Digits are applied from the first item on: "01" clears item 0 and sets item 1, while item 2
    // keeps its false.
    applyFormSettingLine(list, QStringLiteral("L=01")); // shorter than the list: the rest stay
    EXPECT_EQ(list.checks, (QList<bool>{false, true, false}));
    FormComponent edit = component("E", FormKind::LabelledEdit);
    // The caption is taken after the last "caption=" up to ";;". Everything before that marker,
    // including ";" and an earlier "caption=", is the text.
    applyFormSettingLine(edit, QStringLiteral("E=a;bcaption=xcaption=подпись;;"));
    EXPECT_EQ(edit.text, QStringLiteral("a;bcaption=x"));
    EXPECT_EQ(edit.caption, QStringLiteral("подпись"));
}

// Comment, blank, unknown and "="-less lines are skipped. A later line for the same name overrides
// an earlier one. Names match with case: if "painf" matched PAinf, it would win as the last line
// and give 5.
TEST_F(LoggerFilesTest, SettingsFileToleratesCommentsAndUnknownLinesAndAppliesOverrides) {
    QDir().mkpath(homePath(QStringLiteral("ДАННЫЕ")));
    ASSERT_TRUE(
        writeTextLines(homePath(QStringLiteral("ДАННЫЕ/w_x_.mem")),
                       {QStringLiteral("// a comment line"), QString(), QStringLiteral("no equals sign"),
                        QStringLiteral("Unknown=1;2"), QStringLiteral("PAinf=1;2"),
                        QStringLiteral("PAinf=60;1022//the last line wins"), QStringLiteral("painf=5;5")})
            .isEmpty());
    std::vector<FormComponent> form{component("PAinf", FormKind::Panel)};
    // "w/x?" is stored as "w_x_".
    EXPECT_FALSE(LoadFormSettings(home.path(), QStringLiteral("w/x?"), form).isEmpty());
    EXPECT_EQ(form[0].height, 60);
    EXPECT_EQ(form[0].width, 1022);

    std::vector<FormComponent> two{component("LA", FormKind::Label), component("SE", FormKind::SpinBox)};
    // Override lines replace the component's own line. An override with an empty value ("LA=")
    // leaves the label out entirely, so the file holds only "SE=9".
    ASSERT_TRUE(SaveFormSettings(home.path(), QStringLiteral("o"), two,
                                 {QStringLiteral("SE=9"), QStringLiteral("LA=")})
                    .isEmpty());
    EXPECT_EQ(bytesOf(homePath(QStringLiteral("ДАННЫЕ/o.mem"))), QByteArray("SE=9\r\n"));
}

// The named file is missing, so the newest other .mem in ДАННЫЕ is read, skipping files in the
// exclusion list. The main file is newer but excluded, so the day-old file is used and its path
// returned.
TEST_F(LoggerFilesTest, MissingSettingsFileFallsBackToTheNewestOtherOne) {
    QDir().mkpath(homePath(QStringLiteral("ДАННЫЕ")));
    const QString main = homePath(QStringLiteral("ДАННЫЕ/ПАМЯТЬ.mem"));
    ASSERT_TRUE(
        writeTextLines(homePath(QStringLiteral("ДАННЫЕ/старый.mem")), {QStringLiteral("SE=3")}).isEmpty());
    QFile(homePath(QStringLiteral("ДАННЫЕ/старый.mem")))
        .setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime);
    ASSERT_TRUE(writeTextLines(main, {QStringLiteral("SE=8")}).isEmpty());
    std::vector<FormComponent> form{component("SE", FormKind::SpinBox)};
    EXPECT_EQ(LoadFormSettings(home.path(), QStringLiteral("нет"), form, {main}),
              homePath(QStringLiteral("ДАННЫЕ/старый.mem")));
    EXPECT_EQ(form[0].value, 3); // the newest one is excluded
    // isSameFile compares the resolved files, so a path that goes through ".." still matches.
    EXPECT_TRUE(isSameFile(main, homePath(QStringLiteral("ДАННЫЕ/../ДАННЫЕ/ПАМЯТЬ.mem"))));
    EXPECT_FALSE(isSameFile(main, homePath(QStringLiteral("ДАННЫЕ/старый.mem"))));
}

// --- fots-cli logger-files -------------------------------------------------------------------------

TEST_F(LoggerFilesTest, CliListsAndCopiesTheFolder) {
    const QString cli = QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/fots-cli");
    const QString simulator = QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/fots-sim");
    if (!QFileInfo(cli).isExecutable() || !QFileInfo(simulator).isExecutable())
        GTEST_SKIP() << "fots-cli and fots-sim are not built next to the tests";
    // fots-sim writes two real logger files into the disk folder, one daily for 229 and one hourly
    // for 235. A file with no number in its name is added beside them.
    for (const QStringList& args : {QStringList{"--type", "229", "--number", "2208", "--kind", "day"},
                                    QStringList{"--type", "235", "--number", "12", "--kind", "hour"}}) {
        QProcess sim;
        sim.start(simulator, args + QStringList{QStringLiteral("--write-logger"), disk});
        ASSERT_TRUE(sim.waitForFinished(60000));
        ASSERT_EQ(sim.exitCode(), 0);
    }
    put(disk + QStringLiteral("/обход D.229"), QByteArray(200, 'x'));
    // Each run lists the disk folder as JSON within the temporary home. Extra arguments select
    // copying, and standard error is printed when the exit code is not 0.
    auto run = [&](const QStringList& args) {
        QProcess p;
        p.start(cli, QStringList{QStringLiteral("--home"), home.path(), QStringLiteral("logger-files"), disk,
                                 QStringLiteral("--json")} +
                         args);
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    };
    // The entries are in name order: 12H.235, 2208D.229, then the unusable "обход D.229", which
    // carries only its error. Listing alone must not create ДАННЫЕ/АРХИВЫ.
    const QJsonArray files = run({}).value(QStringLiteral("files")).toArray();
    ASSERT_EQ(files.size(), 3);
    EXPECT_EQ(files[0].toObject().value(QStringLiteral("records")).toInt(), 1081); // 12H.235
    EXPECT_EQ(files[0].toObject().value(QStringLiteral("kind")).toString(), QStringLiteral("hour"));
    EXPECT_EQ(files[1].toObject().value(QStringLiteral("number")).toInt(), 2208);
    EXPECT_FALSE(files[1].toObject().value(QStringLiteral("first")).toString().isEmpty());
    EXPECT_EQ(files[2].toObject().value(QStringLiteral("error")).toString(),
              QStringLiteral("Сер.№ не определен:"));
    EXPECT_FALSE(QFileInfo::exists(homePath(QStringLiteral("ДАННЫЕ/АРХИВЫ"))));

    // Only the two usable files are copied. Their targets are named after the current time, below
    // TOLM-1, the type folder and the five-digit number.
    const QJsonObject copied = run({QStringLiteral("--copy")});
    const QJsonArray written = copied.value(QStringLiteral("written")).toArray();
    ASSERT_EQ(written.size(), 2);
    EXPECT_TRUE(
        written[1].toString().contains(QStringLiteral("/ДАННЫЕ/АРХИВЫ/TOLM-1/ФОЦ-1 П14/02208/СУТОЧНЫЙ от ")));
    EXPECT_EQ(bytesOf(written[1].toString()), bytesOf(disk + QStringLiteral("/2208D.229")));
    // Again the same hour: the copies are there already.
    const QJsonObject again = run({QStringLiteral("--copy")});
    // If the clock passes into a new hour between the runs, the target names differ and the files
    // are written again. Otherwise they are found identical. Either way the two counts add up to
    // 2.
    EXPECT_EQ(again.value(QStringLiteral("identical")).toInt() +
                  again.value(QStringLiteral("written")).toArray().size(),
              2);
}

} // namespace
} // namespace fots
