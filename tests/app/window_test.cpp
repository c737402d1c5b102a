// The main window driven as a user would, against a simulated calculator on a pty.

#include "windowfixture.h"

#include "app/devicereading.h"
#include "app/settings.h"
#include "app/textfile.h"
#include "app/widgets/tsgsl.h"
#include "devices/registry.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace fots {
namespace {

using test::WindowTest;

sim::DeviceOptions device229() {
    sim::DeviceOptions o;
    o.type = 229;
    o.number = 2208;
    o.deviceError = 4;
    o.systemError = {1, 2};
    return o;
}

QStringList gridRow(const TSGSL& grid, int row) {
    QStringList cells;
    for (int c = 0; c < grid.columnCount(); ++c)
        cells << grid.cell(row, c);
    return cells;
}

// The texts of the visible value fields of the state panel, in the order of their creation.
QStringList panelValues(const TFfots& w) {
    QStringList values;
    for (const QLineEdit* e : w.device.POi->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
        if (e->isVisibleTo(w.device.POi))
            values << e->text();
    return values;
}

TEST_F(WindowTest, PagesActionsAndToolBarAsTheUserSeesThem) {
    openWindow();
    QTabWidget* pcw = find<QTabWidget>("PCW");
    ASSERT_TRUE(pcw);
    QStringList captions;
    for (int i = 0; i < pcw->count(); ++i)
        captions << pcw->tabText(i);
    EXPECT_EQ(captions, (QStringList{"УСТРОЙСТВО", "АРХИВЫ", "КОНФИГУРАЦИЯ", "КАЛИБРОВКА", "настройка печати",
                                     "ОТЛАДКА"}));
    QTabWidget* links = find<QTabWidget>("PCcon");
    ASSERT_TRUE(links);
    EXPECT_EQ(links->tabText(0), "COM-порт");
    EXPECT_EQ(links->tabText(3), "GPRS");

    struct Expect {
        const char* name;
        const char* category;
        const char* caption;
        bool checkable;
        bool enabled;
    };
    for (const Expect& e : {Expect{"AreadNoTu", "чтение", "номер/тип", false, true},
                            Expect{"Areadstate", "чтение", "состояние", true, true},
                            Expect{"Aimit", "управление", "имитация", true, true},
                            Expect{"AreadArh", "чтение", "архив", false, false},
                            Expect{"ASetPar", "запись", "запись конфигурации", false, false}}) {
        SCOPED_TRACE(e.name);
        QAction* a = action(e.name);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->text(), QString::fromUtf8(e.caption));
        EXPECT_EQ(a->property("category").toString(), QString::fromUtf8(e.category));
        EXPECT_EQ(a->isCheckable(), e.checkable);
        EXPECT_EQ(a->isEnabled(), e.enabled);
    }
    EXPECT_EQ(action("Ahelp")->shortcut(), QKeySequence(Qt::Key_F1));
    QToolBar* bar = find<QToolBar>("ActionToolBar1");
    ASSERT_TRUE(bar);
    const QList<QAction*> items = bar->actions();
    EXPECT_EQ(items.value(0), action("AreadNoTu"));
    EXPECT_EQ(items.value(1), action("Areadstate"));
    QMenu* pmr = window->actions.PMr;
    ASSERT_TRUE(pmr);
    QStringList menu;
    for (QAction* a : pmr->actions())
        menu << a->text();
    EXPECT_EQ(menu, (QStringList{"номер/тип", "состояние", "Конфигурация", "архив", "чтение архива", "ЖУИ",
                                 "печать архива"}));
}

TEST_F(WindowTest, EveryControlCarriesItsNameHintAndDefault) {
    openWindow();
    for (const char* name :
         {"Pind",    "Lblink", "LuState", "Gsec",          "LDT",       "PCW",        "TSW",     "TSa",
          "TSwr",    "TSk",    "TSp",     "TSdeb",         "PCcon",     "TScom",      "TSmod",   "TSnet",
          "TSgprs",  "cbC",    "LPState", "CBPortSet",     "BuPortDef", "cbBaudRate", "CBeo",    "cbz",
          "cbs",     "sed",    "SBSPC",   "LMstate",       "MEip",      "SEp",        "LNstate", "Ma",
          "CBgt",    "GBNT",   "ENo",     "Etype",         "SEno",      "CBTu",       "rbu",     "rbs",
          "Enok",    "TCSP",   "POi",     "PAcSt",         "CBfire",    "SEfire",     "CBstinf", "EFst",
          "BitBtn3", "sgsp",   "LDstate", "ActionToolBar1"})
        EXPECT_TRUE(window->findChild<QWidget*>(name)) << name;
    EXPECT_EQ(window->Tst.objectName(), "Tst");
    EXPECT_EQ(window->Pind->Tdt.objectName(), "Tdt");
    EXPECT_EQ(window->Pind->Tdt.interval(), 1000);
    struct Hint {
        const char* name;
        const char* hint;
    };
    for (const Hint& h :
         {Hint{"ENo", "Серийный номер дв.щ-очистить"}, Hint{"SEno", "№ для связи по сети"},
          Hint{"cbBaudRate", "СКОРОСТЬ ОБМЕНА"}, Hint{"sed", "таймаут приема,мс"},
          Hint{"SEfire", "период опроса, сек"}, Hint{"LDT", "дата и время двойной щелчок для установки"},
          Hint{"GBNT", "для связи с устройством щелкнуть здесь один раз"}, Hint{"Gsec", "секунды"},
          Hint{"BitBtn3", "уничтожить файл"}, Hint{"MEip", "ввод - проверка сети"}})
        EXPECT_EQ(window->findChild<QWidget*>(h.name)->toolTip(), QString::fromUtf8(h.hint)) << h.name;
    const DevicePage& d = window->device;
    EXPECT_EQ(d.SEno->minimum(), 1);
    EXPECT_EQ(d.SEno->maximum(), 65535);
    EXPECT_EQ(d.SEfire->value(), 1);
    EXPECT_EQ(d.SEfire->maximum(), 60);
    EXPECT_EQ(d.link.SEp->value(), 5001);
    EXPECT_EQ(d.link.SEp->maximum(), 9999);
    EXPECT_EQ(d.EFst->text(), "СОСТОЯНИЕ.TXT");
    EXPECT_TRUE(d.rbu->isChecked());
    EXPECT_EQ(d.link.MEip->text(), "MEip");
    EXPECT_EQ(d.GBNT->title(), "         УСТРОЙСТВО");
    EXPECT_EQ(d.link.cbBaudRate->count(), 16);
    EXPECT_EQ(d.link.cbBaudRate->currentText(), "9600");
    EXPECT_EQ(d.CBTu->count(), manualTypeList().size());
    EXPECT_EQ(window->windowTitle(), "ВЫЧИСЛИТЕЛЬ ТЕПЛОВОЙ ЭНЕРГИИ версия " FOTS_VERSION);
}

TEST_F(WindowTest, IdentificationShowsTheDeviceWithItsNameAndNumber) {
    startDevice(device229());
    openWindow();
    window->AreadNoTuExecute();
    EXPECT_EQ(program.CurType, 229);
    EXPECT_EQ(program.CurNo, 2208);
    EXPECT_EQ(window->device.ENo->text(), "2208");
    EXPECT_EQ(window->device.Etype->text(), TuName(229));
    EXPECT_EQ(window->calibration.Enok->text(), "2208");
    EXPECT_EQ(statusText(), TuName(229) + " № 2208: НА СВЯЗИ!");
    EXPECT_EQ(requests(0), 1);
    EXPECT_EQ(seen.value(0), test::hexBytes("06 00 00 00 00 FA")); // the broadcast first

    window->AreadNoTuExecute(); // a known device is asked at its own address
    EXPECT_EQ(seen.value(1), TabToStr(BuildFrame(program, 0)));
}

TEST_F(WindowTest, AClickOnTheDeviceBoxIdentifiesOnce) {
    startDevice(device229());
    openWindow();
    QGroupBox* box = window->device.GBNT;
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 4, 6));
    EXPECT_EQ(requests(0), 1);
    EXPECT_EQ(program.CurNo, 2208);

    // A port list dropped on the box identifies as well; while identification is not offered
    // the drop is refused.
    QMimeData port;
    port.setData(PortList::kMimeType, window->device.link.cbC->currentText().toUtf8());
    auto drop = [&] {
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &port, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
        QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &port, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &dropped);
        return enter.isAccepted();
    };
    EXPECT_TRUE(drop());
    EXPECT_EQ(requests(0), 2);
    action("AreadNoTu")->setEnabled(false);
    EXPECT_FALSE(drop());
    EXPECT_EQ(requests(0), 2);
}

TEST_F(WindowTest, NoPortMeansNoLinkAndNothingSent) {
    startDevice(device229());
    openWindow();
    window->device.link.cbC->setCurrentIndex(-1);
    window->CheckComPort(); // an empty name cannot be opened
    EXPECT_FALSE(window->PortReady());
    window->AreadNoTuExecute();
    EXPECT_EQ(statusText(), "НЕТ СВЯЗИ");
    EXPECT_TRUE(seen.isEmpty());
}

TEST_F(WindowTest, ManualAddressInSystemMode) {
    startDevice(device229());
    openWindow();
    DevicePage& d = window->device;
    d.rbs->click();
    EXPECT_TRUE(d.SEno->isVisibleTo(window.get()));
    EXPECT_FALSE(d.ENo->isVisibleTo(window.get()));
    // No type chosen and no device known: the number alone is no address.
    d.SEno->setValue(7);
    EXPECT_EQ(program.CurNo, -1);
    EXPECT_EQ(statusText(), "номер должен быть от 1 до 65535");

    d.CBTu->setCurrentIndex(d.CBTu->findText(TuName(229)));
    emit d.CBTu->activated(d.CBTu->currentIndex());
    EXPECT_EQ(program.CurNo, 7);
    EXPECT_EQ(program.CurType, 229);
    EXPECT_EQ(program.ImitType, 229);
    EXPECT_EQ(statusText(), TuName(229) + " № 7: номер правильный");
    EXPECT_EQ(d.Etype->text(), TuName(229));

    // The calculator 2208 is addressed as 2208 once typed in; the state is read without a broadcast.
    d.SEno->setValue(2208);
    action("Areadstate")->trigger();
    EXPECT_EQ(requests(0), 0);
    EXPECT_EQ(requests(1), 1);
    EXPECT_EQ(statusText(), TuName(229) + " № 2208: Cостояние прочитано успешно");
}

TEST_F(WindowTest, StateOnBothTabsOfATwoSystemType) {
    startDevice(device229());
    openWindow();
    action("Areadstate")->trigger();
    ASSERT_TRUE(action("Areadstate")->isChecked());
    QTabBar* tabs = window->device.TCSP;
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "состояние 1-й системы");
    EXPECT_EQ(tabs->tabText(1), "состояние 2-й системы");
    EXPECT_TRUE(window->device.PAcSt->isVisibleTo(window.get()));
    const Family* family = program.families.of(229);
    for (int tab : {0, 1}) {
        SCOPED_TRACE(tab);
        tabs->setCurrentIndex(tab);
        const QStringList values = family->SLfromState(program, tab);
        EXPECT_EQ(panelValues(*window), values);
        EXPECT_EQ(gridRow(*window->device.sgsp, 2), stateRows(program, tab).values);
        EXPECT_EQ(values.value(12), QString::number(tab + 1)); // system error of that system
        EXPECT_EQ(values.value(13), "4");                      // device error on both
    }
    // The byte dump of the last reply beside the program.
    const TextReadResult dump = readTextLines(stateDumpPath(program));
    ASSERT_TRUE(dump.ok);
    EXPECT_EQ(dump.lines.last(), "0");
    EXPECT_TRUE(dump.lines.contains("004=1 hex=01"));

    action("Areadstate")->trigger(); // off: the panel is emptied, one tab remains
    EXPECT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0), "настроить связь и щелкнуть по устройству");
    EXPECT_TRUE(panelValues(*window).isEmpty());
}

TEST_F(WindowTest, PollingAppendsOneLinePerReadingToTheStateFile) {
    startDevice(device229());
    openWindow();
    DevicePage& d = window->device;
    action("Areadstate")->trigger();
    d.CBstinf->click(); // ticked: the reading shown is written at once
    const QString path = homePath("СОСТОЯНИЕ.TXT");
    ASSERT_TRUE(QFileInfo::exists(path));
    TextReadResult file = readTextLines(path);
    ASSERT_EQ(file.lines.size(), 3);
    const StateRows rows = stateRows(program, 0);
    EXPECT_EQ(file.lines[0], rows.heads[0].join('\t') + '\t');
    EXPECT_EQ(file.lines[2], rows.values.join('\t') + '\t');

    d.SEfire->setValue(1);
    d.CBfire->click();
    ASSERT_TRUE(window->Tst.isActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return d.sgsp->rowCount() >= 5; }, 6000));
    d.CBfire->click(); // unticked: no further readings
    EXPECT_FALSE(window->Tst.isActive());
    file = readTextLines(path);
    EXPECT_EQ(file.lines.size(), d.sgsp->rowCount());
    for (int r = 0; r < file.lines.size(); ++r) {
        EXPECT_EQ(file.lines[r], gridRow(*d.sgsp, r).join('\t') + '\t');
        EXPECT_EQ(file.lines[r].count('\t'), rows.values.size());
    }
    QByteArray raw;
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        raw = f.readAll();
    }
    EXPECT_EQ(raw.count("\r\n"), file.lines.size());

    // "уничтожить файл" asks first and deletes only on "ДА".
    dialogs.answers = {false, true};
    d.BitBtn3->click();
    EXPECT_TRUE(QFileInfo::exists(path));
    d.BitBtn3->click();
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(dialogs.questions.value(1).endsWith("УНИЧТОЖИТЬ ФАЙЛ СОСТОЯНИЕ.TXT ???"));
    EXPECT_EQ(dialogs.messages.value(0), "нет больше файла: СОСТОЯНИЕ.TXT");
}

TEST_F(WindowTest, RefusedRepliesAreAskedAgainUpToTwentyTimes) {
    startDevice(device229());
    int corrupted = 0;
    int toCorrupt = 0;
    fault = [&](const QByteArray& request, const QByteArray& reply) {
        if (static_cast<unsigned char>(request[4]) != 1 || corrupted >= toCorrupt)
            return reply;
        ++corrupted;
        QByteArray bad = reply;
        bad[10] = char(bad[10] ^ 0x5A); // the checksum no longer fits
        return bad;
    };
    openWindow();
    window->AreadNoTuExecute();

    toCorrupt = 3;
    action("Areadstate")->trigger();
    EXPECT_EQ(requests(1), 4);
    EXPECT_TRUE(statusText().endsWith("Cостояние прочитано успешно"));
    action("Areadstate")->trigger();

    seen.clear();
    corrupted = 0;
    toCorrupt = 1000;
    action("Areadstate")->trigger();
    EXPECT_EQ(requests(1), kReadAttempts);
    EXPECT_EQ(statusText(), "Ошибка связи Повторите...");
}

TEST_F(WindowTest, ConfigurationReadingFillsItsGridAndDump) {
    startDevice(device229());
    openWindow();
    action("AreadParam")->trigger();
    EXPECT_TRUE(program.ConfigRead);
    EXPECT_EQ(window->PCW->currentWidget(), window->TSwr);
    EXPECT_TRUE(window->PCW->isTabEnabled(window->PCW->indexOf(window->TSwr)));
    EXPECT_EQ(statusText(), TuName(229) + " № 2208: Конфигурация успешно прочитана");
    const TSGSL& grid = *window->device.sgsp;
    EXPECT_TRUE(grid.isVisibleTo(window.get()));
    ASSERT_EQ(grid.rowCount(), 4);
    const Family* family = program.families.of(229);
    const FamilyTables& t = family->tables(229);
    ASSERT_EQ(grid.columnCount(), t.ParamCount);
    EXPECT_EQ(grid.cell(0, 0), t.ParamHeads[0][0]);
    EXPECT_EQ(grid.cell(1, 3), t.ParamHeads[1][3]);
    EXPECT_EQ(gridRow(grid, 2), family->ParamGridRow(program, 0).mid(0, t.ParamCount));
    EXPECT_EQ(gridRow(grid, 3), family->ParamGridRow(program, 1).mid(0, t.ParamCount));
    const TextReadResult dump = readTextLines(configDumpPath(program));
    ASSERT_TRUE(dump.ok);
    EXPECT_EQ(dump.lines.mid(0, 15), family->SLfromParam(program, 0));
    EXPECT_EQ(dump.lines.last(), "0");

    // Back on the device page the grid is there again.
    window->PCW->setCurrentWidget(window->device.TSW);
    EXPECT_EQ(window->device.sgsp->parentWidget(), static_cast<QWidget*>(window->device.splitter));
}

class ImitationWindowTest : public WindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(ImitationWindowTest, EveryTypeWorksWithoutADevice) {
    const int type = GetParam();
    openWindow(); // no port at all
    action("Aimit")->trigger();
    DevicePage& d = window->device;
    d.rbs->click();
    d.CBTu->setCurrentIndex(d.CBTu->findText(TuName(type)));
    emit d.CBTu->activated(d.CBTu->currentIndex());
    d.rbu->click();
    window->AreadNoTuExecute();
    EXPECT_EQ(program.CurNo, 20560);
    EXPECT_EQ(program.CurType, type);
    EXPECT_EQ(statusText(), TuName(type) + " № 20560: НА СВЯЗИ!");

    action("Areadstate")->trigger();
    EXPECT_EQ(statusText(), TuName(type) + " № 20560: Cостояние прочитано успешно");
    EXPECT_FALSE(panelValues(*window).isEmpty());
    action("AreadParam")->trigger();
    EXPECT_EQ(statusText(), TuName(type) + " № 20560: Конфигурация успешно прочитана");
    EXPECT_TRUE(program.ConfigRead);
}

INSTANTIATE_TEST_SUITE_P(Types, ImitationWindowTest,
                         ::testing::Values(128, 225, 227, 228, 229, 230, 234, 235));

TEST_F(WindowTest, SettingsAreWrittenAtTheEndAndReadAtTheNextStart) {
    openWindow();
    LinkPages& l = window->device.link;
    l.SEp->setValue(5002);
    l.MEip->setText("127.0.0.1");
    l.CBgt->click();
    window->device.rbs->click();
    window->close();
    window.reset();

    const TextReadResult file = readTextLines(settingsFilePath(program));
    ASSERT_TRUE(file.ok);
    EXPECT_TRUE(file.lines.contains("SEp=5002"));
    EXPECT_TRUE(file.lines.contains("CBgt=0"));
    EXPECT_TRUE(file.lines.contains("MEip=127.0.0.1"));
    EXPECT_TRUE(file.lines.contains("rbs=0"));
    EXPECT_TRUE(file.lines.contains("rbu=1"));
    QStringList sorted = file.lines;
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return a.section('=', 0, 0).compare(b.section('=', 0, 0), Qt::CaseInsensitive) < 0;
    });
    EXPECT_EQ(file.lines, sorted);

    program.UiReady = true;
    openWindow();
    EXPECT_EQ(window->device.link.SEp->value(), 5002);
    EXPECT_EQ(window->engine().ipPort, 5002);
    EXPECT_EQ(window->engine().ipAddress, "127.0.0.1");
    EXPECT_TRUE(window->device.link.CBgt->isChecked());
    EXPECT_FALSE(window->device.link.Ma->isHidden());
    EXPECT_TRUE(window->device.rbs->isChecked());
    EXPECT_TRUE(window->device.SEno->isVisibleTo(window.get()));
    EXPECT_EQ(program.CurNo, -1);
}

TEST_F(WindowTest, HandlersDoNothingWhileTheProgramFillsControls) {
    startDevice(device229());
    openWindow();
    program.UiReady = false;
    window->AreadNoTuExecute();
    window->device.rbs->click();
    window->device.SEno->setValue(77);
    window->device.CBstinf->click();
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_EQ(program.CurNo, -1);
    EXPECT_NE(window->device.ENo->text(), "77");
    EXPECT_FALSE(QFileInfo::exists(homePath("СОСТОЯНИЕ.TXT")));
    program.UiReady = true;
}

TEST_F(WindowTest, StatusRoutinesLampAndClock) {
    openWindow();
    program.CurType = 225;
    program.CurNo = 10000;
    WindowStatus& s = window->status();
    s.ShowOk(program, StatusLabel::Device, "НА СВЯЗИ!");
    EXPECT_EQ(statusText(), TuName(225) + " № 10000: НА СВЯЗИ!");
    EXPECT_EQ(window->Pind->LuState->palette().color(QPalette::WindowText), QColor(0, 0x80, 0));
    EXPECT_EQ(window->Pind->Lblink->color(), QColor(Qt::green));
    s.ShowFail(program, StatusLabel::Device, "НЕТ СВЯЗИ");
    EXPECT_EQ(statusText(), "НЕТ СВЯЗИ");
    EXPECT_EQ(window->Pind->Lblink->color(), QColor(Qt::red));
    s.ShowBusy(program, StatusLabel::Port, "ждите");
    EXPECT_EQ(window->device.link.LPState->text(), TuName(225) + " № 10000: ждите");
    EXPECT_EQ(window->Pind->Lblink->color(), QColor(Qt::yellow));
    program.CurType = -1;
    s.ShowOk(program, StatusLabel::Device, "готово");
    EXPECT_EQ(statusText(), "готово");

    // ShowStatus: as given, no prefix; the lamp takes a state colour and keeps its flashing.
    program.CurType = 225;
    window->Pind->LblinkClick(); // continuous
    s.ShowStatus("Не совпадает", failureColor());
    EXPECT_EQ(statusText(), "Не совпадает");
    EXPECT_EQ(window->Pind->Lblink->color(), QColor(Qt::red));
    EXPECT_EQ(window->Pind->Lblink->mode(), TLamp::Mode::Flashing);
    s.ShowStatus("серый", Qt::gray);
    EXPECT_EQ(window->Pind->Lblink->color(), QColor(Qt::red));
    window->Pind->LblinkClick();
    s.ShowOk(program, StatusLabel::Device, "готово");

    TLamp* lamp = window->Pind->Lblink;
    EXPECT_EQ(lamp->mode(), TLamp::Mode::FlashOnce);
    window->Pind->LblinkClick();
    EXPECT_EQ(lamp->mode(), TLamp::Mode::Flashing);
    window->Pind->LblinkClick();
    EXPECT_EQ(lamp->mode(), TLamp::Mode::FlashOnce);
}

TEST_F(WindowTest, TheTerminalMemoShowsTheTrafficAndIsSavedOnADoubleClick) {
    startDevice(device229());
    openWindow();
    LinkPages& l = window->device.link;
    l.CBgt->click();
    window->AreadNoTuExecute();
    EXPECT_TRUE(l.Ma->toPlainText().contains("ЗАПРОС=6|0|0|0|0|250|length(r)=6; ОТВЕТ="));
    QTest::mouseDClick(l.Ma->viewport(), Qt::LeftButton);
    const TextReadResult saved = readTextLines(homePath("ГИПЕРТЕРМИНАЛ.txt"));
    ASSERT_TRUE(saved.ok);
    EXPECT_EQ(saved.lines.value(0), "Гипертерминал");
    EXPECT_EQ(saved.lines.value(1).left(7), "ЗАПРОС=");
    EXPECT_EQ(l.Ma->toPlainText(), "Гипертерминал\n");
}

TEST_F(WindowTest, HelpWithoutItsFileSaysSoInTheMemo) {
    openWindow();
    window->AhelpExecute();
    EXPECT_TRUE(window->device.link.Ma->toPlainText().contains("отсутствует или поврежден"));
}

} // namespace
} // namespace fots
