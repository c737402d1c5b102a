#include "links/linkstack.h"

#include "app/program.h"

#include <QDeadlineTimer>

namespace fots {

LinkStack::LinkStack(Program& program, StatusSink& status)
    : program_(program), port_(program), imitation_(program), engine_(program, port_, udp_), receiver_(program, port_, status),
      modem_(program, port_, receiver_, status, [this](unsigned ms) { engine_.Pause(ms); }) {
    engine_.imitator = &imitation_;
    imitation_.pause = [this](unsigned ms) { engine_.Pause(ms); };
    // A connection the modem reported lost reaches no device: exchanges stop at once.
    engine_.serialLineLost = [this] { return engine_.linkPage == LinkPage::Modem && modem_.lineLost(); };
}

LinkStack::DialOutcome LinkStack::dial(const DialPlan& plan, int timeoutMs) {
    constexpr unsigned kWaitSliceMs = 50;
    modem_.AcallExecute(plan);
    const QDeadlineTimer deadline(timeoutMs);
    while (program_.ModemState == kModemDialling && !deadline.hasExpired())
        engine_.Pause(kWaitSliceMs);
    if (program_.ModemState == kModemDialling) {
        // Closing the port makes the modem give the call up.
        port_.close();
        program_.ModemState = kModemIdle;
        return DialOutcome::NoAnswer;
    }
    return program_.ModemState == kModemConnected ? DialOutcome::Connected : DialOutcome::Failed;
}

} // namespace fots
