#include "devices/widgets/calibrationpage.h"

#include "app/program.h"
#include "app/session.h"
#include "app/widgets/controls.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace fots {

CalibrationPage::CalibrationPage(const PageContext& context) : Page(context, QStringLiteral("TSk")) {
    Enok = readOnlyEdit(QStringLiteral("Enok"), QStringLiteral("Серийный номер дв.щ-очистить"), this);
    Enok->setMaximumWidth(120);
    BuNoTu = new QToolButton(this);
    BuNoTu->setObjectName(QStringLiteral("BuNoTu"));
    BuNoTu->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    BuNoTu->setDefaultAction(action(ActionKey::AreadNoTu));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("№"), this));
    row->addWidget(Enok);
    row->addWidget(BuNoTu);
    row->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(
        laterNote(QStringLiteral("Калибровка и служебные команды появятся в следующей версии программы."),
                  this),
        1);

    setPopupMenu(QStringLiteral("PMk"),
                 {ActionKey::ASetNO, ActionKey::ASetPar, ActionKey::Acal, ActionKey::AsetWorkTime,
                  ActionKey::ASetDevice, ActionKey::ASaveDateTime, ActionKey::ASetArh,
                  ActionKey::AreadParam});
    Enok->installEventFilter(this);
    connect(&session(), &Session::deviceIdentified, this,
            [this] { Enok->setText(QString::number(program().CurNo)); });
    connect(&session(), &Session::deviceCleared, Enok, &QLineEdit::clear);
}

bool CalibrationPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Enok && event->type() == QEvent::MouseButtonDblClick) {
        runGuarded([this] { session().forgetDevice(); });
        return true;
    }
    return Page::eventFilter(watched, event);
}

} // namespace fots
