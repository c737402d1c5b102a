// The main window driven as a user would, against a simulated calculator on a pty.

#include "windowfixture.h"

#include "app/session.h"
#include "app/widgets/indicator.h"
#include "devices/widgets/devicepage.h"
#include "links/widgets/portlist.h"

#include "app/devicereading.h"
#include "app/settings.h"
#include "app/widgets/tsgsl.h"
#include "base/textfile.h"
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

// The simulated calculator most tests talk to: type 229, number 2208, device error 4 and system
// errors 1 and 2, which the two-system state test finds again on the panel.
sim::DeviceOptions device229() {
    sim::DeviceOptions o;
    o.type = 229;
    o.number = 2208;
    o.deviceError = 4;
    o.systemError = {1, 2};
    return o;
}

// Texts of one grid row, left to right, for comparison with the lists the family code produces.
QStringList gridRow(const TSGSL& grid, int row) {
    QStringList cells;
    for (int c = 0; c < grid.columnCount(); ++c)
        cells << grid.cell(row, c);
    return cells;
}

// The texts of the visible value fields of the state panel, in the order of their creation.
QStringList panelValues(const QWidget* poi) {
    QStringList values;
    // Only direct children of the panel count, and fields hidden within it are skipped.
    for (const QLineEdit* e : poi->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
        if (e->isVisibleTo(poi))
            values << e->text();
    return values;
}

// Checks the page captions, the link tabs, each listed action's caption, category, checkability
// and enabled state, the toolbar's first two buttons and the reading menu, all against fixed
// texts.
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
    // Only state reading and imitation are toggles here, and writing the configuration starts
    // disabled while the reading actions start enabled.
    for (const Expect& e : {Expect{"AreadNoTu", "чтение", "номер/тип", false, true},
                            Expect{"Areadstate", "чтение", "состояние", true, true},
                            Expect{"Aimit", "управление", "имитация", true, true},
                            Expect{"AreadArh", "чтение", "архив", false, true},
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
    QMenu* pmr = find<QMenu>("PMr");
    QStringList menu;
    for (QAction* a : pmr->actions())
        menu << a->text();
    EXPECT_EQ(menu, (QStringList{"номер/тип", "состояние", "Конфигурация", "архив", "чтение архива", "ЖУИ",
                                 "печать архива"}));
}

// Checks the state of a freshly opened window: object and accessible names, tooltips, timer
// intervals, spin box values and ranges, other defaults, and a title that ends with FOTS_VERSION.
TEST_F(WindowTest, EveryControlCarriesItsNameHintAndDefault) {
    openWindow();
    for (const char* name :
         {"Pind",    "Lblink", "LuState", "Gsec",          "LDT",       "PCW",        "TSW",     "TSa",
          "TSwr",    "TSk",    "TSp",     "TSdeb",         "PCcon",     "TScom",      "TSmod",   "TSnet",
          "TSgprs",  "cbC",    "LPState", "CBPortSet",     "BuPortDef", "cbBaudRate", "CBeo",    "cbz",
          "cbs",     "sed",    "SBSPC",   "LMstate",       "MEip",      "SEp",        "LNstate", "Ma",
          "CBgt",    "GBNT",   "ENo",     "Etype",         "SEno",      "CBTu",       "rbu",     "rbs",
          "Enok",    "TCSP",   "POi",     "PAcSt",         "CBfire",    "SEfire",     "CBstinf", "EFst",
          "BitBtn3", "sgsp",   "LDstate", "ActionToolBar1"}) {
        SCOPED_TRACE(name);
        // Found by its name, and named for a screen reader.
        EXPECT_FALSE(find<QWidget>(name)->accessibleName().isEmpty());
    }
    // Both timers are set to one second.
    EXPECT_EQ(find<QTimer>("Tst")->interval(), 1000);
    EXPECT_EQ(find<QTimer>("Tdt")->interval(), 1000);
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
    struct Spin {
        const char* name;
        int value, minimum, maximum;
    };
    // For example SEp starts at 5001 within 1 to 9999, and the reply timeout sed at 2000 ms within
    // 1000 to 5000.
    for (const Spin& s : {Spin{"SEno", 1, 1, 65535}, Spin{"SEfire", 1, 1, 60}, Spin{"SEp", 5001, 1, 9999},
                          Spin{"sed", 2000, 1000, 5000}}) {
        SCOPED_TRACE(s.name);
        const QSpinBox* spin = find<QSpinBox>(s.name);
        EXPECT_EQ(spin->value(), s.value);
        EXPECT_EQ(spin->minimum(), s.minimum);
        EXPECT_EQ(spin->maximum(), s.maximum);
    }
    EXPECT_EQ(find<QLineEdit>("EFst")->text(), "СОСТОЯНИЕ.TXT");
    EXPECT_TRUE(find<QRadioButton>("rbu")->isChecked());
    // No address at a first start: the field is empty and says what goes into it.
    EXPECT_EQ(find<QLineEdit>("MEip")->text(), "");
    EXPECT_FALSE(find<QLineEdit>("MEip")->placeholderText().isEmpty());
    EXPECT_EQ(find<QGroupBox>("GBNT")->title(), "         УСТРОЙСТВО");
    // Sixteen baud rates are offered with 9600 chosen, and the type combo holds exactly as many
    // entries as manualTypeList().
    EXPECT_EQ(find<QComboBox>("cbBaudRate")->count(), 16);
    EXPECT_EQ(find<QComboBox>("cbBaudRate")->currentText(), "9600");
    EXPECT_EQ(find<QComboBox>("CBTu")->count(), manualTypeList().size());
    EXPECT_EQ(window->windowTitle(), "ВЫЧИСЛИТЕЛЬ ТЕПЛОВОЙ ЭНЕРГИИ версия " FOTS_VERSION);
}

// Identification stores the device's type and number in program, fills the number, type and second
// number fields, and shows the prefixed success text on the device label.
TEST_F(WindowTest, IdentificationShowsTheDeviceWithItsNameAndNumber) {
    startDevice(device229());
    openWindow();
    action("AreadNoTu")->trigger();
    EXPECT_EQ(program.CurType, 229);
    EXPECT_EQ(program.CurNo, 2208);
    EXPECT_EQ(find<QLineEdit>("ENo")->text(), "2208");
    EXPECT_EQ(find<QLineEdit>("Etype")->text(), TuName(229));
    EXPECT_EQ(find<QLineEdit>("Enok")->text(), "2208");
    EXPECT_EQ(statusText(), TuName(229) + " № 2208: НА СВЯЗИ!");
    EXPECT_EQ(requests(0), 1);
    EXPECT_EQ(seen.value(0), test::hexBytes("06 00 00 00 00 FA")); // the broadcast first

    action("AreadNoTu")->trigger(); // a known device is asked at its own address
    // Now that CurNo is known, the request is the frame BuildFrame makes from program with 0 as
    // its second argument, not the broadcast.
    EXPECT_EQ(seen.value(1), TabToStr(BuildFrame(program, 0)));

    // A double click on the number or the type forgets the device; so does a port check.
    for (const char* field : {"ENo", "Etype", "Enok"}) {
        SCOPED_TRACE(field);
        action("AreadNoTu")->trigger();
        ASSERT_EQ(find<QLineEdit>("ENo")->text(), "2208");
        // A double click on any of the three fields forgets the device: CurNo becomes -1 and all
        // three fields are cleared.
        QTest::mouseDClick(find<QLineEdit>(field), Qt::LeftButton);
        EXPECT_EQ(program.CurNo, -1);
        for (const char* cleared : {"ENo", "Etype", "Enok"})
            EXPECT_TRUE(find<QLineEdit>(cleared)->text().isEmpty()) << cleared;
    }
    action("AreadNoTu")->trigger();
    // Choosing a port again, even the same one, resets CurType to -1 and clears the three fields.
    choosePort(peer->slavePath());
    EXPECT_EQ(program.CurType, -1);
    for (const char* cleared : {"ENo", "Etype", "Enok"})
        EXPECT_TRUE(find<QLineEdit>(cleared)->text().isEmpty()) << cleared;
}

// A single click on the device box starts exactly one identification.
TEST_F(WindowTest, AClickOnTheDeviceBoxIdentifiesOnce) {
    startDevice(device229());
    openWindow();
    QGroupBox* box = find<QGroupBox>("GBNT");
    // The click lands 4 pixels from the box's right edge and 6 from its top, inside the box.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 4, 6));
    EXPECT_EQ(requests(0), 1);
    EXPECT_EQ(program.CurNo, 2208);

    // A port list dropped on the box identifies as well; while identification is not offered
    // the drop is refused.
    QMimeData port;
    port.setData(PortList::kMimeType, find<QComboBox>("cbC")->currentText().toUtf8());
    // Sends an enter event and then a drop straight to the box and reports whether the enter was
    // accepted; the payload is the current port name under PortList's MIME type.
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
    // With identification disabled the enter event is refused and no request follows, so the count
    // stays at 2.
    EXPECT_FALSE(drop());
    EXPECT_EQ(requests(0), 2);
}

// An empty port name leaves the link closed, so identifying shows the failure text and no bytes
// reach the device.
TEST_F(WindowTest, NoPortMeansNoLinkAndNothingSent) {
    startDevice(device229());
    openWindow();
    choosePort(QString()); // an empty name cannot be opened
    EXPECT_FALSE(portReady());
    action("AreadNoTu")->trigger();
    EXPECT_EQ(statusText(), "НЕТ СВЯЗИ");
    EXPECT_TRUE(seen.isEmpty());
}

// In system mode the number is typed into SEno, which takes the place of ENo; the number becomes
// an address only once a type is chosen as well.
TEST_F(WindowTest, ManualAddressInSystemMode) {
    startDevice(device229());
    openWindow();
    find<QRadioButton>("rbs")->click();
    EXPECT_TRUE(find<QSpinBox>("SEno")->isVisibleTo(window.get()));
    EXPECT_FALSE(find<QLineEdit>("ENo")->isVisibleTo(window.get()));
    // No type chosen and no device known: the number alone is no address.
    find<QSpinBox>("SEno")->setValue(7);
    EXPECT_EQ(program.CurNo, -1);
    EXPECT_EQ(statusText(), "номер должен быть от 1 до 65535");

    auto* types = find<QComboBox>("CBTu");
    types->setCurrentIndex(types->findText(TuName(229)));
    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so it is
    // emitted here to run the window's handler.
    emit types->activated(types->currentIndex());
    EXPECT_EQ(program.CurNo, 7);
    EXPECT_EQ(program.CurType, 229);
    // Choosing the type in system mode also sets the imitation type.
    EXPECT_EQ(program.ImitType, 229);
    EXPECT_EQ(statusText(), TuName(229) + " № 7: номер правильный");
    EXPECT_EQ(find<QLineEdit>("Etype")->text(), TuName(229));

    // The calculator 2208 is addressed as 2208 once typed in; the state is read without a broadcast.
    find<QSpinBox>("SEno")->setValue(2208);
    action("Areadstate")->trigger();
    EXPECT_EQ(requests(0), 0);
    EXPECT_EQ(requests(1), 1);
    EXPECT_EQ(statusText(), TuName(229) + " № 2208: Cостояние прочитано успешно");
}

// Type 229 has two systems, so the state panel gets a tab for each; switching tabs refills the
// panel fields and grid row 2 from that system's state.
TEST_F(WindowTest, StateOnBothTabsOfATwoSystemType) {
    startDevice(device229());
    openWindow();
    action("Areadstate")->trigger();
    // State reading is a toggle and stays checked while it is on.
    ASSERT_TRUE(action("Areadstate")->isChecked());
    QTabBar* tabs = find<QTabBar>("TCSP");
    QWidget* poi = find<QWidget>("POi");
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "состояние 1-й системы");
    EXPECT_EQ(tabs->tabText(1), "состояние 2-й системы");
    EXPECT_TRUE(find<QWidget>("PAcSt")->isVisibleTo(window.get()));
    const Family* family = program.families.of(229);
    for (int tab : {0, 1}) {
        SCOPED_TRACE(tab);
        tabs->setCurrentIndex(tab);
        const QStringList values = family->SLfromState(program, tab);
        EXPECT_EQ(panelValues(poi), values);
        EXPECT_EQ(gridRow(*find<TSGSL>("sgsp"), 2), stateRows(program, tab).values);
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
    EXPECT_TRUE(panelValues(poi).isEmpty());
}

// Ticking CBstinf writes the reading on show at once as three lines; polling then appends one line
// per reading, so file and grid stay equal line for line.
TEST_F(WindowTest, PollingAppendsOneLinePerReadingToTheStateFile) {
    startDevice(device229());
    openWindow();
    auto* sgsp = find<TSGSL>("sgsp");
    auto* timer = find<QTimer>("Tst");
    action("Areadstate")->trigger();
    find<QCheckBox>("CBstinf")->click(); // ticked: the reading shown is written at once
    const QString path = homePath("СОСТОЯНИЕ.TXT");
    ASSERT_TRUE(QFileInfo::exists(path));
    TextReadResult file = readTextLines(path);
    ASSERT_EQ(file.lines.size(), 3);
    const StateRows rows = stateRows(program, 0);
    EXPECT_EQ(file.lines[0], rows.heads[0].join('\t') + '\t');
    EXPECT_EQ(file.lines[2], rows.values.join('\t') + '\t');

    // With a one-second period, going from 3 grid rows to 5 takes at least two readings; the
    // six-second wait leaves a margin.
    find<QSpinBox>("SEfire")->setValue(1);
    find<QCheckBox>("CBfire")->click();
    ASSERT_TRUE(timer->isActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return sgsp->rowCount() >= 5; }, 6000));
    find<QCheckBox>("CBfire")->click(); // unticked: no further readings
    EXPECT_FALSE(timer->isActive());
    file = readTextLines(path);
    EXPECT_EQ(file.lines.size(), sgsp->rowCount());
    for (int r = 0; r < file.lines.size(); ++r) {
        EXPECT_EQ(file.lines[r], gridRow(*sgsp, r).join('\t') + '\t');
        // The tab after every cell makes a line's tab count equal to the number of values.
        EXPECT_EQ(file.lines[r].count('\t'), rows.values.size());
    }
    QByteArray raw;
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        raw = f.readAll();
    }
    // Every line, the last included, ends in CR LF, so the raw file holds one CR LF per line.
    EXPECT_EQ(raw.count("\r\n"), file.lines.size());

    // "уничтожить файл" asks first and deletes only on "ДА".
    dialogs.answers = {false, true};
    find<QToolButton>("BitBtn3")->click();
    EXPECT_TRUE(QFileInfo::exists(path));
    find<QToolButton>("BitBtn3")->click();
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(dialogs.questions.value(1).endsWith("УНИЧТОЖИТЬ ФАЙЛ СОСТОЯНИЕ.TXT ???"));
    EXPECT_EQ(dialogs.messages.value(0), "нет больше файла: СОСТОЯНИЕ.TXT");
}

// A fault hook spoils chosen replies so the window has to ask again: three bad replies cost four
// requests, and when every reply is bad the window stops after kReadAttempts requests with a
// failure text.
TEST_F(WindowTest, RefusedRepliesAreAskedAgainUpToTwentyTimes) {
    startDevice(device229());
    int corrupted = 0;
    int toCorrupt = 0;
    fault = [&](const QByteArray& request, const QByteArray& reply) {
        // Only replies to requests whose byte 4 is 1 are spoiled, and only until toCorrupt of them
        // have been; all others pass unchanged.
        if (static_cast<unsigned char>(request[4]) != 1 || corrupted >= toCorrupt)
            return reply;
        ++corrupted;
        QByteArray bad = reply;
        bad[10] = char(bad[10] ^ 0x5A); // the checksum no longer fits
        return bad;
    };
    openWindow();
    action("AreadNoTu")->trigger();

    toCorrupt = 3;
    action("Areadstate")->trigger();
    EXPECT_EQ(requests(1), 4);
    EXPECT_TRUE(statusText().endsWith("Cостояние прочитано успешно"));
    // Turns state reading off before the second round, since the action is a toggle.
    action("Areadstate")->trigger();

    seen.clear();
    corrupted = 0;
    toCorrupt = 1000;
    action("Areadstate")->trigger();
    // With every reply spoiled, exactly kReadAttempts requests go out before the window gives up.
    EXPECT_EQ(requests(1), kReadAttempts);
    EXPECT_EQ(statusText(), "Ошибка связи Повторите...");
}

// Reading the configuration switches PCW to the enabled TSwr page and fills sgsp with ParamCount
// columns: rows 0 and 1 take texts from ParamHeads, rows 2 and 3 come from ParamGridRow for 0 and
// 1, cut to ParamCount.
TEST_F(WindowTest, ConfigurationReadingFillsItsGridAndDump) {
    startDevice(device229());
    openWindow();
    action("AreadParam")->trigger();
    EXPECT_TRUE(program.ConfigRead);
    auto* pcw = find<QTabWidget>("PCW");
    EXPECT_EQ(pcw->currentWidget(), find<QWidget>("TSwr"));
    EXPECT_TRUE(pcw->isTabEnabled(pcw->indexOf(find<QWidget>("TSwr"))));
    EXPECT_EQ(statusText(), TuName(229) + " № 2208: Конфигурация успешно прочитана");
    const TSGSL& grid = *find<TSGSL>("sgsp");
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
    // The first 15 dump lines equal SLfromParam for index 0, and the dump's last line is "0".
    EXPECT_EQ(dump.lines.mid(0, 15), family->SLfromParam(program, 0));
    EXPECT_EQ(dump.lines.last(), "0");

    // Back on the device page the grid is there again.
    pcw->setCurrentWidget(find<QWidget>("TSW"));
    // sgsp is one widget moved between pages: back on the device page its parent is SPmapoi again.
    EXPECT_EQ(grid.parentWidget(), find<QWidget>("SPmapoi"));
}

class ImitationWindowTest : public WindowTest, public ::testing::WithParamInterface<int> {};

// With no port and imitation on, the type is chosen in system mode, and identification in unit
// mode then answers with number 20560 for every type; state and configuration reads succeed as
// well.
TEST_P(ImitationWindowTest, EveryTypeWorksWithoutADevice) {
    const int type = GetParam();
    openWindow(); // no port at all
    action("Aimit")->trigger();
    find<QRadioButton>("rbs")->click();
    auto* types = find<QComboBox>("CBTu");
    types->setCurrentIndex(types->findText(TuName(type)));
    emit types->activated(types->currentIndex());
    find<QRadioButton>("rbu")->click();
    action("AreadNoTu")->trigger();
    EXPECT_EQ(program.CurNo, 20560);
    EXPECT_EQ(program.CurType, type);
    EXPECT_EQ(statusText(), TuName(type) + " № 20560: НА СВЯЗИ!");

    action("Areadstate")->trigger();
    EXPECT_EQ(statusText(), TuName(type) + " № 20560: Cостояние прочитано успешно");
    EXPECT_FALSE(panelValues(find<QWidget>("POi")).isEmpty());
    action("AreadParam")->trigger();
    EXPECT_EQ(statusText(), TuName(type) + " № 20560: Конфигурация успешно прочитана");
    EXPECT_TRUE(program.ConfigRead);
}

// The imitation test runs once for each listed type.
INSTANTIATE_TEST_SUITE_P(Types, ImitationWindowTest,
                         ::testing::Values(128, 225, 227, 228, 229, 230, 234, 235));

// Closing and destroying the window writes the settings file; a new window reads it back,
// restoring the port, the address, the terminal memo and system mode.
TEST_F(WindowTest, SettingsAreWrittenAtTheEndAndReadAtTheNextStart) {
    openWindow();
    find<QSpinBox>("SEp")->setValue(5002);
    find<QLineEdit>("MEip")->setText("127.0.0.1");
    find<QCheckBox>("CBgt")->click();
    find<QRadioButton>("rbs")->click();
    window->close();
    window.reset();

    const TextReadResult file = readTextLines(settingsFilePath(program));
    ASSERT_TRUE(file.ok);
    EXPECT_TRUE(file.lines.contains("SEp=5002"));
    EXPECT_TRUE(file.lines.contains("CBgt=0"));
    EXPECT_TRUE(file.lines.contains("MEip=127.0.0.1"));
    EXPECT_TRUE(file.lines.contains("rbs=0"));
    EXPECT_TRUE(file.lines.contains("rbu=1"));
    // The file's lines must already be sorted by key, the text before '=', ignoring case.
    QStringList sorted = file.lines;
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return a.section('=', 0, 0).compare(b.section('=', 0, 0), Qt::CaseInsensitive) < 0;
    });
    EXPECT_EQ(file.lines, sorted);

    // UiReady is set to true before the second window opens; handlers ignore input while it is
    // false, as the next test shows.
    program.UiReady = true;
    openWindow();
    EXPECT_EQ(find<QSpinBox>("SEp")->value(), 5002);
    EXPECT_EQ(engine().ipPort, 5002);
    EXPECT_EQ(engine().ipAddress, "127.0.0.1");
    EXPECT_TRUE(find<QCheckBox>("CBgt")->isChecked());
    EXPECT_FALSE(find<QPlainTextEdit>("Ma")->isHidden());
    EXPECT_TRUE(find<QRadioButton>("rbs")->isChecked());
    EXPECT_TRUE(find<QSpinBox>("SEno")->isVisibleTo(window.get()));
    // The device itself is not restored: CurNo is -1 after a restart.
    EXPECT_EQ(program.CurNo, -1);
}

// With UiReady false every handler returns at once: no request is sent, the toggle stays off, no
// address is taken and no state file appears.
TEST_F(WindowTest, HandlersDoNothingWhileTheProgramFillsControls) {
    startDevice(device229());
    openWindow();
    program.UiReady = false;
    action("AreadNoTu")->trigger();
    action("Areadstate")->trigger();
    EXPECT_FALSE(action("Areadstate")->isChecked()); // the press did not count
    find<QRadioButton>("rbs")->click();
    find<QSpinBox>("SEno")->setValue(77);
    find<QCheckBox>("CBstinf")->click();
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_EQ(program.CurNo, -1);
    EXPECT_NE(find<QLineEdit>("ENo")->text(), "77");
    EXPECT_FALSE(QFileInfo::exists(homePath("СОСТОЯНИЕ.TXT")));
    program.UiReady = true;
}

// ShowOk and ShowBusy prefix the text with the type name and number while CurType is known,
// ShowFail never does, and ShowStatus shows its text exactly as given.
TEST_F(WindowTest, StatusRoutinesLampAndClock) {
    openWindow();
    program.CurType = 225;
    program.CurNo = 10000;
    WindowStatus& s = window->status();
    auto* pind = find<TIndicator>("Pind");
    s.ShowOk(program, StatusLabel::Device, "НА СВЯЗИ!");
    EXPECT_EQ(statusText(), TuName(225) + " № 10000: НА СВЯЗИ!");
    // Success text is dark green, (0, 128, 0), and the lamp turns green.
    EXPECT_EQ(pind->LuState->palette().color(QPalette::WindowText), QColor(0, 0x80, 0));
    EXPECT_EQ(pind->Lblink->color(), QColor(Qt::green));
    s.ShowFail(program, StatusLabel::Device, "НЕТ СВЯЗИ");
    EXPECT_EQ(statusText(), "НЕТ СВЯЗИ");
    EXPECT_EQ(pind->Lblink->color(), QColor(Qt::red));
    s.ShowBusy(program, StatusLabel::Port, "ждите");
    EXPECT_EQ(find<QLabel>("LPState")->text(), TuName(225) + " № 10000: ждите");
    EXPECT_EQ(pind->Lblink->color(), QColor(Qt::yellow));
    program.CurType = -1;
    // With CurType at -1 even a success text gets no prefix.
    s.ShowOk(program, StatusLabel::Device, "готово");
    EXPECT_EQ(statusText(), "готово");

    // ShowStatus: as given, no prefix; the lamp takes a state colour and keeps its flashing.
    program.CurType = 225;
    pind->LblinkClick(); // continuous
    // ShowStatus turns the lamp red for failureColor and leaves its flashing mode as it was.
    s.ShowStatus("Не совпадает", failureColor());
    EXPECT_EQ(statusText(), "Не совпадает");
    EXPECT_EQ(pind->Lblink->color(), QColor(Qt::red));
    EXPECT_EQ(pind->Lblink->mode(), TLamp::Mode::Flashing);
    // A colour that matches no state leaves the lamp red.
    s.ShowStatus("серый", Qt::gray);
    EXPECT_EQ(pind->Lblink->color(), QColor(Qt::red));
    pind->LblinkClick();
    s.ShowOk(program, StatusLabel::Device, "готово");

    TLamp* lamp = pind->Lblink;
    // Each LblinkClick toggles the lamp between FlashOnce and Flashing; after the two clicks above
    // it is back at FlashOnce.
    EXPECT_EQ(lamp->mode(), TLamp::Mode::FlashOnce);
    pind->LblinkClick();
    EXPECT_EQ(lamp->mode(), TLamp::Mode::Flashing);
    pind->LblinkClick();
    EXPECT_EQ(lamp->mode(), TLamp::Mode::FlashOnce);
}

// With CBgt ticked every exchange is logged in Ma; the broadcast 06 00 00 00 00 FA shows there as
// the decimal bytes 6|0|0|0|0|250 with its length 6.
TEST_F(WindowTest, TheTerminalMemoShowsTheTrafficAndIsSavedOnADoubleClick) {
    startDevice(device229());
    openWindow();
    auto* ma = find<QPlainTextEdit>("Ma");
    find<QCheckBox>("CBgt")->click();
    action("AreadNoTu")->trigger();
    EXPECT_TRUE(ma->toPlainText().contains("ЗАПРОС=6|0|0|0|0|250|length(r)=6; ОТВЕТ="));
    // A double click saves the memo to ГИПЕРТЕРМИНАЛ.txt and leaves only the heading line in it.
    QTest::mouseDClick(ma->viewport(), Qt::LeftButton);
    const TextReadResult saved = readTextLines(homePath("ГИПЕРТЕРМИНАЛ.txt"));
    ASSERT_TRUE(saved.ok);
    EXPECT_EQ(saved.lines.value(0), "Гипертерминал");
    EXPECT_EQ(saved.lines.value(1).left(7), "ЗАПРОС=");
    EXPECT_EQ(ma->toPlainText(), "Гипертерминал\n");
}

// With the help file removed, the help action writes a message naming the missing path at the end
// of Ma.
TEST_F(WindowTest, HelpWithoutItsFileSaysSoInTheMemo) {
    openWindow();
    ASSERT_TRUE(QFile::remove(homePath("ДАННЫЕ/помощь основной программы для клиента.txt")));
    action("Ahelp")->trigger();
    EXPECT_TRUE(find<QPlainTextEdit>("Ma")->toPlainText().endsWith(
        "файл справки " + homePath("ДАННЫЕ/помощь основной программы для клиента.txt") +
        " отсутствует или поврежден"));
}

} // namespace
} // namespace fots
