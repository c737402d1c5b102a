/*
 * Prints an archive report onto a ReportCanvas. ReportRun clears the UI guard, makes sure the data
 * and print folders exist, refuses types without reports, saves the templates and hands them to
 * Layout. Layout prints the header, the body head, one row per record with page breaks, the
 * optional totals and then the footer. RenderReportPdf loads the job's templates, runs the same
 * path onto a PDF canvas backed by a QSaveFile, and commits the file only when both printing and
 * the canvas succeed; it returns an error text, or an empty string on success.
 */
#include "reports/reportrun.h"

#include "app/program.h"
#include "base/paths.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>

namespace fots {
namespace {

// Sent once, and then once more for every header line, when the type has no reports.
const QString kTypeMismatchMessage = QStringLiteral("TFfots.RVsPrint:НЕСОВПАДЕНИЕ ТИПА УСТРОЙСТВА");

// A type has reports exactly when reportSuffix gives it a non-empty suffix.
bool hasReports(int type) {
    return !reportSuffix(type).isEmpty();
}

// The record printed from an element of the view: the element itself (225, 227), the first
// system part (230, 235), the part of the tab's system (228, 229, 234).
ReportRecord printedPart(const ArhRecord& element, int type, int system) {
    const int part = showsFirstSystemOnly(type) ? 0 : system;
    const auto mismatch = [type] {
        return ReportError(QStringLiteral("НЕСОВПАДЕНИЕ ТИПА УСТРОЙСТВА: %1").arg(type));
    };
    return std::visit(
        [&](const auto& r) -> ReportRecord {
            using R = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<R, Tarh225>) {
                if (type == 225)
                    return r;
            } else if constexpr (std::is_same_v<R, Tarh227>) {
                if (type == 227)
                    return r;
            } else {
                constexpr bool fits228 = std::is_same_v<R, Tarh228>;
                constexpr bool fits229 = std::is_same_v<R, Tarh229>;
                const bool fits = fits228   ? type == 228
                                  : fits229 ? type == 229 || type == 230
                                            : type == 234 || type == 235;
                if (fits) {
                    try {
                        return arhPart(r, part);
                    } catch (const std::out_of_range&) {
                        throw ReportError(QStringLiteral("нет системы отопления с номером %1").arg(part + 1));
                    }
                }
            }
            throw mismatch();
        },
        element);
}

// Lays out one report. L, T, R, B, S and M copy the page's margins, spacing and frame flag. W and
// H take the page size once the canvas has begun. stops_ and rowTemplate_ are set by the body head
// or the totals and are then reused for every row, so PrintBodyHead must run before any row is
// printed.
class Layout {
public:
    Layout(const ReportTemplates& templates, const ReportJob& job, ReportCanvas& canvas)
        : t_(templates), job_(job), c_(canvas), L(job.page.left), T(job.page.top), R(job.page.right),
          B(job.page.bottom), S(job.page.spacing), M(job.page.margins) {}

    void run(const std::vector<ArhRecord>& view) {
        c_.begin();
        // The page size is read only after begin, and both fits and the frame depend on it.
        W = c_.pageWidth();
        H = c_.pageHeight();
        if (M)
            DrawMargins();

        // Header lines are substituted against the type's zeroReportRecord, not against any row of
        // the view.
        const ReportRecord zero = zeroReportRecord(job_.type);
        QStringList header;
        for (const QString& line : t_.header.lines)
            header << substitute(line, zero);
        PrintHeader(header);
        c_.newLine();
        setSectionFont(t_.body.font);
        PrintBodyHead();

        const int system = job_.context.system;
        std::vector<ReportRecord> records;
        records.reserve(view.size());
        for (const ArhRecord& element : view)
            records.push_back(printedPart(element, job_.type, system));
        // For 229 and 234 only the printed list is reversed; last below is still taken from
        // view.back().
        if (job_.type == 229 || job_.type == 234)
            std::reverse(records.begin(), records.end());
        for (const ReportRecord& r : records) {
            if (dayOf(r) < 0)
                continue;
            PrintTemplateLine(substitute(rowTemplate_, r));
            // The check comes after the row, so a row that crosses H - B is still printed on the
            // old page; the new page then repeats the body head.
            if (!fits()) {
                c_.newPage();
                if (M)
                    DrawMargins();
                PrintBodyHead();
            }
        }

        // With nothing shown, the totals and the footer take the all-zero record.
        const ReportRecord last = view.empty() ? zero : printedPart(view.back(), job_.type, system);
        if (job_.totals)
            printTotals(last);

        c_.newLine();
        c_.restoreFont();
        setSectionFont(t_.footer.font);
        for (const QString& line : t_.footer.lines) {
            const QString text = substitute(line, last);
            // Each footer line checks the bottom margin before it prints, and a new page starts at
            // (L, T).
            if (!fits())
                StartNewPage();
            c_.gotoXY(L, c_.currentY());
            c_.printLine(text);
        }
        c_.restoreFont();
    }

private:
    QString substitute(const QString& line, const ReportRecord& r) const {
        return SubstituteVariables(line, job_.type, r, job_.context, t_.variables);
    }

    static std::int32_t dayOf(const ReportRecord& r) {
        return std::visit([](const auto& x) { return x.Day; }, r);
    }

    // A line still fits while the pen is at or above H - B, the bottom margin.
    bool fits() const { return c_.currentY() <= H - B; }

    void setSectionFont(const ReportFont& font) {
        c_.setFontFace(font.name, font.size);
        if (font.bold)
            c_.setBold();
        if (font.italic)
            c_.setItalic();
    }

    void DrawMargins() {
        const QColor saved = c_.penColor();
        c_.setPenColor(Qt::red);
        c_.setPenStyle(PenStyle::Dotted);
        // The frame is given L, T, W - R and H - B, the same values PageCorners builds its corners
        // from.
        c_.rectangle(L, T, W - R, H - B);
        c_.setLineNumber(2);
        // Colour and style are put back so that later lines are not drawn dotted red.
        c_.setPenColor(saved);
        c_.setPenStyle(PenStyle::Solid);
    }

    void StartNewPage() {
        c_.newPage();
        c_.gotoXY(L, T);
        if (M)
            DrawMargins();
    }

    void PrintHeader(const QStringList& lines) {
        c_.saveFont();
        setSectionFont(t_.header.font);
        c_.gotoXY(L, T);
        c_.newLine();
        for (const QString& line : lines) {
            c_.gotoXY(L, c_.currentY());
            c_.printLine(line);
        }
        c_.restoreFont();
    }

    // Lines with '{' belong to the totals and are skipped. A line with '@' becomes the row
    // template, and the last such line wins. A line with '>' replaces the tab stops, so every
    // heading uses the stop line above it. Any other line is printed.
    void PrintBodyHead() {
        for (const QString& line : t_.body.lines) {
            if (line.contains(QLatin1Char('{')))
                continue;
            if (line.contains(QLatin1Char('@')))
                rowTemplate_ = line;
            else if (line.contains(QLatin1Char('>')))
                stops_ = ParseTabStops(line, R);
            else
                PrintTemplateLine(line);
        }
        c_.newLine();
    }

    // A '^' anywhere in the line prints only an empty line. Otherwise runs of spaces collapse to
    // one, leading spaces go, at most 255 characters are kept, and each word goes to the next
    // stop. With stops 0 and 15, "ДАТА  ТЕПЛО" puts ДАТА at L and ТЕПЛО at L + 15. Words beyond
    // the last stop are dropped, a value holding a space spreads over two stops, and S is added
    // below the line.
    void PrintTemplateLine(const QString& line) {
        if (line.contains(QLatin1Char('^'))) {
            c_.newLine();
            return;
        }
        QString text = line;
        text.replace(spaces(), QStringLiteral(" "));
        while (text.startsWith(QLatin1Char(' ')))
            text = text.mid(1, 255);
        text += QLatin1Char(' ');
        for (int stop : stops_) {
            c_.gotoXY(L + stop, c_.currentY());
            const int space = text.indexOf(QLatin1Char(' '));
            c_.printText(space < 0 ? text : text.left(space));
            text = space < 0 ? QString() : text.mid(space + 1, 255);
        }
        c_.newLine();
        c_.gotoXY(c_.currentX(), c_.currentY() + S);
    }

    // Uses only the '{' lines with their first character dropped, sorted the same way as in
    // PrintBodyHead, then prints a single row from last; each heading checks the bottom margin
    // first.
    void printTotals(const ReportRecord& last) {
        for (const QString& line : t_.body.lines) {
            if (!line.contains(QLatin1Char('{')))
                continue;
            const QString t = line.mid(1);
            if (line.contains(QLatin1Char('@'))) {
                rowTemplate_ = t;
            } else if (line.contains(QLatin1Char('>'))) {
                stops_ = ParseTabStops(t, R);
            } else {
                if (!fits())
                    StartNewPage();
                PrintTemplateLine(t);
            }
        }
        c_.newLine();
        const QString row = substitute(rowTemplate_, last);
        if (!fits())
            StartNewPage();
        PrintTemplateLine(row);
    }

    static const QRegularExpression& spaces() {
        // Static, so the pattern is compiled once and shared by every call.
        static const QRegularExpression re(QStringLiteral(" {2,}"));
        return re;
    }

    const ReportTemplates& t_;
    const ReportJob& job_;
    ReportCanvas& c_;
    const double L, T, R, B, S;
    const bool M;
    double W = 0, H = 0;
    std::vector<int> stops_;
    QString rowTemplate_;
};

// Clears the handler guard for the length of a run.
class UiBusy {
public:
    // Saves UiReady and clears it; the destructor restores the saved value even when the run
    // throws, such as a ReportError from Layout.
    explicit UiBusy(Program& program) : program_(program), saved_(program.UiReady) {
        program.UiReady = false;
    }
    ~UiBusy() { program_.UiReady = saved_; }

private:
    Program& program_;
    bool saved_;
};

} // namespace

// Gives the corners in the order top-left, top-right, bottom-left, bottom-right. With left 10, top
// 15, right 10 and bottom 20 on a 210 by 297 page, they are (10,15), (200,15), (10,277) and
// (200,277).
std::array<QPointF, 4> PageCorners(const ReportPage& page, double width, double height) {
    return {QPointF(page.left, page.top), QPointF(width - page.right, page.top),
            QPointF(page.left, height - page.bottom), QPointF(width - page.right, height - page.bottom)};
}

void ReportRun(Program& program, const ReportTemplates& templates, const ReportJob& job,
               const std::vector<ArhRecord>& view, ReportCanvas& canvas,
               const std::function<void(const QString&)>& message) {
    UiBusy busy(program);
    // A folder that cannot be made is reported, but the run goes on.
    for (const QStringList& folders :
         {QStringList{kDataFolder}, QStringList{kDataFolder, QStringLiteral("ПЕЧАТЬ")}})
        if (!ensureFolder(MakePath(program, folders)))
            message(QStringLiteral("НЕ МОГУ СОЗДАТЬ ДИР"));
    // Returns before the templates are saved, so nothing is written for such a type.
    if (!hasReports(job.type)) {
        message(kTypeMismatchMessage);
        for (int i = 0; i < templates.header.lines.size(); ++i)
            message(kTypeMismatchMessage);
        return;
    }
    // A set that cannot be saved is still printed.
    SaveReportTemplates(program, job.type, job.kind, templates);
    // Errors from printedPart inside the layout pass on to the caller, with the UI guard restored
    // on the way.
    Layout(templates, job, canvas).run(view);
}

QString RenderReportPdf(Program& program, const ReportJob& job, const std::vector<ArhRecord>& view,
                        const QString& fileName, const std::function<void(const QString&)>& message) {
    // QPdfWriter needs a QGuiApplication; under a console-only QCoreApplication, the message is
    // returned instead.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QStringLiteral("вывод в PDF невозможен: программа запущена без графической подсистемы");
    // The defaults come first, so whatever the load does not replace keeps its default text.
    ReportTemplates templates = defaultReportTemplates();
    LoadReportTemplates(program, job.type, job.kind, templates);

    // QSaveFile writes to a temporary file and replaces fileName only on commit, so a failed run
    // leaves any existing file untouched.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("НЕ МОГУ СОЗДАТЬ ФАЙЛ: %1 (%2)").arg(fileName, file.errorString());
    {
        QPdfWriter writer(&file);
        writer.setTitle(job.context.tabName);
        writer.setCreator(QStringLiteral("fots"));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        PainterCanvas canvas(writer);
        try {
            ReportRun(program, templates, job, view, canvas, message);
        } catch (const ReportError& e) {
            // The canvas is finished before the write is cancelled, even on error.
            canvas.finish();
            file.cancelWriting();
            return e.message();
        }
        if (!canvas.finish()) {
            file.cancelWriting();
            return QStringLiteral("ошибка вывода в PDF: %1").arg(fileName);
        }
    }
    if (!file.commit())
        return QStringLiteral("НЕ МОГУ СОЗДАТЬ ФАЙЛ: %1 (%2)").arg(fileName, file.errorString());
    // An empty string means the PDF was written.
    return QString();
}

} // namespace fots
