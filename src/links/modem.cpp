/*
 * Runs the modem over the serial port: it builds dial strings, sends commands, reads the answers
 * the raw receiver gathers, and watches a live connection for a lost carrier or port. The state
 * lives in Program::ModemState and changes only through setState, which announces each change.
 * ModemCmd, the last text sent, decides how the next answer is read: as a hang-up when it holds
 * "ATH", as a dial result when it starts with "ATD", and otherwise it is only shown. While
 * connected, NO CARRIER in the data or a vanished port ends in connectionLost, whose lineLost flag
 * the exchange engine checks.
 */
#include "links/modem.h"

#include "app/program.h"
#include "app/status.h"
#include "links/rawreceiver.h"
#include "links/serialport.h"

namespace fots {
namespace {

// Appended to the port name on both status labels when the port cannot be opened or vanishes.
const QString kPortBusy = QStringLiteral(" занят (отсутсвует)");
const QByteArray kNoCarrier = QByteArrayLiteral("NO CARRIER");

} // namespace

// Example: tone, outside line with code "9", long distance with codes "8" and "123", number "525"
// give "ATDT9W8W123525\r". The city code runs straight into the number, and codes of unticked
// boxes are left out even when filled.
QString DialString(const DialPlan& plan) {
    QString s = plan.tone ? QStringLiteral("ATDT") : QStringLiteral("ATDP");
    if (plan.outsideLine)
        s += plan.outsideCode + QLatin1Char('W');
    if (plan.longDistance)
        s += plan.longDistanceCode + QLatin1Char('W') + plan.cityCode;
    return s + plan.phone + QLatin1Char('\r');
}

// Only the first echo is removed, and an empty command skips the search. Example: command
// "ATDT525\r" with received "ATDT525\r\r\nBUSY\r\n" gives "BUSY". Digits, spaces and lower case
// are dropped too, so the letters of an echo that was not matched stay in the result.
QByteArray CleanModemAnswer(const QByteArray& received, const QByteArray& command) {
    QByteArray text = received;
    if (!command.isEmpty()) {
        const qsizetype echo = text.indexOf(command);
        if (echo >= 0)
            text.remove(echo, command.size());
    }
    QByteArray cleaned;
    for (const char c : text)
        if (c >= 'A' && c <= 'Z')
            cleaned += c;
    return cleaned;
}

// The whole cleaned text is compared, so "NO CARRIER" matches only as "NOCARRIER", and an answer
// with extra letters gets no note.
QString DialFailureNote(const QByteArray& cleaned) {
    if (cleaned == "NODIALTONE")
        return QStringLiteral(" (нет гудка)");
    if (cleaned == "NOCARRIER")
        return QStringLiteral(" (нет несущей)");
    if (cleaned == "BUSY")
        return QStringLiteral(" (занято)");
    return QString();
}

ModemDialogue::ModemDialogue(Program& program, SerialPort& port, RawReceiver& receiver, StatusSink& status,
                             std::function<void(unsigned)> pause, QObject* parent)
    : QObject(parent), program_(program), port_(port), receiver_(receiver), status_(status),
      pause_(std::move(pause)) {
    // An answer is read only once the raw receiver reports it complete; the port's own signals
    // feed the watch for a broken connection.
    connect(&receiver_, &RawReceiver::modemAnswer, this, &ModemDialogue::ModemAnswer);
    connect(&port_, &SerialPort::vanished, this, &ModemDialogue::portVanished);
    connect(&port_, &SerialPort::dataRead, this, &ModemDialogue::watchData);
}

int ModemDialogue::state() const {
    return program_.ModemState;
}

// Repeats are dropped so that listeners see each change once. The NO CARRIER tail is cleared on
// every change, so bytes from before a connection cannot end it.
void ModemDialogue::setState(int state) {
    if (program_.ModemState == state)
        return;
    program_.ModemState = state;
    dataTail_.clear();
    emit stateChanged(state);
}

void ModemDialogue::setDiscEnabled(bool enabled) {
    if (discEnabled_ == enabled)
        return;
    discEnabled_ = enabled;
    emit discEnabledChanged(enabled);
}

// On failure both labels name the port, and the caller gives up its command.
bool ModemDialogue::openPort() {
    if (port_.open())
        return true;
    const QString busy = port_.portName() + kPortBusy;
    status_.ShowFail(program_, StatusLabel::Device, busy);
    status_.ShowFail(program_, StatusLabel::Modem, busy);
    return false;
}

bool ModemDialogue::AcommandExecute(const QString& text) {
    status_.ShowBusy(program_, StatusLabel::Device, QStringLiteral("ПОСЫЛАЮ... ") + text);
    status_.ShowBusy(program_, StatusLabel::Modem, text);
    // ModemCmd is set before the port is opened, so a failed open still changes how later answers
    // are read.
    ModemCmd = text + QLatin1Char('\r');
    // The answer starts from an empty receiver. PortEventsOff, which is set on connect, is cleared
    // so the raw receive path gets the bytes again, and lineLost ends here.
    receiver_.clear();
    program_.PortEventsOff = false;
    lineLost_ = false;
    if (!openPort())
        return false;
    port_.sendText(ModemCmd);
    return true;
}

void ModemDialogue::AcallExecute(const DialPlan& plan) {
    phone = plan.phone;
    // The state becomes dialling first, and "отсоединить" is withheld until an answer or a failure
    // enables it again.
    setState(kModemDialling);
    setDiscEnabled(false);
    // The empty command sends a lone carriage return to wake the modem.
    if (!AcommandExecute(QString())) {
        // Without a port there is no call: the page goes back to idle at once.
        setDiscEnabled(true);
        setState(kModemIdle);
        return;
    }
    const QString dial = DialString(plan);
    // From here answers are read as the dial's result, because ModemCmd starts with "ATD".
    ModemCmd = dial;
    status_.ShowBusy(program_, StatusLabel::Device, QStringLiteral("Вызываю... ") + phone);
    status_.ShowBusy(program_, StatusLabel::Modem, QStringLiteral("набор: ") + dial);
    // Anything received so far for the wake-up is dropped.
    receiver_.clear();
    program_.PortEventsOff = false;
    if (!openPort()) {
        setDiscEnabled(true);
        setState(kModemIdle);
        return;
    }
    port_.sendText(dial);
}

void ModemDialogue::AdisconExecute() {
    // Only a connected line is hung up; a dialling or idle modem is left alone.
    if (program_.ModemState != kModemConnected)
        return;
    status_.ShowBusy(program_, StatusLabel::Device,
                     QStringLiteral("Отключаюсь от ") + phone + QStringLiteral(" Ждите..."));
    status_.ShowBusy(program_, StatusLabel::Modem, QStringLiteral("завершение связи "));
    port_.sendText(QStringLiteral("+++"));
    // Each pause lasts kHangUpPauseMs (200 ms) and dispatches events, so a hang-up takes at least
    // 400 ms.
    pause_(kHangUpPauseMs);
    // The modem sees its terminal drop off the line and hangs up.
    port_.close();
    pause_(kHangUpPauseMs);
    status_.ShowOk(program_, StatusLabel::Modem, QStringLiteral("отключен"));
    setState(kModemIdle);
    status_.ShowOk(program_, StatusLabel::Device, QStringLiteral("связь по модему отключена"));
}

void ModemDialogue::ModemAnswer(const QByteArray& received) {
    // The memo sees the raw answer before it is cleaned.
    if (memoShown && showAnswer)
        showAnswer(received);
    const QByteArray command = ModemCmd.toLatin1();
    const QByteArray cleaned = CleanModemAnswer(received, command);
    // Any command that contains "ATH", typed or not, makes the answer a hang-up result.
    if (ModemCmd.contains(QLatin1String("ATH"))) {
        // So far only the echo or line ends have arrived, so it waits for more.
        if (cleaned.isEmpty())
            return;
        setDiscEnabled(true);
        if (cleaned.contains("OK")) {
            status_.ShowOk(program_, StatusLabel::Device, QStringLiteral("связь по модему отключена"));
            status_.ShowOk(program_, StatusLabel::Modem, QStringLiteral("отключен"));
        } else {
            status_.ShowFail(program_, StatusLabel::Device,
                             QStringLiteral("номер: ") + phone +
                                 QStringLiteral("-не отключился, отключаю порт"));
            status_.ShowFail(program_, StatusLabel::Modem, QString::fromLatin1(cleaned));
        }
        // Either way the port is closed, and a modem hangs up when its terminal drops off.
        setState(kModemIdle);
        port_.close();
        return;
    }
    // Answers to other commands, such as a typed "ATZ", change nothing beyond the memo.
    if (!ModemCmd.startsWith(QLatin1String("ATD")))
        return;
    status_.ShowBusy(program_, StatusLabel::Device, QStringLiteral("Вызываю №... ") + phone);
    status_.ShowBusy(program_, StatusLabel::Modem, QStringLiteral("набор: ") + ModemCmd);
    // Only the cleaned text is kept; bytes that come later are added to it and read again
    // when they are complete.
    receiver_.RxText = cleaned;
    receiver_.RxLastLen = static_cast<int>(cleaned.size());
    // Only the echo or non-letters so far: the call is still dialling.
    if (cleaned.isEmpty())
        return;
    setDiscEnabled(true);
    // "OK" alone, or any answer holding "CONNECT", counts as connected; "\r\nCONNECT 9600\r\n"
    // cleans to "CONNECT".
    if (cleaned == "OK" || cleaned.contains("CONNECT")) {
        status_.ShowOk(program_, StatusLabel::Device, phone + QStringLiteral(" НА СВЯЗИ!"));
        status_.ShowOk(program_, StatusLabel::Modem, QStringLiteral("связь установлена"));
        // From now on the exchange engine reads the port itself.
        program_.PortEventsOff = true;
        setState(kModemConnected);
        return;
    }
    // Any other letters end the call and leave the modem idle. For example "BUSY" is shown with
    // its note " (занято)".
    setState(kModemIdle);
    // The letters E and T of "НET" are Latin, as the operators know the message.
    status_.ShowFail(program_, StatusLabel::Device,
                     QStringLiteral("номер: ") + phone + QStringLiteral("-НET СВЯЗИ!"));
    status_.ShowFail(program_, StatusLabel::Modem, QString::fromLatin1(cleaned) + DialFailureNote(cleaned));
}

void ModemDialogue::connectionLost(const QString& cause) {
    // lineLost stays set until the next AcommandExecute clears it.
    lineLost_ = true;
    setDiscEnabled(true);
    setState(kModemIdle);
    status_.ShowFail(program_, StatusLabel::Device,
                     QStringLiteral("номер: ") + phone + QStringLiteral("-НET СВЯЗИ!"));
    status_.ShowFail(program_, StatusLabel::Modem, cause);
}

void ModemDialogue::portVanished() {
    // While dialling or connected, a port that is gone means the call or the line is gone.
    if (program_.ModemState != kModemIdle)
        connectionLost(port_.portName() + kPortBusy);
}

void ModemDialogue::watchData(const QByteArray& bytes) {
    // Only a live connection is watched; before that, the modem's answers go through ModemAnswer.
    if (program_.ModemState != kModemConnected)
        return;
    // The modem's report can be split across reads: look at the end of the data only.
    dataTail_ += bytes;
    if (dataTail_.contains(kNoCarrier)) {
        // The fixed text cleans to "NOCARRIER", so the cause reads "NOCARRIER (нет несущей)".
        const QByteArray cleaned = CleanModemAnswer(kNoCarrier, QByteArray());
        connectionLost(QString::fromLatin1(cleaned) + DialFailureNote(cleaned));
        return;
    }
    // Keeping the last nine bytes, one less than "NO CARRIER", is enough. A match split across
    // reads has at most nine bytes in the earlier read, for example " NO CAR" followed by "RIER".
    dataTail_ = dataTail_.right(kNoCarrier.size() - 1);
}

} // namespace fots
