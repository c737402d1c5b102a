/*
 * Runs the journal command. It makes sure the device is known, checks that its type keeps a change
 * journal, and reads the entries with readJournal. It lays them out with journalGrid and prints
 * the grid as tab-separated rows or compact JSON. A partial read still prints what was read, but
 * the exit code is 1.
 */
#include "app/journalreading.h"
#include "app/program.h"
#include "commands.h"
#include "link.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace fots::cli {
namespace {

void addOptions(QCommandLineParser& parser) {
    addLinkOptions(parser);
    addPrecisionOption(parser);
    addOptionOnce(parser, {QStringLiteral("json"), QStringLiteral("Machine-readable output.")});
}

QJsonArray texts(const QStringList& list) {
    QJsonArray a;
    for (const QString& s : list)
        a.append(s);
    return a;
}

int journal(Program& program, const QCommandLineParser& parser, const QStringList& args) {
    expectNoArguments(QStringLiteral("journal"), args);
    applyPrecisionOption(program, parser);
    Link link(program, parser);
    if (!link.ensureDevice())
        return kLinkFailed;
    // A type without a journal counts as a device failure (exit 1), not as wrong usage.
    if (!hasJournal(program.CurType)) {
        link.status().ShowFail(program, StatusLabel::Device,
                               deviceLine(program) + QStringLiteral(": журнала учета изменений нет"));
        return kLinkFailed;
    }
    std::vector<JournalRead> read;
    // complete is false when reading stopped early; read then holds only the entries obtained so
    // far.
    const bool complete = readJournal(program, link.engine(), link.status(), {}, read);
    const TextGrid grid = journalGrid(program, read);
    if (parser.isSet(QStringLiteral("json"))) {
        const int systems = journalSystems(program.CurType);
        QJsonArray entries;
        for (std::size_t i = 0; i < read.size(); ++i) {
            QJsonArray rows;
            for (int s = 0; s < systems; ++s) {
                QStringList row;
                for (int c = 0; c < grid.columnCount(); ++c)
                    row << grid.cell(kJournalHeadRows + int(i) * systems + s, c);
                rows.append(texts(row));
            }
            QJsonObject e{{QStringLiteral("block"), read[i].entry.block},
                          {QStringLiteral("entry"), read[i].entry.entry},
                          {QStringLiteral("rows"), rows}};
            // An entry carries either a date or, when the device refused it, the refusal text.
            if (read[i].refusal.isEmpty())
                e[QStringLiteral("date")] = read[i].entry.date().toString(Qt::ISODate);
            else
                e[QStringLiteral("refusal")] = read[i].refusal;
            entries.append(e);
        }
        // The header rows are sent once, apart from the entries, and their columns match each
        // entry's rows.
        QJsonArray heads;
        for (int r = 0; r < kJournalHeadRows; ++r) {
            QStringList row;
            for (int c = 0; c < grid.columnCount(); ++c)
                row << grid.cell(r, c);
            heads.append(texts(row));
        }
        const QJsonObject o{{QStringLiteral("type"), program.CurType},
                            {QStringLiteral("number"), program.CurNo},
                            {QStringLiteral("complete"), complete},
                            {QStringLiteral("heads"), heads},
                            {QStringLiteral("entries"), entries}};
        print(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
    } else {
        print(deviceLine(program));
        // Text mode prints the whole grid, header rows included, as tab-separated lines.
        for (int r = 0; r < grid.rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < grid.columnCount(); ++c)
                row << grid.cell(r, c);
            print(row.join(QLatin1Char('\t')));
        }
    }
    // An incomplete read exits with 1 even though the entries read so far were printed.
    return complete ? kOk : kLinkFailed;
}

const RegisterCommand
    registered({QStringLiteral("journal"),
                QStringLiteral("read the change journal (229, 230, 234, 235): a row per entry "
                               "and heating system"),
                addOptions, journal});

} // namespace
} // namespace fots::cli
