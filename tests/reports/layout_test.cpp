/*
 * Runs ReportRun over small hand-made record views on a RecordingCanvas and checks where each text
 * call lands: the x of tab stops and the y of lines in millimetres, fonts, page breaks, margin
 * frames, the totals section and errors. SetUp builds one small template set for type 225 that
 * most tests start from and then edit. run collects reported messages, and find and only pick text
 * calls by their exact text. Tests that run several cases reset canvas first, since the recording
 * keeps every call of earlier runs.
 */
#include "base/dates.h"
#include "reports/reportrun.h"
#include "testsupport.h"

#include <QFile>

namespace fots {
namespace {

using Call = RecordingCanvas::Call;

class LayoutTest : public test::FotsTest {
protected:
    void SetUp() override {
        test::FotsTest::SetUp();
        templates.variables = defaultVariableList(225);
        // The header keeps runs of spaces as written, and @00 is replaced by job.context.typeText,
        // as "Шапка  ФОЦ" in LinesStopsAndFonts shows.
        templates.header = {{QStringLiteral("Шапка  @00"), QStringLiteral("   с пробелами")},
                            {QStringLiteral("Arial"), 10, false, false}};
        // Body: a "^" line, stops at 0 and 30 mm, the heads, a row template with three variables
        // but only two stops, and the "{" lines that give the totals row its own stops (0 and 50)
        // and template.
        templates.body = {{QStringLiteral("^"), QStringLiteral("0>30>"), QStringLiteral("Дата   Тепло"),
                           QStringLiteral("@05 @06 @07"), QStringLiteral("{^"), QStringLiteral("{0>50>"),
                           QStringLiteral("{@21 @06")},
                          {QStringLiteral("Arial"), 8, false, false}};
        templates.footer = {{QStringLiteral("подвал @05")}, {QStringLiteral("Arial"), 6, false, false}};
        job.type = 225;
        job.context.typeText = QStringLiteral("ФОЦ");
        // With margins off no frame is drawn, yet positions still start at the left margin of 15
        // and the top margin of 5 (see FooterBreakResumesAtTheTopMargin).
        job.page.margins = false;
    }

    // Day d counts from 1 November 2011, so day 1 prints as 01/11 in type 225 rows; every other
    // field stays zero.
    static Tarh225 record(int day, double heat) {
        Tarh225 r{};
        r.Day = dateToRecordDay(QDate(2011, 11, 1).addDays(day - 1));
        r.Heat = heat;
        return r;
    }
    // Records oldest first with a heat of 10 per day: days(2) gives 01/11 with 10,0 and 02/11 with
    // 20,0.
    std::vector<ArhRecord> days(int count) {
        std::vector<ArhRecord> view;
        for (int d = 1; d <= count; ++d)
            view.push_back(record(d, d * 10.0));
        return view;
    }

    void run(const std::vector<ArhRecord>& view) {
        // Messages are collected rather than failing the test, so tests can assert on them
        // (TypeWithoutReports) or on their absence.
        ReportRun(program, templates, job, view, canvas, [this](const QString& m) { messages << m; });
    }

    // The text calls whose text is `text`.
    std::vector<Call> find(const QString& text) const {
        std::vector<Call> found;
        for (const Call& c : canvas.texts())
            if (c.text == text)
                found.push_back(c);
        return found;
    }
    // Falls back to a default Call when nothing matched, so the caller's field checks still run
    // after the count failure instead of reading an empty vector.
    Call only(const QString& text) const {
        const auto found = find(text);
        EXPECT_EQ(found.size(), 1u) << text.toStdString();
        return found.empty() ? Call{} : found.front();
    }

    ReportTemplates templates;
    ReportJob job;
    RecordingCanvas canvas;
    QStringList messages;
};

TEST_F(LayoutTest, LinesStopsAndFonts) {
    run(days(2));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    // Header: from the top margin, one line of its own font (10 pt: 5 mm) down, spaces kept.
    const Call h1 = only(QStringLiteral("Шапка  ФОЦ"));
    EXPECT_EQ(h1.x, 15);
    EXPECT_EQ(h1.y, 10);
    EXPECT_EQ(h1.font.size, 10);
    const Call h2 = only(QStringLiteral("   с пробелами"));
    EXPECT_EQ(h2.y, 15);
    // Then a new line of the restored font (4 mm), the "^" line (4 mm), the column heads
    // along the stops, collapsed to words.
    const Call date = only(QStringLiteral("Дата"));
    const Call heat = only(QStringLiteral("Тепло"));
    EXPECT_EQ(date.x, 15);
    EXPECT_EQ(heat.x, 45);
    EXPECT_EQ(date.y, 28);
    EXPECT_EQ(date.font.size, 8);
    // Rows: one per record, the word beyond the two stops dropped.
    const Call row1 = only(QStringLiteral("01/11"));
    EXPECT_EQ(row1.y, 36);
    const Call heat1 = only(QStringLiteral("10,0"));
    EXPECT_EQ(heat1.x, 45);
    EXPECT_EQ(heat1.y, 36);
    EXPECT_EQ(only(QStringLiteral("02/11")).y, 40);
    // Nine calls: two header lines, two heads, two words for each of the two rows, and the footer;
    // the third row variable (@07) has no stop and is not drawn.
    EXPECT_EQ(canvas.texts().size(), 2u + 2u + 4u + 1u);
    // No totals on a cumulative tab; the footer has its own font and the last record.
    EXPECT_TRUE(find(QStringLiteral("итого:")).empty());
    const Call footer = only(QStringLiteral("подвал 02/11"));
    EXPECT_EQ(footer.font.size, 6);
    EXPECT_EQ(footer.x, 15);
    EXPECT_EQ(footer.y, 40 + 4 + 4);
    EXPECT_EQ(canvas.pages, 1);
    // The template set was saved.
    EXPECT_TRUE(QFile::exists(homePath(QStringLiteral("ДАННЫЕ/ПЕЧАТЬ/ОСНОВА_СУТ_25.txt"))));
    EXPECT_TRUE(program.UiReady);
}

TEST_F(LayoutTest, ExtraSpacing) {
    const struct {
        int spacing;
        double headY, rowY;
    } cases[] = {{0, 28, 36}, {2, 28, 38}, {-1, 28, 35}};
    for (const auto& c : cases) {
        // Each case starts from an empty recording, otherwise only() would also see the rows of
        // earlier cases.
        canvas = RecordingCanvas();
        job.page.spacing = c.spacing;
        run(days(2));
        // The "^" line adds 4 mm without S; every other body line 4 mm plus S.
        EXPECT_EQ(only(QStringLiteral("Дата")).y, c.headY) << c.spacing;
        // With S = -1 the rows close up: the first lands at 35 and the second at 35 + 4 - 1 = 38,
        // while the head stays at 28.
        EXPECT_EQ(only(QStringLiteral("01/11")).y, c.rowY) << c.spacing;
        EXPECT_EQ(only(QStringLiteral("02/11")).y, c.rowY + 4 + c.spacing) << c.spacing;
    }
}

// A stop above 254 is not a distance: the column lands 194 mm less the right margin past the left
// margin, here 15 + 194 - 5 = 204.
TEST_F(LayoutTest, TabStopBeyond254) {
    templates.body.lines[1] = QStringLiteral("0>255>");
    job.page.right = 5;
    run(days(1));
    EXPECT_EQ(only(QStringLiteral("Тепло")).x, 15 + 189);
}

TEST_F(LayoutTest, PageBreaksRepeatTheBodyHead) {
    canvas = RecordingCanvas(210, 60); // fit limit 55 mm
    run(days(10));
    ASSERT_GE(canvas.pages, 2);
    const auto heads = find(QStringLiteral("Дата"));
    // The body head repeats once on each page, so there are as many "Дата" calls as pages.
    ASSERT_EQ(heads.size(), std::size_t(canvas.pages));
    // On a new page the head starts on its first text line: 4 mm, then "^".
    EXPECT_EQ(heads[1].page, 1);
    EXPECT_EQ(heads[1].y, 8);
    for (const Call& c : canvas.texts())
        EXPECT_LE(c.y, 55 + 4) << c.text.toStdString();
    // Each record is printed exactly once across the pages: a break neither drops nor repeats a
    // row.
    for (int d = 1; d <= 10; ++d)
        EXPECT_EQ(find(QStringLiteral("%1/11").arg(d, 2, 10, QLatin1Char('0'))).size(), 1u) << d;
}

TEST_F(LayoutTest, MarginsFrameEveryPage) {
    canvas = RecordingCanvas(210, 60);
    // Left 10, top 7, right 20, bottom 5, margins on, no extra spacing: on the 210 by 60 page the
    // frame runs from (10, 7) to (190, 55).
    job.page = {10, 7, 20, 5, true, 0};
    run(days(10));
    ASSERT_GE(canvas.pages, 2);
    std::vector<Call> frames;
    for (const Call& c : canvas.calls)
        if (c.kind == Call::Kind::Rect)
            frames.push_back(c);
    ASSERT_EQ(frames.size(), std::size_t(canvas.pages));
    for (int p = 0; p < canvas.pages; ++p) {
        const Call& f = frames[std::size_t(p)];
        EXPECT_EQ(f.page, p);
        EXPECT_EQ(f.color, QColor(Qt::red));
        EXPECT_EQ(f.style, PenStyle::Dotted);
        EXPECT_EQ(QRectF(QPointF(f.x, f.y), QPointF(f.x2, f.y2)), QRectF(QPointF(10, 7), QPointF(190, 55)));
    }
    // The dotted red frame must not leak into later drawing: the pen ends solid black.
    EXPECT_EQ(canvas.penStyle(), PenStyle::Solid);
    EXPECT_EQ(canvas.penColor(), QColor(Qt::black));
    // Inside the frame the repeated head starts on line 2: 8 mm, then "^".
    EXPECT_EQ(find(QStringLiteral("Дата"))[1].y, 12);
    EXPECT_EQ(find(QStringLiteral("Дата"))[1].x, 10);
}

TEST_F(LayoutTest, FooterBreakResumesAtTheTopMargin) {
    templates.footer.lines.clear();
    for (int i = 1; i <= 8; ++i)
        templates.footer.lines << QStringLiteral("п%1").arg(i);
    const struct {
        bool margins;
        double y;                        // of the first footer line on the new page
    } cases[] = {{false, 5}, {true, 6}}; // the top margin, or line 2 of the 3 mm footer font
    for (const auto& c : cases) {
        canvas = RecordingCanvas(210, 45); // fit limit 40 mm
        job.page.margins = c.margins;
        run(days(3));
        std::vector<Call> footer;
        for (const Call& t : canvas.texts())
            if (t.text.startsWith(QStringLiteral("п")))
                footer.push_back(t);
        ASSERT_EQ(footer.size(), 8u);
        const auto moved = std::find_if(footer.begin(), footer.end(),
                                        [&](const Call& t) { return t.page == canvas.pages - 1; });
        // The footer must be split, with some lines on an earlier page and the rest on the last
        // one.
        ASSERT_TRUE(moved != footer.begin() && moved != footer.end()) << c.margins;
        EXPECT_EQ(moved->y, c.y) << c.margins;
        EXPECT_EQ(moved->x, 15) << c.margins;
        // The line before the first moved one is on the previous page, so the break falls exactly
        // at this line.
        EXPECT_EQ((moved - 1)->page, moved->page - 1) << c.margins;
    }
}

TEST_F(LayoutTest, TotalsSection) {
    job.totals = true;
    std::vector<ArhRecord> view = days(3);
    // EmptyArhRecord supplies the totals row; only its Heat is set, to 60, which @06 prints there.
    Tarh225 totals = EmptyArhRecord<Tarh225>();
    totals.Heat = 60;
    view.push_back(totals);
    run(view);
    // The totals row (negative day) is no ordinary row; the "{" lines give its stops and template.
    EXPECT_TRUE(find(QStringLiteral("30/12")).empty());
    const Call word = only(QStringLiteral("итого:"));
    const Call sum = only(QStringLiteral("60,0"));
    EXPECT_EQ(word.x, 15);
    // 65 is the left margin 15 plus the "{" stop of 50, not the body stop of 30.
    EXPECT_EQ(sum.x, 65);
    const Call lastRow = only(QStringLiteral("03/11"));
    // After the rows: "{^" (4 mm), a new line (4 mm), then the totals row.
    EXPECT_EQ(word.y, lastRow.y + 4 + 4 + 4);

    // Without a "{" line holding "@" the totals row uses the ordinary row template.
    canvas = RecordingCanvas();
    // Removing "{@21 @06" leaves only the "{^" and "{0>50>" lines.
    templates.body.lines.removeLast();
    run(view);
    EXPECT_TRUE(find(QStringLiteral("итого:")).empty());
    // The "{0>50>" stops still place the row: its heat stands at 65, and its empty date prints as
    // 30/12.
    EXPECT_EQ(only(QStringLiteral("60,0")).x, 15 + 50);
    EXPECT_EQ(find(QStringLiteral("30/12")).size(), 1u);
}

TEST_F(LayoutTest, RecordChoiceAndOrderByType) {
    // Each day overwrites both systems of the same record and pushes a copy, so days run oldest
    // first; system s gets heat 100 * (s + 1) + d, e.g. system 1 on day 2 gives 202.
    const auto twoSystem = [](auto record, int count) {
        std::vector<ArhRecord> view;
        for (int d = 1; d <= count; ++d) {
            for (int s = 0; s < 2; ++s) {
                record.Sys[s].Day = dateToRecordDay(QDate(2011, 11, d));
                record.Sys[s].Heat = 100 * (s + 1) + d;
            }
            view.push_back(record);
        }
        return view;
    };
    // Stops at 0 and 20 mm put @07 at x 35, the only x collected below.
    templates.body.lines = QStringList{QStringLiteral("0>20>"), QStringLiteral("@06 @07")};
    templates.header.lines.clear();
    templates.footer.lines.clear();
    const struct {
        int type;
        int system;
        std::vector<ArhRecord> view;
        std::vector<const char*> heats; // in printing order
    } cases[] = {
        {228, 1, twoSystem(Tarh228{}, 3), {"201,0", "202,0", "203,0"}},
        {229, 0, twoSystem(Tarh229{}, 3), {"103,0", "102,0", "101,0"}},
        {229, 1, twoSystem(Tarh229{}, 3), {"203,0", "202,0", "201,0"}},
        {230, 1, twoSystem(Tarh229{}, 3), {"101,0", "102,0", "103,0"}},
        {234, 1, twoSystem(Tarh234{}, 2), {"202,0", "201,0"}},
        {235, 1, twoSystem(Tarh234{}, 2), {"101,0", "102,0"}},
    };
    // 228, 230 and 235 keep the view order while 229 and 234 reverse it; for 230 and 235 the heats
    // printed are those of Sys[0] although system is 1.
    for (const auto& c : cases) {
        canvas = RecordingCanvas();
        job.type = c.type;
        job.context.system = c.system;
        templates.variables = defaultVariableList(c.type);
        run(c.view);
        QStringList printed;
        for (const Call& t : canvas.texts())
            if (t.x == 35)
                printed << t.text.trimmed();
        QStringList expected;
        for (const char* h : c.heats)
            expected << QString::fromUtf8(h);
        EXPECT_EQ(printed, expected) << c.type << " system " << c.system;
    }
}

TEST_F(LayoutTest, FooterAndTotalsTakeTheLastElementOfTheView) {
    job.type = 229;
    job.totals = true;
    templates.variables = defaultVariableList(229);
    // Rows print @06 at the only stop, the totals row prints @07, and the footer prints @06 again.
    templates.body.lines = QStringList{QStringLiteral("0>"), QStringLiteral("@06"), QStringLiteral("{@07")};
    templates.header.lines.clear();
    templates.footer.lines = QStringList{QStringLiteral("@06")};
    std::vector<ArhRecord> view;
    for (int d = 1; d <= 3; ++d) {
        Tarh229 r{};
        r.Sys[0].Day = dateToRecordDay(QDate(2011, 11, d));
        r.Sys[0].Heat = d;
        view.push_back(r);
    }
    run(view);
    QStringList texts;
    for (const Call& t : canvas.texts())
        texts << t.text;
    // All three records are ordinary rows, printed newest first by type 229; the totals row and
    // the footer both take the last element of the view (day 3, heat 3), not the last row printed.
    EXPECT_EQ(texts,
              (QStringList{QStringLiteral("03.11.11"), QStringLiteral("02.11.11"), QStringLiteral("01.11.11"),
                           QStringLiteral("3,0"), QStringLiteral("03.11.11")}));
}

TEST_F(LayoutTest, TypeWithoutReports) {
    job.type = 128;
    run(days(2));
    // Type 128 has no reports: the mismatch message is reported three times and nothing is drawn.
    EXPECT_EQ(messages, QStringList(3, QStringLiteral("TFfots.RVsPrint:НЕСОВПАДЕНИЕ ТИПА УСТРОЙСТВА")));
    EXPECT_TRUE(canvas.calls.empty());
}

TEST_F(LayoutTest, ErrorsEndTheRun) {
    // The row template names @30; the run throws a ReportError whose message carries "(30)".
    templates.body.lines[3] = QStringLiteral("@05 @30");
    try {
        run(days(2));
        FAIL() << "no error";
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("(30)")));
    }
    // Even after the throw program.UiReady is true again, and no row was drawn before the error.
    EXPECT_TRUE(program.UiReady);
    EXPECT_TRUE(find(QStringLiteral("01/11")).empty());

    templates = defaultReportTemplates();
    templates.variables = defaultVariableList(225);
    // A negative stop in the default templates is rejected the same way.
    templates.body.lines[1] = QStringLiteral("0>-15>");
    EXPECT_THROW(run(days(1)), ReportError);
}

TEST_F(LayoutTest, DefaultTemplates) {
    templates = defaultReportTemplates();
    // Replaces the SetUp templates with the built-in texts for type 225 and kind 1.
    LoadReportTemplates(program, 225, 1, templates);
    job.totals = true;
    job.context.tabName = QStringLiteral("СУТ РАЗНОСТЬ");
    std::vector<ArhRecord> view = days(2);
    view.push_back(EmptyArhRecord<Tarh225>());
    run(view);
    const Call first = canvas.texts().front();
    // The first header line keeps its 76 spaces between the company name and the type text, and is
    // bold.
    EXPECT_EQ(first.text, QStringLiteral("ОАО Городская теплосеть") + QString(76, QLatin1Char(' ')) +
                              QStringLiteral("ФОЦ типа  ФОЦ "));
    EXPECT_EQ(first.y, 5 + 4);
    EXPECT_TRUE(first.font.bold);
    EXPECT_EQ(only(QStringLiteral("итого:")).x, 15);
    EXPECT_EQ(only(QStringLiteral("01/11")).x, 15);
    EXPECT_EQ(only(QStringLiteral("Главный инженер теплопункта")).font.bold, false);
}

TEST_F(LayoutTest, ValuesWithSpacesTakeSeveralStops) {
    templates.body.lines = QStringList{QStringLiteral("0>10>20>30>"), QStringLiteral("@04 @05")};
    // The tab name @04 holds a double space: each word of a value takes the next stop, and the
    // empty word between the two spaces takes none.
    job.context.tabName = QStringLiteral("Архив  суточный накопительный");
    run(days(1));
    QStringList words;
    // y above 20 skips the header lines at 10 and 15; the footer is dropped by its text.
    for (const Call& t : canvas.texts())
        if (t.y > 20 && t.text != QStringLiteral("подвал 01/11"))
            words << QStringLiteral("%1:%2").arg(t.x).arg(t.text);
    EXPECT_EQ(words, (QStringList{QStringLiteral("15:Архив"), QStringLiteral("25:суточный"),
                                  QStringLiteral("35:накопительный"), QStringLiteral("45:01/11")}));
}

TEST(PageCornersTest, FromPageSize) {
    // The margins are left, top, right and bottom: corners run from (left, top) to (width - right,
    // height - bottom), here 210 - 5 = 205 and 297 - 10 = 287, listed top-left, top-right,
    // bottom-left, bottom-right.
    const auto c = PageCorners(ReportPage{15, 5, 5, 10, true, 0}, 210, 297);
    EXPECT_EQ(c[0], QPointF(15, 5));
    EXPECT_EQ(c[1], QPointF(205, 5));
    EXPECT_EQ(c[2], QPointF(15, 287));
    EXPECT_EQ(c[3], QPointF(205, 287));
}

} // namespace
} // namespace fots
