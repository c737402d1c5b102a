#pragma once
// The "КОНФИГУРАЦИЯ" page `TSwr`: the configuration grid on top (the device page's grid
// `sgsp`, shown here while the page is shown) and the panel `Ppar` with the editing control
// set of the configuration, scrolled when the window is small. Enabled once a configuration
// exists. It runs the operations of its pop-up menu PMs and of the tool bar's "запись".

#include "app/serviceops.h"
#include "app/widgets/page.h"

class QScrollArea;

namespace fots {

class ConfigEditor;

// The scale of the control set on this page: 1.5 for the two-system families, else 1.
double configPageScale(int type);

class ConfigPage : public Page {
    Q_OBJECT
public:
    explicit ConfigPage(const PageContext& context);

    void activated() override;
    void settingsLoaded() override;
    bool showsConfiguration() const override { return true; }

    void AreadParamExecute();
    void showConfigGrid();
    // TSwrShow: the writing actions and the page only with a configuration, Ppar only for an
    // identified device, the control set built on Ppar.
    void TSwrShow();

private:
    void enableWriting();
    void operation(ServiceOp op);

    QWidget* PconfGrid; // holds the grid while the page is shown
    QScrollArea* PparScroll;
    QWidget* Ppar;
    ConfigEditor* editor_;
};

} // namespace fots
