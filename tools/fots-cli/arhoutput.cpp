#include "arhoutput.h"

#include "archives/arhfile.h"
#include "archives/arhview.h"
#include "base/dates.h"
#include "commands.h"
#include "devices/registry.h"
#include "link.h"
#include "reports/reportrun.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace fots::cli {

namespace {
QDate parseDate(const QString& text, const QString& option) {
    const QDate d = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
    if (!d.isValid())
        throw UsageError{QStringLiteral("%1: %2 is not a date DD.MM.YYYY").arg(option, text)};
    return d;
}

QString dateText(int programDay) {
    return programDaysToDate(programDay).toString(QStringLiteral("dd.MM.yyyy"));
}

// The shown records of the current type's family, with the temperature means of the view.
std::vector<ArhRecord> shownRecords(Program& program, ReportContext& context) {
    const std::optional<ArhRecord> probe = newArhRecord(program.CurType);
    if (!probe)
        return {};
    return std::visit(
        [&](const auto& record) {
            auto& store = program.archives.store<std::decay_t<decltype(record)>>();
            for (int s = 0; s < 2; ++s)
                for (int t = 0; t < 3; ++t)
                    context.ArhMeans[s][t] = store.ArhMeans[s][t];
            return toArhRecords(store.ArhView);
        },
        *probe);
}

// The report of the shown table, as the window prints it, to a PDF file.
bool writeReportPdf(Program& program, const QString& file, int tab, const QString& sourceFile) {
    const ArhTables& tables = *arhTablesOf(program.CurType);
    ReportJob job;
    job.type = program.CurType;
    job.kind = tables.ArhTabKind[tab];
    job.totals = isDifferenceKind(job.kind);
    job.context.typeText = TuName(program.CurType);
    job.context.numberText = QString::number(program.CurNo);
    job.context.fromFile = !sourceFile.isEmpty();
    job.context.filePath = QFileInfo(sourceFile).absoluteFilePath();
    job.context.begin = programDaysToDate(program.ArhBegin);
    job.context.end = programDaysToDate(program.ArhEnd);
    job.context.tabName = tables.ArhTabCaptions[tab];
    job.context.system = tables.ArhTabSystem[tab];
    const std::vector<ArhRecord> view = shownRecords(program, job.context);
    const QString error = RenderReportPdf(program, job, view, file, [](const QString& text) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    std::fprintf(stderr, "%s\n", qPrintable(QStringLiteral("отчёт записан: ") + file));
    return true;
}

QJsonArray jsonRow(const QStringList& cells) {
    QJsonArray a;
    for (const QString& c : cells)
        a.append(c);
    return a;
}
} // namespace

void addArchiveOutputOptions(QCommandLineParser& parser) {
    addOptionOnce(parser, {QStringLiteral("system"),
                           QStringLiteral("Heating system shown by archive tabs: 1 or 2 (default 1)."),
                           QStringLiteral("N"), QStringLiteral("1")});
    addOptionOnce(parser, {QStringLiteral("difference"),
                           QStringLiteral("Show the archive as differences between records, with totals.")});
    addOptionOnce(parser, {QStringLiteral("from"), QStringLiteral("First day of the archive range."),
                           QStringLiteral("DD.MM.YYYY")});
    addOptionOnce(parser,
                  {QStringLiteral("to"), QStringLiteral("Last day of the archive range (default today)."),
                   QStringLiteral("DD.MM.YYYY")});
    addOptionOnce(parser, {QStringLiteral("precision"),
                           QStringLiteral("Decimals of the floating values, 2 to 9 (default 2)."),
                           QStringLiteral("N")});
    addOptionOnce(parser, {QStringLiteral("out"),
                           QStringLiteral("Write the shown archive as FILE.Arh and its table as FILE.txt; a "
                                          "folder gets the proposed file name."),
                           QStringLiteral("FILE")});
    addOptionOnce(
        parser, {QStringLiteral("pdf"),
                 QStringLiteral("Write the report of the shown archive to a PDF file, with the report "
                                "templates of the program folder (the built-in ones where there are none)."),
                 QStringLiteral("FILE")});
}

int archiveTab(const Program& program, const QCommandLineParser& parser, TArhiveType kind) {
    const ArhTables* tables = arhTablesOf(program.CurType);
    if (!tables)
        throw UsageError{QStringLiteral("type %1 (%2) keeps no archives")
                             .arg(program.CurType)
                             .arg(TuName(program.CurType))};
    bool ok = false;
    const int system = parser.value(QStringLiteral("system")).toInt(&ok);
    if (!ok || system < 1 || system > tables->shownSystems)
        throw UsageError{QStringLiteral("--system: type %1 shows systems 1 to %2")
                             .arg(program.CurType)
                             .arg(tables->shownSystems)};
    const bool difference = parser.isSet(QStringLiteral("difference"));
    const int kind0 = kind == TArhiveType::atDay ? kArhDaily : kArhHourly;
    const int wanted = kind0 + (difference ? 1 : 0);
    for (int t = 0; t < tables->ArhTabCaptions.size(); ++t)
        if (tables->ArhTabKind[std::size_t(t)] == wanted &&
            tables->ArhTabSystem[std::size_t(t)] == system - 1)
            return t;
    throw UsageError{QStringLiteral("type %1 has no such archive tab").arg(program.CurType)};
}

bool applyDateOptions(Program& program, const QCommandLineParser& parser) {
    const bool from = parser.isSet(QStringLiteral("from"));
    const bool to = parser.isSet(QStringLiteral("to"));
    if (!from && !to)
        return false;
    const QDate end =
        to ? parseDate(parser.value(QStringLiteral("to")), QStringLiteral("--to")) : QDate::currentDate();
    const QDate begin =
        from ? parseDate(parser.value(QStringLiteral("from")), QStringLiteral("--from")) : end;
    program.ArhBegin = programDays(begin);
    program.ArhEnd = programDays(end);
    DTPbChange(program);
    return true;
}

void applyPrecision(Program& program, const QCommandLineParser& parser) {
    if (parser.isSet(QStringLiteral("precision"))) {
        bool ok = false;
        const int decimals = parser.value(QStringLiteral("precision")).toInt(&ok);
        if (!ok || decimals < 2 || decimals > 9)
            throw UsageError{QStringLiteral("--precision: 2 to 9 decimals")};
        program.NumFmt = arhNumFmt(decimals);
    }
}

void ProgressStatus::show(StatusLabel label, StatusState state, const QString& text) {
    if (state == StatusState::Busy && text.startsWith(QStringLiteral("чтение архива"))) {
        if (clock_.elapsed() - last_ >= 1000) {
            last_ = clock_.elapsed();
            std::fprintf(stderr, "%s\n", qPrintable(text));
        }
        return;
    }
    next_.show(label, state, text);
}

int outputArchive(Program& program, const QCommandLineParser& parser, const ArchiveReader& reader, int tab,
                  const QString& sourceFile) {
    const ArhTables& tables = *arhTablesOf(program.CurType);
    const ArhTable table = TCaChange(program, tab);
    if (parser.isSet(QStringLiteral("out"))) {
        QString file = parser.value(QStringLiteral("out"));
        if (QFileInfo(file).isDir())
            file = QDir(file).filePath(
                ArhFileName(tables.ArhTabCaptions[tab], programDaysToDate(program.ArhBegin),
                            programDaysToDate(program.ArhEnd), QDateTime::currentDateTime()));
        SaveArhFile(program, file, tab, table);
        std::fprintf(stderr, "%s\n", qPrintable(QStringLiteral("архив записан: ") + file));
    }
    if (parser.isSet(QStringLiteral("pdf")) &&
        !writeReportPdf(program, parser.value(QStringLiteral("pdf")), tab, sourceFile))
        return kLinkFailed;
    if (parser.isSet(QStringLiteral("json"))) {
        QJsonArray rows;
        for (int r = 2; r < table.rows.size(); ++r)
            rows.append(jsonRow(table.rows[r]));
        const QJsonObject o{
            {QStringLiteral("type"), program.CurType},
            {QStringLiteral("number"), program.CurNo},
            {QStringLiteral("tab"), tables.ArhTabCaptions[tab]},
            {QStringLiteral("from"), dateText(program.ArhBegin)},
            {QStringLiteral("to"), dateText(program.ArhEnd)},
            {QStringLiteral("allRecords"), program.AllRecords},
            {QStringLiteral("missing"), reader.MissingCount},
            {QStringLiteral("swapped"), reader.SwappedCount},
            {QStringLiteral("heads"), QJsonArray{jsonRow(table.rows.value(0)), jsonRow(table.rows.value(1))}},
            {QStringLiteral("rows"), table.printable ? rows : QJsonArray()},
        };
        print(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
    } else {
        for (const QStringList& row : table.rows)
            print(row.join(QLatin1Char('\t')));
    }
    return kOk;
}

} // namespace fots::cli
