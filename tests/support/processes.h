#pragma once
// The program's own executables and a small real file system, as the end-to-end tests use
// them: fots-sim started on its line, fots-cli run to its end, and a tmpfs of a given size.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace fots::test {

// The path of a tool built beside the tests (fots-sim, fots-cli).
QString toolPath(const QString& name);

// fots-sim running on a line; stopped when the object goes.
class SimProcess {
public:
    // Starts fots-sim and reads its first line (the pty's path or "127.0.0.1:PORT").
    bool start(const QStringList& args);
    ~SimProcess();
    // The UDP port of a simulator started with --udp.
    int udpPort() const;

    QProcess process;
    QString line;
};

struct CliRun {
    int exitCode = -1;
    QStringList lines; // stdout
    QString errors;    // stderr
};

// Runs fots-cli to its end, serving events meanwhile so that an in-process device can answer;
// in the test's own environment unless another is given.
CliRun runCli(const QStringList& args,
              const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// A tmpfs of `kilobytes` mounted on a fresh folder, unmounted at the end. Mounting needs the
// right to mount; skipReason() says why it is not there.
class SmallDisk {
public:
    explicit SmallDisk(int kilobytes);
    ~SmallDisk();
    bool mounted() const { return mounted_; }
    QString skipReason() const { return skipReason_; }
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }
    // Fills the disk with a file until no more than `leftBytes` stay free.
    bool fill(qint64 leftBytes);

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
    QString skipReason_;
};

} // namespace fots::test
