#pragma once
// The "настройка печати" page `TSp`: the report template editor and the page settings. Not
// offered yet: the page says so.

#include "app/widgets/page.h"

namespace fots {

class PrintPage : public Page {
    Q_OBJECT
public:
    explicit PrintPage(const PageContext& context);

    // Shows the device's link state, as the device page does.
    void activated() override;
};

} // namespace fots
