#include "console/widgets/debugpage.h"

#include "app/widgets/controls.h"
#include "app/widgets/indicator.h"

#include <QLabel>
#include <QVBoxLayout>

namespace fots {

DebugPage::DebugPage(const PageContext& context) : Page(context, QStringLiteral("TSdeb")) {
    LDstate = stateLabel(QStringLiteral("LDstate"), QString(), QStringLiteral("состояние"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LDstate);
    layout->addWidget(
        laterNote(QStringLiteral("Отладочная консоль появится в следующей версии программы."), this), 1);
    status().setLabel(StatusLabel::Debug, LDstate);
}

} // namespace fots
