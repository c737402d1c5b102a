#pragma once
// The real main window against a simulated calculator on a pseudo-terminal, with the
// questions and messages answered by the test. Controls, pages and actions are found by
// their object names.

#include "app/widgets/dialogs.h"
#include "app/widgets/mainwindow.h"
#include "ptypeer.h"
#include "simdevice.h"
#include "testsupport.h"

#include <QAction>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>

namespace fots {
class ExchangeEngine;
class SerialPort;
} // namespace fots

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
    QString openFile(QWidget*, const QString& caption, const QString& folder,
                     const QString& filter) override {
        return nextFile(caption, folder, filter);
    }
    QString saveFile(QWidget*, const QString& caption, const QString& path, const QString& filter) override {
        return nextFile(caption, path, filter);
    }
    QString chooseFolder(QWidget*, const QString& caption, const QString& folder) override {
        return nextFile(caption, folder, {});
    }
    std::unique_ptr<Progress> progress(QWidget*, const QString& label, int maximum) override {
        return std::make_unique<RecordedProgress>(*this, label, maximum);
    }
    // A window shown modally: `onExec` plays the user (its return is the window's result);
    // without it the window runs its own event loop.
    int exec(QDialog& dialog) override { return onExec ? onExec(dialog) : Dialogs::exec(dialog); }

    std::deque<bool> answers;
    QStringList questions;
    QStringList messages;
    // Answers of the open, save and folder dialogs in order; none left: cancelled.
    std::deque<QString> files;
    QStringList fileCaptions;
    QStringList fileStarts; // the folder (open) or proposed path (save) of each file dialog
    QStringList fileFilters;
    // Every value a progress dialog showed; a value at or above cancelAt cancels.
    QList<int> progressValues;
    int cancelAt = -1;
    std::function<int(QDialog&)> onExec;

private:
    QString nextFile(const QString& caption, const QString& start, const QString& filter) {
        fileCaptions << caption;
        fileStarts << start;
        fileFilters << filter;
        if (files.empty())
            return {};
        const QString answer = files.front();
        files.pop_front();
        return answer;
    }
    class RecordedProgress : public Progress {
    public:
        RecordedProgress(ScriptedDialogs& owner, const QString&, int maximum)
            : owner_(owner), maximum_(maximum) {}
        void setMaximum(int maximum) override { maximum_ = maximum; }
        void setValue(int value) override {
            owner_.progressValues << value;
            canceled_ = canceled_ || (owner_.cancelAt >= 0 && value >= owner_.cancelAt);
        }
        void setLabelText(const QString&) override {}
        bool canceled() const override { return canceled_; }

    private:
        ScriptedDialogs& owner_;
        int maximum_;
        bool canceled_ = false;
    };
};

class WindowTest : public FotsTest {
protected:
    // A calculator of the type and number; `fault` may change each reply (empty: silence).
    void startDevice(sim::DeviceOptions options);
    // The window, shown and prepared, with the simulator's port chosen and checked.
    TFfots& openWindow();
    void TearDown() override;

    // The window's object of that name and class; throws (failing the test) when there is none.
    template <typename T> T* find(const QString& name) const {
        T* found = window->findChild<T*>(name);
        if (!found)
            throw std::runtime_error("no " + name.toStdString() + " in the window");
        return found;
    }
    QAction* action(const QString& name) const { return find<QAction>(name); }
    // Chooses the port in the port list as the user does.
    void choosePort(const QString& path);
    // The port state label in the success colour: the last port check found the port free.
    bool portReady() const;
    QString statusText() const;
    ExchangeEngine& engine() const;
    SerialPort& port() const;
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
