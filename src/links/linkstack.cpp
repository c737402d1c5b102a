#include "links/linkstack.h"

namespace fots {

LinkStack::LinkStack(Program& program) : port_(program), imitation_(program), engine_(program, port_, udp_) {
    engine_.imitator = &imitation_;
    imitation_.pause = [this](unsigned ms) { engine_.Pause(ms); };
}

} // namespace fots
