#include "app/program.h"
#include "base/paths.h"
#include "commands.h"
#include "link.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QSet>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace fots::cli {

std::vector<Command>& commands() {
    static std::vector<Command> list;
    return list;
}

namespace {
// The names of the options that take a value.
QSet<QString>& valuedOptions() {
    static QSet<QString> names;
    return names;
}
} // namespace

void addOptionOnce(QCommandLineParser& parser, const QCommandLineOption& option) {
    // fots-cli has one parser, so the names it holds can be kept here.
    static QSet<QString> added;
    if (added.contains(option.names().first()))
        return;
    added.insert(option.names().first());
    if (!option.valueName().isEmpty())
        valuedOptions().insert(option.names().first());
    parser.addOption(option);
}

QStringList withEmptyValues(const QStringList& arguments) {
    QStringList out;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        const bool valued = a.startsWith(QStringLiteral("--")) && !a.contains(QLatin1Char('=')) &&
                            valuedOptions().contains(a.mid(2));
        const bool last = i + 1 == arguments.size() || arguments[i + 1].startsWith(QStringLiteral("--"));
        out << (valued && last ? a + QLatin1Char('=') : a);
    }
    return out;
}

void print(const QString& text) {
    std::fprintf(stdout, "%s\n", text.toUtf8().constData());
}

} // namespace fots::cli

namespace {
bool wantsReport(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--pdf") == 0 || std::strncmp(argv[i], "--pdf=", 6) == 0)
            return true;
    return false;
}
} // namespace

int main(int argc, char* argv[]) {
    using namespace fots::cli;
    // Reports are laid out with fonts, which need a GUI application; no display is used.
    std::unique_ptr<QCoreApplication> app;
    if (wantsReport(argc, argv)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("fots-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(FOTS_VERSION));

    std::vector<Command>& list = commands();
    std::sort(list.begin(), list.end(), [](const Command& a, const Command& b) { return a.name < b.name; });
    QString description =
        QStringLiteral("Runs the program's operations on a calculator without a window.\n\nCommands:\n");
    for (const Command& c : list)
        description += QStringLiteral("  %1 %2\n").arg(c.name, -10).arg(c.synopsis);
    description += QStringLiteral("\nExit status: 0 success, 1 the link or device failed, 2 wrong usage.");

    QCommandLineParser parser;
    parser.setApplicationDescription(description);
    parser.addHelpOption();
    parser.addVersionOption();
    addOptionOnce(parser, {QStringLiteral("home"), QStringLiteral("Program folder holding ДАННЫЕ."),
                           QStringLiteral("DIR")});
    addOptionOnce(parser, {QStringLiteral("json"), QStringLiteral("Machine-readable output.")});
    addLinkOptions(parser);
    for (const Command& c : list)
        if (c.addOptions)
            c.addOptions(parser);
    parser.addPositionalArgument(QStringLiteral("command"),
                                 QStringLiteral("The operation to run (see above)."));
    if (!parser.parse(withEmptyValues(QCoreApplication::arguments()))) {
        std::fprintf(stderr, "fots-cli: %s\n", qPrintable(parser.errorText()));
        return kUsage;
    }
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();

    fots::Program program;
    program.home = fots::resolveHome(QCoreApplication::arguments(), QCoreApplication::applicationDirPath());

    QStringList args = parser.positionalArguments();
    if (args.isEmpty()) {
        std::fprintf(stderr, "fots-cli: no command given (see --help)\n");
        return kUsage;
    }
    const QString name = args.takeFirst();
    const auto command =
        std::find_if(list.begin(), list.end(), [&](const Command& c) { return c.name == name; });
    try {
        if (command == list.end())
            throw UsageError{QStringLiteral("unknown command: ") + name};
        return command->run(program, parser, args);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "fots-cli: %s\n", qPrintable(e.message));
        return kUsage;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fots-cli: %s\n", e.what());
        return kLinkFailed;
    }
}
