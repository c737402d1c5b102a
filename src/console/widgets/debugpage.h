#pragma once
// The "ОТЛАДКА" page `TSdeb`: the debug console with its state label `LDstate`. The console
// itself is not offered yet: the page says so.

#include "app/widgets/page.h"

class QLabel;

namespace fots {

class DebugPage : public Page {
    Q_OBJECT
public:
    explicit DebugPage(const PageContext& context);

private:
    QLabel* LDstate;
};

} // namespace fots
