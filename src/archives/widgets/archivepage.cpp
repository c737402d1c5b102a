#include "archives/widgets/archivepage.h"

#include "app/widgets/controls.h"

#include <QLabel>
#include <QVBoxLayout>

namespace fots {

ArchivePage::ArchivePage(const PageContext& context) : Page(context, QStringLiteral("TSa")) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(laterNote(
        QStringLiteral("Чтение архивов, таблица архива и выбор дат появятся в следующей версии программы."),
        this));
    setPopupMenu(QStringLiteral("PMa"), {ActionKey::AreadArh, ActionKey::AstopArhRead, ActionKey::AArhPrint});
}

} // namespace fots
