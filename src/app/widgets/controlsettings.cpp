/*
 * Turns the window's named controls into name/value setting pairs and back, choosing the
 * conversion by widget kind, and keeps splitter sizes from one run to the next. A valid
 * kSettingProperty property takes precedence over the kind, and after that the first matching cast
 * in the chain wins. SplitterKeeper is parented to its splitter and filters its events:
 * keepSplitterPositions attaches one per named splitter, placeSplitters hands it saved sizes, and
 * collectControlSettings reads back what it remembered. Sizes are remembered only while every pane
 * has a size above zero, and sizes given while a pane is hidden are applied again, through a
 * queued call, once every pane shows.
 */
#include "app/widgets/controlsettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>

#include <algorithm>

namespace fots {
namespace {

// Qt's own inner widgets carry names beginning with "qt_"; runtime fields carry none.
bool saved(const QWidget* w) {
    // Both an empty name and a "qt_" name make the widget unsaved, in collecting and in applying
    // alike.
    const QString name = w->objectName();
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

// The print-variables list keeps no selection; only the link page control keeps its page.
bool excluded(const QWidget* w) {
    // The match is exact and case-sensitive, so only a control named exactly "cbd" is skipped,
    // both when saving and when loading.
    return w->objectName() == QLatin1String("cbd");
}

// Watches one splitter: the sizes it was given or last had with every pane in view.
class SplitterKeeper : public QObject {
public:
    // Being a child of the splitter, the keeper is destroyed with it and keeperOf can find it
    // among the splitter's children; the filter sees only the splitter's own events, not those of
    // its panes.
    explicit SplitterKeeper(QSplitter& splitter) : QObject(&splitter), splitter_(splitter) {
        splitter.installEventFilter(this);
    }

    void place(const QString& value) {
        // When splitterFromSetting yields no sizes, the splitter, the kept value and the placed
        // flag all stay as they were.
        const QList<int> sizes = splitterFromSetting(value, splitter_.count());
        if (sizes.isEmpty())
            return;
        splitter_.setSizes(sizes);
        // The given string is kept as it stands, so a splitter that is never shown saves back
        // exactly what it was given.
        kept_ = value;
        placed_ = true;
        // A pane hidden now (the state grid before the first reading) gets its size when it
        // shows, which the splitter alone would not give it.
        if (anyPaneHidden())
            pending_ = sizes;
    }
    bool placed() const { return placed_; }
    // Live sizes are read only once the splitter has been visible; before that the given value (or
    // an empty string) is returned, because panes that were never laid out have no meaningful
    // sizes.
    QString value() {
        if (laidOut_)
            remember();
        return kept_;
    }

    // Resize or Show while visible marks the splitter as laid out; Hide takes a last snapshot; a
    // layout request with sizes pending and all panes shown schedules placePending. Returning
    // false lets every event go on to the splitter.
    bool eventFilter(QObject*, QEvent* event) override {
        const QEvent::Type type = event->type();
        if ((type == QEvent::Resize || type == QEvent::Show) && splitter_.isVisible())
            laidOut_ = true;
        else if (type == QEvent::Hide && laidOut_)
            remember(); // a pane may be taken away while the splitter is out of sight
        else if (type == QEvent::LayoutRequest && !pending_.isEmpty() && !anyPaneHidden())
            // After the splitter has placed the pane that showed.
            QMetaObject::invokeMethod(
                this, [this] { placePending(); }, Qt::QueuedConnection);
        return false;
    }

private:
    bool anyPaneHidden() const {
        for (int i = 0; i < splitter_.count(); ++i)
            if (splitter_.widget(i)->isHidden())
                return true;
        return false;
    }
    // The check runs again when the queued call arrives, since panes may have been added, removed
    // or hidden in between; the pending sizes are cleared either way, so they are applied at most
    // once.
    void placePending() {
        if (pending_.size() == splitter_.count() && !anyPaneHidden())
            splitter_.setSizes(pending_);
        pending_.clear();
    }

    // A pane out of sight (hidden, or not laid out yet) has no size worth keeping.
    void remember() {
        const QList<int> sizes = splitter_.sizes();
        // Example: sizes {300, 0} from a hidden pane are not kept, while {300, 120} are stored; a
        // splitter with a single pane never stores anything.
        if (sizes.size() >= 2 && std::all_of(sizes.begin(), sizes.end(), [](int size) { return size > 0; }))
            kept_ = splitterSetting(sizes);
    }

    QSplitter& splitter_;
    QString kept_;
    QList<int> pending_; // placed while a pane was hidden
    bool laidOut_ = false;
    bool placed_ = false;
};

// Returns the first SplitterKeeper among the direct children, or null when keepSplitterPositions
// never watched this splitter.
SplitterKeeper* keeperOf(const QSplitter& splitter) {
    for (QObject* child : splitter.children())
        if (auto* keeper = dynamic_cast<SplitterKeeper*>(child))
            return keeper;
    return nullptr;
}

// The named splitters of the window itself (not of the windows it owns).
QList<QSplitter*> windowSplitters(const QWidget& window) {
    QList<QSplitter*> splitters;
    for (QSplitter* s : window.findChildren<QSplitter*>())
        if (saved(s) && s->window() == &window)
            splitters << s;
    return splitters;
}

} // namespace

void keepSplitterPositions(QWidget& window) {
    // Splitters that already have a keeper are skipped, so a repeated call attaches no second
    // keeper.
    for (QSplitter* s : windowSplitters(window))
        if (!keeperOf(*s))
            new SplitterKeeper(*s);
}

void placeSplitters(QWidget& window, const SettingsList& pairs) {
    // A splitter without a keeper, or without a pair of its name, keeps its current sizes.
    for (QSplitter* s : windowSplitters(window))
        if (SplitterKeeper* keeper = keeperOf(*s))
            if (const std::optional<QString> value = findSetting(pairs, s->objectName()))
                keeper->place(*value);
}

bool splitterPlacedFromSettings(const QSplitter& splitter) {
    const SplitterKeeper* keeper = keeperOf(splitter);
    return keeper && keeper->placed();
}

SettingsList collectControlSettings(const QWidget& root) {
    SettingsList pairs;
    // Each saved control adds at most one pair, in findChildren order; a widget of none of the
    // listed kinds adds none.
    for (const QWidget* w : root.findChildren<QWidget*>()) {
        if (!saved(w) || excluded(w))
            continue;
        const QString name = w->objectName();
        // A valid property wins over the widget's kind, so a widget of its own kind is saved as
        // the string it carries.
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
        else if (auto* splitter = qobject_cast<const QSplitter*>(w))
            if (SplitterKeeper* keeper = keeperOf(*splitter))
                if (const QString sizes = keeper->value(); !sizes.isEmpty())
                    pairs.append({name, sizes});
    }
    return pairs;
}

void applyControlSettings(QWidget& root, const SettingsList& pairs) {
    for (QWidget* w : root.findChildren<QWidget*>()) {
        if (!saved(w) || excluded(w))
            continue;
        // A name absent from the pairs leaves the control at the value it was built with.
        const std::optional<QString> value = findSetting(pairs, w->objectName());
        if (!value)
            continue;
        // Only widgets that already carry the property are set through it, so loading never adds
        // the property to a widget that lacks it; splitters match no branch here and are left to
        // placeSplitters.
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
