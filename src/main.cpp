/*
 * Starts the program. It creates the application and its names, parses the command line for the
 * help, version, home folder, extra serial ports and locale options, and sets up the locale before
 * any window exists. It then resolves the program folder into the shared Program, opens the main
 * window maximised with the ports given, and runs the event loop until the window ends.
 */
#include "app/program.h"
#include "app/widgets/mainwindow.h"
#include "app/widgets/signalend.h"
#include "base/paths.h"
#include "base/programlocale.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("fots"));
    QApplication::setApplicationDisplayName(QStringLiteral("ФОЦ "));
    QApplication::setApplicationVersion(QStringLiteral(FOTS_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Service program for heat-energy calculators."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({QStringLiteral("home"),
                      QStringLiteral("Program folder holding ДАННЫЕ (default: FOTS_HOME or the folder of "
                                     "the executable)."),
                      QStringLiteral("DIR")});
    parser.addOption({QStringLiteral("port"),
                      QStringLiteral("A serial port the system does not list, such as a pseudo-terminal "
                                     "(/dev/pts/N); may be given more than once."),
                      QStringLiteral("PATH")});
    parser.addOption({fots::kSystemLocaleOption,
                      QStringLiteral("Show dates and numbers in the system's locale instead of Russian "
                                     "(also FOTS_LOCALE=system).")});
    // process handles --help and --version itself and ends the program, and it ends the program on
    // unknown options too.
    parser.process(app);
    const QString localeWarning = fots::useProgramLocale(parser.isSet(fots::kSystemLocaleOption));
    if (!localeWarning.isEmpty())
        qWarning("%s", qUtf8Printable(localeWarning));

    fots::Program program;
    program.home = fots::resolveHome(QApplication::arguments(), QApplication::applicationDirPath());

    // Every --port value is passed on in the order given, so the option may be repeated.
    fots::TFfots window(program, nullptr, nullptr, parser.values(QStringLiteral("port")));
    fots::SignalEnd end(window);
    window.showMaximized();
    return QApplication::exec();
}
