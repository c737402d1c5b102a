#pragma once
// The interface every device family implements, and the set of family objects of a run.
// Each family object keeps its decoded records for the whole run: a successful decode
// replaces them, a rejected reply leaves them as they were.
//
// Calibration, the change journal and the error texts are served by free functions keyed by
// type code (devices/calibration.h, journal.h, errors.h); archive records live in archives/.

#include "devices/configpanel.h"
#include "devices/registry.h"
#include "protocol/upo.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace fots {

struct Program;

// Texts and layout numbers of one type. Order tables hold 1-based field numbers; a negative
// entry hides its column. A table the type does not have is empty (StateTags and TabSystem
// of the pulse counter, TabSystem of the one-system calculators, ParamHeads and ParamOrder
// of the pulse counter, ContractNames of every family but 234/235).
struct FamilyTables {
    QStringList StateNames;
    QStringList StateHeads[2];
    std::vector<int> StateOrder, StateShown, StateLeft, StateTop, StateTags;
    QStringList StateTabs;
    std::vector<int> TabSystem; // system index (0 or 1) shown by each state tab
    QStringList ParamCaptions;
    QStringList ParamHeads[2];
    std::vector<int> ParamOrder;
    // 234/235: the contract values of system 1 (Tп, Tо, Tх, Pп, Pо, Pх), then of system 2.
    QStringList ContractNames;
    int StateCount = 0; // positive entries of StateOrder
    int ParamCount = 0; // positive entries of ParamOrder
};

// Counts the positive entries of an order table.
int countShown(const std::vector<int>& order);

// The calculator's answer to a command that changes something in it.
enum class ResultCode { Done, JumperOpen, PasswordMismatch };
// Byte 5 of a reply: 0 done, 1 jumper open, anything else password mismatch; a reply without
// payload carries no code and counts as anything else.
ResultCode resultFromByte5(const Tab& reply);
// "" for Done, "не замкнута перемычка", "не совпал пароль".
QString resultText(ResultCode code);

// A configuration write built from the current records.
struct ConfigWrite {
    Tab payload;            // the bytes after the command byte
    Tab frame;              // the request; empty when it must not be sent
    QStringList mismatches; // common values of system 2 that differ from system 1, in order
    QString error;          // a value that does not fit its field
    // "Не совпадает:" followed by the mismatches; else the error; empty when the frame is
    // to be sent.
    QString message() const;
};

class Family {
public:
    virtual ~Family() = default;
    virtual FamilyId id() const = 0;
    // The tables of a type of this family (230 and 235 have captions of their own).
    virtual const FamilyTables& tables(int type) const = 0;
    // Heating systems the records carry: 2 for 228, 229/230, 234/235, else 1.
    virtual int systems() const = 0;

    // --- State, command 1.
    Tab StateRequest(const Program& program) const;
    // Validates, then decodes into the kept record and sets StateRead; an error text (lines
    // joined by "\r"), empty on success. A rejected reply leaves the record as it was.
    virtual QString DecState(Program& program, const Tab& reply) = 0;
    // One display string per state field of a system (0 or 1) of the kept record; the
    // one-system families ignore the system.
    virtual QStringList SLfromState(const Program& program, int system = 0) const = 0;
    // The kept error code of a tag (1 device, 2 system) for a system; none when the family
    // has no such field.
    virtual std::optional<int> ErrorCode(int tag, int system = 0) const = 0;

    // --- Configuration, command 5 (the pulse counter: its state reply to command 1).
    virtual Tab ParamRequest(const Program& program) const;
    // Validates, then decodes into the kept records and sets ConfigRead; as DecState.
    virtual QString DecParam(Program& program, const Tab& reply) = 0;
    // The decoded values of a system as display strings.
    virtual QStringList SLfromParam(const Program& program, int system = 0) const = 0;
    // The values of a system under the configuration grid's headers (ParamHeads; the pulse
    // counter: StateHeads).
    virtual QStringList ParamGridRow(const Program& program, int system = 0) const = 0;
    // The default record (the pulse counter has none: it always shows its current record).
    virtual bool HasDefaultConfig() const { return true; }
    // Copies the default record into the current records (every system).
    virtual void LoadDefaultConfig() = 0;

    // --- The configuration panel (devices/configpanel.h).
    // The fields of a type's configuration, in the order the page and fots-cli show them.
    virtual const std::vector<ConfigField>& configFields(int type) const = 0;
    // The change handler: reads the controls of a system into its record, validating as it
    // goes, and copies the common values into the other system. Sets ConfigRead (an edited
    // page counts as a configuration).
    virtual PanelReading readPanel(Program& program, int system, PanelValues& values) = 0;
    // Switches a pulse weight (0..2) of a system between litres per pulse and pulses per
    // litre, where the family has the two forms (234/235).
    virtual void toggleWeightForm(int /*system*/, int /*weight*/) {}

    // --- Writing.
    // The configuration write from the current records (ConfigRead set) or the defaults.
    virtual ConfigWrite BuildConfigWrite(const Program& program) const = 0;
    virtual ResultCode ConfigWriteResult(const Tab& reply) const { return resultFromByte5(reply); }
    // Command 240: the program's serial-number unlock pattern and the new number (the pulse counter:
    // its 8-byte frame). The number must fit a word.
    virtual Tab SetNumberFrame(const Program& program, int newNumber) const;
    virtual ResultCode SetNumberResult(const Tab& reply, int newNumber) const;
    // Initialise (9), restart operating time (6), erase archives (2).
    virtual ResultCode ServiceResult(const Tab& reply) const { return resultFromByte5(reply); }
    // The failure text when no reply came to a command that changes the calculator.
    virtual QString NoReplyText() const;
};

// One object per family, created together for a run.
class Families {
public:
    Families();
    ~Families();
    Families(Families&&) noexcept;
    Families& operator=(Families&&) noexcept;

    // The family of a type code; nullptr when the code names no family.
    Family* of(int type) const;
    Family* get(FamilyId id) const;

private:
    std::array<std::unique_ptr<Family>, 6> families_;
};

} // namespace fots
