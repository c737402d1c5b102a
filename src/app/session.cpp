/*
 * Wraps one Program, one status sink and the link stack built from them, running the operations
 * several pages share and turning changes of the current address into signals. BusyScope counts
 * nested long operations in busyDepth_, so only the outermost emits busyStarted and idle;
 * identification and the readings each run inside one.
 */
#include "app/session.h"

#include "app/program.h"
#include "app/status.h"
#include "devices/registry.h"
#include "links/modem.h"
#include "links/portsettings.h"

namespace fots {

// The engine's log lines and its request for the network page are re-emitted as the session's
// logged and netCheckWanted signals.
Session::Session(Program& program, StatusSink& status, QObject* parent)
    : QObject(parent), program_(program), status_(status), links_(program, status) {
    ExchangeEngine& engine = links_.engine();
    engine.log = [this](const QString& text) { log(text); };
    engine.activateNetPage = [this] { emit netCheckWanted(); };
}

Session::~Session() = default;

// deviceCleared precedes only when the address changed and the former one was valid, so a first
// identification or the same device again emits deviceIdentified alone.
void Session::announceFound(int formerType, int formerNumber) {
    const bool another = program_.CurType != formerType || program_.CurNo != formerNumber;
    if (another && ValidNoTu(formerNumber, formerType))
        emit deviceCleared();
    emit deviceIdentified();
}

bool Session::identify() {
    // Refused while an exchange runs, with no status text.
    if (engine().busy())
        return false;
    const int formerType = program_.CurType, formerNumber = program_.CurNo;
    if (imitation()) {
        program_.CurNo = kImitatedNumber;
        program_.CurType = program_.ImitType;
        announceFound(formerType, formerNumber);
        status_.ShowOk(program_, StatusLabel::Device, kOnLine);
        return true;
    }
    // The network page needs no serial port, so only there does identification go ahead without a
    // free port.
    if (!portReady_ && linkPage() != LinkPage::Net) {
        status_.ShowFail(program_, StatusLabel::Device, kNoLink);
        return false;
    }
    emit identifying();
    status_.ShowBusy(program_, StatusLabel::Device, QStringLiteral("определение"));
    bool answered = false;
    {
        BusyScope busy(*this);
        answered = identifyDevice(program_, engine(), lineMode_);
    }
    if (!answered) {
        // In system mode no clearing is announced when nothing answers.
        if (lineMode_ == LineMode::SingleDevice)
            emit deviceCleared();
        status_.ShowFail(program_, StatusLabel::Device, kNoLink);
        return false;
    }
    const bool valid = ValidNoTu(program_.CurNo, program_.CurType);
    if (valid)
        announceFound(formerType, formerNumber);
    else
        emit deviceCleared();
    // Replies that were no identity replies are a failure to be seen, not "НА СВЯЗИ!".
    if (valid)
        status_.ShowOk(program_, StatusLabel::Device, kOnLine);
    else
        status_.ShowFail(program_, StatusLabel::Device, kNoIdentityReplyText);
    return valid;
}

bool Session::ensureIdentified() {
    // The result is the address check after identification, not identify's return value.
    if (!ValidNoTu(program_.CurNo, program_.CurType))
        identify();
    return ValidNoTu(program_.CurNo, program_.CurType);
}

bool Session::setAddress(int type, int number) {
    program_.CurType = type;
    program_.CurNo = number;
    // An invalid address keeps the given type, sets the number to -1 and announces nothing.
    if (!ValidNoTu(number, type)) {
        program_.CurNo = -1;
        return false;
    }
    emit deviceIdentified();
    return true;
}

void Session::forgetDevice() {
    program_.CurNo = -1;
    program_.CurType = -1;
    emit deviceCleared();
    if (linkPage() != LinkPage::Modem)
        checkPort();
    if (linkPage() == LinkPage::Net)
        status_.ShowOk(program_, StatusLabel::Device, QStringLiteral("Соединение по сети"));
}

void Session::setPort(const QString& name, int baudNumber) {
    portName_ = name;
    baudNumber_ = baudNumber;
}

void Session::setPortReady(bool ready) {
    if (program_.UiReady)
        portReady_ = ready;
}

bool Session::checkPort() {
    // A connected modem whose confirmation callback answers no leaves everything unchanged and
    // returns the previous result; without that callback the check goes ahead.
    if (program_.ModemState == kModemConnected && confirmBreakingConnection && !confirmBreakingConnection())
        return portReady_;
    const bool ready = CheckPort(program_, links_.port(), portName_, baudNumber_, status_);
    if (program_.UiReady)
        portReady_ = ready;
    // Emitted whether or not the port is free.
    emit deviceCleared();
    return ready;
}

LinkPage Session::linkPage() const {
    return links_.engine().linkPage;
}

void Session::setLinkPage(LinkPage page) {
    engine().linkPage = page;
    emit linkPageChanged(page);
}

void Session::activateLinkPage() {
    emit linkPageActivationWanted();
}

void Session::showLinkState() {
    if (ValidNoTu(program_.CurNo, program_.CurType))
        status_.ShowOk(program_, StatusLabel::Device, kOnLine);
    else
        activateLinkPage();
}

bool Session::imitation() const {
    return links_.engine().imitation;
}

void Session::setImitation(bool on) {
    engine().imitation = on;
    links_.imitation().reseed();
    emit imitationChanged(on);
}

// read is one of the free reading functions and done the signal emitted when its result is ok.
ReadResult Session::reading(ReadResult (*read)(Program&, ExchangeEngine&, StatusSink&),
                            void (Session::*done)()) {
    ReadResult result;
    {
        BusyScope busy(*this);
        result = read(program_, engine(), status_);
    }
    // Announced once the operation is over, so that pages react to an idle session.
    if (result.ok())
        emit(this->*done)();
    return result;
}

ReadResult Session::readState() {
    return reading(&fots::readState, &Session::stateRead);
}

ReadResult Session::readConfig() {
    return reading(&fots::readConfig, &Session::configurationRead);
}

bool Session::terminalShown() const {
    return links_.engine().logVisible;
}

void Session::setTerminalShown(bool shown) {
    engine().logVisible = shown;
    emit terminalShownChanged(shown);
}

Session::BusyScope::BusyScope(Session& session) : session_(session) {
    // Only the scope that raises the depth from 0 to 1 emits busyStarted; a nested one, raising it
    // from 1 to 2, emits nothing.
    if (session_.busyDepth_++ == 0)
        emit session_.busyStarted();
}

Session::BusyScope::~BusyScope() {
    if (--session_.busyDepth_ == 0)
        emit session_.idle();
}

bool Session::busy() const {
    // Also true while the engine exchanges outside any scope.
    return busyDepth_ > 0 || links_.engine().busy();
}

} // namespace fots
