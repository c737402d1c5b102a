#pragma once
// Ends the program in order on SIGTERM and SIGINT (a desktop logout, Ctrl+C): the signal is
// passed to the event loop, which closes the main window, so the settings are written as at
// any orderly end.

#include <QObject>

class QSocketNotifier;
class QWidget;

namespace fots {

class SignalEnd : public QObject {
    Q_OBJECT
public:
    // Closes `window` when SIGTERM or SIGINT arrives.
    explicit SignalEnd(QWidget& window);
    ~SignalEnd() override;

private:
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace fots
