#pragma once
// The simulator started as its own program on a pseudo-terminal, as a user starts it.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace fots::test {

class SimProcess {
public:
    // Starts build/tools/fots-sim with the options; the slave's path is its first line.
    explicit SimProcess(const QStringList& options);
    ~SimProcess();
    // Ends the simulator: its pseudo-terminal vanishes.
    void stop();
    QString slave() const { return slave_; }

private:
    QProcess process_;
    QString slave_;
};

// The options of a modem in front of a type 229, number 2208, that answers a dial after 300 ms.
QStringList simModemOptions(const QStringList& more = {});

} // namespace fots::test
