#pragma once
// The indicator strip `Pind`: the lamp `Lblink`, the device state label `LuState`, the seconds
// gauge `Gsec` and the clock `LDT`; and the window's status sink that paints the state labels
// of the strip and of the link and debug pages with the lamp.

#include "app/status.h"

#include <QColor>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QTimer>

class QLabel;
class QProgressBar;

namespace fots {

struct Program;

// A round lamp of three colours that lights steadily, flashes once or flashes continuously.
class TLamp : public QFrame {
    Q_OBJECT
public:
    static constexpr int kFlashMs = 200;
    enum class Mode { On, Off, FlashOnce, Flashing };

    explicit TLamp(QWidget* parent = nullptr);
    void setColor(const QColor& color);
    QColor color() const { return color_; }
    void setMode(Mode mode);
    Mode mode() const { return mode_; }
    bool lit() const { return lit_; }
    QSize sizeHint() const override { return {22, 22}; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    void tick();
    QColor color_ = Qt::green;
    Mode mode_ = Mode::Off;
    bool lit_ = false;
    QTimer timer_;
};

// The state colours.
QColor busyColor();    // olive
QColor successColor(); // 00 80 00
QColor failureColor(); // red

class TIndicator : public QFrame {
    Q_OBJECT
public:
    explicit TIndicator(QWidget* parent = nullptr);
    TLamp* Lblink;
    QLabel* LuState;
    QProgressBar* Gsec;
    QLabel* LDT;
    QTimer Tdt; // the clock, every second

    // LedBlink: continuous flashing after every status.
    bool LedBlink = false;
    void LblinkClick();
    void TdtTimer();
    // Lights the lamp in the colour of a state, once or continuously as LedBlink says.
    void light(const QColor& color);

signals:
    void dateTimeDoubleClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Paints the status routines' texts on the window's state labels.
class WindowStatus : public StatusSink {
public:
    explicit WindowStatus(TIndicator& strip) : strip_(strip) {}
    void setLabel(StatusLabel label, QLabel* widget) { labels_[int(label)] = widget; }
    void show(StatusLabel label, StatusState state, const QString& text) override;
    // ShowStatus: the device state label only, as given; the lamp takes the colour of a state
    // colour (any other leaves it) without changing its flashing.
    void ShowStatus(const QString& text, const QColor& color);
    // The port state label in the success colour: the last port check succeeded.
    bool portReady() const;

private:
    TIndicator& strip_;
    QHash<int, QPointer<QLabel>> labels_;
};

void paintLabel(QLabel* label, const QColor& color, const QString& text);

} // namespace fots
