#include "app/paths.h"
#include "app/program.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

// Exit status: 0 success, 1 the device or link failed, 2 wrong usage.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("fots-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(FOTS_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Runs the program's operations on a calculator without a window."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({QStringLiteral("home"), QStringLiteral("Program folder holding ДАННЫЕ."),
                      QStringLiteral("DIR")});
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("The operation to run."));
    if (!parser.parse(QCoreApplication::arguments())) {
        std::fprintf(stderr, "%s\n", qPrintable(parser.errorText()));
        return 2;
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
        return 2;
    }
    std::fprintf(stderr, "fots-cli: unknown command: %s\n", qPrintable(args.first()));
    return 2;
}
