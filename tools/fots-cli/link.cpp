/*
 * Holds the link plumbing the commands share. It parses numbers from options, filters status texts
 * onto stderr, and registers the link options. The Link constructor checks the command line, picks
 * exactly one channel, sets the input timeout, and then opens the serial port, sets the UDP target
 * or switches on imitation. It then applies any fixed --address, sets the line mode and, for a
 * modem, dials. The destructor hangs up a connected modem. ensureDevice identifies only when type
 * or number is still unknown.
 */
#include "link.h"

#include "commands.h"

#include "devices/devcommon.h"
#include "devices/registry.h"
#include "protocol/identify.h"

#include "links/waiting.h"

#include <QDeadlineTimer>

#include <cstdio>
#include <stdexcept>

namespace fots::cli {
namespace {
// toInt fails on non-numbers and on values outside int. The range is inclusive, so "0" for
// 1..65535 is rejected. The error text names the option.
int parseNumber(const QString& text, const QString& what, int low, int high) {
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < low || v > high)
        throw UsageError{
            QStringLiteral("%1: \"%2\" - не число от %3 до %4").arg(what, text).arg(low).arg(high)};
    return v;
}
} // namespace

// The modem text is kept even when it is not printed, because dial throws it as the failure
// message. Without --verbose only non-Busy texts of the Device label reach stderr.
void StderrStatus::show(StatusLabel label, StatusState state, const QString& text) {
    if (label == StatusLabel::Modem)
        modemText = text;
    if (!verbose && state == StatusState::Busy)
        return;
    if (label != StatusLabel::Device && !verbose)
        return;
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

void expectNoArguments(const QString& command, const QStringList& args) {
    if (!args.isEmpty())
        throw UsageError{
            QStringLiteral("%1 не принимает аргументов: %2").arg(command, args.join(QLatin1Char(' ')))};
}

// An option given without a value fails toInt and becomes a usage error.
int numberOption(const QCommandLineParser& parser, const QString& name, int low, int high) {
    return parseNumber(parser.value(name), QStringLiteral("--") + name, low, high);
}

void addPrecisionOption(QCommandLineParser& parser) {
    addOptionOnce(parser,
                  {QStringLiteral("precision"),
                   QStringLiteral("Decimals of floating values, 2 to 9 (default 2)."), QStringLiteral("N")});
    // The name the state and configuration commands once had.
    QCommandLineOption alias(QStringLiteral("prec"), QString(), QStringLiteral("N"));
    alias.setFlags(QCommandLineOption::HiddenFromHelp);
    addOptionOnce(parser, alias);
}

void applyPrecisionOption(Program& program, const QCommandLineParser& parser) {
    // --precision wins when both it and --prec are given. When neither is given, NumFmt keeps its
    // value.
    for (const QString& name : {QStringLiteral("precision"), QStringLiteral("prec")})
        if (parser.isSet(name)) {
            program.NumFmt = makeNumFmt(numberOption(parser, name, 2, 9));
            return;
        }
}

QString deviceLine(const Program& program) {
    return QStringLiteral("%1 %2 № %3").arg(program.CurType).arg(TuName(program.CurType)).arg(program.CurNo);
}

void addLinkOptions(QCommandLineParser& parser) {
    addOptionOnce(parser, {QStringLiteral("port"),
                           QStringLiteral("Serial port device path (/dev/ttyUSB0, /dev/pts/N)."),
                           QStringLiteral("PATH")});
    addOptionOnce(parser,
                  {QStringLiteral("baud"), QStringLiteral("Baud rate of the serial port (default 9600)."),
                   QStringLiteral("N"), QStringLiteral("9600")});
    addOptionOnce(parser, {QStringLiteral("timeout"),
                           QStringLiteral("Input time-out in milliseconds, per byte (default 2000)."),
                           QStringLiteral("MS"), QStringLiteral("2000")});
    addOptionOnce(parser, {QStringLiteral("modem"),
                           QStringLiteral("Dial the calculator through a modem on this serial port."),
                           QStringLiteral("PATH")});
    addOptionOnce(parser,
                  {QStringLiteral("phone"),
                   QStringLiteral("The number the modem dials (with its codes, e.g. 9W8W4951234567)."),
                   QStringLiteral("NUMBER")});
    addOptionOnce(parser,
                  {QStringLiteral("pulse"), QStringLiteral("Pulse dialling instead of tone dialling.")});
    addOptionOnce(parser, {QStringLiteral("udp"),
                           QStringLiteral("Reach the calculator over UDP (port 5001 by default)."),
                           QStringLiteral("HOST[:PORT]")});
    addOptionOnce(parser,
                  {QStringLiteral("imitate"),
                   QStringLiteral("Answer from imitated replies of a device type."), QStringLiteral("TYPE")});
    addOptionOnce(parser, {QStringLiteral("address"),
                           QStringLiteral("Address a device without identification, e.g. 229:2208."),
                           QStringLiteral("TYPE:NUMBER")});
    addOptionOnce(
        parser, {QStringLiteral("verbose"), QStringLiteral("Print every status text and the exchange log.")});
}

Link::Link(Program& program, const QCommandLineParser& parser)
    : program_(program), session_(program, status_) {
    ExchangeEngine& engine = session_.engine();
    SerialPort& port = session_.links().port();
    status_.verbose = parser.isSet(QStringLiteral("verbose"));
    // In verbose mode the exchange log goes to stderr with carriage returns removed.
    if (status_.verbose) {
        session_.setTerminalShown(true);
        QObject::connect(&session_, &Session::logged, [](const QString& s) {
            std::fprintf(stderr, "%s", qPrintable(QString(s).replace('\r', "")));
        });
    }
    const bool serial = parser.isSet(QStringLiteral("port"));
    const bool modem = parser.isSet(QStringLiteral("modem"));
    const bool udp = parser.isSet(QStringLiteral("udp"));
    const bool imitate = parser.isSet(QStringLiteral("imitate"));
    // Counting the flags as integers enforces exactly one channel; none and two or more are both
    // usage errors.
    if (int(serial) + int(modem) + int(udp) + int(imitate) != 1)
        throw UsageError{QStringLiteral("выберите одну связь: --port ПУТЬ, --modem ПУТЬ --phone НОМЕР, --udp "
                                        "УЗЕЛ[:ПОРТ] или --imitate ТИП")};
    const QString phone = parser.value(QStringLiteral("phone")).trimmed();
    if (modem && phone.isEmpty())
        throw UsageError{QStringLiteral("--modem требует --phone НОМЕР")};
    // --phone and --pulse mean nothing without a modem, so they are rejected rather than ignored.
    if (!modem && (parser.isSet(QStringLiteral("phone")) || parser.isSet(QStringLiteral("pulse"))))
        throw UsageError{QStringLiteral("--phone и --pulse даются только с --modem ПУТЬ")};
    const int timeout =
        parseNumber(parser.value(QStringLiteral("timeout")), QStringLiteral("--timeout"), 1, 600000);
    port.setInputTimeout(timeout);
    if (serial || modem) {
        const QString path = parser.value(serial ? QStringLiteral("port") : QStringLiteral("modem"));
        port.setPortName(path);
        port.setBaudRate(
            parseNumber(parser.value(QStringLiteral("baud")), QStringLiteral("--baud"), 50, 4000000));
        session_.setLinkPage(serial ? LinkPage::Com : LinkPage::Modem);
        description_ = serial ? path : path + QStringLiteral(", ") + phone;
        // Opened at once, so that a port that is not there is not taken for a silent device.
        if (!port.open())
            throw std::runtime_error(port.lastError().toStdString());
    } else if (udp) {
        const QString target = parser.value(QStringLiteral("udp"));
        const int colon = static_cast<int>(target.lastIndexOf(QLatin1Char(':')));
        session_.setLinkPage(LinkPage::Net);
        engine.ipAddress = colon > 0 ? target.left(colon) : target;
        engine.ipPort =
            colon > 0 ? parseNumber(target.mid(colon + 1), QStringLiteral("--udp, порт"), 1, 65535) : 5001;
        // Catches an empty host, for example from "--udp=".
        if (engine.ipAddress.isEmpty())
            throw UsageError{QStringLiteral("--udp: не указан узел")};
        description_ = QStringLiteral("%1:%2").arg(engine.ipAddress).arg(engine.ipPort);
    } else {
        const int type = parseNumber(parser.value(QStringLiteral("imitate")), QStringLiteral("--imitate"),
                                     kMinTypeCode, kMaxTypeCode);
        if (!isServedType(type))
            throw UsageError{QStringLiteral("--imitate: тип %1 не обслуживается").arg(type)};
        engine.imitation = true; // the generator keeps its fixed seed: runs repeat
        // As identification does while imitating: the imitated device is known at once.
        program_.ImitType = type;
        program_.CurType = type;
        program_.CurNo = kImitatedNumber;
        description_ = QStringLiteral("имитация %1").arg(type);
    }
    // The given address replaces type and number, even the type just set by --imitate.
    if (parser.isSet(QStringLiteral("address"))) {
        const QStringList parts = parser.value(QStringLiteral("address")).split(QLatin1Char(':'));
        if (parts.size() != 2)
            throw UsageError{QStringLiteral("--address: ожидается ТИП:НОМЕР, например 229:2208")};
        const int type = parseNumber(parts[0], QStringLiteral("--address, тип"), kMinTypeCode, kMaxTypeCode);
        const int number = parseNumber(parts[1], QStringLiteral("--address, номер"), 1, 65535);
        if (!isServedType(type))
            throw UsageError{
                QStringLiteral("--address: тип %1 не обслуживается (%2)").arg(type).arg(TuName(type))};
        program_.CurType = type;
        program_.CurNo = number;
    }
    // A device addressed by hand is asked at that address alone, as in a system; without an
    // address the line is taken to hold one device, as the window's "одно устройство".
    session_.setLineMode(parser.isSet(QStringLiteral("address")) ? LineMode::System : LineMode::SingleDevice);
    // The modem is dialled last, after the address and line mode are set, and a failed dial throws
    // from the constructor.
    if (modem) {
        DialPlan plan;
        plan.phone = phone;
        plan.tone = !parser.isSet(QStringLiteral("pulse"));
        dial(plan);
    }
}

// The modem is hung up only on the modem page while connected, so other channels and a failed dial
// do nothing here.
Link::~Link() {
    if (session_.linkPage() == LinkPage::Modem && program_.ModemState == kModemConnected)
        session_.links().modem().AdisconExecute();
}

// Connected returns. NoAnswer reports the timeout in whole seconds, kDialTimeoutMs / 1000. Any
// other outcome throws the last modem status text StderrStatus captured.
void Link::dial(const DialPlan& plan) {
    const LinkStack::DialOutcome outcome = session_.links().dial(plan, kDialTimeoutMs);
    if (outcome == LinkStack::DialOutcome::Connected)
        return;
    if (outcome == LinkStack::DialOutcome::NoAnswer)
        throw std::runtime_error(QStringLiteral("модем не ответил на вызов %1 за %2 с")
                                     .arg(plan.phone)
                                     .arg(kDialTimeoutMs / 1000)
                                     .toStdString());
    throw std::runtime_error(status_.modemText.toStdString());
}

// A negative value means unknown. When --address or --imitate has set both, nothing is asked on
// the line.
bool Link::ensureDevice() {
    if (program_.CurType >= 0 && program_.CurNo >= 0)
        return true;
    return identify();
}

bool Link::identify() {
    // There are two failures: no reply at all, or a reply that still leaves type or number
    // unknown. Both name the channel from description_.
    if (!identifyDevice(program_, engine(), session_.lineMode())) {
        std::fprintf(stderr, "НЕТ СВЯЗИ: устройство не ответило (%s)\n", qPrintable(description_));
        return false;
    }
    if (program_.CurType < 0 || program_.CurNo < 0) {
        std::fprintf(stderr, "%s (%s)\n", qPrintable(kNoIdentityReplyText), qPrintable(description_));
        return false;
    }
    return true;
}

QString Link::describe() const {
    return description_;
}

} // namespace fots::cli
