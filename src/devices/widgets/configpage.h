#pragma once
// The "КОНФИГУРАЦИЯ" page `TSwr`: the configuration reading and its grid (the device page's
// grid `sgsp`, shown here while the page is shown). Enabled once a configuration was read.

#include "app/widgets/page.h"

namespace fots {

class ConfigPage : public Page {
    Q_OBJECT
public:
    explicit ConfigPage(const PageContext& context);

    void activated() override;
    void settingsLoaded() override;
    bool showsConfiguration() const override { return true; }

    void AreadParamExecute();
    void showConfigGrid();

private:
    QWidget* PconfGrid; // holds the grid while the page is shown
};

} // namespace fots
