#pragma once
// The port list `cbC`: runs the preparation before it drops down, and can be dragged onto the
// device box (a drop there identifies the device).

#include "app/widgets/dragcombobox.h"

namespace fots {

class PortList : public DragComboBox {
    Q_OBJECT
public:
    static constexpr const char* kMimeType = "application/x-fots-port";
    explicit PortList(QWidget* parent = nullptr);
    void showPopup() override;

signals:
    void aboutToDropDown();

protected:
    QMimeData* dragData() const override;
};

} // namespace fots
