#pragma once
// The link page control `PCcon` of the device page: "COM-порт", "МОДЕМ", "СЕТЬ" and "GPRS",
// with their controls. The window wires them.

#include <QComboBox>
#include <QPoint>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace fots {

// The port list: runs the preparation before it drops down, and can be dragged onto the
// device box (a drop there identifies the device).
class PortList : public QComboBox {
    Q_OBJECT
public:
    static constexpr const char* kMimeType = "application/x-fots-port";
    explicit PortList(QWidget* parent = nullptr);
    void showPopup() override;

signals:
    void aboutToDropDown();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QPoint pressAt_;
    bool pressed_ = false;
};

struct LinkPages {
    QTabWidget* PCcon = nullptr;
    QWidget *TScom = nullptr, *TSmod = nullptr, *TSnet = nullptr, *TSgprs = nullptr;
    // COM page
    PortList* cbC = nullptr;
    QLabel* LPState = nullptr;
    QCheckBox* CBPortSet = nullptr;
    QPushButton* BuPortDef = nullptr;
    QComboBox *cbBaudRate = nullptr, *CBeo = nullptr, *cbz = nullptr, *cbs = nullptr;
    QSpinBox* sed = nullptr;
    QToolButton* SBSPC = nullptr;
    // modem page
    QLabel* LMstate = nullptr;
    // network page
    QLineEdit* MEip = nullptr;
    QSpinBox* SEp = nullptr;
    QLabel* LNstate = nullptr;
    // GPRS page
    QPlainTextEdit* Ma = nullptr;
    QCheckBox* CBgt = nullptr;
};

LinkPages buildLinkPages(QWidget* parent);

// A label with a frame and a name, as the state labels are.
QLabel* stateLabel(const QString& name, const QString& caption, const QString& hint, QWidget* parent);
// A note on a part of the window that this version does not offer yet.
QLabel* laterNote(const QString& text, QWidget* parent);

} // namespace fots
