/*
 * A port combo box that emits aboutToDropDown before every popup and opens on left-button release
 * rather than press. A press followed by a move of at least the start-drag distance drags the
 * current text as kMimeType data instead. pressed_ ties the three mouse handlers together: press
 * sets it, and the drag or the release clears it.
 */
#include "links/widgets/portlist.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>

namespace fots {

PortList::PortList(QWidget* parent) : QComboBox(parent) {}

void PortList::showPopup() {
    emit aboutToDropDown();
    QComboBox::showPopup();
}

void PortList::mousePressEvent(QMouseEvent* e) {
    // The list opens on release, so that a press can also start a drag onto the device box.
    if (e->button() == Qt::LeftButton) {
        pressAt_ = e->position().toPoint();
        pressed_ = true;
        return;
    }
    QComboBox::mousePressEvent(e);
}

void PortList::mouseMoveEvent(QMouseEvent* e) {
    if (pressed_ &&
        (e->position().toPoint() - pressAt_).manhattanLength() >= QApplication::startDragDistance()) {
        // Cleared before the drag, so the same press cannot start a second drag or open the list.
        pressed_ = false;
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setData(QString::fromLatin1(kMimeType), currentText().toUtf8());
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction);
        return;
    }
    QComboBox::mouseMoveEvent(e);
}

void PortList::mouseReleaseEvent(QMouseEvent* e) {
    if (pressed_ && e->button() == Qt::LeftButton) {
        pressed_ = false;
        showPopup();
        return;
    }
    QComboBox::mouseReleaseEvent(e);
}

} // namespace fots
