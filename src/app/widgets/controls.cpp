/*
 * Builds the shared labels and read-only edits with their object names and hints, and fills in
 * accessible names for a window's controls. nameForScreenReaders walks every descendant of the
 * root once and leaves any control that already has an accessible name alone. A scroll area's
 * viewport takes the area's name; any other named control takes its caption from captionOf, or its
 * tooltip when the caption is empty.
 */
#include "app/widgets/controls.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QGroupBox>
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

QLineEdit* readOnlyEdit(const QString& name, const QString& hint, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setToolTip(hint);
    edit->setReadOnly(true);
    return edit;
}

namespace {

QString captionOf(const QWidget& w) {
    // Mnemonic ampersands are dropped, so a button "&Open" is read as "Open".
    if (const auto* button = qobject_cast<const QAbstractButton*>(&w))
        return button->text().remove(QLatin1Char('&'));
    if (const auto* box = qobject_cast<const QGroupBox*>(&w))
        return box->title().trimmed();
    if (const auto* label = qobject_cast<const QLabel*>(&w))
        return label->text();
    return {};
}

} // namespace

void nameForScreenReaders(QWidget& root) {
    for (QWidget* w : root.findChildren<QWidget*>()) {
        if (!w->accessibleName().isEmpty())
            continue;
        // The drawing area of a view (a chart) is read as the view.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w->parentWidget());
            area && area->viewport() == w) {
            w->setAccessibleName(area->accessibleName());
            continue;
        }
        // Only controls with an object name get a caption or a hint as their accessible name;
        // unnamed ones are passed by.
        if (w->objectName().isEmpty())
            continue;
        const QString caption = captionOf(*w);
        w->setAccessibleName(caption.isEmpty() ? w->toolTip() : caption);
    }
}

} // namespace fots
