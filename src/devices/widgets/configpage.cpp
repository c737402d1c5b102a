#include "devices/widgets/configpage.h"

#include "app/program.h"
#include "app/status.h"
#include "devices/family.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace fots {

namespace {

QScrollArea* scrolled(QWidget* inner, const QString& name, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(name + QStringLiteral("Scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    inner->setObjectName(name);
    new QVBoxLayout(inner);
    inner->layout()->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(inner);
    return scroll;
}

} // namespace

double configPageScale(int type) {
    const auto features = featuresOf(type);
    return features && features->heatingSystems > 1 ? 1.5 : 1.0;
}

ConfigPage::ConfigPage(Program& program, StatusSink& status, ConfigEditor& editor, QWidget* parent)
    : QWidget(parent), program_(program), status_(status), editor_(editor) {
    setObjectName(QStringLiteral("TSwr"));
    PconfGrid = new QWidget(this);
    PconfGrid->setObjectName(QStringLiteral("PconfGrid"));
    auto* gridLayout = new QVBoxLayout(PconfGrid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    PconfGrid->setMinimumHeight(140);
    PconfGrid->setMaximumHeight(180);
    Ppar = new QWidget;
    scroll_ = scrolled(Ppar, QStringLiteral("Ppar"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PconfGrid);
    layout->addWidget(scroll_, 1);
}

void ConfigPage::TSwrShow() {
    if (enableWriting)
        enableWriting(program_.ConfigRead);
    scroll_->setVisible(program_.CurNo > 0);
    if (!program_.ConfigRead) {
        status_.ShowBusy(program_, StatusLabel::Device,
                         QStringLiteral("страница недоступна, пока конфигурация не прочитана"));
        return;
    }
    if (!program_.UiReady || program_.CurNo < 0)
        return;
    if (!program_.families.of(program_.CurType)) {
        status_.ShowFail(program_, StatusLabel::Device,
                         QStringLiteral("TFfots.TSwrShow: НЕСОВПАДЕНИЕ ТИПА УСТРОЙСТВА"));
        return;
    }
    editor_.build(Ppar, configPageScale(program_.CurType));
}

CalibrationServiceArea::CalibrationServiceArea(ConfigEditor& editor,
                                               const std::function<QAction*(const QString&)>& action,
                                               QWidget* parent)
    : QWidget(parent), editor_(editor) {
    setObjectName(QStringLiteral("PcalArea"));
    Pd = new QWidget(this);
    Pd->setObjectName(QStringLiteral("Pd"));
    buttons = new ServiceButtons(action, this);
    Pcal = new QWidget;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Pd);
    layout->addWidget(buttons);
    layout->addWidget(scrolled(Pcal, QStringLiteral("Pcal"), this), 1);
}

void CalibrationServiceArea::showPanel() {
    editor_.build(Pcal, 1.0);
}

} // namespace fots
