#include "app/widgets/dialogs.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QToolTip>
#include <QVBoxLayout>

namespace fots {

QString displayLines(const QString& text) {
    QString s = text;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

TFmd::TFmd(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("Fmd"));
    setWindowTitle(QStringLiteral("ВОПРОС"));
    setModal(true);
    L = new QLabel(QStringLiteral("          А ВЫ УВЕРЕНЫ ??? в том"), this);
    L->setObjectName(QStringLiteral("L"));
    L->setToolTip(QStringLiteral("Вопрос"));
    L->setWordWrap(true);
    L->setAutoFillBackground(true);
    L->setMinimumSize(420, 150);
    QPalette p = L->palette();
    p.setColor(QPalette::Window, QToolTip::palette().color(QPalette::ToolTipBase));
    p.setColor(QPalette::WindowText, Qt::blue);
    L->setPalette(p);
    QFont f = L->font();
    f.setBold(true);
    f.setPixelSize(13);
    L->setFont(f);

    auto* yes = new QPushButton(QStringLiteral("ДА"), this);
    yes->setObjectName(QStringLiteral("BitBtnYes"));
    yes->setToolTip(QStringLiteral("Начать процесс изменения"));
    yes->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    auto* no = new QPushButton(QStringLiteral("НЕТ"), this);
    no->setObjectName(QStringLiteral("BitBtnNo"));
    no->setToolTip(QStringLiteral("Не изменять параметры"));
    no->setStyleSheet(QStringLiteral("color: green; font-weight: bold"));
    no->setDefault(true);
    connect(yes, &QPushButton::clicked, this, &QDialog::accept);
    connect(no, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(yes);
    buttons->addWidget(no);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(L, 1);
    layout->addLayout(buttons);
}

Dialogs::Dialogs() = default;
Dialogs::~Dialogs() = default;

bool Dialogs::confirm(QWidget*, const QString& question) {
    if (!fmd_)
        fmd_ = std::make_unique<TFmd>();
    fmd_->L->setText(displayLines(question));
    fmd_->adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        fmd_->move(screen->geometry().center() - fmd_->rect().center());
    return fmd_->exec() == QDialog::Accepted;
}

void Dialogs::message(QWidget* parent, const QString& text) {
    QMessageBox::information(parent, QApplication::applicationDisplayName(), displayLines(text));
}

int Dialogs::exec(QDialog& dialog) {
    return dialog.exec();
}

} // namespace fots
