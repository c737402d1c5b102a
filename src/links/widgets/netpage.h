#pragma once
// The "СЕТЬ" link page `TSnet`: the gateway's IP address and port, the network state, and
// the reachability check (`Aping`, Enter in the address, a click on the state).

#include "links/ping.h"
#include "links/widgets/linktab.h"

class QLabel;
class QLineEdit;
class QSpinBox;

namespace fots {

class NetPage : public LinkTab {
    Q_OBJECT
public:
    explicit NetPage(const PageContext& context);

    void shown() override { TSnetShow(); }
    void TSnetShow();
    void ApingExecute();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* MEip;
    QSpinBox* SEp;
    QLabel* LNstate;
    IcmpEcho ping_;
    ReachabilityCheck check_;
};

} // namespace fots
