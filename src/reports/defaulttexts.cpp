#include "reports/defaulttexts.h"

#include "archives/archive.h"

namespace fots {
namespace {

ReportText defaultHeader() {
    ReportText t;
    t.font.bold = true;
    t.lines = {QStringLiteral("ОАО Городская теплосеть") + QString(76, QLatin1Char(' ')) +
                   QStringLiteral("ФОЦ типа  @00 "),
               QStringLiteral("Районная теплосеть № 39") + QString(82, QLatin1Char(' ')) +
                   QStringLiteral("Серийный № @01 "),
               QStringLiteral("Теплопункт ул.Садовая,2") + QString(120, QLatin1Char(' ')), QString(),
               QStringLiteral("@04   @03   им Иванов И.И.") + QString(39, QLatin1Char(' '))};
    return t;
}

// The body of every type but 227: its variable numbers are those of 225.
ReportText defaultBody() {
    ReportText t;
    t.lines = {
        QStringLiteral("^"),
        QStringLiteral(
            "0>              15>                                45>                                          "
            "      "
            "                  105>                                               145>                    "
            "                                              170>"),
        QStringLiteral(
            "ДАТА      ТЕПЛО                      расходомеры                                                "
            " "
            "   температура                     Эл.энергия                                                 "
            "ошибка"),
        QStringLiteral(
            "0>              15>              28>                45>              60>                75>   "
            "83>          95>           110>      130>      140>  142> 155>      157>                     "
            "    170> 178>"),
        QStringLiteral(
            "дд/мм     Гкал         первый        второй     ГВС                ГВС огр           подача "
            "обратка  ГВС      1        тариф   2       тариф                     код   период"),
        QStringLiteral(
            "0>              15>              28>                45>              60>                75>   "
            "         95>           110>      130>                  140>   155>                           "
            "                       170> 178>"),
        QStringLiteral(
            "@05        @06            @07            @08            @09               @10         @12    "
            "     @13   @14                       @16     @17                                              "
            "@19  @20 "),
        QStringLiteral("{^"),
        QStringLiteral(
            "{0>              15>              28>                45>              60>                75>  "
            "          95>           110>      130>                  140>   155>                          "
            "                        170> 178>   "),
        QStringLiteral(
            "{@21    @06            @07            @08            @09               @10         @12        "
            " @13   @14                       @16     @17                                              @19 "
            " @20 "),
    };
    return t;
}

// The body of 227, whose list has no electric energy and ends at @20: hot water and the fourth
// volume, then the error code and period; the totals word is @19.
ReportText defaultBody227() {
    ReportText t;
    t.lines = {
        QStringLiteral("^"),
        QStringLiteral("0>    15>    45>    105>    170>"),
        QStringLiteral("ДАТА  ТЕПЛО  расходомеры  температура  ошибка"),
        QStringLiteral("0>  15>  28>  45>  60>  75>  95>  110>  130>  170>  178>"),
        QStringLiteral("дд/мм  Гкал  первый  второй  ГВС  четвертый  подача  обратка  ГВС  код  период"),
        QStringLiteral("@05  @06  @07  @08  @09  @10  @12  @13  @14  @17  @18 "),
        QStringLiteral("{^"),
        QStringLiteral("{@19  @06  @07  @08  @09  @10  @12  @13  @14  @17  @18 "),
    };
    return t;
}

ReportText defaultFooter() {
    ReportText t;
    t.lines = {QStringLiteral("Главный инженер теплопункта"),
               QString(32, QLatin1Char(' ')) + QStringLiteral("Петров П.П."),
               QString(32, QLatin1Char(' ')) + QStringLiteral("@02"), QString()};
    return t;
}

// The header of the two-system families: archive source, range and the tab's heating system.
ReportText twoSystemHeader() {
    ReportText t = defaultHeader();
    t.lines.last() = QStringLiteral("@05   @04   система @03   им Иванов И.И.");
    return t;
}

// What the default lists of the two-system families differ in: the date pattern of @06, and
// the unit of pressure of the family.
struct TwoSystemLayout {
    const char* dateHead;
    const char* pressureUnit;
};

TwoSystemLayout twoSystemLayout(int type) {
    switch (type) {
    case 229:
        return {"дд.мм.гг", "бар"};
    case 234:
        return {"дд.мм.гг", "МПа"};
    case 235:
        return {"дд/мм", "МПа"};
    default: // 228, 230
        return {"дд/мм", "бар"};
    }
}

// One column per value, each head a word in two rows: date (and hour), heat, three volumes,
// three temperatures, two pressures, the system's error code, the operating time (daily
// only: an hour adds one hour to it) and the time with a fatal error. The totals row puts its
// word in the date column, leaves the hour column empty and gives the error time in days.
ReportText twoSystemBody(int type, bool hourly) {
    const TwoSystemLayout l = twoSystemLayout(type);
    const QString unit = QString::fromUtf8(l.pressureUnit);
    const QString pressures = QStringLiteral("  P1  P2  ошибка");
    const QString values = QStringLiteral("@07  @08  @09  @10  @12  @13  @14  @16  @17  @19");
    ReportText t;
    if (!hourly) {
        const QString stops =
            QStringLiteral("0>  16>  31>  47>  63>  79>  93>  108>  120>  131>  142>  155>  168>");
        t.lines = {
            QStringLiteral("^"),
            stops,
            QStringLiteral("ДАТА  ТЕПЛО  V1  V2  V3  t1  t2  t3") + pressures +
                QStringLiteral("  нараб.  авария"),
            QString::fromUtf8(l.dateHead) + QStringLiteral("  Гкал  м3  м3  м3  подача  обратка  доп.  ") +
                unit + QStringLiteral("  ") + unit + QStringLiteral("  код  час  чч:мм"),
            QStringLiteral("@06  ") + values + QStringLiteral("  @23  @20"),
            QStringLiteral("{^"),
            QLatin1Char('{') + stops,
            QStringLiteral("{@21  ") + values + QStringLiteral("  @23  @22"),
        };
        return t;
    }
    t.lines = {
        QStringLiteral("^"),
        QStringLiteral("0>  16>  27>  42>  58>  74>  90>  104>  119>  131>  142>  153>  166>"),
        QStringLiteral("ДАТА  время  ТЕПЛО  V1  V2  V3  t1  t2  t3") + pressures + QStringLiteral("  авария"),
        QString::fromUtf8(l.dateHead) + QStringLiteral("  час  Гкал  м3  м3  м3  подача  обратка  доп.  ") +
            unit + QStringLiteral("  ") + unit + QStringLiteral("  код  чч:мм"),
        QStringLiteral("@06  @18  ") + values + QStringLiteral("  @20"),
        QStringLiteral("{^"),
        QStringLiteral("{0>  27>  42>  58>  74>  90>  104>  119>  131>  142>  153>  166>"),
        QStringLiteral("{@21  ") + values + QStringLiteral("  @22"),
    };
    return t;
}

// The hourly body of 225 and 227: the hour joins the date as one word ("12/12:05"), so that the
// columns of the daily body stay where they are.
ReportText withHourAfterDate(ReportText body, const QString& hourMark) {
    for (QString& line : body.lines) {
        if (line.startsWith(QStringLiteral("дд/мм")))
            line.insert(5, QStringLiteral(":чч"));
        else if (line.startsWith(QStringLiteral("@05")))
            line.insert(3, hourMark);
    }
    return body;
}

const int kReportTypes[] = {225, 227, 228, 229, 230, 234, 235};

} // namespace

ReportTexts defaultReportTexts(int type, int kind) {
    const bool hourly = kind == kArhHourly || kind == kArhHourlyDiff;
    switch (type) {
    case 227:
        return {defaultHeader(),
                hourly ? withHourAfterDate(defaultBody227(), QStringLiteral("@16")) : defaultBody227(),
                defaultFooter()};
    case 228:
    case 229:
    case 230:
    case 234:
    case 235:
        return {twoSystemHeader(), twoSystemBody(type, hourly), defaultFooter()};
    default:
        return {defaultHeader(),
                hourly ? withHourAfterDate(defaultBody(), QStringLiteral("@18")) : defaultBody(),
                defaultFooter()};
    }
}

void fitBuiltInTexts(int type, int kind, ReportTemplates& templates) {
    const ReportTexts fitting = defaultReportTexts(type, kind);
    const struct {
        ReportText& text;
        ReportText ReportTexts::*member;
    } sections[] = {{templates.header, &ReportTexts::header},
                    {templates.body, &ReportTexts::body},
                    {templates.footer, &ReportTexts::footer}};
    for (const auto& s : sections) {
        bool builtIn = false;
        for (int t : kReportTypes)
            for (int k : {kArhDaily, kArhHourly})
                builtIn = builtIn || s.text == defaultReportTexts(t, k).*s.member;
        if (builtIn)
            s.text = fitting.*s.member;
    }
}

} // namespace fots
