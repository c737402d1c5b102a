/*
 * Builds the GPRS page around the terminal memo Ma, which mirrors the session's log: logged text
 * is appended, logReplaced swaps in the whole text and terminalShownChanged shows or hides it.
 * Another page's layout may borrow Ma, and keepMemo puts it back here. A double click on the memo
 * saves its lines to ГИПЕРТЕРМИНАЛ.txt in the program's home folder and resets it to its header
 * line.
 */
#include "links/widgets/gprspage.h"

#include "app/program.h"
#include "app/session.h"
#include "app/widgets/dialogs.h"
#include "app/widgets/indicator.h"
#include "base/textfile.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

namespace fots {

GprsPage::GprsPage(const PageContext& context) : LinkTab(context, QStringLiteral("TSgprs")) {
    CBgt = new QCheckBox(QStringLiteral("гипертрминал"), this);
    CBgt->setObjectName(QStringLiteral("CBgt"));
    CBgt->setToolTip(QStringLiteral("просмотр ответов"));
    Ma = new QPlainTextEdit(this);
    Ma->setObjectName(QStringLiteral("Ma"));
    Ma->setPlainText(QStringLiteral("Гипертерминал\n")); // its one line; traffic follows below
    Ma->setToolTip(QStringLiteral("дв.щ.-записать в ГИПЕРТЕРМИНАЛ.txt и очистить"));
    Ma->setFont(QFont(QStringLiteral("Monospace"), 9));
    Ma->setVisible(false);
    layout_ = new QVBoxLayout(this);
    layout_->addWidget(CBgt);
    layout_->addWidget(Ma, 1);

    handle(CBgt, &QCheckBox::clicked, [this] { CBgtClick(); });
    // The filter watches the viewport because that widget receives the memo's mouse events.
    Ma->viewport()->installEventFilter(this);
    connect(&session(), &Session::logged, this, &GprsPage::appendToMemo);
    connect(&session(), &Session::logReplaced, Ma, &QPlainTextEdit::setPlainText);
    connect(&session(), &Session::terminalShownChanged, Ma, &QWidget::setVisible);
}

void GprsPage::keepMemo() {
    if (Ma->parentWidget() == this)
        return;
    // Adding Ma to this layout takes it back from the page that held it, and its visibility
    // follows the session's setting again.
    layout_->addWidget(Ma, 1);
    Ma->setVisible(session().terminalShown());
}

void GprsPage::TSgprsShow() {
    status().ShowFail(program(), StatusLabel::Device, QStringLiteral("НЕ РЕАЛИЗОВАНО В ЭТОЙ ВЕРСИИ"));
}

void GprsPage::CBgtClick() {
    if (!program().UiReady)
        return;
    session().setTerminalShown(CBgt->isChecked());
}

void GprsPage::appendToMemo(const QString& text) {
    QString s = text;
    // Line ends are normalised: "\r\n" and a lone "\r" each become one "\n", so "a\r\nb\rc"
    // becomes three lines.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QTextCursor cursor(Ma->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(s);
    Ma->verticalScrollBar()->setValue(Ma->verticalScrollBar()->maximum());
}

void GprsPage::MaDblClick() {
    QStringList lines = Ma->toPlainText().split(QLatin1Char('\n'));
    // The empty piece after a final newline is dropped so the file gets no extra blank line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const QString error =
        writeTextLines(QDir(program().home).filePath(QStringLiteral("ГИПЕРТЕРМИНАЛ.txt")), lines);
    if (!error.isEmpty())
        dialogs().message(this, error);
    // The memo is reset whether or not the write succeeded.
    Ma->setPlainText(QStringLiteral("Гипертерминал\n"));
}

bool GprsPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Ma->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        runGuarded([this] { MaDblClick(); });
        // The double click is consumed here and not passed on to the memo.
        return true;
    }
    return LinkTab::eventFilter(watched, event);
}

} // namespace fots
