/*
 * Switches a tool bar's captioned buttons between captions beside and under their icons. A
 * ToolBarFit, a child of the bar and deleted with it, filters the bar's resize and show events and
 * picks the style from the bar's width each time.
 */
#include "app/widgets/toolbarfit.h"

#include <QEvent>
#include <QList>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>

namespace fots {
namespace {

class ToolBarFit : public QObject {
public:
    explicit ToolBarFit(QToolBar& bar) : QObject(&bar), bar_(bar) {
        // Only the buttons present now are managed; the extension button and icon-only buttons are
        // left alone.
        for (QToolButton* b : bar.findChildren<QToolButton*>())
            if (b->objectName() != QLatin1String("qt_toolbar_ext_button") &&
                b->toolButtonStyle() != Qt::ToolButtonIconOnly)
                captioned_ << b;
        bar.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &bar_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            fit();
        // Returning false lets the bar still handle every event.
        return false;
    }

private:
    void fit() {
        const int room = bar_.width();
        // The beside width is measured only while beside is the style; under the other style, the
        // remembered width decides the way back. Example: beside needs 900 px and the bar is 800,
        // so captions go under; once the bar is 900 wide again, they go back beside.
        if (style_ == Qt::ToolButtonTextBesideIcon) {
            besideWidth_ = bar_.sizeHint().width();
            if (besideWidth_ > room)
                setStyle(Qt::ToolButtonTextUnderIcon);
        } else if (besideWidth_ <= room) {
            setStyle(Qt::ToolButtonTextBesideIcon);
        }
    }
    void setStyle(Qt::ToolButtonStyle style) {
        style_ = style;
        for (QToolButton* b : captioned_)
            if (b)
                b->setToolButtonStyle(style);
    }

    QToolBar& bar_;
    QList<QPointer<QToolButton>> captioned_;
    Qt::ToolButtonStyle style_ = Qt::ToolButtonTextBesideIcon;
    int besideWidth_ = 0; // the width the bar needs with the captions beside the icons
};

} // namespace

void keepToolBarItemsInView(QToolBar& bar) {
    new ToolBarFit(bar);
}

} // namespace fots
