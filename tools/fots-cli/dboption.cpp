/*
 * Registers --db and turns it into a DbTarget. The program's default target is kept unless --db is
 * given.
 */
#include "dboption.h"

#include "commands.h"
#include "link.h"

namespace fots::cli {

void addDbOption(QCommandLineParser& parser) {
    addOptionOnce(parser,
                  {QStringLiteral("db"),
                   QStringLiteral("Archive database: postgresql://user@host[:port]/db, sqlite:FILE or "
                                  "a file (default ДАННЫЕ/архивы.sqlite)."),
                   QStringLiteral("URL")});
}

// parseDbUrl fills target and returns an error text, empty on success; a bad address becomes a
// usage error.
DbTarget dbTargetOf(const Program& program, const QCommandLineParser& parser) {
    DbTarget target = defaultDbTarget(program);
    if (parser.isSet(QStringLiteral("db"))) {
        const QString error = parseDbUrl(parser.value(QStringLiteral("db")), target);
        if (!error.isEmpty())
            throw UsageError{error};
    }
    return target;
}

} // namespace fots::cli
