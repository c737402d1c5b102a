// Which actions of the window a user can press once a calculator of each type is identified,
// and what the controls that name an action do: the "запись" drop-down, the pop-up menus, the
// clock's double click, "калибровка" from the tool bar, the network check on its page.

#include "app/serviceops.h"
#include "app/session.h"
#include "app/widgets/actions.h"
#include "app/widgets/indicator.h"
#include "archives/arhread.h"
#include "windowfixture.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <map>
#include <set>

namespace fots::test {
namespace {

const std::set<int> kAllTypes = {128, 225, 227, 228, 229, 230, 234, 235};
const std::set<int> kCalculators = {225, 227, 228, 229, 230, 234, 235};

// The types after whose identification an action is enabled (COM link, nothing read yet).
const std::map<QString, std::set<int>>& enabledAfterIdentification() {
    static const std::map<QString, std::set<int>> rules = {
        {"Acreate", kAllTypes},
        {"AreadNoTu", kAllTypes},
        {"Areadstate", kAllTypes},
        {"AreadParam", kAllTypes},
        {"AreadArh", kCalculators}, // the pulse counter keeps no archive
        {"Aimit", kAllTypes},
        {"ARA225", {225}},
        {"ARA227", {227}},
        {"ARA228", {228}},
        {"ARA229", {229, 230}},
        {"ARA234", {234, 235}},
        {"AstopArhRead", {}}, // only while a read runs
        {"AEnter", kAllTypes},
        {"AExit", kAllTypes},
        {"ASaveDateTime", {}}, // only once the configuration is known
        {"AArhPrint", {}},     // only with an archive shown
        {"ASetNO", kAllTypes},
        {"ASetPar", {}},
        {"ASetDevice", kAllTypes},
        {"AsetWorkTime", kAllTypes},
        {"ASetArh", kAllTypes},
        {"ASaveGlobal", kAllTypes},
        {"Acal", kCalculators}, // the pulse counter has no channel to calibrate
        {"AReadChang", {229, 230, 234, 235}},
        {"AreadFileArh", kAllTypes},
        {"Asavearh", {}},
        {"AErrDec", kCalculators},
        {"Ahelp", kAllTypes},
        {"AConChange", kAllTypes},
        {"AnoSysChange", {228, 229, 234}}, // 230 and 235 show one system
        {"Aping", {}},                     // only on the network link page
        {"AGetDataLogger", kAllTypes},
        {"VesChange", {234, 235}},
        {"Action1", {}}, // a separator
    };
    return rules;
}

sim::DeviceOptions calculator(int type) {
    sim::DeviceOptions o;
    o.type = type;
    o.number = 2208;
    o.seed = 5;
    return o;
}

class ActionRulesTest : public WindowTest {
protected:
    QStringList enabledActions() const {
        QStringList on;
        for (const ActionRow& row : kActionRows)
            if (action(QString::fromUtf8(row.name))->isEnabled())
                on << row.name;
        return on;
    }
    QTabWidget* pcw() const { return find<QTabWidget>("PCW"); }
    // Runs `press` and closes the pop-up menu it opens; the menu's item texts.
    QStringList popupShownBy(const std::function<void()>& press) {
        QStringList items;
        QTimer::singleShot(0, [&items] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                EXPECT_FALSE(QAccessible::queryAccessibleInterface(menu)->text(QAccessible::Name).isEmpty());
                for (QAction* a : menu->actions())
                    items << a->text();
                menu->close();
            }
        });
        press();
        QApplication::processEvents();
        return items;
    }
};

TEST_F(ActionRulesTest, EveryActionIsOfferedAsTheIdentifiedTypeAllows) {
    for (int type : kAllTypes) {
        SCOPED_TRACE(type);
        startDevice(calculator(type));
        openWindow();
        action("AreadNoTu")->trigger();
        ASSERT_EQ(program.CurType, type);
        QStringList expected;
        for (const ActionRow& row : kActionRows) {
            const auto rule = enabledAfterIdentification().find(row.name);
            ASSERT_NE(rule, enabledAfterIdentification().end()) << row.name;
            if (rule->second.count(type))
                expected << row.name;
        }
        EXPECT_EQ(enabledActions(), expected);

        // Reading the configuration offers writing it and setting the clock.
        action("AreadParam")->trigger();
        ASSERT_TRUE(program.ConfigRead);
        EXPECT_TRUE(action("ASetPar")->isEnabled());
        EXPECT_TRUE(action("ASaveDateTime")->isEnabled());

        // Every item of the tool bar's "запись" asks its question; "НЕТ" sends nothing.
        const std::pair<const char*, int> writes[] = {{"СМЕНИТЬ КОНФИГУРАЦИЮ ???", 4},
                                                      {"ЗАДАТЬ ДАТУ И ВРЕМЯ ", 11},
                                                      {"НАЧАТЬ ОТСЧЕТ ВРЕМЕНИ РАБОТЫ ???", 6},
                                                      {"ОЧИСТИТЬ АРХИВЫ ???", 2},
                                                      {"ИНИЦИАЛИЗИРОВАТЬ УСТРОЙСТВО ???", 9}};
        const QList<QAction*> items = find<QToolButton>("TBwrite")->menu()->actions();
        ASSERT_EQ(items.size(), int(std::size(writes)));
        dialogs.questions.clear();
        seen.clear();
        for (int i = 0; i < items.size(); ++i) {
            SCOPED_TRACE(items[i]->text().toStdString());
            EXPECT_TRUE(items[i]->isEnabled());
            items[i]->trigger();
            ASSERT_EQ(dialogs.questions.size(), i + 1);
            EXPECT_TRUE(dialogs.questions[i].contains(QString::fromUtf8(writes[i].first)))
                << dialogs.questions[i].toStdString();
            EXPECT_EQ(requests(writes[i].second), 0);
        }
        // Another calculator on the line: the configuration read is not its own.
        program.CurNo = -1;
        window->session().setAddress(type, 2209);
        EXPECT_FALSE(action("ASetPar")->isEnabled());
        // The next type starts afresh.
        window.reset();
        const QString folder = program.home;
        program = Program{};
        program.home = folder;
    }
}

TEST_F(ActionRulesTest, TheWriteButtonOpensItsDropDown) {
    startDevice(calculator(229));
    openWindow();
    QToolButton* write = find<QToolButton>("TBwrite");
    EXPECT_TRUE(write->isEnabled());
    EXPECT_EQ(popupShownBy([write] { QTest::mouseClick(write, Qt::LeftButton); }),
              QStringList({"конфигурация", "Уст дату/время", "обнулить время работы", "стереть архивы",
                           "инициализация"}));
}

TEST_F(ActionRulesTest, ThePopUpMenusHoldTheirItemsWhereTheyAreAttached) {
    startDevice(calculator(229));
    openWindow();
    struct Menu {
        const char* page;
        const char* on; // the control the menu is attached to
        QStringList items;
    };
    for (const Menu& m :
         {Menu{"TSW",
               "Plower",
               {"номер/тип", "состояние", "Конфигурация", "архив", "чтение архива", "ЖУИ", "печать архива"}},
          Menu{"TSwr",
               "TSwr",
               {"запись конфигурации", "Уст дату/время", "обнулить время работы", "инициализация",
                "стереть архивы"}},
          Menu{"TSa", "SGa", {"архив", "стоп", "печать архива"}},
          Menu{"TSk",
               "TSk",
               {"задать №", "запись конфигурации", "калибровка", "обнулить время работы", "инициализация",
                "Уст дату/время", "стереть архивы", "Конфигурация"}}}) {
        SCOPED_TRACE(m.on);
        pcw()->setTabEnabled(pcw()->indexOf(find<QWidget>(m.page)), true);
        pcw()->setCurrentWidget(find<QWidget>(m.page));
        QWidget* target = find<QWidget>(m.on);
        ASSERT_TRUE(target->isVisible());
        EXPECT_EQ(
            popupShownBy([target] { emit target->customContextMenuRequested(target->rect().center()); }),
            m.items);
    }
}

TEST_F(ActionRulesTest, HintsThatNameAnActionDoIt) {
    startDevice(calculator(228));
    openWindow();
    action("AreadNoTu")->trigger();
    // The clock before a configuration is known says why it cannot be set.
    QTest::mouseDClick(find<QLabel>("LDT"), Qt::LeftButton);
    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_EQ(statusText(), kClockNeedsConfigText);

    // "ОТ" before the archive is read says there is no range to take.
    pcw()->setCurrentWidget(find<QWidget>("TSa"));
    QTest::mouseDClick(find<QLabel>("Lot"), Qt::LeftButton);
    EXPECT_EQ(statusText(), kNoArchiveInMemoryText);

    // "калибровка" from elsewhere shows its page; there it calibrates.
    action("Acal")->trigger();
    EXPECT_EQ(pcw()->currentWidget(), find<QWidget>("TSk"));
    EXPECT_EQ(requests(13), 0);
    action("Acal")->trigger();
    EXPECT_EQ(requests(13), 1);

    // A click on the modem page's state runs the page's activation again: its list and its
    // port's state.
    auto* links = find<QTabWidget>("PCcon");
    links->setCurrentWidget(find<QWidget>("TSmod"));
    auto* modemState = find<QLabel>("LMstate");
    window->status().ShowFail(program, StatusLabel::Modem, "занят");
    QTest::mouseClick(modemState, Qt::LeftButton);
    EXPECT_NE(modemState->text(), "занят");
    EXPECT_EQ(modemState->palette().color(QPalette::WindowText), successColor());

    // The network check is offered on the network link page and only there.
    links->setCurrentWidget(find<QWidget>("TSnet"));
    EXPECT_TRUE(action("Aping")->isEnabled());
    links->setCurrentWidget(find<QWidget>("TScom"));
    EXPECT_FALSE(action("Aping")->isEnabled());
}

} // namespace
} // namespace fots::test
