#include "app/widgets/mainwindow.h"

#include "devices/widgets/configpage.h"

#include "app/clock.h"
#include "app/devicereading.h"
#include "app/paths.h"
#include "app/program.h"
#include "app/textfile.h"
#include "app/widgets/controlsettings.h"
#include "app/widgets/tsgsl.h"
#include "devices/registry.h"
#include "links/portsettings.h"
#include "protocol/identify.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <exception>

namespace fots {
namespace {

const QString kOnLine = QStringLiteral("НА СВЯЗИ!");
const QString kNoLink = QStringLiteral("НЕТ СВЯЗИ");

// Blocks a widget's signals for a scope: the program changes it itself.
struct Quiet {
    QObject* o;
    bool was;
    explicit Quiet(QObject* object) : o(object), was(object->blockSignals(true)) {}
    ~Quiet() { o->blockSignals(was); }
};

// UiReady off for a scope, as it was before afterwards.
struct NotReady {
    Program& p;
    bool was;
    explicit NotReady(Program& program) : p(program), was(program.UiReady) { p.UiReady = false; }
    ~NotReady() { p.UiReady = was; }
};

int parityIndex(QSerialPort::Parity parity) {
    switch (parity) {
    case QSerialPort::OddParity:
        return 1;
    case QSerialPort::EvenParity:
        return 2;
    case QSerialPort::MarkParity:
        return 3;
    case QSerialPort::SpaceParity:
        return 4;
    default:
        return 0;
    }
}

int stopBitsIndex(QSerialPort::StopBits bits) {
    return bits == QSerialPort::OneAndHalfStop ? 1 : bits == QSerialPort::TwoStop ? 2 : 0;
}

const char* const kHelpText =
    "<h2>ВЫЧИСЛИТЕЛЬ ТЕПЛОВОЙ ЭНЕРГИИ</h2>"
    "<p><b>Связь.</b> На странице «COM-порт» выберите порт, к которому подключен вычислитель; "
    "состояние порта показано рядом. При нескольких вычислителях на одной линии включите режим "
    "«система» и задайте номер и тип прибора. Страница «СЕТЬ» задает IP-адрес и порт шлюза.</p>"
    "<p><b>Устройство.</b> Щелкните по рамке «УСТРОЙСТВО» или нажмите «номер/тип»: программа "
    "определит тип и серийный номер. Двойной щелчок по номеру или типу очищает адрес.</p>"
    "<p><b>Состояние.</b> Кнопка «состояние» читает текущие показания; галочка «очередями» "
    "повторяет чтение с заданным периодом, «писать в файл» добавляет строку в файл состояния.</p>"
    "<p><b>Конфигурация.</b> Кнопка «Конфигурация» читает параметры прибора и показывает их "
    "таблицей на странице «КОНФИГУРАЦИЯ».</p>"
    "<p><b>Имитация.</b> Кнопка «имитация» позволяет работать без прибора на случайных ответах.</p>"
    "<p>Ход обмена виден в гипертерминале на странице «GPRS» (галочка «гипертрминал»); двойной "
    "щелчок по нему сохраняет его в файл ГИПЕРТЕРМИНАЛ.txt.</p>";

} // namespace

TFfots::TFfots(Program& program, QWidget* parent, Dialogs* dialogs, const QStringList& extraPorts)
    : QMainWindow(parent), program_(program), dialogs_(dialogs ? *dialogs : ownDialogs_),
      extraPorts_(extraPorts), port_(program), imitation_(program) {
    setObjectName(QStringLiteral("Ffots"));
    setWindowTitle(QStringLiteral("ВЫЧИСЛИТЕЛЬ ТЕПЛОВОЙ ЭНЕРГИИ"));
    resize(1280, 800);
    engine_ = std::make_unique<ExchangeEngine>(program_, port_, udp_);
    engine_->imitator = &imitation_;
    imitation_.pause = [this](unsigned ms) { engine_->Pause(ms); };
    buildWindow();
    wire();
}

TFfots::~TFfots() {
    FormDestroy();
    // The pages are destroyed after the engine and the port: their last signals find no handler.
    for (QObject* o : std::initializer_list<QObject*>{PCW, device.link.PCcon, device.TCSP, &Tst})
        o->blockSignals(true);
}

void TFfots::buildWindow() {
    actions = createActions(*this);
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("Pcentral"));
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    Pind = new TIndicator(central);
    status_ = std::make_unique<WindowStatus>(*Pind);

    PCW = new QTabWidget(central);
    PCW->setObjectName(QStringLiteral("PCW"));
    device = buildDevicePage();
    TSa = buildArchivePage();
    configEditor = new ConfigEditor(program_, this);
    configPage = new ConfigPage(program_, *status_, *configEditor);
    TSwr = configPage;
    configGridHost = configPage->gridHost();
    calibration = buildCalibrationPage();
    calibrationArea = new CalibrationServiceArea(
        *configEditor, [this](const QString& name) { return actions[name]; }, calibration.TSk);
    calibration.TSk->layout()->addWidget(calibrationArea);
    TSp = buildPrintPage();
    TSdeb = buildDebugPage(&LDstate);
    PCW->addTab(device.TSW, QStringLiteral("УСТРОЙСТВО"));
    PCW->addTab(TSa, QStringLiteral("АРХИВЫ"));
    PCW->addTab(TSwr, QStringLiteral("КОНФИГУРАЦИЯ"));
    PCW->addTab(calibration.TSk, QStringLiteral("КАЛИБРОВКА"));
    PCW->addTab(TSp, QStringLiteral("настройка печати"));
    PCW->addTab(TSdeb, QStringLiteral("ОТЛАДКА"));
    PCW->setTabEnabled(PCW->indexOf(TSwr), false);
    layout->addWidget(Pind);
    layout->addWidget(PCW, 1);
    setCentralWidget(central);

    status_->setLabel(StatusLabel::Port, device.link.LPState);
    status_->setLabel(StatusLabel::Modem, device.link.LMstate);
    status_->setLabel(StatusLabel::Net, device.link.LNstate);
    status_->setLabel(StatusLabel::Debug, LDstate);
    calibration.BuNoTu->setDefaultAction(actions["AreadNoTu"]);
    Tst.setObjectName(QStringLiteral("Tst"));
    Tst.setInterval(1000);
}

void TFfots::wire() {
    const auto& a = actions;
    auto on = [this](QAction* action, void (TFfots::*handler)()) {
        connect(action, &QAction::triggered, this,
                [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    };
    on(a["Acreate"], &TFfots::AcreateExecute);
    on(a["AreadNoTu"], &TFfots::AreadNoTuExecute);
    on(a["Areadstate"], &TFfots::AreadstateExecute);
    on(a["AreadParam"], &TFfots::AreadParamExecute);
    on(a["Aimit"], &TFfots::AimitExecute);
    on(a["Ahelp"], &TFfots::AhelpExecute);
    connect(a["AEnter"], &QAction::triggered, this, [this] { AEnterExecute(QApplication::focusWidget()); });
    connect(a["AExit"], &QAction::triggered, this, [this] { AExitExecute(QApplication::focusWidget()); });

    LinkPages& l = device.link;
    connect(l.cbC, &PortList::aboutToDropDown, this, [this] { guarded([this] { AcreateExecute(); }); });
    connect(l.cbC, &QComboBox::activated, this, [this] { guarded([this] { CheckComPort(); }); });
    for (QComboBox* list : {l.cbBaudRate, l.CBeo, l.cbz, l.cbs})
        connect(list, &QComboBox::activated, this, [this] { guarded([this] { cbBaudRateChange(); }); });
    connect(l.sed, &QSpinBox::valueChanged, this, [this] { guarded([this] { cbBaudRateChange(); }); });
    connect(l.BuPortDef, &QPushButton::clicked, this, [this] { guarded([this] { BuPortDefClick(); }); });
    connect(l.CBPortSet, &QCheckBox::clicked, this, [this] { guarded([this] { CBPortSetClick(); }); });
    connect(l.SBSPC, &QToolButton::toggled, this, &TFfots::SBSPCClick);
    connect(l.PCcon, &QTabWidget::currentChanged, this,
            [this](int i) { guarded([this, i] { PCconChange(i); }); });
    connect(l.CBgt, &QCheckBox::clicked, this, [this] { guarded([this] { CBgtClick(); }); });
    connect(l.MEip, &QLineEdit::textChanged, this, [this](const QString& t) { engine_->ipAddress = t; });
    connect(l.SEp, &QSpinBox::valueChanged, this, [this](int v) { engine_->ipPort = v; });
    engine_->ipAddress = l.MEip->text();
    engine_->ipPort = l.SEp->value();
    engine_->log = [this](const QString& text) { appendToMemo(text); };
    engine_->activateNetPage = [this] { TSnetShow(); };
    l.Ma->viewport()->installEventFilter(this);

    connect(device.SEno, &QSpinBox::valueChanged, this, [this] { guarded([this] { SEnoChange(); }); });
    connect(device.CBTu, &QComboBox::activated, this, [this] { guarded([this] { SEnoChange(); }); });
    connect(device.rbu, &QRadioButton::clicked, this, [this] { guarded([this] { rbuClick(); }); });
    connect(device.rbs, &QRadioButton::clicked, this, [this] { guarded([this] { rbuClick(); }); });
    for (QLineEdit* e : {device.ENo, device.Etype, calibration.Enok})
        e->installEventFilter(this);
    device.GBNT->installEventFilter(this);
    connect(device.TCSP, &QTabBar::currentChanged, this, [this] { guarded([this] { TCSPChange(); }); });
    connect(&Tst, &QTimer::timeout, this, [this] { guarded([this] { TstTimer(); }); });
    connect(device.SEfire, &QSpinBox::valueChanged, this, [this](int v) { Tst.setInterval(v * 1000); });
    connect(device.CBfire, &QCheckBox::clicked, this, [this](bool ticked) {
        if (!program_.UiReady)
            return;
        if (ticked)
            Tst.start(device.SEfire->value() * 1000);
        else
            Tst.stop();
    });
    connect(device.CBstinf, &QCheckBox::clicked, this, [this] { guarded([this] { CBstinfClick(); }); });
    connect(Pind, &TIndicator::dateTimeDoubleClicked, this, [this] {
        if (actions["ASaveDateTime"]->isEnabled()) // setting the device clock
            actions["ASaveDateTime"]->trigger();
    });
    connect(device.BitBtn3, &QToolButton::clicked, this, [this] { guarded([this] { BitBtn3Click(); }); });
    connect(PCW, &QTabWidget::currentChanged, this, [this](int i) { guarded([this, i] { PCWChange(i); }); });

    auto popup = [this](QWidget* w, QMenu* menu) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this,
                [w, menu](const QPoint& at) { menu->popup(w->mapToGlobal(at)); });
    };
    popup(device.lower, actions.PMr);
    popup(TSwr, actions.PMs);
    popup(TSa, actions.PMa);
    popup(calibration.TSk, actions.PMk);
    wireService();
}

void TFfots::wireService() {
    ServiceWiring w;
    w.program = &program_;
    w.engine = engine_.get();
    w.status = status_.get();
    w.dialogs = &dialogs_;
    w.dialogParent = this;
    w.identify = [this] { return ensureIdentified(); };
    w.selectPage = [this](const QString& caption) {
        for (int i = 0; i < PCW->count(); ++i)
            if (PCW->tabText(i) == caption) {
                PCW->setTabEnabled(i, true);
                PCW->setCurrentIndex(i);
            }
    };
    service = new ServiceCommands(std::move(w), this);
    ServiceButtons& b = *calibrationArea->buttons;
    service->newNumber = [&b] { return b.SEDN->value(); };
    const auto& a = actions;
    auto on = [this](QAction* action, void (ServiceCommands::*handler)()) {
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, [this, handler] {
            if (program_.UiReady && !engine_->busy())
                guarded([this, handler] { (service->*handler)(); });
        });
    };
    on(a["ASetPar"], &ServiceCommands::ASetParExecute);
    on(a["ASetNO"], &ServiceCommands::ASetNOExecute);
    on(a["ASaveDateTime"], &ServiceCommands::ASaveDateTimeExecute);
    on(a["ASetDevice"], &ServiceCommands::ASetDeviceExecute);
    on(a["AsetWorkTime"], &ServiceCommands::AsetWorkTimeExecute);
    on(a["ASetArh"], &ServiceCommands::ASetArhExecute);
    a["ASaveGlobal"]->setEnabled(true);
    a["ASetPar"]->setEnabled(program_.ConfigRead);
    a["ASaveDateTime"]->setEnabled(program_.ConfigRead);
    connect(b.BConDef, &QPushButton::clicked, this, [this] { guarded([this] { service->BConDefClick(); }); });
    connect(b.SEDN, &QSpinBox::valueChanged, this,
            [this](int v) { guarded([this, v] { service->SEDNChange(v); }); });
    connect(service, &ServiceCommands::configReplaced, this, [this] { calibrationArea->showPanel(); });
    connect(service, &ServiceCommands::numberChanged, this, [this](int number) {
        const QSignalBlocker block(device.SEno);
        device.SEno->setValue(number);
        device.ENo->setText(QString::number(number));
        calibration.Enok->setText(QString::number(number));
    });
    configPage->enableWriting = [this](bool on) {
        actions["ASetPar"]->setEnabled(on);
        actions["ASaveDateTime"]->setEnabled(on);
        // A shown page stays (disabling the current tab would move to another page while a
        // reading is about to fill it).
        if (on || PCW->currentWidget() != TSwr)
            PCW->setTabEnabled(PCW->indexOf(TSwr), on);
    };
    configEditor->showStatus = [this](StatusState state, const QString& text) {
        status_->show(StatusLabel::Device, state, text);
    };
    connect(configEditor, &ConfigEditor::configChanged, this, [this] {
        const bool on = program_.ConfigRead;
        actions["ASetPar"]->setEnabled(on);
        actions["ASaveDateTime"]->setEnabled(on);
        PCW->setTabEnabled(PCW->indexOf(TSwr), on);
    });
}

void TFfots::guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        dialogs_.message(this, QString::fromUtf8(e.what()));
    }
}

void TFfots::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (!prepared_) {
        prepared_ = true;
        guarded([this] { AcreateExecute(); });
    }
}

void TFfots::closeEvent(QCloseEvent* e) {
    FormDestroy();
    e->accept();
}

// --- Preparation, end, help -------------------------------------------------------------

void TFfots::fillSettingsLists() {
    LinkPages& l = device.link;
    const std::pair<QComboBox*, const QStringList*> lists[] = {{l.cbBaudRate, &baudRateItems()},
                                                               {l.CBeo, &parityItems()},
                                                               {l.cbz, &dataBitsItems()},
                                                               {l.cbs, &stopBitsItems()}};
    for (const auto& [list, items] : lists) {
        list->clear();
        list->addItems(*items);
    }
    l.cbBaudRate->setCurrentIndex(int(SerialPort::baudRates().indexOf(port_.baudRate())));
    l.CBeo->setCurrentIndex(parityIndex(port_.parity()));
    l.cbz->setCurrentIndex(port_.dataBits() - 5);
    l.cbs->setCurrentIndex(stopBitsIndex(port_.stopBits()));
}

void TFfots::AcreateExecute() {
    program_.Prepared = true;
    if (!program_.UiReady)
        return;
    const QString caption = QStringLiteral("ВЫЧИСЛИТЕЛЬ ТЕПЛОВОЙ ЭНЕРГИИ версия XYZ");
    setWindowTitle(caption.left(caption.indexOf(QLatin1String("XYZ"))) + QStringLiteral(FOTS_VERSION));
    LinkPages& l = device.link;
    {
        Quiet quiet(l.cbC);
        l.cbC->clear();
        l.cbC->addItems(ListPorts(extraPorts_));
    }
    program_.UiReady = false;
    device.EFst->setText(QStringLiteral("СОСТОЯНИЕ.TXT"));
    port_.setBaudRate(9600);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setDataBits(8);
    fillSettingsLists();

    program_.UiReady = true;
    for (int i = 0; i < l.cbC->count(); ++i) {
        l.cbC->setCurrentIndex(i);
        CheckComPort();
        if (PortReady())
            break;
    }

    program_.UiReady = false;
    device.CBTu->clear();
    device.CBTu->addItems(manualTypeList());
    device.CBTu->setCurrentIndex(-1);
    Pind->LDT->setText(dateTimeText(QDateTime::currentDateTime()));

    const SettingsReadResult settings = loadProgramSettings(program_);
    if (settings.ok)
        applyControlSettings(*this, settings.pairs);

    const QString number = device.ENo->text(), type = device.Etype->text();
    rbuClick();
    device.ENo->setText(number);
    device.Etype->setText(type);
    program_.CurNo = -1;
    program_.CurType = -1;

    PCW->setTabEnabled(PCW->indexOf(TSwr), program_.ConfigRead);
    PCW->setCurrentWidget(device.TSW);
    program_.UiReady = true;
    engine_->linkPage = LinkPage(l.PCcon->currentIndex());
    try {
        activateLinkPage();
    } catch (...) {
        // the link page's own troubles do not stop the start
    }
    CBgtClick();
    CBPortSetClick();
}

void TFfots::FormDestroy() {
    if (ended_)
        return;
    ended_ = true;
    Tst.stop();
    port_.close();
    const SettingsSaveResult result = saveProgramSettings(program_, collectControlSettings(*this));
    if (!result.folderMessage.isEmpty())
        dialogs_.message(this, result.folderMessage);
    if (!result.error.isEmpty())
        dialogs_.message(this, result.error);
}

void TFfots::AhelpExecute() {
    const bool checked = actions["Ahelp"]->isChecked();
    auto openContents = [this] {
        auto* help = new QDialog(this);
        help->setObjectName(QStringLiteral("Fhelp"));
        help->setAttribute(Qt::WA_DeleteOnClose);
        help->setWindowTitle(QStringLiteral("Справка"));
        auto* browser = new QTextBrowser(help);
        const QString file = MakePath(program_, {kDataFolder, QStringLiteral("ПОМОЩЬ")},
                                      QStringLiteral("HELPMY"), QStringLiteral("HLP"));
        const TextReadResult own = readTextLines(file);
        if (own.ok)
            browser->setPlainText(own.lines.join(QLatin1Char('\n')));
        else
            browser->setHtml(QString::fromUtf8(kHelpText));
        auto* layout = new QVBoxLayout(help);
        layout->addWidget(browser);
        help->resize(640, 480);
        help->show();
    };
    if (checked && PCW->currentWidget() == TSdeb) {
        openContents();
        return;
    }
    const QString path =
        MakePath(program_, {kDataFolder}, QStringLiteral("помощь основной программы для клиента"),
                 QStringLiteral("txt"));
    const TextReadResult text = readTextLines(path);
    if (text.ok)
        device.link.Ma->setPlainText(text.lines.join(QLatin1Char('\n')));
    else
        device.link.Ma->appendPlainText(QStringLiteral("файл справки ") + path +
                                        QStringLiteral(" отсутствует или поврежден"));
    if (checked)
        openContents();
}

// --- Identification and the device box ---------------------------------------------------

void TFfots::AreadNoTuExecute() {
    device.ENo->setPalette(QPalette());
    if (!program_.UiReady || engine_->busy())
        return;
    if (PCW->currentWidget() != device.TSW && PCW->currentWidget() != calibration.TSk)
        PCW->setCurrentWidget(device.TSW);
    if (actions["Aimit"]->isChecked()) {
        program_.CurNo = kImitatedNumber;
        program_.CurType = program_.ImitType;
        device.ENo->setText(QString::number(kImitatedNumber));
        calibration.Enok->setText(device.ENo->text());
        device.Etype->setText(TuName(program_.CurType));
        status_->ShowOk(program_, StatusLabel::Device, kOnLine);
        return;
    }
    if (!PortReady() && engine_->linkPage != LinkPage::Net) {
        status_->ShowFail(program_, StatusLabel::Device, kNoLink);
        return;
    }
    device.ENo->setText(QStringLiteral("определение"));
    device.Etype->setText(QStringLiteral("ЖДИТЕ..."));
    status_->ShowBusy(program_, StatusLabel::Device, QStringLiteral("определение"));
    if (!identifyDevice(program_, *engine_)) {
        status_->ShowFail(program_, StatusLabel::Device, kNoLink);
        return;
    }
    device.ENo->setText(QString::number(program_.CurNo));
    calibration.Enok->setText(device.ENo->text());
    device.Etype->setText(TuName(program_.CurType));
    status_->ShowOk(program_, StatusLabel::Device, kOnLine);
}

void TFfots::SEnoChange() {
    if (!program_.UiReady)
        return;
    device.ENo->setText(QString::number(device.SEno->value()));
    program_.CurNo = device.SEno->value();
    if (device.CBTu->currentIndex() >= 0) {
        program_.CurType = typeFromName(device.CBTu->currentText());
        program_.ImitType = program_.CurType;
        device.Etype->setText(device.CBTu->currentText());
    }
    if (ValidNoTu(program_.CurNo, program_.CurType)) {
        status_->ShowOk(program_, StatusLabel::Device, QStringLiteral("номер правильный"));
    } else {
        program_.CurNo = -1;
        status_->ShowFail(program_, StatusLabel::Device, QStringLiteral("номер должен быть от 1 до 65535"));
    }
    destroyStateFields();
}

void TFfots::rbuClick() {
    const bool single = device.rbu->isChecked();
    device.ENo->setVisible(single);
    device.Etype->setVisible(single);
    device.SEno->setVisible(!single);
    device.CBTu->setVisible(!single);
    SEnoChange();
}

void TFfots::EtypeDblClick() {
    program_.CurNo = -1;
    program_.CurType = -1;
    for (QLineEdit* e : {device.ENo, device.Etype, calibration.Enok})
        e->clear();
    if (engine_->linkPage != LinkPage::Modem)
        CheckComPort();
    if (engine_->linkPage == LinkPage::Net)
        status_->ShowOk(program_, StatusLabel::Device, QStringLiteral("Соединение по сети"));
}

void TFfots::TSWShow() {
    if (ValidNoTu(program_.CurNo, program_.CurType))
        status_->ShowOk(program_, StatusLabel::Device, kOnLine);
    else
        activateLinkPage();
}

void TFfots::TCSPChange() {
    if (!program_.UiReady || device.TCSP->currentIndex() < 0 || program_.CurNo < 0 || !program_.StateRead)
        return;
    StateDisplay();
}

bool TFfots::ensureIdentified() {
    if (program_.CurNo < 0 || program_.CurType < 0)
        AreadNoTuExecute();
    return program_.CurNo >= 0 && program_.CurType >= 0;
}

// --- State ---------------------------------------------------------------------------------

void TFfots::AreadstateExecute() {
    QAction* action = actions["Areadstate"];
    if (engine_->busy()) { // one exchange at a time: this press is ignored
        QSignalBlocker block(action);
        action->setChecked(!action->isChecked());
        return;
    }
    const bool on = action->isChecked();
    device.PAcSt->setVisible(on);
    Tst.stop();
    if (!on)
        device.CBfire->setChecked(false);
    device.sgsp->setVisible(on && device.CBstinf->isChecked());
    {
        Quiet quiet(device.TCSP);
        while (device.TCSP->count() > 1)
            device.TCSP->removeTab(device.TCSP->count() - 1);
        if (!on) {
            destroyStateFields();
            while (device.TCSP->count() > 0)
                device.TCSP->removeTab(0);
            device.TCSP->addTab(kNoStateTab);
            return;
        }
    }
    actions["AReadChang"]->setChecked(false);
    actions["AreadFileArh"]->setChecked(false);
    PCW->setCurrentWidget(device.TSW);
    readStateNow();
}

void TFfots::readStateNow() {
    if (!ensureIdentified())
        return;
    const QStringList tabs = stateTabCaptions(program_, program_.CurType);
    if (tabs.isEmpty()) {
        dialogs_.message(this, QStringLiteral("TFfots.AreadstateExecute.GetTab: Неправильный тип прибора"));
        return;
    }
    {
        Quiet quiet(device.TCSP);
        while (device.TCSP->count() > 1)
            device.TCSP->removeTab(device.TCSP->count() - 1);
        if (device.TCSP->count() == 0)
            device.TCSP->addTab(tabs[0]);
        device.TCSP->setTabText(0, tabs[0]);
        for (int i = 1; i < tabs.size(); ++i)
            device.TCSP->addTab(tabs[i]);
        if (device.TCSP->currentIndex() < 0)
            device.TCSP->setCurrentIndex(0);
        device.TCSP->show();
    }
    const ReadResult result = readState(program_, *engine_, *status_);
    if (result.kind == ReadResult::Unserved)
        dialogs_.message(this, result.message);
    if (!result.ok())
        return;
    if (actions["Areadstate"]->isChecked())
        StateDisplay();
    const QStringList dump = stateDumpFile(
        program_, result.reply, tabSystem(program_, program_.CurType, device.TCSP->currentIndex()));
    if (memoShown_)
        appendToMemo(dump.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    writeDump(stateDumpPath(program_), dump);
    if (device.CBfire->isChecked())
        Tst.start(device.SEfire->value() * 1000);
}

QString TFfots::stateFilePath() const {
    return QDir(program_.home).filePath(device.EFst->text());
}

void TFfots::destroyStateFields() {
    for (const StateField& f : stateFields_) {
        delete f.label;
        delete f.edit;
    }
    stateFields_.clear();
}

void TFfots::StateDisplay() {
    if (!program_.UiReady || device.TCSP->currentIndex() < 0 || program_.CurNo < 0 || !program_.StateRead)
        return;
    const Family* family = program_.families.of(program_.CurType);
    if (!family) {
        dialogs_.message(this, QStringLiteral("TFfots.TCSPChange: неправильный тип прибора: ") +
                                   QString::number(program_.CurType));
        return;
    }
    const int system = tabSystem(program_, program_.CurType, device.TCSP->currentIndex());
    const FamilyTables& t = family->tables(program_.CurType);
    const QStringList values = family->SLfromState(program_, system);
    device.POi->hide();
    const int n = int(t.StateNames.size());
    if (int(stateFields_.size()) != n) {
        destroyStateFields();
        for (int i = 0; i < n; ++i) {
            auto* label = new QLabel(device.POi);
            QPalette p = label->palette();
            p.setColor(QPalette::WindowText, Qt::blue);
            label->setPalette(p);
            auto* edit = new QLineEdit(device.POi);
            edit->setReadOnly(true);
            edit->setFrame(false);
            edit->setFixedHeight(edit->sizeHint().height());
            edit->installEventFilter(this);
            stateFields_.push_back({label, edit});
        }
    }
    const bool counter = program_.CurType == 128;
    const int modification = counter ? values.value(0).toInt() : 4;
    const int top0 = device.PAcSt->isHidden() ? 0 : device.PAcSt->sizeHint().height();
    for (int i = 0; i < n; ++i) {
        QLabel* label = stateFields_[std::size_t(i)].label;
        QLineEdit* edit = stateFields_[std::size_t(i)].edit;
        bool shown = std::size_t(i) < t.StateShown.size() && t.StateShown[std::size_t(i)] >= 1;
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
        edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(edit->text()) + 15);
        const int left = t.StateLeft.at(std::size_t(i));
        const int top = t.StateTop.at(std::size_t(i)) + top0;
        edit->move(left, top);
        label->move(std::max(0, left - 5 - label->width()),
                    top + (edit->sizeHint().height() - label->height()) / 2);
        const int tag = std::size_t(i) < t.StateTags.size() ? t.StateTags[std::size_t(i)] : 0;
        edit->setToolTip(tag ? QStringLiteral("Дв.щ.-расшифровать") : QString());
        edit->setProperty("tag", tag);
    }
    device.POi->show();

    const StateRows rows = stateRows(program_, system);
    if (device.CBstinf->isChecked()) {
        // A long log read for the first time takes a moment: the wait cursor says so.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
        const StateLog::Result logged = stateLog_.add(stateFilePath(), rows.heads, rows.values);
        const TextGrid& log = stateLog_.grid();
        if (logged.change == StateLog::Change::Replaced && !logged.error.isEmpty() && log.rowCount() == 0) {
            fillStateGrid(rows.heads, rows.values);
        } else if (logged.change == StateLog::Change::Appended && gridShowsLog_ &&
                   device.sgsp->rowCount() == log.rowCount() - 1 &&
                   device.sgsp->columnCount() == log.columnCount()) {
            const int r = device.sgsp->rowCount();
            device.sgsp->insertRow(r);
            for (int c = 0; c < log.columnCount(); ++c)
                device.sgsp->setCell(r, c, log.cell(r, c));
        } else {
            device.sgsp->setTextGrid(log);
            gridShowsLog_ = true;
        }
        device.sgsp->scrollToBottom();
    } else {
        fillStateGrid(rows.heads, rows.values);
    }
    // Each column as wide as the widest of its header rows and the latest values.
    const QFontMetrics plain(device.sgsp->font());
    QFont bold = device.sgsp->font();
    bold.setBold(true);
    const QFontMetrics heavy(bold);
    for (int c = 0; c < rows.values.size(); ++c) {
        const int w = std::max({heavy.horizontalAdvance(rows.heads[0].value(c)),
                                heavy.horizontalAdvance(rows.heads[1].value(c)),
                                plain.horizontalAdvance(rows.values[c])});
        // A log keeps its columns at least as wide as they were, so older rows stay readable.
        const int old = gridShowsLog_ ? device.sgsp->columnWidth(c) : 0;
        device.sgsp->setColumnWidth(c, std::max(old, w + 5 + 8));
    }
    device.sgsp->show();
}

void TFfots::fillStateGrid(const QStringList heads[2], const QStringList& values) {
    TextGrid grid(3, int(values.size()));
    grid.setFixedRows(2);
    for (int c = 0; c < values.size(); ++c) {
        grid.setCell(0, c, heads[0].value(c));
        grid.setCell(1, c, heads[1].value(c));
        grid.setCell(2, c, values[c]);
    }
    device.sgsp->setTextGrid(grid);
    gridShowsLog_ = false;
}

void TFfots::TstTimer() {
    if (!program_.UiReady)
        return;
    for (const StateField& f : stateFields_)
        f.edit->clear();
    if (!actions["Areadstate"]->isChecked())
        Tst.stop();
    Tst.setInterval(device.SEfire->value() * 1000);
    if (!Tst.isActive() || engine_->busy())
        return;
    Tst.stop();
    readStateNow();
}

void TFfots::CBstinfClick() {
    if (!program_.UiReady)
        return;
    const bool ticked = device.CBstinf->isChecked();
    device.sgsp->setVisible(ticked);
    if (ticked)
        StateDisplay();
}

void TFfots::BitBtn3Click() {
    if (!program_.UiReady)
        return;
    const QString name = device.EFst->text();
    if (!dialogs_.confirm(this,
                          QStringLiteral("\r\r   А ВЫ УВЕРЕНЫ В ТОМ, ЧТО НЕОБХОДИМО\r\r   УНИЧТОЖИТЬ ФАЙЛ ") +
                              name + QStringLiteral(" ???")))
        return;
    QFile::remove(stateFilePath());
    stateLog_.forget();
    dialogs_.message(this, QStringLiteral("нет больше файла: ") + name);
}

void TFfots::writeDump(const QString& path, const QStringList& lines) {
    const QString error = writeTextLines(path, lines);
    if (!error.isEmpty())
        dialogs_.message(this, error);
}

// --- Configuration -------------------------------------------------------------------------

void TFfots::AreadParamExecute() {
    if (engine_->busy() || !ensureIdentified())
        return;
    if (PCW->currentWidget() != TSwr && PCW->currentWidget() != calibration.TSk) {
        PCW->setTabEnabled(PCW->indexOf(TSwr), true);
        PCW->setCurrentWidget(TSwr);
    }
    const ReadResult result = readConfig(program_, *engine_, *status_);
    if (result.kind == ReadResult::Unserved)
        dialogs_.message(this, result.message);
    if (!result.ok())
        return;
    PCW->setTabEnabled(PCW->indexOf(TSwr), true);
    const QStringList dump = configDumpFile(program_, result.reply);
    writeDump(configDumpPath(program_), dump);
    if (memoShown_)
        appendToMemo(dump.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    if (PCW->currentWidget() == TSwr) {
        // The builder first: it gives system 2 the common values, which the grid then shows.
        configPage->TSwrShow();
        showConfigGrid();
    } else {
        calibrationArea->showPanel();
    }
    // After the page's own messages.
    status_->ShowOk(program_, StatusLabel::Device, QStringLiteral("Конфигурация успешно прочитана"));
}

void TFfots::showConfigGrid() {
    if (!program_.ConfigRead || !program_.UiReady || program_.CurNo < 0)
        return;
    const TextGrid grid = configGrid(program_);
    device.sgsp->setTextGrid(grid);
    gridShowsLog_ = false;
    QFont bold = device.sgsp->font();
    bold.setBold(true);
    const QFontMetrics heavy(bold), plain(device.sgsp->font());
    for (int c = 0; c < grid.columnCount(); ++c) {
        const int w =
            std::max({heavy.horizontalAdvance(grid.cell(0, c)), heavy.horizontalAdvance(grid.cell(1, c)),
                      plain.horizontalAdvance(grid.cell(2, c))});
        device.sgsp->setColumnWidth(c, w + 5 + 8);
    }
    device.sgsp->show();
}

// The grid serves the device page and, while it is shown, the configuration page.
void TFfots::moveGrid(QWidget* host) {
    if (host == device.lower) {
        if (device.sgsp->parent() != device.splitter)
            device.splitter->insertWidget(1, device.sgsp);
    } else if (device.sgsp->parentWidget() != host) {
        host->layout()->addWidget(device.sgsp);
    }
}

void TFfots::PCWChange(int index) {
    QWidget* page = PCW->widget(index);
    if (page == device.TSW || page == TSp) {
        moveGrid(device.lower);
        TSWShow();
    } else if (page == TSwr) {
        moveGrid(configGridHost);
        configPage->TSwrShow();
        showConfigGrid();
    } else if (page == calibration.TSk) {
        calibrationArea->showPanel();
    }
}

// --- Link pages ----------------------------------------------------------------------------

void TFfots::CheckComPort() {
    LinkPages& l = device.link;
    CheckPort(program_, port_, l.cbC->currentText(), l.cbBaudRate->currentText().toInt(), *status_);
}

void TFfots::cbBaudRateChange() {
    if (!program_.UiReady)
        return;
    LinkPages& l = device.link;
    ApplyPortSettings(port_, {l.cbBaudRate->currentIndex(), l.CBeo->currentIndex(), l.cbz->currentIndex(),
                              l.cbs->currentIndex(), l.sed->value()});
    CheckComPort();
}

void TFfots::BuPortDefClick() {
    LinkPages& l = device.link;
    {
        NotReady off(program_);
        l.sed->setValue(2000);
        l.cbs->setCurrentIndex(l.cbs->findText(QStringLiteral("2")));
        l.cbz->setCurrentIndex(l.cbz->findText(QStringLiteral("8")));
        l.CBeo->setCurrentIndex(l.CBeo->findText(QStringLiteral("НЕТ")));
    }
    l.cbBaudRate->setCurrentIndex(l.cbBaudRate->findText(QStringLiteral("9600")));
}

void TFfots::CBPortSetClick() {
    if (!program_.UiReady)
        return;
    LinkPages& l = device.link;
    const bool shown = l.CBPortSet->isChecked();
    for (QWidget* w :
         std::initializer_list<QWidget*>{l.cbBaudRate, l.CBeo, l.cbz, l.cbs, l.sed, l.BuPortDef, l.SBSPC})
        w->setVisible(shown);
    l.cbC->setEnabled(!shown);
}

void TFfots::SBSPCClick(bool down) {
    const QString red = QStringLiteral("QSplitter::handle { background: red; }");
    for (QSplitter* s : findChildren<QSplitter*>())
        s->setStyleSheet(down ? red : QString());
}

void TFfots::PCconChange(int index) {
    engine_->linkPage = LinkPage(index);
    activateLinkPage();
}

void TFfots::activateLinkPage() {
    switch (engine_->linkPage) {
    case LinkPage::Com:
        TScomShow();
        break;
    case LinkPage::Net:
        TSnetShow();
        break;
    case LinkPage::Gprs:
        TSgprsShow();
        break;
    case LinkPage::Modem:
        break; // the modem dialogue is not part of this version
    }
}

void TFfots::TScomShow() {
    CheckComPort();
}

void TFfots::TSnetShow() {
    if (!program_.UiReady)
        return;
    memoShown_ = false;
    device.link.Ma->hide();
    engine_->logVisible = false;
    EtypeDblClick();
    status_->ShowOk(program_, StatusLabel::Device, QStringLiteral("Связь по сети"));
    status_->ShowOk(program_, StatusLabel::Net, QStringLiteral("не определено"));
}

void TFfots::TSgprsShow() {
    status_->ShowFail(program_, StatusLabel::Device, QStringLiteral("НЕ РЕАЛИЗОВАНО В ЭТОЙ ВЕРСИИ"));
}

void TFfots::CBgtClick() {
    if (!program_.UiReady)
        return;
    memoShown_ = device.link.CBgt->isChecked();
    device.link.Ma->setVisible(memoShown_);
    engine_->logVisible = memoShown_;
}

void TFfots::appendToMemo(const QString& text) {
    QPlainTextEdit* ma = device.link.Ma;
    QString s = text;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QTextCursor cursor(ma->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(s);
    ma->verticalScrollBar()->setValue(ma->verticalScrollBar()->maximum());
}

void TFfots::MaDblClick() {
    QPlainTextEdit* ma = device.link.Ma;
    QStringList lines = ma->toPlainText().split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const QString error =
        writeTextLines(QDir(program_.home).filePath(QStringLiteral("ГИПЕРТЕРМИНАЛ.txt")), lines);
    if (!error.isEmpty())
        dialogs_.message(this, error);
    ma->setPlainText(QStringLiteral("Гипертерминал\n"));
}

void TFfots::AimitExecute() {
    engine_->imitation = actions["Aimit"]->isChecked();
    imitation_.reseed();
}

// The focus highlight of a value field: its label takes the hint colour while it has the focus.
QLabel* TFfots::labelOf(const QWidget* field) const {
    for (const StateField& f : stateFields_)
        if (f.edit == field)
            return f.label;
    return nullptr;
}

void TFfots::AEnterExecute(QWidget* field) {
    if (QLabel* label = labelOf(field)) {
        label->setAutoFillBackground(true);
        QPalette p = label->palette();
        p.setColor(QPalette::Window, QToolTip::palette().color(QPalette::ToolTipBase));
        label->setPalette(p);
    }
}

void TFfots::AExitExecute(QWidget* field) {
    if (QLabel* label = labelOf(field)) {
        QPalette p = label->palette();
        p.setColor(QPalette::Window, palette().color(QPalette::Button));
        label->setPalette(p);
    }
}

// --- Helpers for every page ----------------------------------------------------------------

void TFfots::SetControlsState(const QStringList& names, int mode, bool value) {
    auto wanted = [&](const QString& name) { return names.contains(name, Qt::CaseInsensitive); };
    for (QWidget* w : findChildren<QWidget*>()) {
        if (!wanted(w->objectName()))
            continue;
        const int page = PCW->indexOf(w);
        if (page >= 0) {
            if (mode == 1)
                PCW->setTabEnabled(page, value);
            else
                PCW->setTabVisible(page, value);
        } else if (mode == 1) {
            w->setEnabled(value);
        } else {
            w->setVisible(value);
        }
    }
    for (QAction* a : actions.byName)
        if (wanted(a->objectName()))
            mode == 1 ? a->setEnabled(value) : a->setVisible(value);
}

void TFfots::ClearControls(const QList<QWidget*>& controls) {
    for (QWidget* w : controls) {
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->clear();
        else if (auto* l = qobject_cast<QLabel*>(w))
            l->clear();
        else if (auto* c = qobject_cast<QComboBox*>(w))
            c->setCurrentIndex(-1);
        else if (auto* s = qobject_cast<QSpinBox*>(w))
            s->setValue(0);
    }
}

bool TFfots::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonDblClick &&
        (watched == device.ENo || watched == device.Etype || watched == calibration.Enok)) {
        guarded([this] { EtypeDblClick(); });
        return true;
    }
    if (watched == device.link.Ma->viewport() && type == QEvent::MouseButtonDblClick) {
        guarded([this] { MaDblClick(); });
        return true;
    }
    if (watched == device.GBNT) {
        QAction* identify = actions["AreadNoTu"];
        const bool usable = identify->isEnabled() && identify->isVisible();
        if (type == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            if (usable)
                identify->trigger();
            return true;
        }
        if (type == QEvent::DragEnter || type == QEvent::DragMove) {
            auto* drag = static_cast<QDropEvent*>(event);
            if (usable && drag->mimeData()->hasFormat(QString::fromLatin1(PortList::kMimeType)))
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        if (type == QEvent::Drop) {
            static_cast<QDropEvent*>(event)->acceptProposedAction();
            if (usable)
                identify->trigger();
            return true;
        }
    }
    if (type == QEvent::MouseButtonDblClick && labelOf(qobject_cast<QWidget*>(watched))) {
        const int tag = watched->property("tag").toInt();
        if (tag != 0)
            emit errorFieldDoubleClicked(tag,
                                         tabSystem(program_, program_.CurType, device.TCSP->currentIndex()));
        return true;
    }
    if (type == QEvent::FocusIn)
        AEnterExecute(qobject_cast<QWidget*>(watched));
    else if (type == QEvent::FocusOut)
        AExitExecute(qobject_cast<QWidget*>(watched));
    return QMainWindow::eventFilter(watched, event);
}

} // namespace fots
