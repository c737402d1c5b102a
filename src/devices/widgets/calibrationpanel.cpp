/*
 * Builds and drives the calibration controls: kind radio buttons rebuilt from CalibItems for the
 * current type, a grid of four reference spin boxes with labels and read-only measured fields, a
 * single/queued toggle, and a button bound to the caller's calibrate action. TSkShow fills the
 * kinds and calls RGkClick, which relabels the rows and loads defaults from calibLabels and
 * calibDefaults. Each spin box change stores all four values in store_ through SEChange.
 * AcalExecute reads those references back per family, exchanges one frame per temperature kind or
 * per pressure channel, and puts each decoded result into the measured fields and the status. It
 * also writes the run's log lines to a file under the program's home directory, while the event
 * filter records which row's pressure channel a single run uses.
 */
#include "devices/widgets/calibrationpanel.h"

#include "app/program.h"
#include "app/session.h"
#include "app/status.h"
#include "app/uiready.h"
#include "app/widgets/controls.h"
#include "app/widgets/dialogs.h"
#include "base/textfile.h"
#include "devices/family.h"
#include "links/serialport.h"
#include "protocol/exchange.h"

#include <QAction>
#include <QButtonGroup>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace fots {
namespace {

// Object names of the four spin boxes in grid row order; labelName derives each label's name from
// the same entry.
const std::array<const char*, 4> kSpinNames = {"SE1Td1", "SE1Od2", "SE2Td1", "SE2Od2"};
// Object names of the measured fields, row for row with kSpinNames.
const std::array<const char*, 4> kMeasuredNames = {"EM1Td1", "EM1Od2", "EM2Td1", "EM2Od2"};
// The pressure channel a spin box selects when it takes the focus.
constexpr std::array<int, 4> kSpinChannels = {2, 3, 4, 5};

// Replaces the first two characters with "L", so "SE1Td1" gives "L1Td1".
QString labelName(const char* spinName) {
    return QStringLiteral("L") + QString::fromLatin1(spinName).mid(2);
}

} // namespace

// Every child except the kind radio buttons is made once here; RGk starts with an empty vertical
// layout and kinds with no buttons, both filled later by TSkShow.
CalibrationPanel::CalibrationPanel(Session& session, Dialogs& dialogs, QAction* calibrate, QWidget* parent)
    : QWidget(parent), session_(session), dialogs_(dialogs) {
    setObjectName(QStringLiteral("Pkal"));
    RGk = new QGroupBox(QStringLiteral("Калибровка по:"), this);
    RGk->setObjectName(QStringLiteral("RGk"));
    RGk->setAccessibleName(RGk->title());
    new QVBoxLayout(RGk);
    kinds = new QButtonGroup(this);

    Pd = new QWidget(this);
    Pd->setObjectName(QStringLiteral("Pd"));
    auto* grid = new QGridLayout(Pd);
    grid->setContentsMargins(3, 3, 3, 3);
    // Row i holds label, spin box, the "измерено" caption and measured field i, so one index ties
    // these arrays and kSpinChannels together.
    for (std::size_t i = 0; i < spins.size(); ++i) {
        spins[i] = new QSpinBox(Pd);
        spins[i]->setObjectName(QString::fromLatin1(kSpinNames[i]));
        // The spin box itself keeps each reference value within 0..1000.
        spins[i]->setRange(0, 1000);
        labels[i] = new QLabel(Pd);
        labels[i]->setObjectName(labelName(kSpinNames[i]));
        labels[i]->setAutoFillBackground(true);
        // With the buddy set, a mnemonic in the label text moves the focus to this spin box.
        labels[i]->setBuddy(spins[i]);
        measuredLabels[i] = new QLabel(QStringLiteral("  измерено:  "), Pd);
        measured[i] = readOnlyEdit(QString::fromLatin1(kMeasuredNames[i]), QStringLiteral("измерено"), Pd);
        measured[i]->setFrame(false);
        measured[i]->setMinimumWidth(110);
        const int row = int(i);
        grid->addWidget(labels[i], row, 0);
        grid->addWidget(spins[i], row, 1);
        grid->addWidget(measuredLabels[i], row, 2);
        grid->addWidget(measured[i], row, 3);
        // The panel watches the spin box's focus changes in eventFilter.
        spins[i]->installEventFilter(this);
        // Changes made by RGkClick arrive here as well as the user's; SEChange itself decides
        // whether to store.
        connect(spins[i], &QSpinBox::valueChanged, this, [this] { SEChange(); });
    }
    grid->setColumnStretch(4, 1);
    // The measured fields stay hidden until a run starts.
    setMeasuredShown(false);

    sbd = new QToolButton(this);
    sbd->setObjectName(QStringLiteral("sbd"));
    sbd->setCheckable(true);
    connect(sbd, &QToolButton::clicked, this, [this] { sbdClick(); });
    // Called once by hand so the unchecked toggle has its text and tool tip before RGkClick first
    // shows it.
    sbdClick();
    sbd->hide();

    BuCal = new QToolButton(this);
    BuCal->setObjectName(QStringLiteral("BuCal"));
    BuCal->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    BuCal->setFocusPolicy(Qt::NoFocus); // the spin box that had the focus names the channel
    // The button only shows and triggers the given action; the panel makes no connection of its
    // own for it.
    BuCal->setDefaultAction(calibrate);

    auto* right = new QVBoxLayout;
    right->addWidget(Pd);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(sbd);
    buttons->addWidget(BuCal);
    buttons->addStretch();
    right->addLayout(buttons);
    right->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(RGk, 0, Qt::AlignTop);
    layout->addLayout(right, 1);

    // idClicked follows user clicks only; a programmatic setChecked does not emit it, which is why
    // TSkShow calls RGkClick itself.
    connect(kinds, &QButtonGroup::idClicked, this, [this] { RGkClick(); });
    // Both stay hidden until TSkShow finds a known type with at least one calibration kind.
    RGk->hide();
    Pd->hide();
}

// -1 when no button is checked; every caller treats a negative value as no kind chosen.
int CalibrationPanel::selectedKind() const {
    return kinds->checkedId();
}

void CalibrationPanel::TSkShow() {
    Program& program = session_.program();
    if (!program.UiReady)
        return;
    session_.showLinkState();
    // Without a current type the panel keeps what it showed before; only the link state is
    // refreshed.
    if (program.CurType < 0)
        return;
    RGk->hide();
    Pd->hide();
    // Read before the buttons go; afterwards checkedId would be -1.
    const int previous = selectedKind();
    for (QAbstractButton* b : kinds->buttons()) {
        // Each button leaves the group before it is deleted, so ids can start again from 0 below.
        kinds->removeButton(b);
        delete b;
    }
    // An unknown family leaves both parts hidden and reports kTypeMismatch on the device status.
    if (!program.families.of(program.CurType)) {
        session_.status().ShowFail(program, StatusLabel::Device, kTypeMismatch);
        return;
    }
    const QStringList items = CalibItems(program.CurType);
    for (int i = 0; i < items.size(); ++i) {
        auto* item = new QRadioButton(items[i], RGk);
        item->setObjectName(QStringLiteral("RGk%1").arg(i));
        // The id equals the item's index, which is the kind number selectedKind returns.
        kinds->addButton(item, i);
        RGk->layout()->addWidget(item);
    }
    RGk->setVisible(!items.isEmpty());
    // With no items nothing can be checked, so Pd stays hidden and RGkClick is not run.
    if (items.isEmpty())
        return;
    // The previous kind survives when it fits: previous 2 with three items checks button 2, while
    // two items, or -1 before any choice, check button 0.
    kinds->button(previous >= 0 && previous < items.size() ? previous : 0)->setChecked(true);
    RGkClick();
}

// Clears and hides the measured fields, then relabels all four rows and their accessible names
// from calibLabels. Rows 2 and 3 are shown only when the second system is, the queue toggle as the
// lookup says, and the kind's default pair is loaded. A missing lookup is reported in a dialog and
// leaves Pd as it was.
void CalibrationPanel::RGkClick() {
    Program& program = session_.program();
    if (program.CurType < 0)
        return;
    clearMeasured();
    setMeasuredShown(false);
    const int kind = selectedKind();
    const std::optional<CalibLabels> look = calibLabels(program.CurType, kind);
    if (!look) {
        dialogs_.message(this, kTypeMismatch);
        return;
    }
    for (std::size_t i = 0; i < labels.size(); ++i) {
        labels[i]->setText(look->labels[i]);
        spins[i]->setAccessibleName(look->labels[i].trimmed());
        measured[i]->setAccessibleName(QStringLiteral("измерено: ") + look->labels[i].trimmed());
    }
    // Only the last two rows follow system2Shown; rows 0 and 1 are never hidden here.
    for (std::size_t i = 2; i < spins.size(); ++i) {
        spins[i]->setVisible(look->system2Shown);
        labels[i]->setVisible(look->system2Shown);
    }
    sbd->setVisible(look->queueToggleShown);
    const CalibPair defaults = calibDefaults(kind);
    {
        // Each setValue below emits valueChanged; the store is left to the single SEChange after
        // the block.
        const UiNotReady filling(program); // one store below, not one per spin box
        for (std::size_t i = 0; i < spins.size(); ++i)
            spins[i]->setValue(i % 2 == 0 ? defaults.first : defaults.second);
    }
    SEChange();
    Pd->show();
    // Focusing row 0 lets the event filter select its channel, kSpinChannels[0].
    spins[0]->setFocus();
}

// Only relabels the toggle; AcalExecute reads isChecked itself, checked meaning every channel in
// turn.
void CalibrationPanel::sbdClick() {
    const bool queued = sbd->isChecked();
    sbd->setText(queued ? QStringLiteral("ОЧЕРЕДЯМИ") : QStringLiteral("ОДИНОЧНЫМИ"));
    sbd->setToolTip(queued ? QStringLiteral("по всем каналам давления")
                           : QStringLiteral("по выбранному каналу давления"));
    sbd->setAccessibleName(sbd->text());
}

// Stores all four values in row order under the current type and kind; nothing is stored while
// UiReady is off or no type or kind is selected.
void CalibrationPanel::SEChange() {
    const Program& program = session_.program();
    if (!program.UiReady || program.CurType < 0 || selectedKind() < 0)
        return;
    std::array<int, 4> values{};
    for (std::size_t i = 0; i < spins.size(); ++i)
        values[i] = spins[i]->value();
    store_.storeSpinValues(program.CurType, selectedKind(), values);
}

// Acts only on focus changes of the four spin boxes. FocusIn records the row's channel (row 1
// gives 3) and paints its label in the Base colour; FocusOut returns the label to Button but keeps
// the channel, so the non-focusable calibrate button still uses the last row. No event is
// consumed.
bool CalibrationPanel::eventFilter(QObject* watched, QEvent* event) {
    for (std::size_t i = 0; i < spins.size(); ++i) {
        if (watched != spins[i])
            continue;
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            const bool in = event->type() == QEvent::FocusIn;
            if (in)
                selectedChannel_ = kSpinChannels[i];
            QPalette p = labels[i]->palette();
            p.setColor(QPalette::Window, palette().color(in ? QPalette::Base : QPalette::Button));
            labels[i]->setPalette(p);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CalibrationPanel::setMeasuredShown(bool shown) {
    for (std::size_t i = 0; i < measured.size(); ++i) {
        // A field shows only if its spin box is not hidden inside Pd, so rows 2 and 3 stay hidden
        // when the second system is.
        const bool on = shown && spins[i]->isVisibleTo(Pd);
        measured[i]->setVisible(on);
        measuredLabels[i]->setVisible(on);
    }
}

void CalibrationPanel::clearMeasured() {
    for (QLineEdit* field : measured)
        field->clear();
}

// Lines go both to runLog_, which AcalExecute writes to a file at the end, and to the session log
// with a CR LF ending.
void CalibrationPanel::logLines(const QStringList& lines) {
    runLog_ << lines;
    for (const QString& line : lines)
        session_.log(line + QStringLiteral("\r\n"));
}

// Sends nothing unless the engine is on the COM or modem page without imitation, the program is
// not reading from a logger, and the port reports open.
void CalibrationPanel::wakeLine() {
    ExchangeEngine& engine = session_.engine();
    SerialPort& port = session_.links().port();
    // The wake-up concerns the serial line only (the COM and modem pages, no imitation).
    const bool serial = (engine.linkPage == LinkPage::Com || engine.linkPage == LinkPage::Modem) &&
                        !engine.imitation && !session_.program().FromLogger;
    if (!serial || !port.open())
        return;
    port.send(QByteArray(1, '\0'));
    engine.Pause(kCalibWakeUpPauseMs);
    // Clearing after the pause drops whatever the wake-up byte brought in before the real request.
    port.clearBuffers();
}

// The reply is only meaningful when this returns true, which is how AcalExecute uses it.
bool CalibrationPanel::exchange(const Tab& request, Tab& reply) {
    if (calibWakesLine(session_.program().CurType))
        wakeLine();
    return session_.engine().Exchange(request, reply);
}

// Fields without a value in the result keep their text, so a queued pressure run fills the fields
// channel by channel.
void CalibrationPanel::apply(const CalibResult& result) {
    for (std::size_t i = 0; i < measured.size(); ++i)
        if (result.fields[i])
            measured[i]->setText(*result.fields[i]);
    logLines(result.log);
    Program& program = session_.program();
    if (result.success)
        session_.status().ShowOk(program, StatusLabel::Device, result.status);
    else
        session_.status().ShowFail(program, StatusLabel::Device, result.status);
}

// Needs a device number and a kind. A single pressure run also needs a channel from the last
// focused row; pressureChannels gives none when there is no usable channel.
void CalibrationPanel::AcalExecute() {
    Program& program = session_.program();
    const int kind = selectedKind();
    const int type = program.CurType;
    if (program.CurNo < 0 || kind < 0)
        return;
    StatusSink& status = session_.status();
    const bool queued = sbd->isChecked();
    if (kind == kCalibPressure && !queued && pressureChannels(type, false, selectedChannel_).empty()) {
        status.ShowFail(program, StatusLabel::Device, kChooseSensorText);
        return;
    }
    const Family* family = program.families.of(type);
    if (!family) {
        status.ShowFail(program, StatusLabel::Device, kTypeMismatch);
        return;
    }
    SerialPort& port = session_.links().port();
    // Whatever happens below, the line's receive time-out is the usual one afterwards.
    const auto restore = qScopeGuard([&port] { port.setInputTimeout(kCalibFinalTimeoutMs); });
    // Temperature kinds keep this time-out; pressure kinds raise it to kCalibPressureTimeoutMs
    // below.
    port.setInputTimeout(kCalibTemperatureTimeoutMs);
    // The busy scope lasts to the end of the method, covering the exchanges and the file write.
    const Session::BusyScope busy(session_);
    setMeasuredShown(true);
    // Cleared so the file written at the end holds this run's lines only.
    runLog_.clear();
    // References are looked up by family id, where SEChange stored them.
    const CalibReferences& refs = store_.of(family->id());
    if (kind != kCalibPressure) {
        status.ShowBusy(program, StatusLabel::Device, calibBusyText(kind));
        const std::optional<Tab> payload = CalibTemperaturePayload(type, kind, refs);
        if (!payload) {
            status.ShowFail(program, StatusLabel::Device, kTypeMismatch);
            return;
        }
        const Tab request = BuildFrame(program, kCalibCommand, *payload);
        logLines(calibRequestLog(type, kind, request));
        Tab reply;
        // A failed exchange passes an empty optional, so the decoder decides what the fields and
        // status show.
        const bool answered = exchange(request, reply);
        apply(DecCalibTemperature(program, kind, refs,
                                  answered ? std::optional<Tab>(reply) : std::optional<Tab>()));
    } else {
        port.setInputTimeout(kCalibPressureTimeoutMs);
        // Queued runs take every channel pressureChannels lists; a single run takes only the last
        // focused row's channel. A channel without a payload is skipped without a message.
        for (int channel : pressureChannels(type, queued, selectedChannel_)) {
            status.ShowBusy(program, StatusLabel::Device, pressureBusyText(type, channel));
            const std::optional<Tab> payload = CalibPressurePayload(type, channel, refs);
            if (!payload)
                continue;
            const Tab request = BuildFrame(program, kCalibCommand, *payload);
            logLines(calibRequestLog(type, kind, request));
            Tab reply;
            const bool answered = exchange(request, reply);
            apply(DecCalibPressure(program, channel,
                                   answered ? std::optional<Tab>(reply) : std::optional<Tab>()));
        }
    }
    // Reached after every exchange, failed or not; the early returns above skip the file.
    const QString error = writeTextLines(QDir(program.home).filePath(kCalibDumpFile), runLog_);
    if (!error.isEmpty())
        dialogs_.message(this, error);
}

} // namespace fots
