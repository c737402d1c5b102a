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
int parseNumber(const QString& text, const QString& what, int low, int high) {
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < low || v > high)
        throw UsageError{
            QStringLiteral("%1: %2 is not a number from %3 to %4").arg(what, text).arg(low).arg(high)};
    return v;
}
} // namespace

void StderrStatus::show(StatusLabel label, StatusState state, const QString& text) {
    if (label == StatusLabel::Modem)
        modemText = text;
    if (!verbose && state == StatusState::Busy)
        return;
    if (label != StatusLabel::Device && !verbose)
        return;
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

int numberOption(const QCommandLineParser& parser, const QString& name, int low, int high) {
    return parseNumber(parser.value(name), QStringLiteral("--") + name, low, high);
}

void addPrecisionOption(QCommandLineParser& parser) {
    addOptionOnce(parser,
                  {QStringLiteral("prec"), QStringLiteral("Decimals of floating values, 2..9 (default 2)."),
                   QStringLiteral("N")});
}

void applyPrecisionOption(Program& program, const QCommandLineParser& parser) {
    if (parser.isSet(QStringLiteral("prec")))
        program.NumFmt = makeNumFmt(numberOption(parser, QStringLiteral("prec"), 2, 9));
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
    if (int(serial) + int(modem) + int(udp) + int(imitate) != 1)
        throw UsageError{QStringLiteral("choose one link: --port PATH, --modem PATH --phone NUMBER, --udp "
                                        "HOST[:PORT] or --imitate TYPE")};
    const QString phone = parser.value(QStringLiteral("phone")).trimmed();
    if (modem && phone.isEmpty())
        throw UsageError{QStringLiteral("--modem needs --phone NUMBER")};
    if (!modem && (parser.isSet(QStringLiteral("phone")) || parser.isSet(QStringLiteral("pulse"))))
        throw UsageError{QStringLiteral("--phone and --pulse go with --modem PATH")};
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
    } else if (udp) {
        const QString target = parser.value(QStringLiteral("udp"));
        const int colon = static_cast<int>(target.lastIndexOf(QLatin1Char(':')));
        session_.setLinkPage(LinkPage::Net);
        engine.ipAddress = colon > 0 ? target.left(colon) : target;
        engine.ipPort =
            colon > 0 ? parseNumber(target.mid(colon + 1), QStringLiteral("--udp port"), 1, 65535) : 5001;
        if (engine.ipAddress.isEmpty())
            throw UsageError{QStringLiteral("--udp needs a host")};
        description_ = QStringLiteral("%1:%2").arg(engine.ipAddress).arg(engine.ipPort);
    } else {
        const int type = parseNumber(parser.value(QStringLiteral("imitate")), QStringLiteral("--imitate"),
                                     kMinTypeCode, kMaxTypeCode);
        if (!isServedType(type))
            throw UsageError{QStringLiteral("--imitate: type %1 is not served").arg(type)};
        engine.imitation = true; // the generator keeps its fixed seed: runs repeat
        // As identification does while imitating: the imitated device is known at once.
        program_.ImitType = type;
        program_.CurType = type;
        program_.CurNo = kImitatedNumber;
        description_ = QStringLiteral("имитация %1").arg(type);
    }
    if (parser.isSet(QStringLiteral("address"))) {
        const QStringList parts = parser.value(QStringLiteral("address")).split(QLatin1Char(':'));
        if (parts.size() != 2)
            throw UsageError{QStringLiteral("--address wants TYPE:NUMBER, e.g. 229:2208")};
        const int type = parseNumber(parts[0], QStringLiteral("--address type"), kMinTypeCode, kMaxTypeCode);
        const int number = parseNumber(parts[1], QStringLiteral("--address number"), 1, 65535);
        if (!isServedType(type))
            throw UsageError{
                QStringLiteral("--address: type %1 is not served (%2)").arg(type).arg(TuName(type))};
        program_.CurType = type;
        program_.CurNo = number;
    }
    // A device addressed by hand is asked at that address alone, as in a system; without an
    // address the line is taken to hold one device, as the window's "одно устройство".
    session_.setLineMode(parser.isSet(QStringLiteral("address")) ? LineMode::System : LineMode::SingleDevice);
    if (modem) {
        DialPlan plan;
        plan.phone = phone;
        plan.tone = !parser.isSet(QStringLiteral("pulse"));
        dial(plan);
    }
}

Link::~Link() {
    if (session_.linkPage() == LinkPage::Modem && program_.ModemState == kModemConnected)
        session_.links().modem().AdisconExecute();
}

void Link::dial(const DialPlan& plan) {
    session_.links().modem().AcallExecute(plan);
    QDeadlineTimer deadline(kDialTimeoutMs);
    while (program_.ModemState == kModemDialling && !deadline.hasExpired())
        engine().Pause(kWaitSliceMs);
    if (program_.ModemState == kModemConnected)
        return;
    if (program_.ModemState == kModemDialling) {
        // Closing the port makes the modem give the call up.
        session_.links().port().close();
        program_.ModemState = kModemIdle;
        throw std::runtime_error(QStringLiteral("модем не ответил на вызов %1 за %2 с")
                                     .arg(plan.phone)
                                     .arg(kDialTimeoutMs / 1000)
                                     .toStdString());
    }
    throw std::runtime_error(status_.modemText.toStdString());
}

bool Link::ensureDevice() {
    if (program_.CurType >= 0 && program_.CurNo >= 0)
        return true;
    return identify();
}

bool Link::identify() {
    if (!identifyDevice(program_, engine(), session_.lineMode())) {
        std::fprintf(stderr, "НЕТ СВЯЗИ (%s)\n", qPrintable(description_));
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
