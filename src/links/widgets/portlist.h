#pragma once
// The port list `cbC`: runs the preparation before it drops down, and can be dragged onto the
// device box (a drop there identifies the device).

#include <QComboBox>
#include <QPoint>

namespace fots {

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

} // namespace fots
