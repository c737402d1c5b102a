#include "links/linkstack.h"

namespace fots {

LinkStack::LinkStack(Program& program, StatusSink& status)
    : port_(program), imitation_(program), engine_(program, port_, udp_), receiver_(program, port_, status),
      modem_(program, port_, receiver_, status, [this](unsigned ms) { engine_.Pause(ms); }) {
    engine_.imitator = &imitation_;
    imitation_.pause = [this](unsigned ms) { engine_.Pause(ms); };
    // A connection the modem reported lost reaches no device: exchanges stop at once.
    engine_.serialLineLost = [this] { return engine_.linkPage == LinkPage::Modem && modem_.lineLost(); };
}

} // namespace fots
