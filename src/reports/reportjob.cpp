/*
 * Gathers what a report of the archive tab on view needs from the program's current state.
 * archiveReportJob reads the current type's archive tables for the chosen tab and fills a
 * ReportJob with its kind, totals flag, page and context. shownArchive copies the family's
 * ArhView. printedRecord maps each view element to the record a row is printed from.
 * firstRowValues uses printedRecord and SubstituteVariables to preview every variable against the
 * first record whose Day is not negative.
 */
#include "reports/reportjob.h"

#include "app/program.h"
#include "base/dates.h"
#include "devices/registry.h"

#include <QFileInfo>

namespace fots {

ReportRecord printedRecord(const ArhRecord& element, int type, int system) {
    // For types that show the first system only, the part is 0 whatever system the tab names.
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
                // Tarh228 records fit only type 228, Tarh229 records fit 229 or 230, and any other
                // record kind fits 234 or 235.
                const bool fits = fits228   ? type == 228
                                  : fits229 ? type == 229 || type == 230
                                            : type == 234 || type == 235;
                if (fits) {
                    try {
                        // An out_of_range from arhPart becomes a ReportError with the system
                        // numbered from one, so part 1 is reported as system 2.
                        return arhPart(r, part);
                    } catch (const std::out_of_range&) {
                        throw ReportError(QStringLiteral("нет системы отопления с номером %1").arg(part + 1));
                    }
                }
            }
            // Reached whenever the record kind and the type do not match, for example a Tarh227
            // element printed as type 225.
            throw mismatch();
        },
        element);
}

ReportJob archiveReportJob(const Program& program, const ReportSource& source, const ReportPage& page) {
    ReportJob job;
    const ArhTables* tables = arhTablesOf(program.CurType);
    // An unknown type or a tab outside the captions returns the job with its default values.
    if (!tables || source.tab < 0 || source.tab >= tables->ArhTabCaptions.size())
        return job;
    const auto tab = static_cast<std::size_t>(source.tab);
    job.type = program.CurType;
    job.kind = tables->ArhTabKind[tab];
    // A totals row is printed only for difference kinds.
    job.totals = isDifferenceKind(job.kind);
    job.page = page;
    ReportContext& c = job.context;
    c.typeText = source.typeText;
    c.numberText = source.numberText;
    c.fromFile = source.fromFile;
    // An empty path stays empty instead of being resolved through QFileInfo.
    c.filePath = source.filePath.isEmpty() ? QString() : QFileInfo(source.filePath).absoluteFilePath();
    c.begin = programDaysToDate(program.ArhBegin);
    c.end = programDaysToDate(program.ArhEnd);
    c.tabName = tables->ArhTabTitles[source.tab];
    c.system = tables->ArhTabSystem[tab];
    // The store's type depends on the family, so a generic lambda copies the 2 by 3 table of
    // means.
    withArhStore(program.archives, program.CurType, [&c](const auto& store) {
        for (std::size_t s = 0; s < 2; ++s)
            for (std::size_t t = 0; t < 3; ++t)
                c.ArhMeans[s][t] = store.ArhMeans[s][t];
    });
    return job;
}

std::vector<ArhRecord> shownArchive(const Program& program) {
    std::vector<ArhRecord> view;
    withArhStore(program.archives, program.CurType,
                 [&view](const auto& store) { view = toArhRecords(store.ArhView); });
    return view;
}

QStringList firstRowValues(const QStringList& variables, const ReportJob& job,
                           const std::vector<ArhRecord>& view) {
    QStringList values;
    std::optional<ReportRecord> first;
    for (const ArhRecord& element : view) {
        // A ReportError thrown here is not caught and leaves the function, unlike the per-variable
        // errors below.
        const ReportRecord r = printedRecord(element, job.type, job.context.system);
        // Records with a negative Day are passed over, the same rule the layout uses when it
        // prints rows.
        if (std::visit([](const auto& x) { return x.Day; }, r) >= 0) {
            first = r;
            break;
        }
    }
    for (int n = 0; n < variables.size(); ++n) {
        if (!first) {
            values << QString();
            continue;
        }
        try {
            // Variable n is formatted through its two-digit mark: index 3 gives "@03", index 12
            // gives "@12".
            values << SubstituteVariables(QStringLiteral("@%1").arg(n, 2, 10, QLatin1Char('0')), job.type,
                                          *first, job.context, variables);
        } catch (const ReportError& e) {
            values << e.message();
        }
    }
    return values;
}

// The values cycle -1, 0, 1, 2 and back to -1; since 2 + 1 reaches 3, any value of 2 or more also
// gives -1.
int nextLineSpacing(int spacing) {
    return spacing + 1 >= 3 ? -1 : spacing + 1;
}

} // namespace fots
