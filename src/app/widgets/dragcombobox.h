#pragma once
// A combo box that is also a drag source: a press and a move start a drag of what the box
// offers; a press and a release without a move open the list as usual.

#include <QComboBox>
#include <QPoint>

class QMimeData;

namespace fots {

class DragComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DragComboBox(QWidget* parent = nullptr);

protected:
    // The data a drag from the box carries (owned by the drag).
    virtual QMimeData* dragData() const = 0;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPoint pressAt_;
    bool pressed_ = false;
};

} // namespace fots
