// Binding handlers to the window's actions: the guard, the busy check and the top-level catch.

#include "app/session.h"
#include "app/widgets/actions.h"
#include "recordingstatus.h"
#include "testsupport.h"
#include "windowfixture.h"

#include <QAction>
#include <QMainWindow>

#include <optional>
#include <stdexcept>

namespace fots {
namespace {

// Each test gets a recording status, a session over the fixture's program, scripted dialogs that
// record the messages shown, and a plain widget passed as the owner of every binding.
class BindTest : public test::FotsTest {
protected:
    test::RecordingStatus status;
    Session session{program, status};
    test::ScriptedDialogs dialogs;
    QWidget owner;
};

// The cases cross the program's UiReady flag, a running operation and the options: kGuarded
// refuses both, kWhileBusy lets a press through during an operation, and kWhileNotReady lets it
// through while controls are filled; the last case, busy and not ready with both flags set, runs.
TEST_F(BindTest, AHandlerRunsOnlyWhenItsOptionsAllow) {
    struct Case {
        const char* what;
        bool ready, busy;
        int options;
        bool runs;
    };
    for (const Case& c :
         {Case{"ready, idle", true, false, kGuarded, true},
          Case{"filling controls", false, false, kGuarded, false},
          Case{"an operation runs", true, true, kGuarded, false},
          Case{"a stop while busy", true, true, kWhileBusy, true},
          Case{"preparation while filling", false, false, kWhileNotReady, true},
          Case{"busy and filling, allowed both", false, true, kWhileBusy | kWhileNotReady, true}}) {
        SCOPED_TRACE(c.what);
        QAction action;
        // Checkable and disabled at first, so the test sees that binding enables it and that a
        // refused press restores the check state the trigger toggled.
        action.setCheckable(true);
        action.setEnabled(false);
        int runs = 0;
        bindAction(
            &action, &owner, program, session, dialogs, [&] { ++runs; }, c.options);
        EXPECT_TRUE(action.isEnabled()); // bound: usable
        program.UiReady = c.ready;
        {
            // The optional holds a BusyScope only for the busy cases, and leaving the block ends
            // the operation before the count is checked.
            std::optional<Session::BusyScope> busy;
            if (c.busy)
                busy.emplace(session);
            action.trigger();
        }
        // Restored so the next case starts ready.
        program.UiReady = true;
        EXPECT_EQ(runs, c.runs ? 1 : 0);
        // A refused press of a check action leaves it as it was.
        EXPECT_EQ(action.isChecked(), c.runs);
    }
}

// A std::exception's text is shown as it is, and any other thrown value as a fixed message; both
// triggers return, so the second handler still runs after the first fails.
TEST_F(BindTest, AnErrorOfAHandlerIsShownAndTheProgramGoesOn) {
    QAction failing, odd;
    bindAction(&failing, &owner, program, session, dialogs,
               [] { throw std::runtime_error("НЕ МОГУ СОЗДАТЬ ФАЙЛ: x.txt"); });
    bindAction(&odd, &owner, program, session, dialogs, [] { throw 42; });
    failing.trigger();
    odd.trigger();
    EXPECT_EQ(dialogs.messages, (QStringList{"НЕ МОГУ СОЗДАТЬ ФАЙЛ: x.txt", "непредвиденная ошибка"}));
}

TEST_F(BindTest, AnActionHasOneHandler) {
    QAction action;
    bindAction(&action, &owner, program, session, dialogs, [] {});
    // Binding an action that already has a handler throws std::logic_error.
    EXPECT_THROW(bindAction(&action, &owner, program, session, dialogs, [] {}), std::logic_error);
}

TEST_F(BindTest, AControlsHandlerRunsThroughItsActionOnlyWhenTheActionWould) {
    struct Case {
        const char* what;
        bool enabled, busy;
        int options;
        bool runs;
    };
    for (const Case& c : {Case{"offered, idle", true, false, kGuarded, true},
                          Case{"not offered", false, false, kGuarded, false},
                          Case{"an operation runs", true, true, kGuarded, false},
                          Case{"typing while an operation runs", true, true, kWhileBusy, true}}) {
        SCOPED_TRACE(c.what);
        QAction action;
        // The relay registers itself with the action, and run executes the given handler only when
        // the action is enabled and the busy rule of its options allows it.
        ActionRelay relay(&action, &owner, program, session, dialogs, c.options);
        EXPECT_EQ(ActionRelay::of(&action), &relay);
        action.setEnabled(c.enabled);
        int runs = 0;
        {
            std::optional<Session::BusyScope> busy;
            if (c.busy)
                busy.emplace(session);
            relay.run([&] { ++runs; });
        }
        EXPECT_EQ(runs, c.runs ? 1 : 0);
        action.trigger(); // a press of its own has no control's handler to run
        EXPECT_EQ(runs, c.runs ? 1 : 0);
    }
}

TEST(ActionTable, ActionsAreMadeInTheTablesOrderAndWaitForTheirHandlers) {
    QMainWindow window;
    // One action per kActionRows row, found by the row's key, named and captioned from the row,
    // and disabled until a handler is bound.
    const WindowActions actions = createActions(window);
    for (const ActionRow& row : kActionRows) {
        SCOPED_TRACE(row.name);
        QAction* a = actions[row.key];
        ASSERT_TRUE(a);
        EXPECT_EQ(a->objectName(), QString::fromUtf8(row.name));
        EXPECT_EQ(a->text(), QString::fromUtf8(row.caption));
        EXPECT_FALSE(a->isEnabled());
    }
}

} // namespace
} // namespace fots
