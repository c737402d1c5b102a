/*
 * A left press only records its point; a move of at least the platform's drag distance then starts
 * a copy drag of dragData(), and a release before that opens the list, with pressed_ choosing
 * between the three handlers.
 */
#include "app/widgets/dragcombobox.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>

namespace fots {

DragComboBox::DragComboBox(QWidget* parent) : QComboBox(parent) {}

void DragComboBox::mousePressEvent(QMouseEvent* event) {
    // The list opens on release, so that a press can also start a drag.
    if (event->button() == Qt::LeftButton) {
        pressAt_ = event->position().toPoint();
        pressed_ = true;
        return;
    }
    QComboBox::mousePressEvent(event);
}

void DragComboBox::mouseMoveEvent(QMouseEvent* event) {
    if (pressed_ &&
        (event->position().toPoint() - pressAt_).manhattanLength() >= QApplication::startDragDistance()) {
        // Cleared before the blocking exec, so a later release is not taken as a click that opens
        // the list.
        pressed_ = false;
        auto* drag = new QDrag(this);
        drag->setMimeData(dragData());
        drag->exec(Qt::CopyAction);
        return;
    }
    QComboBox::mouseMoveEvent(event);
}

void DragComboBox::mouseReleaseEvent(QMouseEvent* event) {
    if (pressed_ && event->button() == Qt::LeftButton) {
        pressed_ = false;
        showPopup();
        return;
    }
    QComboBox::mouseReleaseEvent(event);
}

} // namespace fots
