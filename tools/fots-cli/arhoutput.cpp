/*
 * Provides the output shared by archive commands: it declares and checks the table, date, file and
 * report options, picks the archive tab to show, and writes the shown table as text or JSON on
 * stdout. It can also write the table as an .Arh file, a CSV file and a PDF report. Callers set
 * the device type and date range in Program, get a tab from archiveTab, and then call
 * outputArchive. outputArchive reports unread records on stderr and turns them into a failing exit
 * status unless --accept-gaps is set.
 */
#include "arhoutput.h"

#include "archives/arhcsv.h"
#include "archives/arhfile.h"
#include "archives/arhview.h"
#include "base/dates.h"
#include "commands.h"
#include "devices/registry.h"
#include "link.h"
#include "reports/pagesettings.h"
#include "reports/reportjob.h"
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
    // Only day.month.year with a four-digit year is accepted; a text with dashes or an impossible
    // day throws a usage error that names the option.
    const QDate d = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
    if (!d.isValid())
        throw UsageError{QStringLiteral("%1: \"%2\" - не дата ДД.ММ.ГГГГ").arg(option, text)};
    return d;
}

QString dateText(int programDay) {
    // Turns a programDays count back into dd.MM.yyyy text for the JSON output.
    return programDaysToDate(programDay).toString(QStringLiteral("dd.MM.yyyy"));
}

// A list of whole numbers separated by commas, `count` of them; throws UsageError otherwise.
std::vector<int> wholeNumbers(const QString& text, int count, const QString& option) {
    const QStringList parts = text.split(QLatin1Char(','));
    std::vector<int> numbers;
    // Exactly `count` parts are required, each one trimmed: "15, 5,5,5" with count 4 gives
    // 15,5,5,5, while "15,5,5" or "a,5,5,5" throw. toInt resets ok, so the loop stops at the first
    // bad part.
    bool ok = parts.size() == count;
    for (int i = 0; ok && i < count; ++i)
        numbers.push_back(parts[i].trimmed().toInt(&ok));
    if (!ok)
        throw UsageError{
            QStringLiteral("%1: ожидается миллиметров целыми числами через запятую: %2, а не \"%3\"")
                .arg(option)
                .arg(count)
                .arg(text)};
    return numbers;
}

// The page settings the window keeps in ПАМЯТЬ.mem, changed by --margins and --line-spacing.
ReportPage reportPage(const Program& program, const QCommandLineParser& parser) {
    const SettingsReadResult settings = loadProgramSettings(program);
    // A missing settings file silently gives the defaults; any other read failure is reported on
    // stderr and the command goes on with the pairs it got.
    if (!settings.ok && !settings.missing)
        std::fprintf(stderr, "%s\n",
                     qPrintable(QStringLiteral("настройки страницы по умолчанию: %1 (%2)")
                                    .arg(settingsFilePath(program), settings.error)));
    ReportPage page = reportPageFromSettings(settings.pairs);
    // Command-line values override the saved ones.
    applyReportOptions(parser, page);
    return page;
}

// The report of the shown table, as the window prints it, to a PDF file.
bool writeReportPdf(Program& program, const QString& file, int tab, const QString& sourceFile,
                    const ReportPage& page) {
    // The report names a source file only when one was given.
    const ReportSource source{tab, !sourceFile.isEmpty(), sourceFile, TuName(program.CurType),
                              QString::number(program.CurNo)};
    const ReportJob job = archiveReportJob(program, source, page);
    // Messages from rendering go to stderr as they come; a non-empty returned text means failure.
    const QString error = RenderReportPdf(program, job, shownArchive(program), file, [](const QString& text) {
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
    // --system defaults to 1, so parser.value gives "1" when the option is not set.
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
    addPrecisionOption(parser);
    addOptionOnce(parser, {QStringLiteral("out"),
                           QStringLiteral("Write the shown archive as FILE.Arh and its table as FILE.txt; a "
                                          "folder gets the proposed file name."),
                           QStringLiteral("FILE")});
    addOptionOnce(parser,
                  {QStringLiteral("csv"),
                   QStringLiteral("Write the shown table to a CSV file for spreadsheets (UTF-8, \";\" "
                                  "between cells, decimal commas)."),
                   QStringLiteral("FILE")});
    addOptionOnce(parser, {QStringLiteral("accept-gaps"),
                           QStringLiteral("Records that could not be read are listed but do not make the "
                                          "command fail (exit status 0).")});
    addOptionOnce(
        parser, {QStringLiteral("pdf"),
                 QStringLiteral("Write the report of the shown archive to a PDF file, with the report "
                                "templates of the program folder (the built-in ones where there are none)."),
                 QStringLiteral("FILE")});
    addOptionOnce(parser,
                  {QStringLiteral("margins"),
                   QStringLiteral("Report margins left, top, right, bottom in mm (default: the window's "
                                  "page settings in ПАМЯТЬ.mem, else 15,5,5,5)."),
                   QStringLiteral("L,T,R,B")});
    addOptionOnce(parser, {QStringLiteral("line-spacing"),
                           QStringLiteral("Extra space after each report body line in mm, may be negative "
                                          "(default: ПАМЯТЬ.mem, else 0)."),
                           QStringLiteral("N")});
}

// Only options that were given change the page; margins come in left, top, right, bottom order.
void applyReportOptions(const QCommandLineParser& parser, ReportPage& page) {
    if (parser.isSet(QStringLiteral("margins"))) {
        const std::vector<int> m =
            wholeNumbers(parser.value(QStringLiteral("margins")), 4, QStringLiteral("--margins"));
        page.left = m[0];
        page.top = m[1];
        page.right = m[2];
        page.bottom = m[3];
    }
    if (parser.isSet(QStringLiteral("line-spacing")))
        page.spacing = wholeNumbers(parser.value(QStringLiteral("line-spacing")), 1,
                                    QStringLiteral("--line-spacing"))[0];
}

int archiveTab(const Program& program, const QCommandLineParser& parser, TArhiveType kind) {
    // A type without archive tables is a usage error, which lets outputArchive dereference the
    // tables of a tab obtained here without a check.
    const ArhTables* tables = arhTablesOf(program.CurType);
    if (!tables)
        throw UsageError{QStringLiteral("тип %1 (%2) не хранит архивов")
                             .arg(program.CurType)
                             .arg(TuName(program.CurType))};
    bool ok = false;
    const int system = parser.value(QStringLiteral("system")).toInt(&ok);
    // A non-number or a system outside 1..shownSystems is refused.
    if (!ok || system < 1 || system > tables->shownSystems)
        throw UsageError{QStringLiteral("--system: у типа %1 системы от 1 до %2")
                             .arg(program.CurType)
                             .arg(tables->shownSystems)};
    const bool difference = parser.isSet(QStringLiteral("difference"));
    // A difference tab is found by its plain kind plus one. For example, hourly with --difference
    // and --system 2 looks for kind kArhHourly+1 on system index 1, and the first such tab wins.
    const int kind0 = kind == TArhiveType::atDay ? kArhDaily : kArhHourly;
    const int wanted = kind0 + (difference ? 1 : 0);
    for (int t = 0; t < tables->ArhTabCaptions.size(); ++t)
        if (tables->ArhTabKind[std::size_t(t)] == wanted &&
            tables->ArhTabSystem[std::size_t(t)] == system - 1)
            return t;
    throw UsageError{QStringLiteral("у типа %1 нет такой вкладки архива").arg(program.CurType)};
}

bool applyDateOptions(Program& program, const QCommandLineParser& parser) {
    const bool from = parser.isSet(QStringLiteral("from"));
    const bool to = parser.isSet(QStringLiteral("to"));
    // false tells the caller to fall back on a preset.
    if (!from && !to)
        return false;
    // A missing --to means today and a missing --from means the end day itself, so --to alone
    // selects a single day.
    const QDate end =
        to ? parseDate(parser.value(QStringLiteral("to")), QStringLiteral("--to")) : QDate::currentDate();
    const QDate begin =
        from ? parseDate(parser.value(QStringLiteral("from")), QStringLiteral("--from")) : end;
    program.ArhBegin = programDays(begin);
    program.ArhEnd = programDays(end);
    // DTPbChange runs after both bounds are stored in Program.
    DTPbChange(program);
    return true;
}

void ProgressStatus::show(StatusLabel label, StatusState state, const QString& text) {
    // Archive-reading progress is printed on stderr at most once per second and never reaches the
    // wrapped sink: after a print at 1200 ms, a message at 1900 ms is dropped and one at 2250 ms
    // is printed.
    if (state == StatusState::Busy && text.startsWith(QStringLiteral("чтение архива"))) {
        if (clock_.elapsed() - last_ >= 1000) {
            last_ = clock_.elapsed();
            std::fprintf(stderr, "%s\n", qPrintable(text));
        }
        return;
    }
    // Every other status goes on to the wrapped sink unchanged.
    next_.show(label, state, text);
}

int outputArchive(Program& program, const QCommandLineParser& parser, int missing, int swapped,
                  const std::vector<LostRecord>& lostRecords, int tab, const QString& sourceFile) {
    // The tables must exist: tab comes from archiveTab, which throws for types without them.
    const ArhTables& tables = *arhTablesOf(program.CurType);
    // Options are checked before anything is written.
    const std::optional<ReportPage> page =
        parser.isSet(QStringLiteral("pdf")) ? std::optional(reportPage(program, parser)) : std::nullopt;
    // The table is built once and serves every output below.
    const ArhTable table = TCaChange(program, tab);
    const TArhiveType kind = arhTypeOfKind(tables.ArhTabKind[std::size_t(tab)]);
    QJsonArray lost;
    // Each lost record is listed on stderr and kept for JSON, its day shifted by kRecordDayOffset
    // before it becomes a date.
    for (const LostRecord& r : lostRecords) {
        std::fprintf(stderr, "%s\n", qPrintable(lostRecordText(kind, r)));
        lost.append(QJsonObject{{QStringLiteral("number"), r.number},
                                {QStringLiteral("date"), dateText(r.day + kRecordDayOffset)},
                                {QStringLiteral("hour"), r.hour}});
    }
    if (!lostRecords.empty())
        std::fprintf(stderr, "%s\n",
                     qPrintable(QStringLiteral("не прочитано записей: %1").arg(lostRecords.size())));
    if (parser.isSet(QStringLiteral("out"))) {
        QString file = parser.value(QStringLiteral("out"));
        // For a folder, the file name is proposed from the tab caption, the shown range and the
        // current time.
        if (QFileInfo(file).isDir())
            file = QDir(file).filePath(
                ArhFileName(tables.ArhTabCaptions[tab], programDaysToDate(program.ArhBegin),
                            programDaysToDate(program.ArhEnd), QDateTime::currentDateTime()));
        SaveArhFile(program, file, tab, table);
        std::fprintf(stderr, "%s\n", qPrintable(QStringLiteral("архив записан: ") + file));
    }
    if (parser.isSet(QStringLiteral("csv"))) {
        const QString file = parser.value(QStringLiteral("csv"));
        SaveArhCsv(program, file, table);
        std::fprintf(stderr, "%s\n", qPrintable(QStringLiteral("таблица записана: ") + file));
    }
    // Files from --out and --csv are already written at this point; the report and the stdout
    // output are skipped.
    if (page && !table.printable) {
        // The window does not offer printing either while the table shows no record.
        std::fprintf(stderr, "%s\n",
                     qPrintable(QStringLiteral("отчёт не напечатан: в таблице архива \"%1\" нет данных")
                                    .arg(tables.ArhTabCaptions[tab])));
        return kLinkFailed;
    }
    if (page && !writeReportPdf(program, parser.value(QStringLiteral("pdf")), tab, sourceFile, *page))
        return kLinkFailed;
    if (parser.isSet(QStringLiteral("json"))) {
        QJsonArray rows;
        // Rows 0 and 1 are the two heading rows, sent separately as heads, so data rows start at
        // 2.
        for (int r = 2; r < table.rows.size(); ++r)
            rows.append(jsonRow(table.rows[r]));
        const QJsonObject o{
            {QStringLiteral("type"), program.CurType},
            {QStringLiteral("number"), program.CurNo},
            {QStringLiteral("tab"), tables.ArhTabCaptions[tab]},
            {QStringLiteral("title"), tables.ArhTabTitles[tab]},
            {QStringLiteral("from"), dateText(program.ArhBegin)},
            {QStringLiteral("to"), dateText(program.ArhEnd)},
            {QStringLiteral("allRecords"), program.AllRecords},
            {QStringLiteral("missing"), missing},
            {QStringLiteral("swapped"), swapped},
            {QStringLiteral("lost"), lost},
            {QStringLiteral("heads"), QJsonArray{jsonRow(table.rows.value(0)), jsonRow(table.rows.value(1))}},
            {QStringLiteral("rows"), table.printable ? rows : QJsonArray()},
        };
        print(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
    } else {
        // Plain output prints every row, headings included, with cells separated by tabs.
        for (const QStringList& row : table.rows)
            print(row.join(QLatin1Char('\t')));
    }
    // A read with holes is no success for a script unless it said that holes are acceptable.
    if (!lostRecords.empty() && !parser.isSet(QStringLiteral("accept-gaps")))
        return kLinkFailed;
    // Also reached with unread records when --accept-gaps is set; the table has been printed in
    // either case.
    return kOk;
}

} // namespace fots::cli
