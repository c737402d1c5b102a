#include "app/widgets/helpwindow.h"

#include "app/help.h"
#include "base/textfile.h"

#include <QGuiApplication>
#include <QHideEvent>
#include <QScreen>
#include <QShowEvent>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace fots {
namespace {

// Reads the help files through the program's text-file helper (their code page is
// Windows-1251, which the browser would not guess). A file that cannot be read shows the text
// the program ships for it, under a line that says so.
class HelpBrowser : public QTextBrowser {
public:
    HelpBrowser(const QString& home, QWidget* parent) : QTextBrowser(parent), home_(home) {}

    QVariant loadResource(int type, const QUrl& name) override {
        if (type != QTextDocument::HtmlResource || !name.isLocalFile())
            return QTextBrowser::loadResource(type, name);
        const QString path = name.toLocalFile();
        const TextReadResult read = readTextLines(path);
        if (read.ok)
            return asHtml(read.lines.join(QLatin1Char('\n')));
        const QString missing = QStringLiteral("<p><i>") + missingHelpText(path).toHtmlEscaped() +
                                QStringLiteral("; показана справка, поставляемая с программой.</i></p>");
        const std::optional<HelpFile> file = helpFileAt(home_, path);
        return missing + (file ? asHtml(shippedHelpText(*file).join(QLatin1Char('\n'))) : QString());
    }

private:
    static QString asHtml(const QString& text) {
        return Qt::mightBeRichText(text) ? text : Qt::convertFromPlainText(text, Qt::WhiteSpacePre);
    }
    QString home_;
};

} // namespace

HelpWindow::HelpWindow(const QString& home, const QString& name, const QString& title, QWidget* parent)
    : QWidget(parent, Qt::Window), browser_(new HelpBrowser(home, this)) {
    setObjectName(name);
    setWindowTitle(title);
    setAccessibleName(title);
    browser_->setObjectName(QStringLiteral("helpText"));
    browser_->setAccessibleName(QStringLiteral("текст справки"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
}

void HelpWindow::showTopic(const QString& file, const QString& section, bool toFront) {
    QUrl url = QUrl::fromLocalFile(file);
    if (!section.isEmpty())
        url.setFragment(section);
    const bool reopened = !isVisible();
    if (!placed_) {
        placeBesideTheWork();
        placed_ = true;
    }
    show();
    if (reopened)
        browser_->reload(); // the file as it is now, before moving within it
    browser_->setSource(url);
    if (toFront || reopened) {
        raise();
        activateWindow();
    }
}

// At the right of the screen, so that the page it explains stays in sight at its left.
void HelpWindow::placeBesideTheWork() {
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect free = screen->availableGeometry();
    const QSize size(std::min(640, free.width() / 2), std::min(700, free.height() * 3 / 4));
    resize(size);
    move(free.right() - size.width() - 8, free.top() + std::max(0, (free.height() - size.height()) / 3));
}

void HelpWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous())
        emit shownChanged(true);
}

void HelpWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        emit shownChanged(false);
}

} // namespace fots
