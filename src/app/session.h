#pragma once
// The one object a front works through: the program-wide state, the link stack wired once,
// and the status routines of the front. It runs the operations that several pages share
// (identification, the port check, the state and configuration readings) and announces what
// changed, so that pages react to it instead of writing into each other's controls.

#include "app/devicereading.h"
#include "links/linkstack.h"
#include "links/rawreceiver.h"
#include "protocol/identify.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace fots {

struct Program;
class StatusSink;

class Session : public QObject {
    Q_OBJECT
public:
    // `status` receives the status texts of every operation (the window's strip, stderr).
    Session(Program& program, StatusSink& status, QObject* parent = nullptr);
    ~Session() override;

    Program& program() const { return program_; }
    LinkStack& links() { return links_; }
    // The serial port's raw receive path, shared by the modem dialogue and the debug console.
    RawReceiver& receiver() { return links_.receiver(); }
    ExchangeEngine& engine() { return links_.engine(); }
    StatusSink& status() const { return status_; }

    // --- The device -------------------------------------------------------------------
    // Identification: while imitating, the imitated device at once; without a free port
    // (other than on the network page) "НЕТ СВЯЗИ"; otherwise the identity request, followed
    // on a line with one device by the broadcast when the device at the known address does
    // not answer (identifyDevice). True when a valid device is addressed afterwards. A device
    // not found on a line with one device is forgotten and announced cleared, so that nothing
    // of it stays shown. Refused (false) while an exchange runs.
    bool identify();
    // What the line holds ("одно устройство" at start, or "система").
    void setLineMode(LineMode mode) { lineMode_ = mode; }
    LineMode lineMode() const { return lineMode_; }
    // Identification unless a valid address is known already; true with a valid address.
    bool ensureIdentified();
    // An address given by hand; announced when it is valid, forgotten (number -1) otherwise.
    bool setAddress(int type, int number);
    // Forgets the device, checks the port again (not on the modem page) and, on the network
    // page, says that the link goes over the network.
    void forgetDevice();

    // --- The serial port ----------------------------------------------------------------
    // The port and baud rate the port check opens.
    void setPort(const QString& name, int baudNumber);
    QString portName() const { return portName_; }
    // Ports the system does not list (pseudo-terminals named on the command line), offered
    // before its own.
    void setExtraPorts(const QStringList& ports) { extraPorts_ = ports; }
    const QStringList& extraPorts() const { return extraPorts_; }
    // The port check: forgets the device, opens and closes the port. True when it is free.
    // While a modem connection is up it asks confirmBreakingConnection first; a "no" leaves
    // port, device and connection as they are.
    bool checkPort();
    std::function<bool()> confirmBreakingConnection;
    // The last port check (made while UiReady) found the port free.
    bool portReady() const { return portReady_; }
    // A port check of a page of its own (the debug console's) made while UiReady.
    void setPortReady(bool ready);

    // --- Link page and imitation -------------------------------------------------------
    LinkPage linkPage() const;
    void setLinkPage(LinkPage page);
    // Asks the active link page to show its state (its activation handler).
    void activateLinkPage();
    // "НА СВЯЗИ!" for an addressed device, the link page's state otherwise.
    void showLinkState();
    bool imitation() const;
    // Switches imitation, seeding its generator again.
    void setImitation(bool on);

    // --- Readings ------------------------------------------------------------------------
    ReadResult readState();
    ReadResult readConfig();
    void announceConfigurationChanged() { emit configurationChanged(); }
    void announceArchiveRead() { emit archiveRead(); }
    void announceArchiveLoaded() { emit archiveLoaded(); }
    // The archive page shows tab `tab` of the current type (a tab chosen, the tabs rebuilt).
    void announceArchiveShown(int tab) { emit archiveShown(tab); }
    // The archive file opened last, named by the reports of an archive shown from a file.
    void setArchiveFile(const QString& path) { archiveFile_ = path; }
    const QString& archiveFile() const { return archiveFile_; }
    // A decodable cell was double-clicked (an error column of the archive table): tag 1 device
    // or 2 system error, the heating system (0 or 1) of the row, the code the cell shows.
    void announceErrorCell(int tag, int system, int code) { emit errorDecodingWanted(tag, system, code); }
    // NumFmt changed (the archive page's precision): the displays of values follow.
    void announceNumberFormatChanged() { emit numberFormatChanged(); }
    // The archive page's buttons of the report settings, which the print page keeps.
    void askLineSpacingStep() { emit lineSpacingStepWanted(); }
    void askPrinterChoice() { emit printerChoiceWanted(); }
    void announceLineSpacing(int spacing) { emit lineSpacingChanged(spacing); }

    // --- The terminal memo ---------------------------------------------------------------
    // Appends to the memo at its end (the exchange log, dumps), without separators of its own.
    void log(const QString& text) { emit logged(text); }
    // Replaces the memo's text.
    void replaceLog(const QString& text) { emit logReplaced(text); }
    bool terminalShown() const;
    void setTerminalShown(bool shown);

    // --- Busy and idle -------------------------------------------------------------------
    // Marks a long operation for its lifetime; the first announces busy, the last idle.
    class BusyScope {
    public:
        explicit BusyScope(Session& session);
        ~BusyScope();
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

    private:
        Session& session_;
    };
    // An operation or an exchange runs.
    bool busy() const;

signals:
    void identifying();      // identification started: its texts may be shown
    void deviceIdentified(); // CurType and CurNo address a device
    // The device shown so far is gone: CurType and CurNo are -1, or identification found
    // another device in its place (deviceIdentified follows at once).
    void deviceCleared();
    void stateRead();
    void configurationRead();
    void configurationChanged();
    void archiveRead();
    void archiveLoaded();
    void archiveShown(int tab);
    void errorDecodingWanted(int tag, int system, int code);
    void numberFormatChanged();
    void lineSpacingStepWanted();
    void printerChoiceWanted();
    void lineSpacingChanged(int spacing);
    void busyStarted();
    void idle();
    void linkPageChanged(fots::LinkPage page);
    void linkPageActivationWanted();
    void netCheckWanted(); // a UDP exchange found no address
    void imitationChanged(bool on);
    void logged(const QString& text);
    void logReplaced(const QString& text);
    void terminalShownChanged(bool shown);

private:
    // Announces the device identified; one that replaced another valid device is preceded by
    // deviceCleared, so that nothing of the former one stays shown.
    void announceFound(int formerType, int formerNumber);
    ReadResult reading(ReadResult (*read)(Program&, ExchangeEngine&, StatusSink&), void (Session::*done)());

    Program& program_;
    StatusSink& status_;
    LinkStack links_;
    QString portName_;
    QStringList extraPorts_;
    int baudNumber_ = 9600;
    bool portReady_ = false;
    LineMode lineMode_ = LineMode::SingleDevice;
    int busyDepth_ = 0;
    QString archiveFile_;
};

// The status text of a device on line.
inline const QString kOnLine = QStringLiteral("НА СВЯЗИ!");
inline const QString kNoLink = QStringLiteral("НЕТ СВЯЗИ");

} // namespace fots
