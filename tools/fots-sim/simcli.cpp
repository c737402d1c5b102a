/*
 * Turns the fots-sim command line into a SimConfig and runs it. parseArguments registers every
 * kOptions entry with a QCommandLineParser and checks each option that is set against its range.
 * It returns a ParseResult holding either the configuration, or help, version or error text
 * together with an exit code. runMain prints that text, and then either writes a logger file
 * and/or prints the device model as JSON and exits, or builds a SimLine over the SimDevice and
 * serves it over UDP or a pseudo-terminal until runUdp or runPty returns. parseDurationMs and
 * parseRecordList handle the clock offset and the record lists.
 */
#include "simcli.h"

#include "simdescribe.h"

#include "devices/registry.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QJsonDocument>

#include <chrono>
#include <cstdio>

namespace fots::sim {

namespace {

// One command-line option: value is the placeholder name shown in help, and a null value makes the
// option a flag.
struct Opt {
    const char* name;
    const char* value; // nullptr: a flag
    const char* help;
};

// Each entry becomes one parser option. parseArguments writes a field only when its option is set,
// except for seed and connect-speed, which it always fills. Every other default named in these
// help texts therefore comes from the configuration structs' initial values.
const Opt kOptions[] = {
    {"type", "T", "device type: 128, 225, 227, 228, 229, 230, 234 or 235 (default 229)"},
    {"number", "N", "serial number 1..65535 (default 1)"},
    {"seed", "N", "seed of the device's values and the line's faults (default: from the clock)"},
    {"udp", "PORT", "answer UDP datagrams on 127.0.0.1:PORT (0: any free port) instead of a pty"},
    {"seconds", "S", "stop after S seconds (default: run until stopped)"},
    {"baud", "B", "pace the replies at B baud: each byte takes 10 bit times"},
    {"drop", "P", "drop a reply with probability P"},
    {"corrupt", "P", "change one byte of a reply with probability P"},
    {"cut", "P", "cut a reply short (its last bytes lost) with probability P"},
    {"stray", "N", "put N random bytes before a reply"},
    {"stray-prob", "P", "... with probability P (default 1)"},
    {"echo", nullptr, "echo every received byte at once (a two-wire line)"},
    {"delay", "MS", "answer every request after MS milliseconds"},
    {"late", "P", "answer late with probability P"},
    {"late-ms", "MS", "... by MS milliseconds more (default 1500)"},
    {"clock-offset", "D", "device clock minus computer clock: seconds, or a number with s, m, h or d"},
    {"clock", "DATETIME", "device clock at the start, yyyy-MM-ddTHH:mm[:ss]"},
    {"age-days", "N", "the archives began at midnight N days ago (default: every ring full)"},
    {"missing", "LIST", "records that read as erased memory, by age: day:3,hour:10"},
    {"swap", "LIST", "records exchanged with the next older one, by age: day:5,hour:23"},
    {"damaged", "LIST", "records whose every reply has a broken checksum, by age: day:2,hour:5"},
    {"empty-archive", nullptr, "both archives erased at the start"},
    {"jumper-open", nullptr, "service jumper open: changes refused (code 1; a 225 stays silent)"},
    {"wrong-password", nullptr, "the unlock patterns do not match (code 2; a 225 stays silent)"},
    {"unlock-number", "HHHH", "the unlock pattern expected before a new serial number, two hex bytes"},
    {"unlock-erase", "HHHH", "the unlock pattern expected with the archive erase, two hex bytes"},
    {"errors", "D[,S1[,S2]]", "device and system error bytes of the state and the archives"},
    {"calib-fault", "C", "calibration channel C (2..5) measures out of tolerance"},
    {"modem", nullptr, "talk like a modem first: AT commands, dialling, then data"},
    {"dial", "ANSWER", "the dial's answer: connect, busy, no-carrier, no-dialtone (default connect)"},
    {"connect-speed", "B", "the speed in CONNECT (default: --baud or 9600)"},
    {"guard-ms", "MS", "guard time around +++ (default 1000)"},
    {"dial-ms", "MS", "time from the dial command to its answer (default 300)"},
    {"carrier-ms", "MS", "the carrier drops MS after CONNECT: NO CARRIER, back to commands"},
    {"write-logger", "FILE", "write the archive as a logger file (FILE or a folder) and exit"},
    {"kind", "KIND", "the archive of --write-logger: day or hour (default day)"},
    {"describe", nullptr, "print the device model as JSON and exit"},
    {"trace", nullptr, "log requests and replies on stderr"},
};

// Accepts any text that Qt parses as a double within the closed range 0..1, e.g. "0.25" gives
// 0.25, while "1.5" and "x" give nullopt.
std::optional<double> probability(const QString& s) {
    bool ok = false;
    const double p = s.toDouble(&ok);
    if (!ok || p < 0 || p > 1)
        return std::nullopt;
    return p;
}

// Keeps a whole number only if it lies within low..high inclusive, so callers see the same nullopt
// for bad text and for out-of-range values.
std::optional<int> integer(const QString& s, int low, int high) {
    bool ok = false;
    const int v = s.toInt(&ok);
    if (!ok || v < low || v > high)
        return std::nullopt;
    return v;
}

} // namespace

// A trailing s, m, h or d in any case picks the factor to milliseconds and is removed; without one
// the number is taken as seconds. For example, "-1.5h" gives -1.5 × 3600000 = -5400000 and "90"
// gives 90000. The product is rounded to the nearest millisecond.
std::optional<qint64> parseDurationMs(const QString& text) {
    QString t = text.trimmed();
    double unit = 1000;
    if (!t.isEmpty()) {
        const QChar last = t.back().toLower();
        const QString units = QStringLiteral("smhd");
        const double factors[] = {1000, 60000, 3600000, 86400000};
        const int u = units.indexOf(last);
        if (u >= 0) {
            unit = factors[u];
            t.chop(1);
        }
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return qint64(std::llround(v * unit));
}

// Splits on commas, skipping empty items. Each item must be kind:age, with kind day or hour and
// age 0..100000; e.g. "day:3,hour:10" yields {Day,3} and {Hour,10}. One bad item rejects the whole
// list, and so does a text with no items, such as ",".
std::optional<std::vector<RecordRef>> parseRecordList(const QString& text) {
    std::vector<RecordRef> out;
    for (const QString& item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList parts = item.trimmed().split(QLatin1Char(':'));
        if (parts.size() != 2)
            return std::nullopt;
        RecordRef r;
        if (parts[0] == QLatin1String("day"))
            r.kind = ArchiveKind::Day;
        else if (parts[0] == QLatin1String("hour"))
            r.kind = ArchiveKind::Hour;
        else
            return std::nullopt;
        const auto age = integer(parts[1], 0, 100000);
        if (!age)
            return std::nullopt;
        r.age = *age;
        out.push_back(r);
    }
    if (out.empty())
        return std::nullopt;
    return out;
}

// A new parser is built from kOptions on every call. Help and version return with output set, no
// configuration and the default exit code 0.
ParseResult parseArguments(const QStringList& arguments) {
    ParseResult result;
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("A simulated heat-energy calculator on a pseudo-terminal or a UDP port.\n"
                       "It prints the line (the pty's slave path, or 127.0.0.1:PORT) as its first line."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    for (const Opt& o : kOptions) {
        QCommandLineOption opt(QString::fromLatin1(o.name), QString::fromUtf8(o.help));
        if (o.value)
            opt.setValueName(QString::fromLatin1(o.value));
        parser.addOption(opt);
    }
    // Returns a copy of result with the configuration cleared, exit code 2 and the message
    // prefixed with the program name, so every failure path looks the same to the caller.
    auto fail = [&result](const QString& message) {
        result.config.reset();
        result.exitCode = 2;
        result.error = QStringLiteral("fots-sim: ") + message;
        return result;
    };
    // parse rather than process, so a parse error comes back as text in the result instead of
    // ending the program.
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    if (parser.isSet(help)) {
        result.output = parser.helpText();
        return result;
    }
    if (parser.isSet(version)) {
        result.output = QStringLiteral("fots-sim " FOTS_VERSION "\n");
        return result;
    }
    // fots-sim takes options only, and the error names the first stray word.
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("unexpected argument: ") + parser.positionalArguments().first());

    SimConfig c;
    auto value = [&parser](const char* name) { return parser.value(QString::fromLatin1(name)); };
    auto isSet = [&parser](const char* name) { return parser.isSet(QString::fromLatin1(name)); };

    // The type must fit in a byte and be one that simFamilyOf accepts; without --type the device
    // keeps its default type.
    if (isSet("type")) {
        const auto t = integer(value("type"), 0, 255);
        if (!t || !simFamilyOf(*t))
            return fail(QStringLiteral("not a served device type: ") + value("type"));
        c.device.type = *t;
    }
    if (isSet("number")) {
        const auto n = integer(value("number"), 1, 65535);
        if (!n)
            return fail(QStringLiteral("the serial number must be 1..65535: ") + value("number"));
        c.device.number = *n;
    }
    // Without --seed the seed is the system clock's raw tick count, so runs differ. The trace line
    // prints the seed so that a run can be repeated with --seed.
    if (isSet("seed")) {
        bool ok = false;
        c.device.seed = value("seed").toULongLong(&ok);
        if (!ok)
            return fail(QStringLiteral("not a seed: ") + value("seed"));
    } else {
        c.device.seed = std::uint64_t(std::chrono::system_clock::now().time_since_epoch().count());
    }
    // Port 0 is accepted. Setting --udp also switches the line to datagrams, and a udpPort of 0 or
    // more later selects runUdp over runPty.
    if (isSet("udp")) {
        const auto p = integer(value("udp"), 0, 65535);
        if (!p)
            return fail(QStringLiteral("not a UDP port: ") + value("udp"));
        c.run.udpPort = *p;
        c.line.datagrams = true;
    }
    // --seconds may be fractional but must be above zero.
    if (isSet("seconds")) {
        bool ok = false;
        c.run.seconds = value("seconds").toDouble(&ok);
        if (!ok || c.run.seconds <= 0)
            return fail(QStringLiteral("--seconds needs a positive number"));
    }
    if (isSet("baud")) {
        const auto b = integer(value("baud"), 1, 10000000);
        if (!b)
            return fail(QStringLiteral("not a baud rate: ") + value("baud"));
        c.line.baud = *b;
    }
    // Maps each probability option to the LineOptions field it fills, so that every one of them is
    // checked by probability() in the same loop.
    struct ProbOpt {
        const char* name;
        double* target;
    } probs[] = {{"drop", &c.line.dropProb},
                 {"corrupt", &c.line.corruptProb},
                 {"cut", &c.line.cutProb},
                 {"stray-prob", &c.line.strayProb},
                 {"late", &c.line.lateProb}};
    for (const ProbOpt& p : probs)
        if (isSet(p.name)) {
            const auto v = probability(value(p.name));
            if (!v)
                return fail(QStringLiteral("--%1 needs a probability 0..1").arg(QString::fromLatin1(p.name)));
            *p.target = *v;
        }
    // Integer options with inclusive ranges. A value outside its range fails with a message that
    // quotes the range, e.g. --calib-fault 6 asks for 2..5.
    struct IntOpt {
        const char* name;
        int* target;
        int low, high;
    } ints[] = {{"stray", &c.line.strayBytes, 0, 255},
                {"delay", &c.line.delayMs, 0, 3600000},
                {"late-ms", &c.line.lateMs, 0, 3600000},
                {"calib-fault", &c.device.calibrationFault, 2, 5},
                {"guard-ms", &c.line.modemOptions.guardMs, 0, 60000},
                {"dial-ms", &c.line.modemOptions.dialMs, 0, 600000},
                {"carrier-ms", &c.line.modemOptions.carrierMs, 0, 86400000},
                {"connect-speed", &c.line.modemOptions.connectSpeed, 1, 10000000}};
    for (const IntOpt& o : ints)
        if (isSet(o.name)) {
            const auto v = integer(value(o.name), o.low, o.high);
            if (!v)
                return fail(QStringLiteral("--%1 needs a whole number %2..%3")
                                .arg(QString::fromLatin1(o.name))
                                .arg(o.low)
                                .arg(o.high));
            *o.target = *v;
        }
    if (isSet("age-days")) {
        const auto v = integer(value("age-days"), 0, 20000);
        if (!v)
            return fail(QStringLiteral("--age-days needs a whole number 0..20000"));
        c.device.ageDays = *v;
    }
    // This runs after the integer table: an explicit --connect-speed is kept, and otherwise a
    // positive baud becomes the CONNECT speed, e.g. --baud 2400 gives CONNECT 2400.
    if (!isSet("connect-speed") && c.line.baud > 0)
        c.line.modemOptions.connectSpeed = c.line.baud;
    c.line.echo = isSet("echo");
    // The offset goes through parseDurationMs, so "-2h" stores -7200000 ms.
    if (isSet("clock-offset")) {
        const auto d = parseDurationMs(value("clock-offset"));
        if (!d)
            return fail(QStringLiteral("not a clock offset: ") + value("clock-offset"));
        c.device.clockOffsetMs = *d;
    }
    // The ISO form is tried first, then the form with a space and seconds. A date outside the
    // years 2000..2255 is refused.
    if (isSet("clock")) {
        QDateTime t = QDateTime::fromString(value("clock"), Qt::ISODate);
        if (!t.isValid())
            t = QDateTime::fromString(value("clock"), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!t.isValid() || t.date().year() < 2000 || t.date().year() > 2255)
            return fail(QStringLiteral("not a device clock (yyyy-MM-ddTHH:mm:ss, years 2000..2255): ") +
                        value("clock"));
        c.device.clockStart = t;
    }
    // Holds references to the record vectors. Because parser.values returns every occurrence,
    // repeated options add up, e.g. --missing day:1 --missing hour:2 appends both records in
    // order.
    const struct {
        const char* name;
        std::vector<RecordRef>& target;
    } lists[] = {{"missing", c.device.missing}, {"swap", c.device.swapped}, {"damaged", c.device.damaged}};
    for (const auto& [name, target] : lists)
        if (isSet(name)) {
            for (const QString& v : parser.values(QString::fromLatin1(name))) {
                const auto list = parseRecordList(v);
                if (!list)
                    return fail(QStringLiteral("--%1 needs a list such as day:3,hour:10")
                                    .arg(QString::fromLatin1(name)));
                target.insert(target.end(), list->begin(), list->end());
            }
        }
    c.device.emptyArchive = isSet("empty-archive");
    c.device.jumperOpen = isSet("jumper-open");
    c.device.wrongPassword = isSet("wrong-password");
    // The value must be exactly four hex digits; the first two become the first byte, e.g. 5AA5
    // gives {0x5A, 0xA5}. The option name picks which unlock field receives the pattern.
    for (const char* name : {"unlock-number", "unlock-erase"})
        if (isSet(name)) {
            bool ok = false;
            const QString text = value(name);
            const uint v = text.toUInt(&ok, 16);
            if (!ok || text.size() != 4)
                return fail(QStringLiteral("--%1 needs two hex bytes such as 5AA5: %2")
                                .arg(QString::fromLatin1(name), text));
            const UnlockPattern pattern{std::uint8_t(v >> 8), std::uint8_t(v & 0xFF)};
            (QByteArray(name) == "unlock-number" ? c.device.numberUnlock : c.device.eraseUnlock) = pattern;
        }
    // Takes up to three comma-separated bytes: the device error first, then the two system errors.
    // Bytes that are not given stay 0, e.g. --errors 4 gives device error 4 and system errors
    // {0,0}.
    if (isSet("errors")) {
        const QStringList parts = value("errors").split(QLatin1Char(','));
        if (parts.size() > 3)
            return fail(QStringLiteral("--errors takes at most three bytes"));
        int bytes[3] = {0, 0, 0};
        for (int i = 0; i < parts.size(); ++i) {
            const auto v = integer(parts[i].trimmed(), 0, 255);
            if (!v)
                return fail(QStringLiteral("--errors needs bytes 0..255: ") + value("errors"));
            bytes[i] = *v;
        }
        c.device.deviceError = bytes[0];
        c.device.systemError = {bytes[1], bytes[2]};
    }
    c.line.modem = isSet("modem");
    // An unknown dial answer is refused, not replaced by the default.
    if (isSet("dial")) {
        const QString d = value("dial");
        using Dial = ModemOptions::Dial;
        if (d == QLatin1String("connect"))
            c.line.modemOptions.dial = Dial::Connect;
        else if (d == QLatin1String("busy"))
            c.line.modemOptions.dial = Dial::Busy;
        else if (d == QLatin1String("no-carrier"))
            c.line.modemOptions.dial = Dial::NoCarrier;
        else if (d == QLatin1String("no-dialtone"))
            c.line.modemOptions.dial = Dial::NoDialtone;
        else
            return fail(QStringLiteral("--dial is connect, busy, no-carrier or no-dialtone: ") + d);
    }
    // The modem dialogue runs only on the pseudo-terminal, so --modem together with a UDP port is
    // a usage error.
    if (c.line.modem && c.run.udpPort >= 0)
        return fail(QStringLiteral("--modem works on the pseudo-terminal only"));
    c.describe = isSet("describe");
    if (isSet("write-logger"))
        c.loggerTarget = value("write-logger");
    // --kind has a meaning only as part of --write-logger, so it is refused without it.
    if (isSet("kind")) {
        if (c.loggerTarget.isEmpty())
            return fail(QStringLiteral("--kind belongs to --write-logger"));
        const QString k = value("kind");
        if (k == QLatin1String("day"))
            c.loggerKind = ArchiveKind::Day;
        else if (k == QLatin1String("hour"))
            c.loggerKind = ArchiveKind::Hour;
        else
            return fail(QStringLiteral("--kind is day or hour: ") + k);
    }
    // Types 128 and 227 are refused for logger files here, before any device is built.
    if (!c.loggerTarget.isEmpty() && c.device.type == 128)
        return fail(QStringLiteral("type 128 keeps no archive for a logger file"));
    if (!c.loggerTarget.isEmpty() && c.device.type == 227)
        return fail(QStringLiteral("the logger keeps no files of type 227"));
    c.trace = isSet("trace");
    result.config = c;
    return result;
}

// Help, version and error text are printed first. Without a configuration the exit code stored by
// parseArguments is returned: 0 or 2.
int runMain(const QStringList& arguments) {
    const ParseResult parsed = parseArguments(arguments);
    if (!parsed.output.isEmpty())
        std::fputs(parsed.output.toLocal8Bit().constData(), stdout);
    if (!parsed.error.isEmpty())
        std::fprintf(stderr, "%s\n", parsed.error.toLocal8Bit().constData());
    if (!parsed.config)
        return parsed.exitCode;
    const SimConfig& c = *parsed.config;
    SimDevice device(c.device);
    // --describe and --write-logger both end the run without serving a line. When both are given,
    // the file is written first and its path is not printed, so stdout holds only the JSON. A
    // write failure sets status 1, but the description is still printed.
    if (c.describe || !c.loggerTarget.isEmpty()) {
        int status = 0;
        if (!c.loggerTarget.isEmpty()) {
            const LoggerWriteResult w = writeLoggerFile(device, c.loggerKind, c.loggerTarget);
            if (!w.error.isEmpty()) {
                std::fprintf(stderr, "fots-sim: %s\n", w.error.toLocal8Bit().constData());
                status = 1;
            } else if (!c.describe) {
                std::printf("%s\n", w.path.toLocal8Bit().constData());
            }
        }
        if (c.describe)
            std::fputs(QJsonDocument(describeDevice(device)).toJson(QJsonDocument::Indented).constData(),
                       stdout);
        std::fflush(stdout);
        return status;
    }
    // The line receives the device seed as well, so the injected faults repeat when the same
    // --seed is used.
    SimLine line(device, c.line, c.device.seed);
    if (c.trace)
        line.trace = [](const QString& s) { std::fprintf(stderr, "%s\n", s.toLocal8Bit().constData()); };
    if (c.trace)
        std::fprintf(stderr, "fots-sim: type %d number %d seed %llu\n", c.device.type, c.device.number,
                     static_cast<unsigned long long>(c.device.seed));
    // Serves until the chosen run function returns; its result becomes the exit status.
    return c.run.udpPort >= 0 ? runUdp(line, c.run, stdout) : runPty(line, c.run, stdout);
}

} // namespace fots::sim
