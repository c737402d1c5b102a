/*
 * Runs the collect command. It turns the options and the device list file into CollectOptions and
 * a vector of CollectDevice, then hands both to a Collector. The Collector reports each finished
 * device through the deviceDone callback and returns a summary after run. Progress texts go to
 * stderr, and results go to stdout, either one tab-separated line per device or, with --json, a
 * single compact JSON document. In JSON mode the per-device objects are only gathered while the
 * run goes on. They are printed once, inside the summary object, after run returns.
 */
#include "commands.h"
#include "dboption.h"
#include "link.h"
#include "store/collector.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace fots::cli {
namespace {

void addOptions(QCommandLineParser& parser) {
    addOptionOnce(
        parser,
        {QStringLiteral("devices"),
         QStringLiteral("Device list: a table file (Windows-1251, a TAB after each cell, a header row) of "
                        "name, link (a port path, udp:HOST[:PORT] or modem:PORT:PHONE), address TYPE:NUMBER, kinds."),
         QStringLiteral("FILE")});
    addDbOption(parser);
    addOptionOnce(parser, {QStringLiteral("kinds"),
                           QStringLiteral("Archives to collect: day, hour or day,hour (default both)."),
                           QStringLiteral("KINDS"), QStringLiteral("day,hour")});
    addOptionOnce(
        parser, {QStringLiteral("parallel"),
                 QStringLiteral("Links read at the same time (default 8): the work is waiting on the lines."),
                 QStringLiteral("N")});
}

// Carriage returns in the failure text become spaces, so each device stays on one output line. The
// seconds get one decimal, so 12.345 is printed as "12.3 с".
QString outcomeLine(const CollectDevice& device, const DeviceOutcome& o) {
    if (!o.ok)
        return QStringLiteral("%1\tОШИБКА: %2 (%3, %4:%5)")
            .arg(device.name, QString(o.failure).replace(QLatin1Char('\r'), QLatin1Char(' ')), device.link)
            .arg(device.type)
            .arg(device.number);
    return QStringLiteral("%1\tновых %2\tобновлено %3\tотсутствует %4\tперепутано %5\t%6 с")
        .arg(device.name)
        .arg(o.counts.added)
        .arg(o.counts.updated)
        .arg(o.missing)
        .arg(o.swapped)
        .arg(o.seconds, 0, 'f', 1);
}

// Carries the same facts as outcomeLine, but the counts appear only on success and "failure" only
// on failure, so a reader can branch on "ok".
QJsonObject outcomeJson(const CollectDevice& device, const DeviceOutcome& o) {
    QJsonObject j{{QStringLiteral("name"), device.name}, {QStringLiteral("link"), device.link},
                  {QStringLiteral("type"), device.type}, {QStringLiteral("number"), device.number},
                  {QStringLiteral("ok"), o.ok},          {QStringLiteral("seconds"), o.seconds}};
    if (o.ok) {
        j[QStringLiteral("added")] = o.counts.added;
        j[QStringLiteral("updated")] = o.counts.updated;
        j[QStringLiteral("missing")] = o.missing;
        j[QStringLiteral("swapped")] = o.swapped;
    } else {
        j[QStringLiteral("failure")] = o.failure;
    }
    return j;
}

int collect(Program& program, const QCommandLineParser& parser, const QStringList& args) {
    expectNoArguments(QStringLiteral("collect"), args);
    if (!parser.isSet(QStringLiteral("devices")))
        throw UsageError{QStringLiteral("collect требует --devices ФАЙЛ")};
    CollectOptions options;
    options.db = dbTargetOf(program, parser);
    // Both kinds start off, so only the kinds actually named in --kinds turn on; the option's
    // default "day,hour" turns on both.
    options.daily = options.hourly = false;
    const QString kindsText = QStringLiteral("--kinds: ожидается day, hour или day,hour");
    // SkipEmptyParts lets "day,,hour" or a trailing comma pass. A value such as "--kinds=," leaves
    // both kinds off and is rejected just below.
    for (const QString& k :
         parser.value(QStringLiteral("kinds")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (k == QLatin1String("day"))
            options.daily = true;
        else if (k == QLatin1String("hour"))
            options.hourly = true;
        else
            throw UsageError{kindsText};
    }
    if (!options.daily && !options.hourly)
        throw UsageError{kindsText};
    // --parallel has no parser default, so it is read only when given; otherwise 8 links run at
    // once.
    options.parallel = parser.isSet(QStringLiteral("parallel"))
                           ? numberOption(parser, QStringLiteral("parallel"), 1, 256)
                           : 8;
    // These use the same ranges Link checks for a single link: 1 to 600000 ms and 50 to 4000000
    // baud.
    options.timeoutMs = numberOption(parser, QStringLiteral("timeout"), 1, 600000);
    options.baud = numberOption(parser, QStringLiteral("baud"), 50, 4000000);

    std::vector<CollectDevice> devices;
    // LoadDeviceList returns an error text, which is empty on success.
    const QString listError = LoadDeviceList(parser.value(QStringLiteral("devices")), devices);
    if (!listError.isEmpty())
        throw UsageError{QString(listError).replace(QLatin1Char('\r'), QLatin1Char(' '))};

    const bool json = parser.isSet(QStringLiteral("json"));
    QJsonArray jsonDevices;
    Collector collector(options);
    collector.progress = [](const QString& text) { std::fprintf(stderr, "%s\n", qPrintable(text)); };
    // Captures json and jsonDevices by reference. The flush makes each text line appear as soon as
    // its device is done, even when stdout is a pipe.
    collector.deviceDone = [&](const CollectDevice& device, const DeviceOutcome& outcome) {
        if (json)
            jsonDevices.append(outcomeJson(device, outcome));
        else
            print(outcomeLine(device, outcome));
        std::fflush(stdout);
    };
    std::fprintf(stderr, "сбор архивов: устройств %d, база %s\n", int(devices.size()),
                 qPrintable(options.db.describe()));
    const CollectSummary summary = collector.run(devices);
    // A summary error, unlike a failure of a single device, ends the command before any total is
    // printed; JSON objects gathered so far are dropped.
    if (!summary.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(summary.error));
        return kLinkFailed;
    }
    if (json) {
        const QJsonObject o{{QStringLiteral("devices"), jsonDevices},
                            {QStringLiteral("succeeded"), summary.succeeded},
                            {QStringLiteral("failed"), summary.failed},
                            {QStringLiteral("added"), summary.counts.added},
                            {QStringLiteral("updated"), summary.counts.updated}};
        print(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
    } else {
        print(QStringLiteral("итого: устройств %1, собрано %2, с ошибкой %3, записей новых %4, обновлено %5")
                  .arg(devices.size())
                  .arg(summary.succeeded)
                  .arg(summary.failed)
                  .arg(summary.counts.added)
                  .arg(summary.counts.updated));
    }
    // A single failed device makes the exit code 1, even when every other device succeeded.
    return summary.failed > 0 ? kLinkFailed : kOk;
}

// The static object adds the command to commands() during static initialisation.
const RegisterCommand registered(
    {QStringLiteral("collect"),
     QStringLiteral("read the new archive records of the devices of a list into the archive database"),
     addOptions, collect});

} // namespace
} // namespace fots::cli
