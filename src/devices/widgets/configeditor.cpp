/*
 * Builds a configuration editor for the current device type from the family's list of
 * configuration fields. Only the controls whose slots that list names are created, placed in
 * columns that depend on whether the family has more than one system. build discards the old
 * controls, creates new ones, restores the second-system choice, and refill loads values from
 * fillPanel with UiReady off. A user edit is relayed to changed, which hands the control values to
 * applyPanel and applies the returned enabled, visible and label state; the selector and the
 * weight labels are relayed to refill instead. The control arrays are indexed by slot number and
 * hold null for absent slots.
 */
#include "devices/widgets/configeditor.h"

#include "app/program.h"
#include "app/widgets/page.h"
#include "devices/family.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>

namespace fots {

namespace {

// Fixed widths in pixels; of these, only the time fields add the scaled unit_.
constexpr int kEditWidth = 60;
constexpr int kContractWidth = 50;
constexpr int kKindWidth = 250;
constexpr int kTimeWidth = 40;

const QString kNavy = QStringLiteral("color: navy");
const QString kRed = QStringLiteral("color: red");

// Runs the body with UiReady off, restoring it afterwards.
template <class F> void quietly(Program& program, F body) {
    // The previous value is put back rather than true, so a call nested inside another keeps the
    // outer quiet state.
    const bool ready = program.UiReady;
    program.UiReady = false;
    body();
    program.UiReady = ready;
}

} // namespace

// Wraps panel in a frameless scroll area that resizes it; panel gets name and a margin-free
// vertical layout, the area name plus "Scroll".
QScrollArea* scrolledPanel(QWidget* panel, const QString& name, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(name + QStringLiteral("Scroll"));
    scroll->setAccessibleName(QStringLiteral("конфигурация прибора"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    panel->setObjectName(name);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(panel);
    return scroll;
}

// Only the empty layout is made here; the controls appear on build.
ConfigEditor::ConfigEditor(Program& program, const Relays& relays, QWidget* parent)
    : QWidget(parent), program_(program), relays_(relays) {
    setObjectName(QStringLiteral("ConfigEditor"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

int ConfigEditor::system() const {
    // 0 for the first system and also when the type has no selector; 1 only when the second button
    // is checked.
    return rbSys2 && rbSys2->isChecked() ? 1 : 0;
}

QLabel* ConfigEditor::label(const QString& name, QWidget* buddy) {
    // Labels are children of body_, so clear removes them with the controls they name.
    auto* l = new QLabel(body_);
    l->setObjectName(name);
    l->setStyleSheet(kNavy);
    l->setBuddy(buddy);
    return l;
}

void ConfigEditor::clear() {
    // Every control made in create is a descendant of body_, so this one delete removes them all;
    // the pointers are reset so the null checks everywhere stay valid.
    delete body_;
    body_ = nullptr;
    RGsys = nullptr;
    rbSys1 = rbSys2 = nullptr;
    CBsys = nullptr;
    E.fill(nullptr);
    L.fill(nullptr);
    CB.fill(nullptr);
    ME.fill(nullptr);
    LME.fill(nullptr);
    DTP.fill(nullptr);
    EC.fill(nullptr);
    CBC.fill(nullptr);
    LC.fill(nullptr);
}

// Adds the editor to panel once, then rebuilds for program_.CurType. unit_ is the spacing step:
// scale 1.5 gives lround(7.5) = 8 pixels.
void ConfigEditor::build(QWidget* panel, double scale) {
    if (panel) {
        if (!panel->layout())
            new QVBoxLayout(panel);
        if (panel->layout()->indexOf(this) < 0)
            panel->layout()->addWidget(this);
    }
    scale_ = scale;
    unit_ = static_cast<int>(std::lround(5 * scale));
    // Read before clear deletes the radio buttons, so the chosen system survives a rebuild.
    const int selected = system();
    clear();
    type_ = program_.CurType;
    // An unknown type leaves the editor empty.
    if (!program_.families.of(type_))
        return;
    create();
    // The second system is restored only when the new type has a visible selector; otherwise
    // system() reads 0.
    if (rbSys2 && selected == 1 && !RGsys->isHidden())
        rbSys2->setChecked(true);
    refill();
    show();
}

void ConfigEditor::create() {
    Family& family = *program_.families.of(type_);
    const std::vector<ConfigField>& fields = family.configFields(type_);
    const bool twoSystems = family.systems() > 1;
    body_ = new QWidget(this);
    body_->setObjectName(QStringLiteral("ConfigControls"));
    layout()->addWidget(body_);
    const int u = unit_;

    // textEdited is emitted for typing but not for setText, so refills do not report these fields
    // as edited.
    auto connectEdit = [this](QLineEdit* e) {
        e->installEventFilter(this);
        connect(e, &QLineEdit::textEdited, this, &ConfigEditor::editedControl);
    };
    // Lays out an optional check box, the field, and its label taking the spare width.
    auto editRow = [&](QLineEdit* edit, QLabel* l, QWidget* check = nullptr) {
        auto* row = new QHBoxLayout;
        row->setSpacing(u);
        if (check)
            row->addWidget(check);
        row->addWidget(edit);
        row->addWidget(l, 1);
        return row;
    };

    // Columns: the left one under the selector, the middle one right of the kind combo, and
    // the two contract columns of 234/235.
    auto* columns = new QHBoxLayout(body_);
    columns->setContentsMargins(u, u, u, u);
    columns->setSpacing(4 * u);
    auto* left = new QVBoxLayout;
    auto* middle = new QVBoxLayout;
    left->setSpacing(u);
    middle->setSpacing(u);
    columns->addLayout(left);
    columns->addLayout(middle);

    if (twoSystems) {
        RGsys = new QGroupBox(QStringLiteral("конфигурация"), body_);
        RGsys->setObjectName(QStringLiteral("RGsys"));
        RGsys->setAccessibleName(RGsys->title());
        RGsys->setToolTip(QStringLiteral("Просмотр конфиг по сист "));
        rbSys1 = new QRadioButton(QStringLiteral("1-я Система"), RGsys);
        rbSys2 = new QRadioButton(QStringLiteral("2-я Система"), RGsys);
        rbSys1->setObjectName(QStringLiteral("rbSys1"));
        rbSys2->setObjectName(QStringLiteral("rbSys2"));
        rbSys1->setChecked(true);
        auto* g = new QHBoxLayout(RGsys);
        g->addWidget(rbSys1);
        g->addWidget(rbSys2);
        connect(rbSys1, &QRadioButton::clicked, this, &ConfigEditor::selectorClicked);
        connect(rbSys2, &QRadioButton::clicked, this, &ConfigEditor::selectorClicked);
        const auto features = featuresOf(type_);
        // Without a feature record the selector is shown; with one, only when more than one system
        // is to be shown.
        RGsys->setVisible(!features || features->shownSystems > 1);
        left->addWidget(RGsys);
    }

    // The kind combo goes to the middle column beside the selector for two-system families, else
    // to the top of the left column.
    if (const ConfigField* kind = fieldAt(fields, {SlotKind::Kind, 0})) {
        CBsys = new QComboBox(body_);
        CBsys->setObjectName(QStringLiteral("CBsys"));
        CBsys->addItems(kind->items);
        CBsys->setMinimumWidth(kKindWidth);
        CBsys->setToolTip(kind->caption);
        CBsys->setAccessibleName(kind->caption);
        // This signal also fires for setCurrentIndex in setValues; that runs with UiReady off,
        // where changed returns early.
        connect(CBsys, &QComboBox::currentIndexChanged, this, &ConfigEditor::editedControl);
        (twoSystems ? middle : left)->addWidget(CBsys);
    }

    for (int i = 0; i < kPanelTimes; ++i)
        if (const ConfigField* f = fieldAt(fields, {SlotKind::Time, i})) {
            ME[i] = new QLineEdit(body_);
            ME[i]->setObjectName(QStringLiteral("ME%1").arg(i + 1));
            // Four digits with a colon between pairs; "_" shows the empty places.
            ME[i]->setInputMask(QStringLiteral("99:99;_"));
            ME[i]->setFixedWidth(kTimeWidth + 2 * u);
            ME[i]->setAccessibleName(f->caption);
            ME[i]->installEventFilter(this);
            // Time fields report when editing ends, not on every keystroke.
            connect(ME[i], &QLineEdit::editingFinished, this, &ConfigEditor::editedControl);
            LME[i] = label(QStringLiteral("LME%1").arg(i + 1), ME[i]);
            LME[i]->setText(f->caption);
        }
    for (int i = 0; i < kPanelChecks; ++i)
        if (const ConfigField* f = fieldAt(fields, {SlotKind::Check, i})) {
            CB[i] = new QCheckBox(f->caption, body_);
            CB[i]->setObjectName(QStringLiteral("CB%1").arg(i + 1));
            CB[i]->setAccessibleName(f->caption);
            connect(CB[i], &QCheckBox::clicked, this, &ConfigEditor::editedControl);
        }
    for (int i = 0; i < kPanelEdits; ++i)
        if (const ConfigField* f = fieldAt(fields, {SlotKind::Edit, i})) {
            E[i] = new QLineEdit(body_);
            E[i]->setObjectName(QStringLiteral("E%1").arg(i + 1));
            E[i]->setFixedWidth(kEditWidth);
            E[i]->setAccessibleName(f->caption);
            connectEdit(E[i]);
            L[i] = label(QStringLiteral("L%1").arg(i + 1), E[i]);
            L[i]->setText(f->caption);
        }
    for (int i = 0; i < kPanelWeightForms; ++i)
        if (fieldAt(fields, {SlotKind::WeightForm, i}) && L[i]) {
            L[i]->installEventFilter(this);
            L[i]->setCursor(Qt::PointingHandCursor);
            L[i]->setToolTip(QStringLiteral("щелчок: л/имп или имп/л"));
        }
    const QString dateHints[] = {QStringLiteral("начало применения 2-й XBC"),
                                 QStringLiteral("конец применения 2-й XBC")};
    const QString dateFormats[] = {QStringLiteral("'с' dd MMMM"), QStringLiteral("'по' dd MMMM")};
    // Dates are limited to the current year, as the formats show only day and month.
    const int year = QDate::currentDate().year();
    for (int i = 0; i < kPanelDates; ++i)
        if (fieldAt(fields, {SlotKind::Date, i})) {
            DTP[i] = new QDateEdit(body_);
            DTP[i]->setObjectName(QStringLiteral("DTP%1").arg(i + 1));
            DTP[i]->setDisplayFormat(dateFormats[i]);
            DTP[i]->setDateRange(QDate(year, 1, 1), QDate(year, 12, 31));
            DTP[i]->setToolTip(dateHints[i]);
            DTP[i]->setAccessibleName(dateHints[i]);
            connect(DTP[i], &QDateEdit::dateChanged, this, &ConfigEditor::editedControl);
        }
    for (int i = 0; i < kPanelContracts; ++i)
        if (const ConfigField* f = fieldAt(fields, {SlotKind::Contract, i})) {
            EC[i] = new QLineEdit(body_);
            EC[i]->setObjectName(QStringLiteral("EC%1").arg(i + 1));
            EC[i]->setFixedWidth(kContractWidth);
            EC[i]->setAccessibleName(f->caption);
            connectEdit(EC[i]);
            CBC[i] = new QCheckBox(body_);
            CBC[i]->setObjectName(QStringLiteral("CBC%1").arg(i + 1));
            CBC[i]->setAccessibleName(f->caption + QStringLiteral(": использовать"));
            CBC[i]->setToolTip(CBC[i]->accessibleName());
            connect(CBC[i], &QCheckBox::clicked, this, &ConfigEditor::editedControl);
            LC[i] = label(QStringLiteral("LC%1").arg(i + 1), EC[i]);
            LC[i]->setText(f->caption);
        }

    // Placing: 225 the tariffs under the kind and the values right of it, the limit box above
    // edit 6; 227 and the pulse counter their values right of the kind; the two-system
    // families edits 1-4 right of the kind, 5-8 under the selector, then the boxes and dates.
    if (twoSystems) {
        for (int i = 0; i < 4; ++i)
            if (E[i])
                middle->addLayout(editRow(E[i], L[i]));
        for (int i = 4; i < kPanelEdits; ++i)
            if (E[i])
                left->addLayout(editRow(E[i], L[i]));
        for (QCheckBox* c : CB)
            if (c)
                left->addWidget(c);
        auto* dates = new QHBoxLayout;
        dates->setSpacing(u);
        for (QDateEdit* d : DTP)
            if (d)
                dates->addWidget(d);
        dates->addStretch();
        left->addLayout(dates);
    } else {
        if (CB[0])
            left->addWidget(CB[0]);
        for (int i = 0; i < kPanelTimes; ++i)
            if (ME[i])
                left->addLayout(editRow(ME[i], LME[i]));
        for (int i = 0; i < kPanelEdits; ++i) {
            if (i == 5 && CB[1])
                middle->addWidget(CB[1]);
            if (E[i])
                middle->addLayout(editRow(E[i], L[i]));
        }
    }
    // Contract slots form two groups of three; a group's column is added only when its first slot,
    // 0 or 3, exists.
    for (int group = 0; group < 2; ++group) {
        if (!EC[3 * group])
            continue;
        // The contract values stand beside the weights, below the kind combo's line.
        auto* column = new QVBoxLayout;
        column->setSpacing(u);
        if (CBsys)
            column->addSpacing(CBsys->sizeHint().height() + u);
        for (int i = 3 * group; i < 3 * group + 3; ++i)
            column->addLayout(editRow(EC[i], LC[i], CBC[i]));
        column->addStretch();
        columns->addLayout(column);
    }
    left->addStretch();
    middle->addStretch();
    columns->addStretch();
    body_->show(); // a layout shows a new child only later, from the event loop
}

void ConfigEditor::refill() {
    Family* family = program_.families.of(type_);
    if (!family || !body_)
        return;
    // Before any configuration the page shows the family's defaults (the pulse counter: its
    // current record).
    if (!program_.ConfigRead && family->HasDefaultConfig())
        family->LoadDefaultConfig();
    // Values come from fillPanel for the selected system and the current year.
    const PanelValues v = fillPanel(*family, type_, system(), QDate::currentDate().year());
    quietly(program_, [&] { setValues(v); });
    // Applies applyPanel's view for the loaded values without marking them as edited.
    changed(false);
}

void ConfigEditor::setValues(const PanelValues& v) {
    if (CBsys) {
        CBsys->setCurrentIndex(v.kindIndex);
        // Index -1 leaves the combo empty and shows kindText as placeholder, which values() reads
        // back.
        CBsys->setPlaceholderText(v.kindIndex < 0 ? v.kindText : QString());
    }
    for (int i = 0; i < kPanelEdits; ++i)
        if (E[i])
            E[i]->setText(v.edit[i]);
    for (int i = 0; i < kPanelChecks; ++i)
        if (CB[i])
            CB[i]->setChecked(v.check[i]);
    for (int i = 0; i < kPanelTimes; ++i)
        if (ME[i])
            ME[i]->setText(v.time[i]);
    for (int i = 0; i < kPanelDates; ++i)
        if (DTP[i])
            DTP[i]->setDate(v.date[i]);
    for (int i = 0; i < kPanelContracts; ++i)
        if (EC[i]) {
            EC[i]->setText(v.contract[i]);
            CBC[i]->setChecked(v.contractUse[i]);
        }
    // perLitre_ has no control; it is carried from here back into values().
    perLitre_ = v.perLitre;
}

PanelValues ConfigEditor::values() const {
    // Slots without a control keep the default-constructed entries.
    PanelValues v;
    if (CBsys) {
        v.kindIndex = CBsys->currentIndex();
        v.kindText = v.kindIndex >= 0 ? CBsys->currentText() : CBsys->placeholderText();
    }
    for (int i = 0; i < kPanelEdits; ++i)
        if (E[i])
            v.edit[i] = E[i]->text();
    for (int i = 0; i < kPanelChecks; ++i)
        if (CB[i])
            v.check[i] = CB[i]->isChecked();
    for (int i = 0; i < kPanelTimes; ++i)
        if (ME[i])
            v.time[i] = ME[i]->text();
    for (int i = 0; i < kPanelDates; ++i)
        if (DTP[i])
            v.date[i] = DTP[i]->date();
    for (int i = 0; i < kPanelContracts; ++i)
        if (EC[i]) {
            v.contract[i] = EC[i]->text();
            v.contractUse[i] = CBC[i]->isChecked();
        }
    v.perLitre = perLitre_;
    return v;
}

void ConfigEditor::AConChange() {
    changed(true);
}

void ConfigEditor::editedControl() {
    // The page's change relay decides when AConChange runs; configEditorRelays lets it run during
    // another operation.
    relays_.change.run([this] { AConChange(); });
}

void ConfigEditor::selectorClicked() {
    relays_.system.run([this] { AnoSysChange(); });
}

// Nothing happens while UiReady is off or no controls exist. The control values go to applyPanel,
// which may adjust them, and the adjusted time texts and the view are written back quietly so no
// new round starts. The returned statuses go to showStatus if set, and configChanged is emitted.
void ConfigEditor::changed(bool edited) {
    if (!program_.UiReady || !body_)
        return;
    PanelValues v = values();
    const PanelReading reading = applyPanel(program_, system(), v, edited);
    quietly(program_, [&] {
        for (int i = 0; i < kPanelTimes; ++i)
            if (ME[i] && ME[i]->text() != v.time[i])
                ME[i]->setText(v.time[i]);
        applyView(reading.view);
    });
    if (showStatus)
        for (const PanelStatus& s : reading.shown)
            showStatus(s.state, s.text);
    emit configChanged();
}

void ConfigEditor::applyView(const PanelView& view) {
    const std::vector<ConfigField>& fields = program_.families.of(type_)->configFields(type_);
    for (int i = 0; i < kPanelEdits; ++i) {
        if (!E[i])
            continue;
        const ControlView& c = view.edit[i];
        E[i]->setEnabled(c.enabled);
        L[i]->setEnabled(c.enabled);
        E[i]->setVisible(c.visible);
        L[i]->setVisible(c.visible);
        // An empty label in the view restores the slot's caption from the family's field list.
        L[i]->setText(c.label.isEmpty() ? fieldAt(fields, {SlotKind::Edit, i})->caption : c.label);
        L[i]->setStyleSheet(c.red ? kRed : kNavy);
        E[i]->setAccessibleName(L[i]->text());
    }
    for (int i = 0; i < kPanelChecks; ++i)
        if (CB[i])
            CB[i]->setEnabled(view.check[i].enabled);
    for (int i = 0; i < kPanelTimes; ++i)
        if (ME[i]) {
            ME[i]->setEnabled(view.time[i].enabled);
            LME[i]->setEnabled(view.time[i].enabled);
        }
    for (int i = 0; i < kPanelDates; ++i)
        if (DTP[i])
            DTP[i]->setEnabled(view.date[i].enabled);
}

void ConfigEditor::AnoSysChange() {
    // Reloads the panel for the newly selected system, except while UiReady is off or no type is
    // current.
    if (!program_.UiReady || program_.CurType < 0)
        return;
    refill();
}

// Switches the form of weight i for the selected system in the family, then reloads so labels and
// values follow.
void ConfigEditor::weightLabelClicked(int weight) {
    if (!program_.UiReady)
        return;
    program_.families.of(type_)->toggleWeightForm(system(), weight);
    refill();
}

// A press on a weight label is consumed and relayed. Focus changes on any filtered line edit
// (value, contract and time fields) colour its buddy label with the tool-tip base while focused
// and the window colour otherwise. Every other event goes to the base filter.
bool ConfigEditor::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress)
        for (int i = 0; i < kPanelWeightForms; ++i)
            if (watched == L[i] && L[i]) {
                relays_.weight.run([this, i] { weightLabelClicked(i); });
                return true;
            }
    // The label of a value field lights up while the field has the focus, as on the state panel.
    if (auto* edit = qobject_cast<QLineEdit*>(watched);
        edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        for (QLabel* l : body_->findChildren<QLabel*>())
            if (l->buddy() == edit) {
                l->setAutoFillBackground(event->type() == QEvent::FocusIn);
                QPalette p = l->palette();
                p.setColor(QPalette::Window, event->type() == QEvent::FocusIn
                                                 ? QToolTip::palette().color(QPalette::ToolTipBase)
                                                 : palette().color(QPalette::Window));
                l->setPalette(p);
            }
    return QWidget::eventFilter(watched, event);
}

ConfigEditor::Relays configEditorRelays(Page& page) {
    // An edit goes on while another operation runs, as typing does.
    return {page.relay(ActionKey::AConChange, kWhileBusy), page.relay(ActionKey::AnoSysChange, kWhileBusy),
            page.relay(ActionKey::VesChange, kWhileBusy)};
}

} // namespace fots
