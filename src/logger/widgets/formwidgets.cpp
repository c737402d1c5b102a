/*
 * Saves the named child widgets of a form as FormComponent entries (kind, name, size and state)
 * and writes such entries back onto the widgets with the same names. kindOf decides which widgets
 * count and under which kind. formComponents reads their state, and applyFormComponents restores
 * it only for the kinds its switch handles.
 */
#include "logger/widgets/formwidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>

namespace fots {
namespace {

// The splitter's line colour as 0x00BBGGRR, kept as a property since Qt draws the handle itself.
const char* const kColourProperty = "formColour";

// For example, red 0x12, green 0x34 and blue 0x56 give 0x563412.
int bgr(const QColor& c) {
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

// The kind of a control, or false for a control the file does not keep.
bool kindOf(const QWidget& w, FormKind& kind) {
    // Unnamed widgets are skipped, and so are Qt's internal children named "qt_…", such as a spin
    // box's line edit, which would otherwise be listed as an Edit.
    if (w.objectName().isEmpty() || w.objectName().startsWith(QLatin1String("qt_")))
        return false;
    // The order matters where classes overlap. Only a widget whose class is exactly QFrame becomes
    // a Panel, so QFrame subclasses such as QLabel, QSplitter and QListWidget must be matched
    // before that test.
    if (qobject_cast<const QGroupBox*>(&w))
        kind = FormKind::GroupBox;
    else if (qobject_cast<const QSplitter*>(&w))
        kind = FormKind::Splitter;
    else if (qobject_cast<const QCheckBox*>(&w))
        kind = FormKind::CheckBox;
    else if (qobject_cast<const QRadioButton*>(&w))
        kind = FormKind::RadioButton;
    else if (qobject_cast<const QSpinBox*>(&w))
        kind = FormKind::SpinBox;
    else if (qobject_cast<const QComboBox*>(&w))
        kind = FormKind::ComboBox;
    else if (qobject_cast<const QDateEdit*>(&w))
        kind = FormKind::DatePicker;
    else if (qobject_cast<const QLineEdit*>(&w))
        kind = FormKind::Edit;
    else if (qobject_cast<const QTabWidget*>(&w))
        kind = FormKind::PageControl;
    else if (qobject_cast<const QLabel*>(&w))
        kind = FormKind::Label;
    else if (qobject_cast<const QListWidget*>(&w))
        kind = FormKind::CheckListBox;
    else if (w.metaObject() == &QFrame::staticMetaObject)
        kind = FormKind::Panel;
    else
        return false;
    return true;
}

} // namespace

std::vector<FormComponent> formComponents(const QWidget& form) {
    std::vector<FormComponent> components;
    // findChildren searches the whole tree below the form, not only its direct children.
    for (const QWidget* w : form.findChildren<QWidget*>()) {
        FormComponent c;
        if (!kindOf(*w, c.kind))
            continue;
        c.name = w->objectName();
        c.height = w->height();
        c.width = w->width();
        // A splitter's colour comes from the stored property once one has been set, and otherwise
        // from its Button palette colour in the bgr layout.
        if (auto* s = qobject_cast<const QSplitter*>(w))
            c.value = s->property(kColourProperty).isValid() ? s->property(kColourProperty).toInt()
                                                             : bgr(s->palette().color(QPalette::Button));
        else if (auto* b = qobject_cast<const QAbstractButton*>(w))
            c.on = b->isChecked();
        else if (auto* spin = qobject_cast<const QSpinBox*>(w))
            c.value = spin->value();
        else if (auto* combo = qobject_cast<const QComboBox*>(w)) {
            c.value = combo->currentIndex();
            for (int i = 0; i < combo->count(); ++i)
                c.items << combo->itemText(i);
        } else if (auto* date = qobject_cast<const QDateEdit*>(w))
            c.date = date->date();
        else if (auto* edit = qobject_cast<const QLineEdit*>(w))
            c.text = edit->text();
        else if (auto* tabs = qobject_cast<const QTabWidget*>(w))
            c.value = tabs->currentIndex();
        else if (auto* label = qobject_cast<const QLabel*>(w))
            c.text = label->text();
        else if (auto* list = qobject_cast<const QListWidget*>(w))
            for (int i = 0; i < list->count(); ++i)
                c.checks << (list->item(i)->checkState() == Qt::Checked);
        components.push_back(c);
    }
    return components;
}

void applyFormComponents(QWidget& form, const std::vector<FormComponent>& components) {
    for (const FormComponent& c : components) {
        // findChild searches recursively and returns one match, so when two widgets share a name,
        // only that one receives the values.
        QWidget* w = form.findChild<QWidget*>(c.name);
        if (!w)
            continue;
        switch (c.kind) {
        case FormKind::Panel:
        case FormKind::GroupBox:
            // Panels and group boxes get back only their size.
            w->resize(c.width, c.height);
            break;
        case FormKind::Splitter:
            w->setProperty(kColourProperty, c.value);
            break;
        case FormKind::CheckBox:
            if (auto* b = qobject_cast<QAbstractButton*>(w))
                b->setChecked(c.on);
            break;
        case FormKind::SpinBox:
            if (auto* spin = qobject_cast<QSpinBox*>(w))
                spin->setValue(c.value);
            break;
        case FormKind::ComboBox:
            if (auto* combo = qobject_cast<QComboBox*>(w)) {
                combo->clear();
                combo->addItems(c.items);
                // An index past the restored items becomes -1, which clears the selection. A
                // negative saved index also leaves nothing selected.
                combo->setCurrentIndex(c.value < combo->count() ? c.value : -1);
            }
            break;
        case FormKind::PageControl:
            // An index outside the current tabs is ignored, and the current page stays as it is.
            if (auto* tabs = qobject_cast<QTabWidget*>(w); tabs && c.value >= 0 && c.value < tabs->count())
                tabs->setCurrentIndex(c.value);
            break;
        case FormKind::CheckListBox:
            if (auto* list = qobject_cast<QListWidget*>(w))
                for (int i = 0; i < list->count() && i < c.checks.size(); ++i)
                    list->item(i)->setCheckState(c.checks[i] ? Qt::Checked : Qt::Unchecked);
            break;
        default:
            break; // kinds written for the record only, or without a control here
        }
    }
}

} // namespace fots
