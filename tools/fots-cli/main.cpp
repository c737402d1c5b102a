/*
 * Entry point of fots-cli and the command-line machinery its commands share. commands() holds the
 * registered commands. main sorts them, builds the help text, lets each command add its options,
 * parses, checks for empty values and runs the command named by the first positional argument.
 * addOptionOnce records which options take a value, so that withEmptyValues and emptyValueError
 * can treat a valued option given with nothing after it as an empty value. A UsageError ends with
 * kUsage, and any other std::exception with kLinkFailed.
 */
#include "app/program.h"
#include "base/paths.h"
#include "base/programlocale.h"
#include "commands.h"
#include "link.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace fots::cli {

// A function-local static, so the list exists on first use whatever order other files' statics are
// initialised in.
std::vector<Command>& commands() {
    static std::vector<Command> list;
    return list;
}

namespace {
// The names of the options that take a value, and of those among them that may be given empty.
QSet<QString>& valuedOptions() {
    static QSet<QString> names;
    return names;
}
QSet<QString>& emptyValuedOptions() {
    static QSet<QString> names;
    return names;
}

// The parser's own complaints (unknown option, a value given to an option that takes none, a
// missing value) in the program's language.
QString parseErrorText(const QCommandLineParser& parser) {
    // The parser reports unknown names without dashes. A one-letter name gets "-" and a longer one
    // "--", so x and foo become "-x, --foo".
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        QStringList dashed;
        for (const QString& name : unknown)
            dashed << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
        return QStringLiteral("неизвестный параметр: %1 (см. --help)").arg(dashed.join(QStringLiteral(", ")));
    }
    // The option is taken from the first single-quoted part of the parser's English error text.
    // Errors are recognised by their English openings; any other text is passed on after a generic
    // prefix.
    static const QRegularExpression quoted(QStringLiteral("'([^']*)'"));
    const QString text = parser.errorText();
    const QString option = quoted.match(text).captured(1);
    if (text.startsWith(QLatin1String("Unexpected value")))
        return QStringLiteral("параметр %1 не принимает значения").arg(option);
    if (text.startsWith(QLatin1String("Missing value")))
        return missingValueText(option);
    return QStringLiteral("ошибка в командной строке: ") + text;
}

// The first option that takes a value and was given an empty one, when it may not be.
QString emptyValueError(const QCommandLineParser& parser) {
    // Skips options that take no value or may be empty. For the rest, an empty string among all
    // the given values counts, so "--home=" fails even when a second --home has a value.
    for (const QString& name : parser.optionNames()) {
        if (!valuedOptions().contains(name) || emptyValuedOptions().contains(name))
            continue;
        if (parser.values(name).contains(QString()))
            return missingValueText(QStringLiteral("--") + name);
    }
    return {};
}
} // namespace

QString missingValueText(const QString& option) {
    return QStringLiteral("у параметра %1 нет значения").arg(option);
}

// The option's first name is its key, and a repeated call with that name is ignored, so commands
// that share options can each add them. A non-empty value name marks the option as taking a value.
void addOptionOnce(QCommandLineParser& parser, const QCommandLineOption& option, bool emptyValueAllowed) {
    // fots-cli has one parser, so the names it holds can be kept here.
    static QSet<QString> added;
    const QString name = option.names().first();
    if (added.contains(name))
        return;
    added.insert(name);
    if (!option.valueName().isEmpty())
        valuedOptions().insert(name);
    if (emptyValueAllowed)
        emptyValuedOptions().insert(name);
    parser.addOption(option);
}

// Rewrites a valued long option with nothing after it as "--name=", so the parser sees an empty
// value instead of a missing one. For example [--home, --json] becomes [--home=, --json], while
// "--home DIR" stays as it is. Only the end of the list or a following argument that starts with
// "--" counts as no value.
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

// Writes the text as UTF-8 with a newline to stdout.
void print(const QString& text) {
    std::fprintf(stdout, "%s\n", text.toUtf8().constData());
}

} // namespace fots::cli

namespace {
// Scans the raw arguments before any Qt application exists, matching both "--pdf" and
// "--pdf=VALUE".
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
        // A non-empty QT_QPA_PLATFORM is kept; only an unset or empty one is set to offscreen.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("fots-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(FOTS_VERSION));

    std::vector<Command>& list = commands();
    // Sorting by name lists the commands alphabetically in the help.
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
    addOptionOnce(parser, {fots::kSystemLocaleOption,
                           QStringLiteral("Show dates and numbers in the system's locale instead of Russian "
                                          "(also FOTS_LOCALE=system).")});
    addLinkOptions(parser);
    // Every command adds its options to the one parser; addOptionOnce drops any option already
    // added by another command.
    for (const Command& c : list)
        if (c.addOptions)
            c.addOptions(parser);
    parser.addPositionalArgument(QStringLiteral("command"),
                                 QStringLiteral("The operation to run (see above)."));
    // Errors go through parseErrorText and exit with kUsage instead of Qt's own message and exit.
    if (!parser.parse(withEmptyValues(QCoreApplication::arguments()))) {
        std::fprintf(stderr, "fots-cli: %s\n", qPrintable(parseErrorText(parser)));
        return kUsage;
    }
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    // Empty values are checked after --help and --version are handled.
    if (const QString error = emptyValueError(parser); !error.isEmpty()) {
        std::fprintf(stderr, "fots-cli: %s\n", qPrintable(error));
        return kUsage;
    }
    const QString localeWarning = fots::useProgramLocale(parser.isSet(fots::kSystemLocaleOption));
    if (!localeWarning.isEmpty())
        std::fprintf(stderr, "fots-cli: %s\n", qPrintable(localeWarning));

    fots::Program program;
    program.home = fots::resolveHome(QCoreApplication::arguments(), QCoreApplication::applicationDirPath());

    QStringList args = parser.positionalArguments();
    if (args.isEmpty()) {
        std::fprintf(stderr, "fots-cli: не указана команда (см. --help)\n");
        return kUsage;
    }
    // The first positional argument names the command; the remaining ones are passed to it as its
    // arguments.
    const QString name = args.takeFirst();
    const auto command =
        std::find_if(list.begin(), list.end(), [&](const Command& c) { return c.name == name; });
    try {
        // An unknown command is thrown as a UsageError, so it ends like a command's own usage
        // errors, with kUsage.
        if (command == list.end())
            throw UsageError{QStringLiteral("неизвестная команда: %1 (см. --help)").arg(name)};
        return command->run(program, parser, args);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "fots-cli: %s\n", qPrintable(e.message));
        return kUsage;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fots-cli: %s\n", e.what());
        return kLinkFailed;
    }
}
