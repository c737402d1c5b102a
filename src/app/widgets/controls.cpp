#include "app/widgets/controls.h"

#include <QLabel>
#include <QLineEdit>

namespace fots {

QLabel* stateLabel(const QString& name, const QString& caption, const QString& hint, QWidget* parent) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setToolTip(hint);
    label->setFrameShape(QFrame::StyledPanel);
    label->setMinimumWidth(160);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QLabel* laterNote(const QString& text, QWidget* parent) {
    auto* note = new QLabel(text, parent);
    note->setAlignment(Qt::AlignCenter);
    note->setWordWrap(true);
    note->setEnabled(false);
    return note;
}

QLineEdit* readOnlyEdit(const QString& name, const QString& hint, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setToolTip(hint);
    edit->setReadOnly(true);
    return edit;
}

} // namespace fots
