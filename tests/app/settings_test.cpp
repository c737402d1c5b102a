/*
 * Checks how settings values become text and back, how settings lines are sorted, written and
 * parsed, and how the settings file is saved and loaded below the program's data folder. The value
 * tests call the free conversion functions directly, with no window or file. The file tests use
 * the FotsTest fixture, which supplies `program` and its `home` folder. Each file test starts with
 * no data folder, so each save there must create the folder first.
 */
#include "app/settings.h"

#include "base/paths.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace fots {
namespace {

using test::FotsTest;

// A value counts as a number only if all of it is a whole decimal number that fits in an int.
// Surrounding spaces and a leading '+' are accepted, but hex, decimals and overflow all read as 0.
// Both int limits still read back exactly.
TEST(SettingsValues, NumbersAreZeroWhenNotANumber) {
    struct Case {
        QString value;
        int number;
    } cases[] = {
        {"5002", 5002},
        {"-1", -1},
        {"0", 0},
        {" 7 ", 7},
        {"+3", 3},
        {"", 0},
        {"abc", 0},
        {"12a", 0},
        {"1.5", 0},
        {"1,5", 0},
        {"0x10", 0},
        {"99999999999", 0},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(settingNumber(c.value), c.number) << c.value.toStdString();
    EXPECT_EQ(spinBoxSetting(5002), "5002");
    EXPECT_EQ(comboBoxSetting(-1), "-1");
    EXPECT_EQ(comboBoxFromSetting(comboBoxSetting(-1)), -1);
    EXPECT_EQ(radioGroupFromSetting(radioGroupSetting(2)), 2);
    // "нет" is not a number, so the page index falls back to 0.
    EXPECT_EQ(pageControlFromSetting("нет"), 0);
    EXPECT_EQ(spinBoxFromSetting("5002"), 5002);
}

// The saved values are inverted: a ticked box is stored as "0" and an unticked one as "1".
TEST(SettingsValues, TickBoxesAreSavedAsZeroWhenTicked) {
    EXPECT_EQ(checkBoxSetting(true), "0");
    EXPECT_EQ(checkBoxSetting(false), "1");
    EXPECT_EQ(radioButtonSetting(true), "0");
    EXPECT_EQ(radioButtonSetting(false), "1");
    // Ticked exactly when the value is the number 0; a value that is no number reads as 0.
    struct Case {
        QString value;
        bool ticked;
    } cases[] = {{"0", true},  {"1", false},  {"00", true}, {" 0", true}, {"-0", true},
                 {"2", false}, {"-1", false}, {"", true},   {"да", true}};
    for (const auto& c : cases) {
        EXPECT_EQ(checkBoxFromSetting(c.value), c.ticked) << c.value.toStdString();
        EXPECT_EQ(radioButtonFromSetting(c.value), c.ticked) << c.value.toStdString();
    }
}

// A date is saved as a day count from 1899-12-30, which the "0" case shows, with the time of day
// rounded. For example, 2011-11-25 at 18:00 is day 40872.75, saved as 40873. At 11:59 it is still
// below half a day, so it stays at 40872.
TEST(SettingsValues, DatePickersKeepRoundedWholeDays) {
    struct Case {
        QDateTime value;
        QString saved;
    } cases[] = {
        {QDateTime(QDate(2011, 11, 25), QTime(0, 0)), "40872"},
        {QDateTime(QDate(2011, 11, 25), QTime(18, 0)), "40873"},
        {QDateTime(QDate(2011, 11, 25), QTime(11, 59)), "40872"},
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(datePickerSetting(c.value), c.saved) << c.value.toString().toStdString();
    // Reading back always gives midnight, so a saved 18:00 returns as the next day.
    EXPECT_EQ(datePickerFromSetting("40873"), QDateTime(QDate(2011, 11, 26), QTime(0, 0)));
    EXPECT_EQ(datePickerFromSetting("40872"), QDateTime(QDate(2011, 11, 25), QTime(0, 0)));
    // Text that is no number reads as day 0.
    EXPECT_EQ(datePickerFromSetting("вчера"), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
}

// Sizes are restored only when their count matches the panes and every entry is a non-negative
// whole int. They must also not all be zero. Otherwise an empty list means the splitter is left as
// it is.
TEST(SettingsValues, SplittersReadBackOnlyWholeSizesOfEveryPane) {
    EXPECT_EQ(splitterSetting({120, 340}), "120,340");
    struct Case {
        const char* value;
        int panes;
        QList<int> sizes; // empty: the splitter stays as it is
    };
    for (const Case& c :
         {Case{"120,340", 2, {120, 340}}, Case{" 5 , 0 ,7", 3, {5, 0, 7}}, Case{"120,340", 3, {}},
          Case{"120", 2, {}}, Case{"", 2, {}}, Case{"a,b", 2, {}}, Case{"1.5,2", 2, {}},
          Case{"-1,300", 2, {}}, Case{"0,0", 2, {}}, Case{"99999999999,1", 2, {}}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(splitterFromSetting(QString::fromLatin1(c.value), c.panes), c.sizes);
    }
}

// Names are compared without regard to case, and ties are broken by case-sensitive order with
// upper case first. This gives AB, Ab, aB whatever the input order, which the reversed list
// checks.
TEST(SettingsLines, SortedByNameWithoutRegardToCaseWhateverTheInputOrder) {
    const SettingsList pairs = {
        {"SEp", "5002"}, {"cbA", "1"}, {"CBgt", "0"},          {"SE", "3"}, {"SE1", "4"}, {"aB", "x"},
        {"AB", "z"},     {"Ab", "y"},  {"EIP", "192.168.0.1"},
    };
    const QStringList expected = {"AB=z", "Ab=y",  "aB=x",    "cbA=1", "CBgt=0", "EIP=192.168.0.1",
                                  "SE=3", "SE1=4", "SEp=5002"};
    EXPECT_EQ(settingsLines(pairs), expected);
    SettingsList reversed = pairs;
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(settingsLines(reversed), expected);
    // Lines equal but for case are all kept.
    EXPECT_EQ(settingsLines({{"cb", "0"}, {"CB", "0"}}), QStringList({"CB=0", "cb=0"}));
}

// A value containing CR LF still becomes a single line. Parsing that line yields one pair and no
// forged "SEp" entry.
TEST(SettingsLines, LineBreaksInsideAValueCannotForgeASetting) {
    const QStringList lines = settingsLines({{"Ldt", "25 ноября\r\nSEp=1"}});
    ASSERT_EQ(lines.size(), 1);
    const SettingsList back = parseSettingsLines(lines);
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back[0].first, "Ldt");
    EXPECT_FALSE(findSetting(back, "SEp").has_value());
}

// Each line is split at its first '='. A line with no '=' is dropped, and so is an empty line. An
// empty name is kept, names are not trimmed, and values are cut to 255 characters.
TEST(SettingsLines, ParseSplitsAtTheFirstEqualsSignAndCutsLongValues) {
    const QString v300(300, QChar(u'ж'));
    const QString v255(255, QChar(u'ж'));
    const SettingsList pairs = parseSettingsLines({
        "SEp=5002",
        "EFst=a=b==c",
        "без знака равенства",
        "",
        "CBgt=",
        "=ничей",
        "Ebig=" + v300,
        "Eexact=" + v255,
        " EIP =10.0.0.1",
    });
    const SettingsList expected = {
        {"SEp", "5002"}, {"EFst", "a=b==c"}, {"CBgt", ""},          {"", "ничей"},
        {"Ebig", v255},  {"Eexact", v255},   {" EIP ", "10.0.0.1"},
    };
    EXPECT_EQ(pairs, expected);
}

// Lookup matches the name exactly, including case. When a name repeats, the last occurrence wins.
TEST(SettingsLines, FindTakesTheLastExactName) {
    const SettingsList pairs = {{"SEp", "1"}, {"sep", "2"}, {"SEp", "3"}};
    EXPECT_EQ(findSetting(pairs, "SEp"), std::optional<QString>("3"));
    EXPECT_EQ(findSetting(pairs, "sep"), std::optional<QString>("2"));
    EXPECT_EQ(findSetting(pairs, "SEP"), std::nullopt);
}

class SettingsFileTest : public FotsTest {};

// The data folder does not exist before the save, so the save must create it and report no folder
// message.
TEST_F(SettingsFileTest, FirstEndCreatesTheDataFolderAndWritesSortedCp1251Lines) {
    ASSERT_FALSE(QFileInfo::exists(homePath(kDataFolder)));
    const SettingsList pairs = {
        {"SEp", spinBoxSetting(5002)},
        {"EFst", QStringLiteral("СОСТОЯНИЕ.TXT")},
        {"CBgt", checkBoxSetting(true)},
        {"CBset", checkBoxSetting(false)},
        {"DTPb", datePickerSetting(QDateTime(QDate(2011, 11, 25), QTime(18, 0)))},
    };
    const SettingsSaveResult saved = saveProgramSettings(program, pairs);
    EXPECT_EQ(saved.folderMessage, QString());
    EXPECT_EQ(saved.error, QString());

    const QString path = settingsFilePath(program);
    EXPECT_EQ(path, homePath(QStringLiteral("ДАННЫЕ/ПАМЯТЬ.mem")));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Lines are sorted and end in CR LF, and the Cyrillic file name is stored as Windows-1251
    // bytes.
    EXPECT_EQ(f.readAll(), QByteArray("CBgt=0\r\nCBset=1\r\nDTPb=40873\r\n"
                                      "EFst=\xD1\xCE\xD1\xD2\xCE\xDF\xCD\xC8\xC5.TXT\r\nSEp=5002\r\n"));

    const SettingsReadResult loaded = loadProgramSettings(program);
    ASSERT_TRUE(loaded.ok);
    EXPECT_FALSE(loaded.missing);
    EXPECT_EQ(spinBoxFromSetting(*findSetting(loaded.pairs, "SEp")), 5002);
    EXPECT_TRUE(checkBoxFromSetting(*findSetting(loaded.pairs, "CBgt")));
    EXPECT_FALSE(checkBoxFromSetting(*findSetting(loaded.pairs, "CBset")));
    EXPECT_EQ(findSetting(loaded.pairs, "EFst"), std::optional<QString>("СОСТОЯНИЕ.TXT"));
    // The date saved at 18:00 was rounded up, so it loads as the 26th.
    EXPECT_EQ(datePickerFromSetting(*findSetting(loaded.pairs, "DTPb")).date(), QDate(2011, 11, 26));
}

// Loading accepts LF-only line ends and decodes Windows-1251 bytes. It cuts the 300-character
// value to 255 and keeps the '=' inside a value.
TEST_F(SettingsFileTest, ReadsLinesWrittenElsewhere) {
    ASSERT_TRUE(ensureFolder(homePath(kDataFolder)));
    QFile f(settingsFilePath(program));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // LF alone, a 300-character edit text, Windows-1251 letters.
    f.write("CBgt=0\nEtel=" + QByteArray(300, '7') + "\nLcap=\xE0\xE1=\xE2\r\n");
    f.close();
    const SettingsReadResult r = loadProgramSettings(program);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.pairs, (SettingsList{{"CBgt", "0"}, {"Etel", QString(255, '7')}, {"Lcap", "аб=в"}}));
}

TEST_F(SettingsFileTest, MissingFileLoadsNothing) {
    const SettingsReadResult r = loadProgramSettings(program);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.missing);
    EXPECT_TRUE(r.pairs.isEmpty());
}

// Saving rewrites the whole file, so the key "Eold" from the first save disappears.
TEST_F(SettingsFileTest, SaveReplacesTheOldFile) {
    ASSERT_EQ(saveProgramSettings(program, {{"SEp", "1"}, {"Eold", "x"}}).error, QString());
    ASSERT_EQ(saveProgramSettings(program, {{"SEp", "2"}}).error, QString());
    EXPECT_EQ(loadProgramSettings(program).pairs, (SettingsList{{"SEp", "2"}}));
}

// Saving reports the folder message and also a file error from the write that still follows.
TEST_F(SettingsFileTest, DataFolderThatCannotBeCreated) {
    // The program folder is a plain file, so ДАННЫЕ cannot be made below it.
    const QString blocker = homePath(QStringLiteral("файл"));
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    program.home = blocker;
    const SettingsSaveResult r = saveProgramSettings(program, {{"SEp", "5002"}});
    EXPECT_EQ(r.folderMessage, QStringLiteral("НЕ МОГУ СОЗДАТЬ ДИР"));
    EXPECT_NE(r.error, QString());
}

} // namespace
} // namespace fots
