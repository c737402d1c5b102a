/*
 * Supplies the built-in report templates and per-type variable lists and keeps them in text files
 * in the ПЕЧАТЬ folder below the data folder. File names join a prefix (ФОРМАТЫ for the variable
 * list, ВЕРХ, ОСНОВА and НИЗ for header, body and footer), the period word of the tab kind except
 * for ФОРМАТЫ, and the type's suffix. LoadReportTemplates starts from the templates the caller
 * passes and takes a list file only when its length matches the default list. It swaps a default
 * body for the type's own, replaces lines from each text file and then peels the font line off
 * each text. SaveReportTemplates writes FontToLine's line first, so the saved font is read back.
 */
#include "reports/templates.h"

#include "app/program.h"
#include "base/paths.h"
#include "base/textfile.h"

#include <QFileInfo>

namespace fots {
namespace {

// The folder below the data folder that holds every template file.
const QString kPrintFolder = QStringLiteral("ПЕЧАТЬ");

// Bold header; @00, @01 and @02 are the same for every type, while @03 and @04 are range and
// source in the 225 and 227 numbering but system number and range for the two-system types.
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

// @02 is today's date in every type's list.
ReportText defaultFooter() {
    ReportText t;
    t.lines = {QStringLiteral("Главный инженер теплопункта"),
               QString(32, QLatin1Char(' ')) + QStringLiteral("Петров П.П."),
               QString(32, QLatin1Char(' ')) + QStringLiteral("@02"), QString()};
    return t;
}

// Entry NN formats variable NN: variableFormat takes the text between the first "." and "~", and
// what follows "~" is a description.
const QStringList& list225() {
    static const QStringList list = {
        QStringLiteral("00.%s~Тип устройства,"),
        QStringLiteral("01.%s~Серийный номер"),
        QStringLiteral("02.%s~дата текущая"),
        QStringLiteral("03.от %s до %s~даты границ архива"),
        QStringLiteral("04.%s~наименование архива"),
        QStringLiteral("05.dd\"/\"mm~арх дата"),
        QStringLiteral("06.%-25.1f~арх ТЕПЛО"),
        QStringLiteral("07.%-20.1f~арх Расход1"),
        QStringLiteral("08.%10.1f~арх Расход2"),
        QStringLiteral("09.%10.1f~арх Расход3"),
        QStringLiteral("10.%10.1f~арх Расход без ГВС"),
        QStringLiteral("11.%10.1f~арх Расх1-Расх2"),
        QStringLiteral("12.%10.1f~apx t°С подача"),
        QStringLiteral("13.%10.1f~apx t°С обратка"),
        QStringLiteral("14.%10.1f~apx t°С дополнительная  "),
        QStringLiteral("15.%10.1f~apx t°С подача-обратка"),
        QStringLiteral("16.%10.1f~арх ЭЭ 1 тариф   "),
        QStringLiteral("17.%10.1f~арх ЭЭ 2 тариф "),
        QStringLiteral("18.:%.2d~арх час записи"),
        QStringLiteral("19.%d~арх ошибка уст-ва"),
        QStringLiteral("20.%.2d:%.2d~арх пер-д работы с ош"),
        QStringLiteral("21.итого:~слово"),
        QStringLiteral("22.%dдн%.2d:%.2d~итого сумм время раб с ош"),
    };
    return list;
}

// Entries 00 to 08 of 225, new 09 and 10, 225's 11 to 15, then 16 to 20: 21 entries, the numbers
// values227 fills.
QStringList list227() {
    QStringList list = list225().mid(0, 9);
    list << QStringLiteral("09.%10.1f~арх Расход ГВС") << QStringLiteral("10.%10.1f~арх Расход4");
    list << list225().mid(11, 5);
    list << QStringLiteral("16.:%.2d~арх час записи") << QStringLiteral("17.%d~арх ошибка уст-ва")
         << QStringLiteral("18.%.2d:%.2d~арх пер-д работы с ош") << QStringLiteral("19.итого:~слово")
         << QStringLiteral("20.%dдн%.2d:%.2d~итого сумм время раб с ош");
    return list;
}

// The 41 entries of 229 and 234. The period heat and volumes and the error energies are real
// values, so their entries format them as reals, like the other energies and volumes.
const QStringList& list229() {
    // The order matches valuesTwoSystem's numbers 0 to 40.
    static const QStringList list = {
        QStringLiteral("00.%s~Тип устройства,"),
        QStringLiteral("01.%s~Серийный номер"),
        QStringLiteral("02.%s~дата текущая"),
        QStringLiteral("03.%d~номер системы"),
        QStringLiteral("04.от %s до %s~даты границ архива"),
        QStringLiteral("05.%s~наименование архива"),
        QStringLiteral("06.dd\".\"mm\".\"yy~арх дата"),
        QStringLiteral("07.%-25.1f~арх ТЕПЛО"),
        QStringLiteral("08.%-20.1f~арх Расход1"),
        QStringLiteral("09.%10.1f~арх Расход2"),
        QStringLiteral("10.%10.1f~арх Расход3"),
        QStringLiteral("11.%10.1f~арх Расх1-Расх2"),
        QStringLiteral("12.%10.1f~apx t°С подача"),
        QStringLiteral("13.%10.1f~apx t°С обратка"),
        QStringLiteral("14.%10.1f~apx t°С дополнительная  "),
        QStringLiteral("15.%10.1f~apx t°С подача-обратка"),
        QStringLiteral("16.%10.1f~арх давление 1   "),
        QStringLiteral("17.%10.1f~арх давление 2 "),
        QStringLiteral("18.%.2d:00~арх час записи"),
        QStringLiteral("19.%d~арх ошибка системы"),
        QStringLiteral("20.%.2d:%.2d~арх пер-д работы с ош"),
        QStringLiteral("21.Итого:~слово ИТОГО:"),
        QStringLiteral("22.%dдн%.2d:%.2d~итого сумм время раб с ош"),
        QStringLiteral("23.%d~арх наработка"),
        QStringLiteral("24.%d~арх ошибка устройства"),
        QStringLiteral("25.%d~арх Время работы узла в минутах "),
        QStringLiteral("26.%10.1f~арх Тепл.энергия за отч.период"),
        QStringLiteral("27.%10.1f~арх Объем V1 за отч.период"),
        QStringLiteral("28.%10.1f~арх Объем V2 за отч.период"),
        QStringLiteral("29.%10.1f~арх Объем V3 за отч.период"),
        QStringLiteral("30.%d~арх Время действия фатальной ошибки отч.период"),
        QStringLiteral("31.%d~арх Время действия ошибки малого расхода отч.период"),
        QStringLiteral("32.%10.1f~арх Энергия ошибке малого расхода отч.период"),
        QStringLiteral("33.%d~арх Время действия ошибки сл большого расхода"),
        QStringLiteral("34.%10.1f~арх Энергия ошибке сл. большого расхода отч.период"),
        QStringLiteral("35.%d~арх Время действия ошибки слишком малой Т1-Т2 отч.период"),
        QStringLiteral("36.%10.1f~арх Энергия при ошибке малой Т1-Т2 отч.период"),
        QStringLiteral("37.%10.1f~ИТОГО Среднее арифметическое значение t°С подача"),
        QStringLiteral("38.%10.1f~ИТОГО Среднее арифметическое значение t°С обратка"),
        QStringLiteral("39.%10.1f~ИТОГО Среднее арифметическое значение t°С дополнительная  "),
        QStringLiteral("40.%10.1f~ИТОГО Среднее арифметическое значение t°С подача-обратка"),
    };
    return list;
}

// The 24 entries of 228, 230 and 235.
QStringList list228() {
    // Entries 00 to 23 of 229, with a day/month date, the hour written as ":hh" and the lower-case
    // totals word.
    QStringList list = list229().mid(0, 24);
    list[6] = QStringLiteral("06.dd\"/\"mm~арх дата");
    list[18] = QStringLiteral("18.:%.2d~арх час записи");
    list[21] = QStringLiteral("21.итого:~слово");
    return list;
}

// Kind 2 and above names the hourly files, lower kinds the daily ones.
QString periodName(int kind) {
    return kind >= 2 ? QStringLiteral("ЧАС") : QStringLiteral("СУТ");
}

} // namespace

// The variable list stays empty until LoadReportTemplates fills it; the body is the common one,
// which LoadReportTemplates swaps for 227.
ReportTemplates defaultReportTemplates() {
    ReportTemplates t;
    t.header = defaultHeader();
    t.body = defaultBody();
    t.footer = defaultFooter();
    return t;
}

// 225 gives "25" and 234 gives "34"; 230 and 235 share "30", so they read and write the same
// files. A type without reports gets an empty suffix, which SaveReportTemplates treats as having
// no templates.
QString reportSuffix(int type) {
    switch (type) {
    case 225:
    case 227:
    case 228:
    case 229:
    case 234:
        return QString::number(type - 200);
    case 230:
    case 235:
        return QStringLiteral("30");
    default:
        return QString();
    }
}

// Empty for a type without reports, which makes LoadReportTemplates return without touching the
// templates.
QStringList defaultVariableList(int type) {
    switch (type) {
    case 225:
        return list225();
    case 227:
        return list227();
    case 229:
    case 234:
        return list229();
    case 228:
    case 230:
    case 235:
        return list228();
    default:
        return {};
    }
}

QString reportTemplatePath(const Program& program, int type, int kind, const QString& prefix) {
    // ФОРМАТЫ has no period word, so daily and hourly tabs share the list: type 229 gives
    // ФОРМАТЫ_29, and a kind-2 header ВЕРХ_ЧАС_29, each with the txt extension.
    const QString name = prefix == QStringLiteral("ФОРМАТЫ") ? prefix + QLatin1Char('_') + reportSuffix(type)
                                                             : prefix + QLatin1Char('_') + periodName(kind) +
                                                                   QLatin1Char('_') + reportSuffix(type);
    return MakePath(program, {kDataFolder, kPrintFolder}, name, QStringLiteral("txt"));
}

void LoadReportTemplates(const Program& program, int type, int kind, ReportTemplates& templates) {
    const QStringList defaults = defaultVariableList(type);
    if (defaults.isEmpty())
        return;
    const TextReadResult list =
        readTextLines(reportTemplatePath(program, type, kind, QStringLiteral("ФОРМАТЫ")));
    // A list file whose length differs from the default (41 for 229, 24 for 228) is ignored whole,
    // so every variable number keeps an entry.
    templates.variables = list.ok && list.lines.size() == defaults.size() ? list.lines : defaults;

    // A body that still holds a built-in default takes the one whose numbers fit the type.
    const ReportText commonBody = defaultBody();
    const ReportText body227 = defaultBody227();
    // Equality with either default means no file has changed it; a type 227 tab then gets body227
    // and every other type the common body.
    if (templates.body == commonBody || templates.body == body227)
        templates.body = type == 227 ? body227 : commonBody;

    // Binds each prefix to the text it fills; a file that cannot be read leaves that text's lines
    // and font as they were.
    const struct {
        const char* prefix;
        ReportText& text;
    } texts[] = {{"ВЕРХ", templates.header}, {"ОСНОВА", templates.body}, {"НИЗ", templates.footer}};
    for (const auto& t : texts) {
        const TextReadResult file =
            readTextLines(reportTemplatePath(program, type, kind, QString::fromUtf8(t.prefix)));
        // Only the lines are replaced; the font comes from the first line, read below.
        if (file.ok)
            t.text.lines = file.lines;
    }
    // Run on every text, from a file or not; the defaults' first lines hold no "=", so they stay
    // as they are.
    LineToFont(templates.header);
    LineToFont(templates.body);
    LineToFont(templates.footer);
}

QString SaveReportTemplates(const Program& program, int type, int kind, const ReportTemplates& templates) {
    // Checked first, so nothing is written for a type without reports.
    if (reportSuffix(type).isEmpty())
        return QStringLiteral("нет шаблонов отчета для типа %1").arg(type);
    // Writing stops at the first failed file and returns its text; the files written before it
    // stay.
    QString error = writeTextLines(reportTemplatePath(program, type, kind, QStringLiteral("ФОРМАТЫ")),
                                   templates.variables);
    const struct {
        const char* prefix;
        const ReportText& text;
    } texts[] = {{"ВЕРХ", templates.header}, {"ОСНОВА", templates.body}, {"НИЗ", templates.footer}};
    for (const auto& t : texts) {
        if (!error.isEmpty())
            break;
        // Each text is saved as its font line followed by its lines, the form LoadReportTemplates
        // and LineToFont read back.
        error = writeTextLines(reportTemplatePath(program, type, kind, QString::fromUtf8(t.prefix)),
                               QStringList{FontToLine(t.text.font)} + t.text.lines);
    }
    return error;
}

QString FontToLine(const ReportFont& font) {
    // Only the face up to the first tab, since tabs separate the fields: face Arial, size 10, bold
    // gives "Name=Arial\tSize=10\tBold\t".
    const QString face = font.name.section(QLatin1Char('\t'), 0, 0);
    QString line = QStringLiteral("Name=") + face + QStringLiteral("\tSize=") + QString::number(font.size) +
                   QLatin1Char('\t');
    if (font.bold)
        line += QStringLiteral("Bold\t");
    if (font.italic)
        line += QStringLiteral("Italic\t");
    return line;
}

void LineToFont(ReportText& text) {
    // Reads "Name=Arial\tSize=10\tBold\t": the face is Arial, and the part after the first tab,
    // "Size=10\tBold\t", gives size 10 and bold.
    const QString first = text.lines.isEmpty() ? QString() : text.lines.first();
    // A first line without both "=" and a tab is ordinary text and is kept.
    if (!first.contains(QLatin1Char('=')) || !first.contains(QLatin1Char('\t')))
        return;
    const int eq = first.indexOf(QLatin1Char('='));
    const int faceEnd = first.indexOf(QLatin1Char('\t'), eq + 1);
    // With no tab after "=", the face runs to the line's end.
    text.font.name = faceEnd < 0 ? first.mid(eq + 1) : first.mid(eq + 1, faceEnd - eq - 1);

    const QString rest = first.mid(first.indexOf(QLatin1Char('\t')) + 1).left(255);
    // On this return the face is already set, but the first line stays among the lines.
    if (!rest.contains(QLatin1Char('=')) || !rest.contains(QLatin1Char('\t')))
        return;
    const int sizeStart = rest.indexOf(QLatin1Char('=')) + 1;
    const int sizeEnd = rest.indexOf(QLatin1Char('\t'), sizeStart);
    bool ok = false;
    const int size =
        (sizeEnd < 0 ? rest.mid(sizeStart) : rest.mid(sizeStart, sizeEnd - sizeStart)).toInt(&ok);
    // A size that no font can take (none, zero, negative, absurdly large) counts as unreadable.
    text.font.size = ok && size >= 1 && size <= 1000 ? size : 8;
    // Bold and italic are only switched on here, never off, so a text that was bold before stays
    // bold whatever the line says.
    if (rest.contains(QStringLiteral("Bold")))
        text.font.bold = true;
    if (rest.contains(QStringLiteral("Italic")))
        text.font.italic = true;
    // Removed only after the size field was found.
    text.lines.removeFirst();
}

// The text between the first "." and the first "~": "05.dd\"/\"mm~арх дата" gives dd\"/\"mm and
// "21.итого:~слово" gives итого:. No "~", or a "~" before the first ".", gives an empty format,
// and no "." gives everything before "~". Since the first "." counts, an entry without its "NN."
// prefix such as "%10.1f~x" gives "1f".
QString variableFormat(const QString& entry) {
    const int tilde = entry.indexOf(QLatin1Char('~'));
    if (tilde < 0)
        return QString();
    const int dot = entry.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return entry.left(tilde);
    if (tilde < dot)
        return QString();
    return entry.mid(dot + 1, tilde - dot - 1);
}

} // namespace fots
