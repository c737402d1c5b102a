#include "app/widgets/controlsettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

namespace fots {
namespace {

// Qt's own inner widgets carry names beginning with "qt_"; runtime fields carry none.
bool saved(const QWidget* w) {
    const QString name = w->objectName();
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

// The print-variables list keeps no selection; only the link page control keeps its page.
bool excluded(const QWidget* w) {
    return w->objectName() == QLatin1String("cbd");
}

} // namespace

SettingsList collectControlSettings(const QWidget& root) {
    SettingsList pairs;
    for (const QWidget* w : root.findChildren<QWidget*>()) {
        if (!saved(w) || excluded(w))
            continue;
        const QString name = w->objectName();
        if (const QVariant value = w->property(kSettingProperty); value.isValid())
            pairs.append({name, value.toString()});
        else if (auto* spin = qobject_cast<const QSpinBox*>(w))
            pairs.append({name, spinBoxSetting(spin->value())});
        else if (auto* edit = qobject_cast<const QLineEdit*>(w))
            pairs.append({name, edit->text()});
        else if (auto* combo = qobject_cast<const QComboBox*>(w))
            pairs.append({name, comboBoxSetting(combo->currentIndex())});
        else if (auto* date = qobject_cast<const QDateEdit*>(w))
            pairs.append({name, datePickerSetting(date->dateTime())});
        else if (auto* radio = qobject_cast<const QRadioButton*>(w))
            pairs.append({name, radioButtonSetting(radio->isChecked())});
        else if (auto* check = qobject_cast<const QCheckBox*>(w))
            pairs.append({name, checkBoxSetting(check->isChecked())});
        else if (auto* pages = qobject_cast<const QTabWidget*>(w); pages && name == QLatin1String("PCcon"))
            pairs.append({name, pageControlSetting(pages->currentIndex())});
        else if (auto* label = qobject_cast<const QLabel*>(w))
            pairs.append({name, label->text()});
    }
    return pairs;
}

void applyControlSettings(QWidget& root, const SettingsList& pairs) {
    for (QWidget* w : root.findChildren<QWidget*>()) {
        if (!saved(w) || excluded(w))
            continue;
        const std::optional<QString> value = findSetting(pairs, w->objectName());
        if (!value)
            continue;
        if (w->property(kSettingProperty).isValid())
            w->setProperty(kSettingProperty, *value);
        else if (auto* spin = qobject_cast<QSpinBox*>(w))
            spin->setValue(spinBoxFromSetting(*value));
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            edit->setText(*value);
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            combo->setCurrentIndex(comboBoxFromSetting(*value));
        else if (auto* date = qobject_cast<QDateEdit*>(w))
            date->setDateTime(datePickerFromSetting(*value));
        else if (auto* radio = qobject_cast<QRadioButton*>(w))
            radio->setChecked(radioButtonFromSetting(*value));
        else if (auto* check = qobject_cast<QCheckBox*>(w))
            check->setChecked(checkBoxFromSetting(*value));
        else if (auto* pages = qobject_cast<QTabWidget*>(w);
                 pages && w->objectName() == QLatin1String("PCcon"))
            pages->setCurrentIndex(pageControlFromSetting(*value));
        else if (auto* label = qobject_cast<QLabel*>(w))
            label->setText(*value);
    }
}

} // namespace fots
