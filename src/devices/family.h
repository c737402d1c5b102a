#pragma once
// The interface every device family implements, and the set of family objects of a run.
// Each family object keeps its decoded records for the whole run: a successful decode
// replaces them, a rejected reply leaves them as they were.

#include "devices/registry.h"
#include "protocol/upo.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

namespace fots {

struct Program;

// Texts and layout numbers of one type. Order tables hold 1-based field numbers; a negative
// entry hides its column.
struct FamilyTables {
    QStringList StateNames;
    QStringList StateHeads[2];
    std::vector<int> StateOrder, StateShown, StateLeft, StateTop, StateTags;
    QStringList StateTabs;
    std::vector<int> TabSystem; // system index (0 or 1) shown by each state tab
    QStringList ParamCaptions;
    QStringList ParamHeads[2];
    std::vector<int> ParamOrder;
    QStringList ContractNames;
    QStringList CalibItems;
    QStringList DevErrTexts, SysErrTexts;
    int StateCount = 0; // positive entries of StateOrder
    int ParamCount = 0; // positive entries of ParamOrder
};

// Counts the positive entries of an order table.
int countShown(const std::vector<int>& order);

class Family {
public:
    virtual ~Family() = default;
    virtual FamilyId id() const = 0;
    // The tables of a type of this family (230 and 235 have captions of their own).
    virtual const FamilyTables& tables(int type) const = 0;

    // State, command 1: validates, then decodes into the kept record; an error text (lines
    // joined by "\r"), empty on success.
    virtual QString DecState(const Program& program, const Tab& reply) = 0;
    // One display string per state field of a system (0 or 1) of the kept record.
    virtual QStringList SLfromState(const Program& program, int system) const = 0;

    // Configuration, command 5 (the pulse counter: its state reply).
    virtual QString DecParam(const Program& program, const Tab& reply) = 0;
    virtual QStringList SLfromParam(const Program& program, int system) const = 0;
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
