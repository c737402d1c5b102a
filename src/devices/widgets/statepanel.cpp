/*
 * Places the state fields of the current type on a panel, at the positions given by the type's
 * tables. showValues creates a label and read-only edit pair for each state name when the count
 * changes, then shows, fills and moves the pairs. Every field is shifted down by the strip's
 * height while the strip is visible. The panel filters its own edits' events: focus changes
 * recolour the field's label, and a double click on a tagged field emits errorFieldDoubleClicked.
 * A background double click emits backgroundDoubleClicked while fields exist.
 */
#include "devices/widgets/statepanel.h"

#include "devices/family.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolTip>
#include <QVBoxLayout>

#include <utility>

#include <algorithm>

namespace fots {

StatePanel::StatePanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("POi"));
    setAccessibleName(QStringLiteral("панель состояния"));
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The stretch holds the strip, inserted at index 0 by setStrip, at the top; the fields are not
    // in the layout and are placed with move.
    layout->addStretch();
}

void StatePanel::setStrip(QWidget* strip) {
    strip_ = strip;
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, strip);
}

void StatePanel::removeFields() {
    // Out of the list and unwatched first: a field with the focus reports losing it as it goes.
    const auto gone = std::exchange(fields_, {});
    for (const Field& f : gone) {
        // Removing the filter before deletion means the FocusOut sent while the edit is destroyed
        // never reaches eventFilter or recolours a label.
        f.edit->removeEventFilter(this);
        delete f.edit;
        delete f.label;
    }
    // The parent asks for the size hint again; with no fields left, only the layout's hint
    // remains.
    updateGeometry();
}

QSize StatePanel::sizeHint() const {
    // Room for the strip and every field shown, with a margin below and to the right.
    constexpr int kMargin = 10;
    QSize size = layout()->sizeHint();
    for (const Field& f : fields_) {
        if (f.edit->isHidden())
            continue;
        const QRect box = f.edit->geometry().united(f.label->geometry());
        // For example, a field whose edit and label together end at x 300 and y 120 makes the hint
        // at least 310 by 130.
        size = size.expandedTo(QSize(box.right() + kMargin, box.bottom() + kMargin));
    }
    return size;
}

QSize StatePanel::minimumSizeHint() const {
    // The layout may not squeeze the panel below the room its visible fields need.
    return sizeHint();
}

void StatePanel::clearValues() {
    for (const Field& f : fields_)
        f.edit->clear();
}

void StatePanel::showValues(const FamilyTables& t, const QStringList& values, bool counter) {
    // The panel stays hidden while fields are rebuilt, filled and moved, and is shown only once
    // all of them are placed.
    hide();
    const int n = int(t.StateNames.size());
    // Existing fields are reused while the number of state names stays the same; any other count
    // deletes them all and builds a new set.
    if (int(fields_.size()) != n) {
        removeFields();
        for (int i = 0; i < n; ++i) {
            auto* label = new QLabel(this);
            QPalette p = label->palette();
            p.setColor(QPalette::WindowText, Qt::blue);
            label->setPalette(p);
            auto* edit = new QLineEdit(this);
            label->setBuddy(edit); // a screen reader names the field by its label
            edit->setReadOnly(true);
            edit->setFrame(false);
            // The height is fixed from the edit's own hint; the width is set for each value below.
            edit->setFixedHeight(edit->sizeHint().height());
            edit->installEventFilter(this);
            fields_.push_back({label, edit});
        }
    }
    // A value of 4 turns off the channel rule below, which is always the case for a type that is
    // not a counter. A values[0] that does not parse gives 0, which hides every channel field.
    const int modification = counter ? values.value(0).toInt() : 4;
    // Field positions are relative to the panel's top when the strip is absent or hidden, and
    // relative to the strip's bottom when it is shown.
    const int top0 = !strip_ || strip_->isHidden() ? 0 : strip_->sizeHint().height();
    for (int i = 0; i < n; ++i) {
        QLabel* label = fields_[std::size_t(i)].label;
        QLineEdit* edit = fields_[std::size_t(i)].edit;
        // A field beyond the end of StateShown, or one whose entry is below 1, stays hidden.
        bool shown = std::size_t(i) < t.StateShown.size() && t.StateShown[std::size_t(i)] >= 1;
        // Field 0 is the modification itself and is never filtered. Fields 1 to 4, 5 to 8 and so
        // on cycle through channels 1 to 4. With modification 2, channels 1 and 2 stay visible,
        // while channels 3 and 4 are hidden. Channel 4 is hidden whenever the rule applies.
        if (counter && i >= 1 && modification != 4) {
            const int channel = (i - 1) % 4 + 1;
            shown = shown && channel <= 3 && channel <= modification;
        }
        label->setVisible(shown);
        edit->setVisible(shown);
        if (!shown)
            continue;
        label->setText(t.StateNames[i]);
        label->adjustSize();
        edit->setText(values.value(i));
        // The edit is exactly as wide as its text plus 15 pixels.
        edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(edit->text()) + 15);
        const int left = t.StateLeft.at(std::size_t(i));
        const int top = t.StateTop.at(std::size_t(i)) + top0;
        edit->move(left, top);
        // The label ends 5 pixels left of its edit and is centred on it vertically. For example,
        // an edit at x 120 with a label 60 pixels wide puts the label at x 55. An edit at x 40
        // clamps the label to x 0, where it overlaps the edit.
        label->move(std::max(0, left - 5 - label->width()),
                    top + (edit->sizeHint().height() - label->height()) / 2);
        // A field beyond the end of StateTags gets tag 0: no tooltip, and a double click on it
        // emits nothing.
        const int tag = std::size_t(i) < t.StateTags.size() ? t.StateTags[std::size_t(i)] : 0;
        edit->setToolTip(tag ? QStringLiteral("Дв.щ.-расшифровать") : QString());
        edit->setProperty("tag", tag);
    }
    updateGeometry();
    show();
}

// The focus highlight of a value field: its label takes the hint colour while it has the focus.
QLabel* StatePanel::labelOf(const QWidget* field) const {
    // This is a linear search over the fields. nullptr means the widget is not a field edit, and
    // eventFilter relies on that to pass other objects on untouched.
    for (const Field& f : fields_)
        if (f.edit == field)
            return f.label;
    return nullptr;
}

void StatePanel::AEnterExecute(QWidget* field) {
    if (QLabel* label = labelOf(field)) {
        // Automatic background filling is turned on so that the Window colour set below is
        // actually painted behind the label.
        label->setAutoFillBackground(true);
        QPalette p = label->palette();
        p.setColor(QPalette::Window, QToolTip::palette().color(QPalette::ToolTipBase));
        label->setPalette(p);
    }
}

void StatePanel::AExitExecute(QWidget* field) {
    if (QLabel* label = labelOf(field)) {
        QPalette p = label->palette();
        // The label's background is reset to the panel's Button colour, not to the colour it had
        // before; automatic filling stays on.
        p.setColor(QPalette::Window, palette().color(QPalette::Button));
        label->setPalette(p);
    }
}

void StatePanel::mouseDoubleClickEvent(QMouseEvent* event) {
    // With no fields present, a background double click emits nothing; the base handler runs in
    // either case.
    if (!fields_.empty())
        emit backgroundDoubleClicked();
    QWidget::mouseDoubleClickEvent(event);
}

bool StatePanel::eventFilter(QObject* watched, QEvent* event) {
    auto* field = qobject_cast<QWidget*>(watched);
    // A watched object that is not a widget casts to nullptr, finds no label and goes straight to
    // the base filter.
    if (!labelOf(field))
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        if (const int tag = watched->property("tag").toInt())
            emit errorFieldDoubleClicked(tag);
        // Every double click on a field is consumed, tagged or not, so the read-only edit never
        // handles it itself.
        return true;
    case QEvent::FocusIn:
        AEnterExecute(field);
        // Focus events are not consumed: the edit still receives them after its label has been
        // recoloured.
        break;
    case QEvent::FocusOut:
        AExitExecute(field);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace fots
