#pragma once
// The commands of fots-cli. Each command lives in a file of its own and registers itself with a
// static RegisterCommand, so that adding one touches no other file.

#include "app/program.h"

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <vector>

namespace fots::cli {

// Exit status: 0 success, 1 the device or link failed, 2 wrong usage.
enum Exit { kOk = 0, kLinkFailed = 1, kUsage = 2 };

struct Command {
    QString name;
    QString synopsis; // one line for --help, e.g. "identify   identify the device on the link"
    // Adds the command's own options; an option another command added already is skipped.
    void (*addOptions)(QCommandLineParser& parser) = nullptr;
    // `args` are the positional arguments after the command's name. Throws UsageError for
    // arguments that do not fit; returns an Exit code.
    int (*run)(Program& program, const QCommandLineParser& parser, const QStringList& args) = nullptr;
};

std::vector<Command>& commands();

struct RegisterCommand {
    explicit RegisterCommand(const Command& command) { commands().push_back(command); }
};

// Adds the option unless one of the same name is there already (commands share options such
// as --kind or --json). An option that takes a value is a usage error when given an empty one,
// unless `emptyValueAllowed` (as "time --set" alone).
void addOptionOnce(QCommandLineParser& parser, const QCommandLineOption& option,
                   bool emptyValueAllowed = false);

// "у параметра --port нет значения"
QString missingValueText(const QString& option);

// The command line with every option that takes a value but is given without one (last, or
// right before another option) written as "--name=", so that "time --set" reads as the
// option with an empty value instead of taking the next option as its value.
QStringList withEmptyValues(const QStringList& arguments);

// Prints one line of UTF-8 to stdout.
void print(const QString& text);

} // namespace fots::cli
