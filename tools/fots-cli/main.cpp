#include "app/paths.h"
#include "app/program.h"
#include "devices/registry.h"
#include "link.h"
#include "protocol/identify.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

// Exit status: 0 success, 1 the device or link failed, 2 wrong usage.
enum Exit { kOk = 0, kLinkFailed = 1, kUsage = 2 };

void print(const QString& text) { std::fprintf(stdout, "%s\n", text.toUtf8().constData()); }

int identify(fots::Program& program, fots::cli::Link& link, bool json) {
    if (!fots::identifyDevice(program, link.engine())) {
        std::fprintf(stderr, "%s (%s)\n", qPrintable(QStringLiteral("НЕТ СВЯЗИ")), qPrintable(link.describe()));
        return kLinkFailed;
    }
    if (program.CurType < 0) {
        std::fprintf(stderr, "ответ не является ответом на запрос идентификации\n");
        return kLinkFailed;
    }
    const QString name = fots::TuName(program.CurType);
    if (json) {
        const QJsonObject o{{QStringLiteral("type"), program.CurType},
                            {QStringLiteral("name"), name},
                            {QStringLiteral("number"), program.CurNo}};
        print(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
    } else {
        print(QStringLiteral("%1 %2 № %3").arg(program.CurType).arg(name).arg(program.CurNo));
    }
    return kOk;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("fots-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(FOTS_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Runs the program's operations on a calculator without a window.\n\n"
        "Commands:\n"
        "  identify   identify the device on the link: type code, type name, serial number\n\n"
        "Exit status: 0 success, 1 the link or device failed, 2 wrong usage."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({QStringLiteral("home"), QStringLiteral("Program folder holding ДАННЫЕ."), QStringLiteral("DIR")});
    parser.addOption({QStringLiteral("json"), QStringLiteral("Machine-readable output.")});
    fots::cli::addLinkOptions(parser);
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("The operation to run (see above)."));
    if (!parser.parse(QCoreApplication::arguments())) {
        std::fprintf(stderr, "fots-cli: %s\n", qPrintable(parser.errorText()));
        return kUsage;
    }
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();

    fots::Program program;
    program.home = fots::resolveHome(QCoreApplication::arguments(), QCoreApplication::applicationDirPath());

    const QStringList args = parser.positionalArguments();
    if (args.isEmpty()) {
        std::fprintf(stderr, "fots-cli: no command given (see --help)\n");
        return kUsage;
    }
    try {
        const QString command = args.first();
        if (command == QLatin1String("identify")) {
            if (args.size() != 1)
                throw fots::cli::UsageError{QStringLiteral("identify takes no arguments")};
            fots::cli::Link link(program, parser);
            return identify(program, link, parser.isSet(QStringLiteral("json")));
        }
        throw fots::cli::UsageError{QStringLiteral("unknown command: ") + command};
    } catch (const fots::cli::UsageError& e) {
        std::fprintf(stderr, "fots-cli: %s\n", qPrintable(e.message));
        return kUsage;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fots-cli: %s\n", e.what());
        return kLinkFailed;
    }
}
