#pragma once
// The per-form settings file ДАННЫЕ/<name>.mem: one line per component of a known kind,
// named by the component, "name=value" with an optional "//" comment, Windows-1251, sorted.
// A window turns its controls into FormComponents, saves them, and applies what it loads.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace fots {

enum class FormKind {
    Panel,
    GroupBox,
    CheckListBox,
    SpinBox,
    ComboBox,
    Edit,
    RadioGroup,
    DatePicker,
    RadioButton,
    CheckBox,
    PageControl,
    Label,
    Led,
    LabelledEdit,
    SpeedButton,
    Splitter,
};

// The colour a splitter line that holds no number gives: the button face (light grey,
// as a 0x00BBGGRR value).
constexpr int kButtonFaceColour = 0xF0F0F0;

// One component and the values its kind keeps; only the fields of its kind are used.
struct FormComponent {
    QString name;
    FormKind kind = FormKind::Label;
    int height = 0, width = 0; // panel, group box
    QList<bool> checks;        // check list box
    int value = 0;             // spin box value; combo, radio group: index; page; tag; colour
    QStringList items;         // combo box
    QString text;              // edit, label, labelled edit
    QString caption;           // labelled edit's label
    QDate date;                // date picker
    bool on = false;           // radio button selected, check box ticked, LED flashing
};

// The line written for the component.
QString formSettingLine(const FormComponent& component);
// Applies one line (comment removed) that names the component, by its kind's reading rule.
void applyFormSettingLine(FormComponent& component, const QString& line);

// ДАННЫЕ/<name>.mem below `home`, with \ / : * ? " < > | in the name replaced by "_".
QString formSettingsPath(const QString& home, const QString& name);

// True when both paths name one existing file (letter case ignored where the file system does).
bool isSameFile(const QString& a, const QString& b);

// Reads the file of `name` (when it does not exist: the newest other ДАННЫЕ/*.mem except the
// files in `notFrom`) and applies its lines to the components in order. Returns the path read,
// empty when none.
QString LoadFormSettings(const QString& home, const QString& name, std::vector<FormComponent>& components,
                         const QStringList& notFrom = {});

// Writes the lines of the components, each override ("name=value", or "name=" to drop the
// line) replacing the first line that holds its name and "=", sorted. Returns the error text
// ("\n\rНЕ МОГУ СОЗДАТЬ ПАПКУ ДАННЫЕ", "\n\rНЕ МОГУ СОЗДАТЬ ФАЙЛ path"), empty on success.
QString SaveFormSettings(const QString& home, const QString& name,
                         const std::vector<FormComponent>& components, const QStringList& overrides = {});

} // namespace fots
