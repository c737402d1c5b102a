#pragma once
// The settings file ДАННЫЕ/ПАМЯТЬ.mem: the state of the main window's controls from one run
// to the next. One line per control, "name=value", sorted alphabetically without regard to
// case, Windows-1251, CR LF. The main window turns its controls into name/value pairs with
// the value rules below and applies the pairs it reads back.

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace fots {

struct Program;

using SettingsList = QList<QPair<QString, QString>>;

// A value read back is at most this long; the rest of a longer line is dropped.
constexpr int kMaxSettingValue = 255;

// The message shown when the folder ДАННЫЕ is missing and cannot be created.
inline const QString kNoFolderText = QStringLiteral("НЕ МОГУ СОЗДАТЬ ДИР");

// --- Values by kind of control ---------------------------------------------------------

// A value that must be a number: decimal with an optional sign (surrounding blanks allowed),
// 0 when the text is not one.
int settingNumber(const QString& value);

// Spin box (its value), combo box (selected index, -1 = none), radio group (selected index)
// and the link page control (active page): the number in decimal; read back with
// settingNumber.
inline QString spinBoxSetting(int value) {
    return QString::number(value);
}
inline QString comboBoxSetting(int index) {
    return QString::number(index);
}
inline QString radioGroupSetting(int index) {
    return QString::number(index);
}
inline QString pageControlSetting(int index) {
    return QString::number(index);
}
inline int spinBoxFromSetting(const QString& value) {
    return settingNumber(value);
}
inline int comboBoxFromSetting(const QString& value) {
    return settingNumber(value);
}
inline int radioGroupFromSetting(const QString& value) {
    return settingNumber(value);
}
inline int pageControlFromSetting(const QString& value) {
    return settingNumber(value);
}

// Check box and radio button: "0" when ticked (checked), "1" when not. Read back ticked
// exactly when the value as a number is 0; since a value that is not a number reads as 0,
// such a value (an empty one too) ticks the box.
QString tickSetting(bool ticked);
bool tickFromSetting(const QString& value);
inline QString checkBoxSetting(bool ticked) {
    return tickSetting(ticked);
}
inline QString radioButtonSetting(bool checked) {
    return tickSetting(checked);
}
inline bool checkBoxFromSetting(const QString& value) {
    return tickFromSetting(value);
}
inline bool radioButtonFromSetting(const QString& value) {
    return tickFromSetting(value);
}

// Date picker: the date-and-time as days since 30.12.1899 rounded to the nearest whole day
// (2011-11-25 00:00 -> 40872, 18:00 -> 40873). Read back as that day at 00:00 (a value that
// is not a number gives day 0, 30.12.1899).
QString datePickerSetting(const QDateTime& dateTime);
QDateTime datePickerFromSetting(const QString& value);

// Splitter: the sizes of its panes in pixels, joined by commas ("120,340"). Read back only
// when the value holds one whole number per pane, none negative and not all 0; anything else
// gives an empty list, and the splitter stays as it is.
QString splitterSetting(const QList<int>& sizes);
QList<int> splitterFromSetting(const QString& value, int panes);

// Edit box, masked edit box and label: the text itself, both ways (cut to kMaxSettingValue
// on reading like every value).

// --- Lines and the file ------------------------------------------------------------------

// The file's lines: "name=value" for each pair, sorted by name without regard to case; names
// that differ only in case follow the exact character codes, equal names their values, so
// the order never depends on the order of the pairs. Line breaks inside a name or value
// would split the line (and could forge a setting), so each becomes a blank.
QStringList settingsLines(const SettingsList& pairs);

// Pairs from lines, in file order: the name up to the first "=", the value after it (at most
// kMaxSettingValue characters); a line without "=" is skipped.
SettingsList parseSettingsLines(const QStringList& lines);

// The value of the last pair with exactly this name (applying the lines in file order leaves
// the last one), or none.
std::optional<QString> findSetting(const SettingsList& pairs, const QString& name);

struct SettingsReadResult {
    bool ok = false;
    bool missing = false; // no such file: nothing to load, every control keeps its value
    SettingsList pairs;
    QString error; // when !ok and not missing: the system's reason
};

SettingsReadResult loadSettingsFile(const QString& path);
// Replaces the file atomically with the sorted lines; returns an error text, empty on success.
QString saveSettingsFile(const QString& path, const SettingsList& pairs);

// ДАННЫЕ/ПАМЯТЬ.mem below the program's folder.
QString settingsFilePath(const Program& program);

struct SettingsSaveResult {
    QString folderMessage; // kNoFolderText when ДАННЫЕ is missing and cannot be created
    QString error;         // the file error of the write, empty on success
};

// The program's end: makes sure ДАННЫЕ exists (the window shows folderMessage in a message
// box and goes on), then writes ПАМЯТЬ.mem. When the folder could not be made the write is
// still tried and its failure reported in error.
SettingsSaveResult saveProgramSettings(const Program& program, const SettingsList& pairs);
// The preparation: the pairs of ПАМЯТЬ.mem (missing when there is no such file).
SettingsReadResult loadProgramSettings(const Program& program);

} // namespace fots
