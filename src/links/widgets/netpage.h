#pragma once
// The "СЕТЬ" link page `TSnet`: the gateway's IP address and port, and the network state.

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

private:
    QLineEdit* MEip;
    QSpinBox* SEp;
    QLabel* LNstate;
};

} // namespace fots
