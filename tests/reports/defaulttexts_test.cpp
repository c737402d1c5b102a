#include "base/dates.h"
#include "reports/defaulttexts.h"
#include "reports/reportrun.h"
#include "testsupport.h"

#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <map>

namespace fots {
namespace {

using Call = RecordingCanvas::Call;

// A shown view of three records with distinct values in every column, newest first, and for
// a difference tab the totals row in place of the last element.
template <class Record> std::vector<ArhRecord> viewOf(bool totals) {
    std::vector<ArhRecord> view;
    for (int i = 0; i < 3; ++i) {
        Record r{};
        auto fill = [&](auto& part) {
            part.Day = dateToRecordDay(QDate(2011, 11, 20 - i));
            part.Hour = 7 + i;
            part.Heat = 4321.5 + i;
            for (int v = 0; v < int(std::size(part.Volume)); ++v)
                part.Volume[v] = 100000.5 * (v + 1) + i;
            if constexpr (Record::kSystems == 1) {
                part.Temp[0] = 8125 + i * 100; // hundredths of a degree
                part.Temp[1] = 5550;
            } else {
                part.Temp[0] = 81.25 + i;
                part.Temp[1] = 55.5;
                part.Pressure[0] = 0.6;
                part.SysErr = 5;
                part.WorkHours = 26685 - i;
            }
        };
        if constexpr (Record::kSystems == 1)
            fill(r);
        else
            for (auto& part : r.Sys)
                fill(part);
        view.push_back(r);
    }
    if (totals) {
        Record sum = std::get<Record>(view.back());
        if constexpr (Record::kSystems == 1)
            sum.Day = kEmptyArhDay;
        else
            for (auto& part : sum.Sys)
                part.Day = kEmptyArhDay;
        view.back() = sum;
    }
    return view;
}

std::vector<ArhRecord> viewFor(int type, bool totals) {
    switch (type) {
    case 225:
        return viewOf<Tarh225>(totals);
    case 227:
        return viewOf<Tarh227>(totals);
    case 228:
        return viewOf<Tarh228>(totals);
    case 229:
    case 230:
        return viewOf<Tarh229>(totals);
    default:
        return viewOf<Tarh234>(totals);
    }
}

// The printed lines of a recording: the words of each line by their position.
using Line = std::map<double, QString>;
std::vector<Line> linesOf(const RecordingCanvas& canvas) {
    std::vector<Line> lines;
    std::pair<int, double> at{-1, -1};
    for (const Call& c : canvas.texts()) {
        if (std::pair(c.page, c.y) != at)
            lines.emplace_back();
        at = {c.page, c.y};
        lines.back()[c.x] = c.text.trimmed();
    }
    return lines;
}

class DefaultTextsTest : public test::FotsTest {
protected:
    // The templates a new user has for the type and kind, and the job of such a tab.
    std::pair<ReportTemplates, ReportJob> builtIn(int type, int kind) {
        ReportTemplates t = defaultReportTemplates();
        LoadReportTemplates(program, type, kind, t);
        ReportJob job;
        job.type = type;
        job.kind = kind;
        job.totals = isDifferenceKind(kind);
        job.context.typeText = QStringLiteral("ФОЦ-1 П14М");
        job.context.numberText = QStringLiteral("2208");
        job.context.tabName = arhKindTitle(kind);
        return {t, job};
    }
};

// Every family's built-in texts, daily and hourly, cumulative and difference: each value of a
// row stands at the stop of a column head of the second head row, the values are the right
// ones under their heads, the hourly rows show their hour, and the totals row has its word
// where the date was and no date of its own.
TEST_F(DefaultTextsTest, RowsStandUnderTheirHeads) {
    const QRegularExpression dateWord(QStringLiteral("^\\d\\d[./]\\d\\d([./]\\d\\d)?(:\\d\\d)?$"));
    for (int type : {225, 227, 228, 229, 230, 234, 235}) {
        for (int kind : {kArhDaily, kArhDailyDiff, kArhHourly, kArhHourlyDiff}) {
            SCOPED_TRACE(testing::Message() << "type " << type << " kind " << kind);
            const auto [t, job] = builtIn(type, kind);
            RecordingCanvas canvas;
            ReportRun(program, t, job, viewFor(type, job.totals), canvas,
                      [](const QString& m) { ADD_FAILURE() << m.toStdString(); });

            const std::vector<Line> lines = linesOf(canvas);
            const auto heads = std::find_if(lines.begin(), lines.end(), [](const Line& l) {
                return !l.empty() && l.begin()->second.startsWith(QStringLiteral("дд"));
            });
            ASSERT_NE(heads, lines.end());
            std::vector<Line> rows;
            const Line* totalsRow = nullptr;
            for (auto l = heads + 1; l != lines.end(); ++l) {
                if (l->empty())
                    continue;
                if (dateWord.match(l->begin()->second).hasMatch())
                    rows.push_back(*l);
                else if (l->begin()->second.compare(QStringLiteral("итого:"), Qt::CaseInsensitive) == 0)
                    totalsRow = &*l;
            }
            ASSERT_EQ(rows.size(), job.totals ? 2u : 3u);
            for (const Line& row : rows) {
                for (const auto& [x, word] : row)
                    EXPECT_TRUE(heads->count(x)) << word.toStdString() << " at " << x << " has no head";
                EXPECT_EQ(row.size(), type == 225 ? 13u : heads->size());
            }
            const auto under = [&](const Line& row, const QString& head) {
                for (const auto& [x, word] : *heads)
                    if (word == head)
                        return row.count(x) ? row.at(x) : QStringLiteral("<пусто>");
                return QStringLiteral("<нет столбца %1>").arg(head);
            };
            // Rows of 229 and 234 come out oldest first.
            const Line& newest = type == 229 || type == 234 ? rows.back() : rows.front();
            EXPECT_EQ(under(newest, QStringLiteral("Гкал")), QStringLiteral("4321,5"));
            EXPECT_EQ(under(newest, QStringLiteral("подача")), QStringLiteral("81,3"));
            if (type >= 228)
                EXPECT_EQ(under(newest, QStringLiteral("код")), QStringLiteral("5"));
            if (kind >= kArhHourly) {
                // In a column of its own, or joined to the date (225, 227).
                const QString hour =
                    type >= 228 ? under(newest, QStringLiteral("час")) : newest.begin()->second;
                EXPECT_TRUE(hour.contains(QStringLiteral("07"))) << hour.toStdString();
            }

            ASSERT_EQ(totalsRow != nullptr, job.totals);
            if (totalsRow) {
                for (const auto& [x, word] : *totalsRow) {
                    EXPECT_TRUE(heads->count(x)) << word.toStdString() << " at " << x << " has no head";
                    EXPECT_FALSE(dateWord.match(word).hasMatch()) << word.toStdString();
                }
                EXPECT_EQ(under(*totalsRow, QStringLiteral("Гкал")), QStringLiteral("4323,5"));
            }
        }
    }
}

TEST_F(DefaultTextsTest, BuiltInTextsFollowTheTypeButEditedOnesStay) {
    ReportTemplates t = defaultReportTemplates();
    LoadReportTemplates(program, 229, kArhHourly, t);
    EXPECT_EQ(t.body, defaultReportTexts(229, kArhHourly).body);
    EXPECT_EQ(t.header, defaultReportTexts(229, kArhHourly).header);
    LoadReportTemplates(program, 234, kArhDailyDiff, t);
    EXPECT_EQ(t.body, defaultReportTexts(234, kArhDaily).body);
    EXPECT_NE(defaultReportTexts(234, kArhDaily).body, defaultReportTexts(229, kArhDaily).body);
    LoadReportTemplates(program, 225, kArhDaily, t);
    EXPECT_EQ(t.body, defaultReportTemplates().body);
    EXPECT_EQ(t.header, defaultReportTemplates().header);

    t.body.lines << QStringLiteral("своя строка");
    const ReportText edited = t.body;
    LoadReportTemplates(program, 228, kArhHourly, t);
    EXPECT_EQ(t.body, edited);
    EXPECT_EQ(t.header, defaultReportTexts(228, kArhHourly).header);
}

// With the real fonts on an A4 page the words of a line never run into each other: each ends
// before the next begins (pdftotext's word boxes), and each column head stays a word of its
// own (words that touch would be read as one).
TEST_F(DefaultTextsTest, WordsDoNotOverlapOnThePage) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const QRegularExpression wordBox(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"[0-9.]+\">([^<]*)<"));
    for (int type : {227, 228, 229, 230, 234, 235}) {
        for (int kind : {kArhDailyDiff, kArhHourlyDiff}) {
            SCOPED_TRACE(testing::Message() << "type " << type << " kind " << kind);
            const auto [t, job] = builtIn(type, kind);
            const QString file = homePath(QStringLiteral("%1-%2.pdf").arg(type).arg(kind));
            {
                QPdfWriter writer(file);
                writer.setPageLayout(
                    QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
                PainterCanvas canvas(writer);
                ReportRun(program, t, job, viewFor(type, true), canvas, [](const QString&) {});
                ASSERT_TRUE(canvas.finish());
            }
            QProcess p;
            p.start(tool, {QStringLiteral("-bbox"), file, QStringLiteral("-")});
            ASSERT_TRUE(p.waitForFinished(30000));
            std::map<double, std::vector<std::pair<double, double>>> byLine;
            QStringList pdfWords;
            auto it = wordBox.globalMatch(QString::fromUtf8(p.readAllStandardOutput()));
            while (it.hasNext()) {
                const auto m = it.next();
                byLine[m.captured(2).toDouble()].push_back(
                    {m.captured(1).toDouble(), m.captured(3).toDouble()});
                pdfWords << m.captured(4);
            }
            for (const QString& line : t.body.lines)
                if (!line.contains(QRegularExpression(QStringLiteral("[@{>^]"))))
                    for (const QString& head : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                        EXPECT_TRUE(pdfWords.contains(head)) << head.toStdString();
            ASSERT_GT(byLine.size(), 8u);
            for (auto& [y, words] : byLine) {
                std::sort(words.begin(), words.end());
                for (std::size_t i = 1; i < words.size(); ++i)
                    EXPECT_LT(words[i - 1].second, words[i].first) << "line at " << y << " pt, word " << i;
            }
        }
    }
}

} // namespace
} // namespace fots
