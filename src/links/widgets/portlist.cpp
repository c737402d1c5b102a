#include "links/widgets/portlist.h"

#include <QMimeData>

namespace fots {

PortList::PortList(QWidget* parent) : DragComboBox(parent) {}

void PortList::showPopup() {
    emit aboutToDropDown();
    DragComboBox::showPopup();
}

QMimeData* PortList::dragData() const {
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kMimeType), currentText().toUtf8());
    return data;
}

} // namespace fots
