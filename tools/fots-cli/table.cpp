/*
 * Implements the table command: it loads a tab-separated grid from the named file, then either
 * encodes it into a command frame for a device type and number, or decodes a hex reply along it.
 * Helpers turn a missing or bad option value, a grid-load error and unparsable hex into a
 * UsageError. Encode prints the table lines and then the frame in hex, or one compact JSON object;
 * an encoding error also goes to stderr and the command returns kLinkFailed. A static
 * RegisterCommand object registers the command with addOptions, which supplies --type and
 * --number.
 */
#include "base/gridfile.h"
#include "commands.h"
#include "console/cmdtable.h"
#include "console/debugconsole.h"
#include "link.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace fots::cli {
namespace {

// Each of these options takes one value, and only the encode branch of table() reads them.
void addOptions(QCommandLineParser& parser) {
    addOptionOnce(parser, {QStringLiteral("type"), QStringLiteral("Device type code for table encode."),
                           QStringLiteral("T")});
    addOptionOnce(parser, {QStringLiteral("number"), QStringLiteral("Device number for table encode."),
                           QStringLiteral("N")});
}

// Reads a required integer option: an absent option and a value that toInt rejects each become a
// UsageError that names the option, e.g. --type abc fails the ok check.
int intOption(const QCommandLineParser& parser, const QString& name) {
    if (!parser.isSet(name))
        throw UsageError{QStringLiteral("table encode требует --%1").arg(name)};
    bool ok = false;
    const int v = parser.value(name).toInt(&ok);
    if (!ok)
        throw UsageError{QStringLiteral("--%1: \"%2\" - не целое число").arg(name, parser.value(name))};
    return v;
}

// LoadGridFile reports failure as non-empty text. Carriage returns in that text are replaced with
// spaces so the message prints on one line.
TextGrid loadTable(const QString& fileName) {
    TextGrid grid;
    const QString error = LoadGridFile(grid, fileName, QLatin1Char('\t'));
    if (!error.isEmpty())
        throw UsageError{QString(error).replace(QLatin1Char('\r'), QLatin1Char(' '))};
    return grid;
}

// Every remaining argument is joined with spaces before parsing, so the bytes may come as one
// quoted argument or as many, e.g. "01 02" or 01 02.
Tab hexArgument(const QStringList& parts) {
    Tab frame;
    if (!parseHex(parts.join(QLatin1Char(' ')), frame))
        throw UsageError{QStringLiteral("не шестнадцатеричные байты: %1").arg(parts.join(QLatin1Char(' ')))};
    return frame;
}

void printLines(const QStringList& lines) {
    for (const QString& line : lines)
        print(line);
}

int table(Program&, const QCommandLineParser& parser, const QStringList& args) {
    const QString usage =
        QStringLiteral("вызов: table encode ФАЙЛ --type T --number N | table decode ФАЙЛ БАЙТЫ");
    // args[0] is the subcommand and args[1] the file. The grid is loaded before the subcommand is
    // checked, so an unreadable file is reported even when the subcommand is unknown.
    if (args.size() < 2)
        throw UsageError{usage};
    const bool json = parser.isSet(QStringLiteral("json"));
    const TextGrid grid = loadTable(args[1]);
    if (args[0] == QLatin1String("encode")) {
        // encode takes no bytes, so exactly two arguments are allowed.
        if (args.size() != 2)
            throw UsageError{usage};
        const EncodedTable encoded = EncodeCommandTable(grid, intOption(parser, QStringLiteral("type")),
                                                        intOption(parser, QStringLiteral("number")));
        if (json) {
            QJsonObject o{{QStringLiteral("lines"), QJsonArray::fromStringList(encoded.lines)}};
            // The lines are always present; the object adds the frame only on success and the
            // error text otherwise.
            if (encoded.error.isEmpty())
                o.insert(QStringLiteral("frame"), hexText(encoded.frame));
            else
                o.insert(QStringLiteral("error"), encoded.error);
            print(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
        } else {
            printLines(encoded.lines);
            if (encoded.error.isEmpty())
                print(hexText(encoded.frame));
        }
        // In both output modes an encode error is also written to stderr, and the command ends
        // with kLinkFailed instead of kOk.
        if (!encoded.error.isEmpty()) {
            std::fprintf(stderr, "fots-cli: %s\n", encoded.error.toUtf8().constData());
            return kLinkFailed;
        }
        return kOk;
    }
    if (args[0] == QLatin1String("decode")) {
        // decode needs at least one hex argument after the file.
        if (args.size() < 3)
            throw UsageError{usage};
        const QStringList lines = DecodeReply(grid, hexArgument(args.mid(2)));
        if (json)
            print(QString::fromUtf8(
                QJsonDocument(QJsonObject{{QStringLiteral("lines"), QJsonArray::fromStringList(lines)}})
                    .toJson(QJsonDocument::Compact)));
        else
            printLines(lines);
        return kOk;
    }
    // Any other subcommand is a usage error.
    throw UsageError{usage};
}

const RegisterCommand
    registered({QStringLiteral("table"),
                QStringLiteral("encode a command table into a frame (table encode FILE --type T "
                               "--number N), or decode a reply along it (table decode FILE HEX)"),
                addOptions, table});

} // namespace
} // namespace fots::cli
