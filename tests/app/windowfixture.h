#pragma once
// The real main window against a simulated calculator on a pseudo-terminal, with the
// questions and messages answered by the test.

#include "app/widgets/dialogs.h"
#include "app/widgets/mainwindow.h"
#include "ptypeer.h"
#include "simdevice.h"
#include "testsupport.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <memory>

namespace fots::test {

class ScriptedDialogs : public Dialogs {
public:
    bool confirm(QWidget*, const QString& question) override {
        questions << question;
        if (answers.empty())
            return false;
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    }
    void message(QWidget*, const QString& text) override { messages << text; }
    std::deque<bool> answers;
    QStringList questions;
    QStringList messages;
};

class WindowTest : public FotsTest {
protected:
    // A calculator of the type and number; `fault` may change each reply (empty: silence).
    void startDevice(sim::DeviceOptions options);
    // The window, shown and prepared, with the simulator's port chosen and checked.
    TFfots& openWindow();
    void TearDown() override;

    template <typename T> T* find(const QString& name) const { return window->findChild<T*>(name); }
    QAction* action(const QString& name) const { return window->actions[name]; }
    QString statusText() const;
    // The requests the device got, by command code.
    int requests(int command) const;

    std::unique_ptr<sim::SimDevice> device;
    std::unique_ptr<PtyPeer> peer;
    std::function<QByteArray(const QByteArray& request, const QByteArray& reply)> fault;
    QList<QByteArray> seen;
    ScriptedDialogs dialogs;
    std::unique_ptr<TFfots> window;
};

} // namespace fots::test
