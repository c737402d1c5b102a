#include "reports/widgets/printpage.h"

#include "app/session.h"
#include "app/widgets/controls.h"

#include <QLabel>
#include <QVBoxLayout>

namespace fots {

PrintPage::PrintPage(const PageContext& context) : Page(context, QStringLiteral("TSp")) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        laterNote(QStringLiteral("Редактор шаблонов отчетов появится в следующей версии программы."), this));
}

void PrintPage::activated() {
    session().showLinkState();
}

} // namespace fots
