#pragma once
// The configuration of a family as data: its fields (caption, kind, range, the control that
// shows it, and how its value reads from the records), the texts and ticks of the editing
// controls, and what a family's reader makes of them. One configuration panel serves every
// family from this description; the rules (parsing, the messages, enabling, storing into the
// records) live here and in the family modules, so that the page only shows what they say and
// fots-cli edits through the same rules.

#include "app/status.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

namespace fots {

struct Program;
class Family;

// The controls of the editing set. Indices are 0-based: the Part's edit 1 is Edit 0.
enum class SlotKind {
    None,        // shown (fots-cli, backups), not edited on the panel
    Kind,        // the combo box of heating-system kinds (the pulse counter: its modification)
    Edit,        // the eight value edits E1..E8
    Check,       // the two flag check boxes
    Time,        // the two masked tariff-start edits (HH:MM)
    Date,        // the two date pickers of the second cold-water period (DD.MM)
    Contract,    // the six contract-value edits
    ContractUse, // the small check box of each contract value
    WeightForm,  // the unit of a 234/235 pulse weight, switched by clicking its label
};
constexpr int kPanelEdits = 8;
constexpr int kPanelChecks = 2;
constexpr int kPanelTimes = 2;
constexpr int kPanelDates = 2;
constexpr int kPanelContracts = 6;
constexpr int kPanelWeightForms = 3;

struct Slot {
    SlotKind kind = SlotKind::None;
    int index = 0;
    bool operator==(const Slot& o) const { return kind == o.kind && index == o.index; }
};

enum class FieldKind {
    Number,   // a decimal number
    Integer,  // a whole number
    Flag,     // "1" ticked, "0" not
    Choice,   // one of `items` (kinds: the code 1..4; the pulse counter: the item itself)
    Time,     // "HH:MM"
    DayMonth, // "DD.MM"
    Unit,     // "л/имп" or "имп/л"
};

// One value of a configuration. `value` gives it as the panel shows it and as fots-cli takes
// it in `--set NAME=VALUE`; writing goes through the slot and the family's reader.
struct ConfigField {
    QString name;    // the key in fots-cli and in the backup file
    QString caption; // the caption on the page
    FieldKind kind = FieldKind::Number;
    Slot slot;
    bool common = false;     // one value for both heating systems
    double min = 0, max = 0; // the range the reader and the payload accept (min == max: none)
    QStringList items;       // Choice: the combo's items
    std::function<QString(const Family&, int system)> value;
};

using FieldValue = std::function<QString(const Family&, int system)>;
// A field of the description; `min` == `max` when the field has no range of its own.
ConfigField field(const QString& name, const QString& caption, FieldKind kind, Slot slot, FieldValue value,
                  double min = 0, double max = 0, bool common = false);
// The heating-system kind in the combo box: its code 1..4 among SysTypes.
ConfigField kindField(FieldValue code);

// What the editing controls hold.
struct PanelValues {
    int kindIndex = -1; // the selected item, -1 for none
    QString kindText;   // the combo's text
    std::array<QString, kPanelEdits> edit;
    std::array<bool, kPanelChecks> check{};
    std::array<QString, kPanelTimes> time;
    std::array<QDate, kPanelDates> date;
    std::array<QString, kPanelContracts> contract;
    std::array<bool, kPanelContracts> contractUse{};
    std::array<bool, kPanelWeightForms> perLitre{}; // the weight label says "имп/л"
};

// A control's label, enabling and visibility as the reader leaves them. A control exists
// on the panel when the family has a field in its slot.
struct ControlView {
    bool enabled = true;
    bool visible = true;
    QString label;    // empty: the field's caption
    bool red = false; // the label in red (234/235 weights in pulses per litre), else navy
};
struct PanelView {
    std::array<ControlView, kPanelEdits> edit;
    std::array<ControlView, kPanelChecks> check;
    std::array<ControlView, kPanelTimes> time;
    std::array<ControlView, kPanelDates> date;
};

struct PanelStatus {
    StatusState state; // Ok green, Fail red, Busy olive
    QString text;
    bool operator==(const PanelStatus& o) const { return state == o.state && text == o.text; }
};

// What one run of the change handler did: the status texts in the order shown, and the
// controls' labels and enabling afterwards. The reader may rewrite texts of PanelValues
// (the tariff starts of 225).
struct PanelReading {
    QList<PanelStatus> shown;
    PanelView view;
    // The last text shown, or an empty Ok status when none was.
    PanelStatus last() const { return shown.isEmpty() ? PanelStatus{StatusState::Ok, {}} : shown.last(); }
};

// The controls filled from the current records of a system (the builder's step 4). A month
// outside 1..12 becomes 1 and a day the month does not have in `year` becomes 1.
PanelValues fillPanel(const Family& family, int type, int system, int year);

// The change handler (AConChange) on the current device's family: reads the controls of a
// system into the records (Family::readPanel). An edit by the user (`edited`) marks the
// records as the current device's, since the user has changed them on its page; the run of
// the builder does not. A type without a family gets the failure
// "%d НЕСОВПАДЕНИЕ ТИПА УСТРОЙСТВА".
PanelReading applyPanel(Program& program, int system, PanelValues& values, bool edited = true);

// The field of a slot, or nullptr.
const ConfigField* fieldAt(const std::vector<ConfigField>& fields, Slot slot);
const ConfigField* fieldNamed(const std::vector<ConfigField>& fields, const QString& name);

// Puts a value text, as fots-cli takes it, into the slot of its field. False with a reason
// when the text does not fit the field's kind (an unknown choice, a time that is not HH:MM).
bool setPanelValue(const ConfigField& field, const QString& text, PanelValues& values, QString& error);

// --- Parsing as the readers do ------------------------------------------------------------
// A number with a decimal point or comma; `fallback` when the text is not one.
double panelNumber(const QString& text, double fallback);
// A stored value whose edit still shows it as `pattern` formats it stays exact (an edit shows
// fewer decimals than a single holds); otherwise the edit's number, `fallback` when the text
// is not one.
double panelNumberKeeping(const QString& text, double stored, const QString& pattern, double fallback);
// A whole number; `fallback` when the text is not one.
int panelInteger(const QString& text, int fallback);
// label="text"-неправильное значение
QString badValueText(const QString& label, const QString& text);
// Whether a system kind's text names an open system ("открыт", letters compared without case).
bool isOpenKind(const QString& kindText);
// A tariff start "HH:MM": hours (not a number: 25) reduced by 24 until at most 23, minutes
// (not a number: 60) by 60 until at most 59. Gives the minutes of the day and the text
// rewritten as HH:MM.
int tariffMinutes(QString& text);

} // namespace fots

namespace fots {

// The values of every field of a configuration at one moment, per heating system.
struct ConfigSnapshot {
    int type = -1;
    int number = -1;
    std::vector<QStringList> values; // per field, one text per system (a common value: system 1's)
    bool of(int deviceType, int deviceNumber) const { return type == deviceType && number == deviceNumber; }
};
ConfigSnapshot takeSnapshot(const Family& family, int type, int number);

// The values that differ, one line each: caption (and system, for two; a common value once),
// old → new.
QStringList changeList(const std::vector<ConfigField>& fields, const ConfigSnapshot& before,
                       const ConfigSnapshot& after);
// Every value as "caption = value", for a configuration with nothing to compare with.
QStringList valueList(const std::vector<ConfigField>& fields, const ConfigSnapshot& values);

} // namespace fots
