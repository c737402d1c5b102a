#pragma once
// The "МОДЕМ" link page `TSmod` (ordinary and GSM modems): its state label `LMstate`. The
// modem dialogue and the phone book are not offered yet: the page says so.

#include "links/widgets/linktab.h"

class QLabel;

namespace fots {

class ModemPage : public LinkTab {
    Q_OBJECT
public:
    explicit ModemPage(const PageContext& context);

private:
    QLabel* LMstate;
};

} // namespace fots
