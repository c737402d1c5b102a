#include "links/widgets/modempage.h"

#include "app/widgets/controls.h"
#include "app/widgets/indicator.h"

#include <QLabel>
#include <QVBoxLayout>

namespace fots {

ModemPage::ModemPage(const PageContext& context) : LinkTab(context, QStringLiteral("TSmod")) {
    setToolTip(QStringLiteral("модем обычный и GSM"));
    LMstate = stateLabel(QStringLiteral("LMstate"), QStringLiteral("начало реализации"),
                         QStringLiteral("состояние, щ-обновить список"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LMstate);
    layout->addWidget(laterNote(QStringLiteral("Связь через модем и справочник соединений появятся в "
                                               "следующей версии программы."),
                                this),
                      1);
    status().setLabel(StatusLabel::Modem, LMstate);
}

} // namespace fots
