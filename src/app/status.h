#pragma once
// The status routines every operation reports through: busy, success and failure texts on
// the device state label and the state labels of the link and debug pages. The window paints
// them with the lamp; the command-line front prints them.

#include <QString>

namespace fots {

struct Program;

enum class StatusState { Busy, Ok, Fail };
// LuState, LPState, LMstate, LNstate, LDstate.
enum class StatusLabel { Device, Port, Modem, Net, Debug };

// Busy and success texts of an identified device carry its name and number:
// "ФОЦ-1 К1(К2)М № 10000: НА СВЯЗИ!"; failure texts never do.
QString decoratedStatus(const Program& program, StatusState state, const QString& text);

class StatusSink {
public:
    virtual ~StatusSink() = default;
    // `text` is already decorated.
    virtual void show(StatusLabel label, StatusState state, const QString& text) = 0;

    void ShowBusy(const Program& p, StatusLabel l, const QString& text);
    void ShowOk(const Program& p, StatusLabel l, const QString& text);
    void ShowFail(const Program& p, StatusLabel l, const QString& text);
};

} // namespace fots
