// The pages "КОНФИГУРАЦИЯ" and "КАЛИБРОВКА" in the real window against a simulated
// calculator: the control set of each family, editing, the service buttons and the six
// operations as the user runs them. With FOTS_SCREENSHOTS=DIR the pages are also saved as
// pictures at two window sizes.

#include "devices/u34.h"
#include "windowfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace fots::test {
namespace {

// Builds the options for one simulated calculator of the given type. The number 2208 and seed 3
// are fixed, so later checks can compare against them; for example, CurNo must still be 2208 after
// a refused renumbering. jumperOpen is passed through for the service-button test, where an open
// jumper makes the calculator refuse a new number.
sim::DeviceOptions calculator(int type, bool jumperOpen = false) {
    sim::DeviceOptions o;
    o.type = type;
    o.number = 2208;
    o.seed = 3;
    o.jumperOpen = jumperOpen;
    return o;
}

// Fixture with page helpers on top of WindowTest. control() searches only the page currently shown
// in PCW, so a test must call showPage before it reaches the calibration page's copy of a control.
class ConfigPageTest : public WindowTest {
protected:
    // The window on a calculator of the type, its configuration read.
    void readConfiguration(int type, bool jumperOpen = false) {
        startDevice(calculator(type, jumperOpen));
        openWindow();
        action("AreadParam")->trigger();
        // A failed ASSERT here returns only from this helper, not from the calling test. The
        // caller then goes on with a window that may not be ready.
        ASSERT_TRUE(program.ConfigRead);
        // A successful read leaves the configuration page TSwr current. The control() lookups that
        // follow depend on this.
        ASSERT_EQ(pcw()->currentWidget(), page("TSwr"));
    }
    QTabWidget* pcw() const { return find<QTabWidget>("PCW"); }
    QWidget* page(const QString& name) const { return find<QWidget>(name); }
    // A control of the set on the page shown.
    template <typename T> T* control(const QString& name) const {
        // findChild searches recursively under the current page and returns nullptr when no child
        // has the name. The family test uses that nullptr to check the absent controls.
        return pcw()->currentWidget()->findChild<T*>(name);
    }
    void type(const QString& edit, const QString& text) {
        QLineEdit* e = control<QLineEdit>(edit);
        // Selecting all first makes the typed text replace the field's content instead of being
        // appended to it.
        e->selectAll();
        // Typing goes through key events, as a user's would, so the page's edit handling and
        // validation run.
        QTest::keyClicks(e, text);
    }
    void showPage(const QString& name) { pcw()->setCurrentWidget(page(name)); }
    // Because the lookup uses the current page, this returns the editor inside whichever of TSwr
    // or TSk is shown.
    QWidget* editor() const { return control<QWidget>("ConfigEditor"); }
};

// Every visible control of the set lies inside the panel and on no other.
void expectNothingCutOrOverlapping(const QWidget& panel) {
    QList<QWidget*> shown;
    // Only named, visible controls of the six listed kinds are collected. isVisibleTo measures
    // visibility relative to the panel, so it works even when the window itself is not on screen.
    for (QWidget* w : panel.findChildren<QWidget*>())
        if (w->isVisibleTo(&panel) && !w->objectName().isEmpty() &&
            (qobject_cast<QLineEdit*>(w) || qobject_cast<QLabel*>(w) || qobject_cast<QCheckBox*>(w) ||
             qobject_cast<QComboBox*>(w) || qobject_cast<QDateEdit*>(w) || qobject_cast<QRadioButton*>(w)))
            shown << w;
    // An empty list would let every check below pass without testing anything, so it fails
    // instead.
    ASSERT_FALSE(shown.isEmpty());
    const QRect area = panel.rect();
    for (QWidget* w : shown) {
        // Each rectangle is mapped into panel coordinates, so controls with different parents are
        // compared in one space.
        const QRect r(w->mapTo(&panel, QPoint(0, 0)), w->size());
        EXPECT_TRUE(area.contains(r)) << w->objectName().toStdString() << " is cut";
        if (auto* l = qobject_cast<QLabel*>(w))
            EXPECT_GE(l->width(), l->sizeHint().width()) << l->objectName().toStdString() << " is cut";
        for (QWidget* o : shown)
            if (o != w && !o->isAncestorOf(w) && !w->isAncestorOf(o)) {
                const QRect s(o->mapTo(&panel, QPoint(0, 0)), o->size());
                EXPECT_FALSE(r.intersects(s))
                    << w->objectName().toStdString() << " overlaps " << o->objectName().toStdString();
            }
    }
}

// One case per calculator type: the object names that must exist on the configuration page, and
// those that must not.
struct FamilyControls {
    int type;
    QStringList present;
    QStringList absent;
};

TEST_F(ConfigPageTest, EachFamilyGetsItsControlsWithNothingCutOrOverlapping) {
    // Read across a row: type 128 gets E1 to E4 but no E5, while type 227 gets E5 but no CB1 or
    // E6.
    const FamilyControls cases[] = {
        {128, {"CBsys", "E1", "E2", "E3", "E4"}, {"RGsys", "CB1", "DTP1", "EC1", "E5"}},
        {225, {"CBsys", "CB1", "CB2", "ME1", "ME2", "E6"}, {"RGsys", "E7", "DTP1", "EC1"}},
        {227, {"CBsys", "E5"}, {"RGsys", "CB1", "E6", "ME1"}},
        {228, {"RGsys", "CBsys", "E8", "CB2", "DTP2"}, {"EC1", "ME1"}},
        {229, {"RGsys", "CBsys", "E8", "CB1", "DTP1"}, {"EC1"}},
        {230, {"CBsys", "E8"}, {"EC1"}},
        {234, {"RGsys", "CBsys", "E8", "EC6", "CBC6", "LC6", "DTP2"}, {"ME1"}},
        {235, {"CBsys", "E8", "EC1", "CBC1"}, {"ME1"}},
    };
    // When the variable is unset the string is empty and no pictures are saved.
    const QString shots = qEnvironmentVariable("FOTS_SCREENSHOTS");
    for (const FamilyControls& c : cases) {
        // All types run inside one test, so the trace adds the type to every failure message.
        SCOPED_TRACE(c.type);
        readConfiguration(c.type);
        for (const QString& name : c.present) {
            QWidget* w = control<QWidget>(name);
            ASSERT_NE(w, nullptr) << name.toStdString();
            // Every present control except a label must carry an accessible name.
            EXPECT_FALSE(w->accessibleName().isEmpty() && !qobject_cast<QLabel*>(w)) << name.toStdString();
        }
        for (const QString& name : c.absent)
            EXPECT_EQ(control<QWidget>(name), nullptr) << name.toStdString();
        // RGsys is listed neither as present nor as absent for 230 and 235, so it may be missing
        // there. When it exists, it must be visible for every type except those two.
        if (auto* selector = control<QGroupBox>("RGsys"))
            EXPECT_EQ(selector->isVisibleTo(window.get()), c.type != 230 && c.type != 235);
        for (const QSize size : {QSize(1280, 800), QSize(1920, 1080)}) {
            window->resize(size);
            // The short waits let the layout settle after the resize and after the page switch,
            // before any geometry is measured.
            QTest::qWait(20);
            for (const QString name : {"TSwr", "TSk"}) {
                showPage(name);
                QTest::qWait(20);
                const QScrollArea* scroll =
                    control<QScrollArea>(name == "TSwr" ? "PparScroll" : "PcalScroll");
                ASSERT_NE(scroll, nullptr);
                ASSERT_NE(editor(), nullptr);
                // The editor must be the scroll area's direct content widget, not nested deeper.
                EXPECT_EQ(editor()->parentWidget(), scroll->widget());
                expectNothingCutOrOverlapping(*editor());
                // The whole set fits the window at these sizes: nothing scrolled out of sight.
                EXPECT_LE(editor()->sizeHint().width(), scroll->viewport()->width());
                if (!shots.isEmpty()) {
                    QDir().mkpath(shots);
                    // Gives names such as DIR/229-calib-1920x1080.png, one per type, page and
                    // size.
                    window->grab().save(QStringLiteral("%1/%2-%3-%4x%5.png")
                                            .arg(shots)
                                            .arg(c.type)
                                            .arg(name == "TSwr" ? "config" : "calib")
                                            .arg(size.width())
                                            .arg(size.height()));
                }
            }
        }
        // Dropping the window and the link lets the next case's readConfiguration start from
        // nothing with the next type.
        window.reset();
        peer.reset();
    }
}

TEST_F(ConfigPageTest, AClosedSystemHasItsColdWaterControlsDisabled) {
    readConfiguration(229);
    QComboBox* kind = control<QComboBox>("CBsys");
    // For type 229, index 0 is the closed system with the flow meter on the supply, which has no
    // cold-water channel.
    kind->setCurrentIndex(0);
    EXPECT_EQ(kind->currentText(), "Закрытая, расходомер на подаче");
    for (const char* name : {"E7", "E8", "CB2", "DTP1", "DTP2", "L7", "L8"})
        EXPECT_FALSE(control<QWidget>(name)->isEnabled()) << name;
    kind->setCurrentIndex(3);
    // Unchecking first makes the click always leave CB2 checked, and the click runs the box's own
    // toggle handling.
    control<QCheckBox>("CB2")->setChecked(false);
    control<QCheckBox>("CB2")->click();
    for (const char* name : {"E7", "E8", "CB2", "DTP1", "DTP2"})
        EXPECT_TRUE(control<QWidget>(name)->isEnabled()) << name;
}

TEST_F(ConfigPageTest, EditingSystem2AndWritingSendsWhatThePageShows) {
    readConfiguration(229);
    // rbSys2 switches the page to the second system before the fields are typed.
    control<QRadioButton>("rbSys2")->click();
    type("E4", "31");
    // The decimal comma is the page's number format; the status line confirms both values pass
    // validation.
    type("E2", "42,5");
    EXPECT_EQ(statusText(), "правильные значения");
    // One "yes" is queued for the single confirmation question that writing asks.
    dialogs.answers = {true};
    action("ASetPar")->trigger();
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_TRUE(dialogs.questions[0].contains("Отчетный день: ")) << dialogs.questions[0].toStdString();
    // The question lists each changed field with its new value after the arrow.
    EXPECT_TRUE(dialogs.questions[0].contains("→ 42,5"));
    const Tab& stored = device->configPayload();
    EXPECT_EQ(stored[41 - 5], 31);
    // E2 is stored in tenths, low byte first: 42,5 becomes 425 = 0x01A9, so the two bytes hold
    // 0xA9 and 0x01.
    EXPECT_EQ(stored[13 - 5] | (stored[14 - 5] << 8), 425);
    EXPECT_TRUE(statusText().endsWith("успешно обновлена конфигурация")) << statusText().toStdString();
    // A successful write also saves exactly one configuration file under the type's folder.
    EXPECT_EQ(QDir(homePath("ДАННЫЕ/КОНФИГУРАЦИИ/229")).entryList(QDir::Files).size(), 1);
}

TEST_F(ConfigPageTest, AFieldsLabelLightsUpWhileTheFieldHasTheFocus) {
    readConfiguration(227);
    // The window is activated so the focus changes reach its widgets; processEvents delivers the
    // focus events before each check.
    window->activateWindow();
    control<QLineEdit>("E2")->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(control<QLabel>("L2")->autoFillBackground());
    EXPECT_FALSE(control<QLabel>("L1")->autoFillBackground());
    control<QLineEdit>("E1")->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(control<QLabel>("L2")->autoFillBackground());
    EXPECT_TRUE(control<QLabel>("L1")->autoFillBackground());
}

TEST_F(ConfigPageTest, A234WeightLabelSwitchesItsUnit) {
    readConfiguration(234);
    U34& f = static_cast<U34&>(*program.families.of(234));
    // The weight is changed in the family's model directly. Leaving the page and coming back makes
    // the page show the changed value.
    f.config(0).weight1 = 1000;
    showPage("TSk");
    showPage("TSwr");
    QLabel* label = control<QLabel>("L1");
    EXPECT_EQ(label->text(), "вес имп.Vп л/имп");
    EXPECT_EQ(control<QLineEdit>("E1")->text(), "100,0");
    // A click on the label toggles bit 15 of the weight: 1000 becomes 1000 + 32768 = 33768. The
    // shown value turns from 100,0 litres per impulse into its inverse, 10,00 impulses per litre,
    // and the label turns red.
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(f.config(0).weight1, 1000 + 32768);
    EXPECT_EQ(label->text(), "вес имп.Vп имп/л");
    EXPECT_TRUE(label->styleSheet().contains("red"));
    EXPECT_EQ(control<QLineEdit>("E1")->text(), "10,00");
    QTest::mouseClick(label, Qt::LeftButton);
    // A second click clears the bit again, leaving the plain 1000.
    EXPECT_EQ(f.config(0).weight1, 1000);
}

TEST_F(ConfigPageTest, APulseCounterShowsTheChannelsOfItsModification) {
    readConfiguration(128);
    // For the two-channel modification, E2 stays visible while the E3 field and the L4 label are
    // hidden.
    control<QComboBox>("CBsys")->setCurrentIndex(1); // "2"
    EXPECT_TRUE(control<QLineEdit>("E2")->isVisibleTo(window.get()));
    EXPECT_FALSE(control<QLineEdit>("E3")->isVisibleTo(window.get()));
    EXPECT_FALSE(control<QLabel>("L4")->isVisibleTo(window.get()));
}

TEST_F(ConfigPageTest, ServiceButtonsRunTheirOperations) {
    // The jumper is left open, so the calculator refuses a new number.
    readConfiguration(229, true);
    showPage("TSk");
    auto* sedn = find<QSpinBox>("SEDN");
    ASSERT_NE(sedn, nullptr);
    sedn->setValue(77);
    // A valid number in SEDN is confirmed in the status line before any button is pressed.
    EXPECT_TRUE(statusText().endsWith("новый номер правильный"));

    // Jumper open: refused, and the number stays.
    dialogs.answers = {true};
    find<QToolButton>("BuASetNO")->click();
    EXPECT_EQ(dialogs.questions.last(),
              "\r\r   А ВЫ УВЕРЕНЫ В ТОМ, ЧТО НЕОБХОДИМО\r\r   ЗАДАТЬ НОМЕР 77 ???");
    EXPECT_EQ(statusText(), "не замкнута перемычка");
    // The refusal leaves the number set in calculator(), 2208.
    EXPECT_EQ(program.CurNo, 2208);

    // "НЕТ" sends nothing.
    seen.clear();
    dialogs.answers = {false};
    // Answering "НЕТ" to the archive question must put nothing on the line, checked through the
    // cleared seen list.
    find<QToolButton>("BuASetArh")->click();
    EXPECT_EQ(dialogs.questions.last(),
              "\r\r   А ВЫ УВЕРЕНЫ В ТОМ, ЧТО НЕОБХОДИМО\r\r   ОЧИСТИТЬ АРХИВЫ ???");
    EXPECT_TRUE(seen.isEmpty());

    // The default button fills the page with the family's defaults.
    showPage("TSk");
    find<QPushButton>("BConDef")->click();
    EXPECT_TRUE(statusText().endsWith("Конфигурация задана по умолчанию"));
    // For type 229 the default first field is 100,0, the same default the calibration test checks.
    EXPECT_EQ(control<QLineEdit>("E1")->text(), "100,0");
}

TEST_F(ConfigPageTest, ANewNumberIsShownAndUsed) {
    readConfiguration(234);
    showPage("TSk");
    find<QSpinBox>("SEDN")->setValue(300);
    dialogs.answers = {true};
    action("ASetNO")->trigger();
    // After the change, the calculator, the program state, the two number fields and the next
    // read's status line all use 300.
    EXPECT_EQ(device->number(), 300);
    EXPECT_EQ(program.CurNo, 300);
    EXPECT_EQ(find<QLineEdit>("ENo")->text(), "300");
    EXPECT_EQ(find<QLineEdit>("Enok")->text(), "300");
    action("AreadParam")->trigger();
    EXPECT_EQ(statusText(), TuName(234) + " № 300: Конфигурация успешно прочитана");
}

TEST_F(ConfigPageTest, ADoubleClickOnTheClockSetsTheCalculatorsClock) {
    readConfiguration(228);
    dialogs.answers = {true};
    // A double click on the clock label asks once, then sends one request counted by requests(11),
    // and stays on the configuration page.
    QTest::mouseDClick(find<QLabel>("LDT"), Qt::LeftButton);
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_TRUE(dialogs.questions[0].contains("ЗАДАТЬ ДАТУ И ВРЕМЯ ")) << dialogs.questions[0].toStdString();
    EXPECT_EQ(requests(11), 1);
    EXPECT_TRUE(statusText().contains("Успешно установлено ")) << statusText().toStdString();
    EXPECT_EQ(pcw()->currentWidget(), page("TSwr"));
}

TEST_F(ConfigPageTest, TheCalibrationPageShowsTheDefaultsBeforeAnyReading) {
    startDevice(calculator(229));
    openWindow();
    // AreadNoTu only identifies the calculator, so the configuration tab stays disabled.
    action("AreadNoTu")->trigger();
    ASSERT_EQ(program.CurType, 229);
    EXPECT_FALSE(pcw()->isTabEnabled(pcw()->indexOf(page("TSwr"))));
    // Showing the calibration page fills it with the family's defaults, marks the configuration as
    // read and enables TSwr.
    showPage("TSk");
    EXPECT_EQ(control<QLineEdit>("E1")->text(), "100,0");
    EXPECT_EQ(control<QLineEdit>("E6")->text(), "1500,0");
    EXPECT_TRUE(program.ConfigRead);
    EXPECT_TRUE(pcw()->isTabEnabled(pcw()->indexOf(page("TSwr"))));
    // Shown, not chosen: the defaults are not written to the calculator unasked.
    dialogs.answers = {true};
    seen.clear();
    // Defaults that were only shown leave writing disabled, and triggering the action sends no
    // write request.
    EXPECT_FALSE(action("ASetPar")->isEnabled());
    action("ASetPar")->trigger();
    EXPECT_EQ(requests(4), 0);
    // An edit on the page makes them this calculator's configuration.
    type("E4", "12");
    EXPECT_TRUE(action("ASetPar")->isEnabled());
    dialogs.answers = {true};
    action("ASetPar")->trigger();
    EXPECT_EQ(requests(4), 1);
    EXPECT_EQ(device->configPayload()[41 - 5], 12);
}

TEST_F(ConfigPageTest, WritingWaitsForAConfigurationAndThePopUpMenusHoldTheOperations) {
    startDevice(calculator(229));
    openWindow();
    // Before any read, writing the configuration and setting the clock are disabled, but setting a
    // number is not.
    EXPECT_FALSE(action("ASetPar")->isEnabled());
    EXPECT_FALSE(action("ASaveDateTime")->isEnabled());
    EXPECT_TRUE(action("ASetNO")->isEnabled());
    QStringList pms, pmk;
    for (QAction* a : find<QMenu>("PMs")->actions())
        pms << a->text();
    for (QAction* a : find<QMenu>("PMk")->actions())
        pmk << a->text();
    EXPECT_EQ(pms, QStringList({"запись конфигурации", "Уст дату/время", "обнулить время работы",
                                "инициализация", "стереть архивы"}));
    // The tool bar's drop-down "запись".
    QStringList dropDown;
    // The drop-down sits on the tool bar button whose default action is ASaveGlobal. It holds the
    // same operations as PMs, but with the archive and initialisation entries swapped.
    for (QToolButton* b : window->findChildren<QToolButton*>())
        if (b->defaultAction() == action("ASaveGlobal") && b->menu())
            for (QAction* a : b->menu()->actions())
                dropDown << a->text();
    EXPECT_EQ(dropDown, QStringList({"конфигурация", "Уст дату/время", "обнулить время работы",
                                     "стереть архивы", "инициализация"}));
    EXPECT_TRUE(pmk.contains("задать №"));
    action("AreadParam")->trigger();
    // A configuration read enables both writing actions.
    EXPECT_TRUE(action("ASetPar")->isEnabled());
    EXPECT_TRUE(action("ASaveDateTime")->isEnabled());
}

} // namespace
} // namespace fots::test
