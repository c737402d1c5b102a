/*
 * Draws the status strip and paints state texts. TLamp's timer toggles lit_ every kFlashMs while
 * Flashing, or darkens the lamp after one interval for FlashOnce. TIndicator lays out the lamp,
 * state label, seconds gauge and clock, and its Tdt timer refreshes the clock each second.
 * WindowStatus turns a StatusState into a state colour, paints the registered label in it, lights
 * the lamp through the strip, and reads port readiness back from that colour.
 */
#include "app/widgets/indicator.h"

#include "base/clock.h"
#include "links/waiting.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>

namespace fots {

QColor busyColor() {
    return QColor(0x80, 0x80, 0x00);
}
QColor successColor() {
    return QColor(0x00, 0x80, 0x00);
}
QColor failureColor() {
    return QColor(0xFF, 0x00, 0x00);
}

TLamp::TLamp(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("Lblink"));
    setToolTip(QStringLiteral("cветодиод щ-выкл"));
    setFixedSize(22, 22);
    timer_.setInterval(kFlashMs);
    connect(&timer_, &QTimer::timeout, this, &TLamp::tick);
}

void TLamp::setColor(const QColor& color) {
    color_ = color;
    update();
}

// Every mode but Off starts lit, so a new status shows from its first interval; stopping the timer
// first drops a pending tick of the old mode.
void TLamp::setMode(Mode mode) {
    mode_ = mode;
    timer_.stop();
    lit_ = mode != Mode::Off;
    if (mode == Mode::FlashOnce || mode == Mode::Flashing)
        timer_.start();
    update();
}

void TLamp::tick() {
    if (mode_ == Mode::FlashOnce) { // lit for one interval, then dark
        timer_.stop();
        lit_ = false;
        mode_ = Mode::Off;
    } else {
        lit_ = !lit_;
    }
    update();
}

void TLamp::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
    QRadialGradient g(r.center() - QPointF(3, 3), r.width() / 1.5);
    // An unlit lamp keeps its hue at a third of the brightness (darker(300)), so it still shows
    // which state it last had.
    const QColor base = lit_ ? color_ : color_.darker(300);
    g.setColorAt(0, base.lighter(lit_ ? 170 : 120));
    g.setColorAt(1, base);
    p.setBrush(g);
    p.setPen(QPen(Qt::darkGray, 1));
    p.drawEllipse(r);
}

void TLamp::mouseReleaseEvent(QMouseEvent* e) {
    // Emits only when the release lands inside the lamp, so a press dragged off it cancels the
    // click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked();
}

TIndicator::TIndicator(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("Pind"));
    setAccessibleName(QStringLiteral("индикатор состояния"));
    setFrameShape(QFrame::StyledPanel);
    Lblink = new TLamp(this);
    LuState = new QLabel(QStringLiteral("не определено"), this);
    LuState->setObjectName(QStringLiteral("LuState"));
    LuState->setToolTip(QStringLiteral("Состояние устройства"));
    QFont f = LuState->font();
    f.setPixelSize(13);
    LuState->setFont(f);
    LuState->setMinimumWidth(200);
    LuState->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Gsec = new QProgressBar(this);
    Gsec->setObjectName(QStringLiteral("Gsec"));
    Gsec->setToolTip(QStringLiteral("секунды"));
    Gsec->setRange(0, 59);
    Gsec->setTextVisible(false);
    Gsec->setFixedSize(120, 8);
    Gsec->setStyleSheet(QStringLiteral("QProgressBar { background: lime; border: 1px solid gray; }"
                                       "QProgressBar::chunk { background: red; }"));
    LDT = new QLabel(QStringLiteral("дата и время"), this);
    LDT->setObjectName(QStringLiteral("LDT"));
    LDT->setToolTip(QStringLiteral("дата и время двойной щелчок для установки"));
    LDT->setStyleSheet(QStringLiteral("color: navy; font-weight: bold"));
    // Sized to a sample date text plus 12 pixels, so the clock keeps its width as its text
    // changes.
    LDT->setMinimumWidth(LDT->fontMetrics().horizontalAdvance(QStringLiteral("00 сентября 0000  00:00")) +
                         12);
    // The strip watches the clock label's events itself, since QLabel has no double-click signal;
    // see eventFilter.
    LDT->installEventFilter(this);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 6, 3);
    layout->addWidget(Lblink);
    layout->addWidget(LuState, 1);
    layout->addWidget(Gsec);
    layout->addWidget(LDT);

    connect(Lblink, &TLamp::clicked, this, &TIndicator::LblinkClick);
    Tdt.setParent(this); // found by its name among the strip's children
    Tdt.setObjectName(QStringLiteral("Tdt"));
    Tdt.setInterval(1000);
    connect(&Tdt, &QTimer::timeout, this, &TIndicator::TdtTimer);
    Tdt.start();
    TdtTimer();
}

void TIndicator::light(const QColor& color) {
    Lblink->setColor(color);
    Lblink->setMode(LedBlink ? TLamp::Mode::Flashing : TLamp::Mode::FlashOnce);
}

void TIndicator::LblinkClick() {
    // A click on the lamp toggles between continuous flashing and a single flash, and applies it
    // at once to the current colour.
    LedBlink = !LedBlink;
    Lblink->setMode(LedBlink ? TLamp::Mode::Flashing : TLamp::Mode::FlashOnce);
}

void TIndicator::TdtTimer() {
    const QDateTime now = QDateTime::currentDateTime();
    LDT->setText(clockText(now));
    Gsec->setValue(clockSeconds(now));
}

bool TIndicator::eventFilter(QObject* watched, QEvent* event) {
    if (watched == LDT && event->type() == QEvent::MouseButtonDblClick)
        emit dateTimeDoubleClicked();
    return QFrame::eventFilter(watched, event);
}

void paintLabel(QLabel* label, const QColor& color, const QString& text) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
    label->setText(text);
}

void WindowStatus::show(StatusLabel label, StatusState state, const QString& text) {
    // Busy takes the olive colour, Ok the green success colour, any other state the failure red.
    const QColor color = state == StatusState::Busy ? busyColor()
                         : state == StatusState::Ok ? successColor()
                                                    : failureColor();
    // The device label is always the strip's own; the others exist only once setLabel registered
    // them, and a registered label that was destroyed reads as null through QPointer, so it is
    // then skipped.
    QLabel* widget = label == StatusLabel::Device ? strip_.LuState : labels_.value(int(label)).data();
    if (widget)
        paintLabel(widget, color, text);
    // The lamp uses brighter stock colours than the label: yellow for busy, red for failure, green
    // otherwise; the failure test on the chosen colour holds exactly when the state is neither
    // Busy nor Ok.
    strip_.light(state == StatusState::Busy ? QColor(Qt::yellow)
                 : color == failureColor()  ? QColor(Qt::red)
                                            : QColor(Qt::green));
    if (state == StatusState::Busy)
        dispatchEvents(); // the text is painted before the work goes on
}

void WindowStatus::ShowStatus(const QString& text, const QColor& color) {
    paintLabel(strip_.LuState, color, text);
    if (color == successColor())
        strip_.Lblink->setColor(Qt::green);
    else if (color == failureColor())
        strip_.Lblink->setColor(Qt::red);
    else if (color == busyColor())
        strip_.Lblink->setColor(Qt::yellow);
}

bool WindowStatus::portReady() const {
    const QLabel* port = labels_.value(int(StatusLabel::Port)).data();
    // Relies on show() having painted the port label with successColor() for an Ok state; any
    // other colour, or no registered label, counts as not ready.
    return port && port->palette().color(QPalette::WindowText) == successColor();
}

} // namespace fots
