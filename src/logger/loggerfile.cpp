/*
 * Reads logger archive files and the tables that describe their records. A description grid holds
 * three groups of four columns. Row 0 of a group holds its types, the day and hour record counts
 * and the record length as "name=N;" cells; the rows below give each field's name, unit, format
 * and byte offset. AnalyseLoggerFile takes the device type from the file suffix, the period from
 * the last letter of the base name and the serial number from the digits before that letter, and
 * checks them against the group. LoadLoggerFile runs it first, then cuts the bytes after a 2-byte
 * pointer into records of the group's length.
 */
#include "logger/loggerfile.h"

#include "app/program.h"
#include "base/format.h"
#include "devices/registry.h"
#include "protocol/upo.h"

#include <QFile>
#include <QFileInfo>

namespace fots {

namespace {

constexpr int kGroupColumns = 4;
// One header row plus 50 field rows, enough for the 50 fields of the largest table.
constexpr int kDescriptionRows = 51;

// The texts are only copied into the grid; nothing here interprets the format names.
struct Field {
    const char* name;
    const char* unit;
    const char* format;
    int offset; // in the record
};

// The record of 225: 16 fields, 43 bytes.
const Field k225Fields[] = {
    {"наработка", "час", "word", 0},
    {"наработка с ош.", "час", "word", 2},
    {"тепло", "Гкал", "single", 4},
    {"объем 1", "м3", "single", 8},
    {"объем 2", "м3", "single", 12},
    {"объем 3", "м3", "single", 16},
    {"объем >уст t", "м3", "single", 20},
    {"эл.энергия т1", "кВт*ч", "single", 24},
    {"эл.энергия т2", "кВт*ч", "single", 28},
    {"t подача", "°С", "word/100", 32},
    {"t обратка", "°С", "word/100", 34},
    {"t ГВС", "°С", "word/100", 36},
    {"код ошибки", "код", "byte", 38},
    {"время с ош.", "мин(час)", "byte", 39},
    {"час", "час", "byte", 40},
    {"день", "от 1.1.00", "word", 41},
};

// The record of 228, 229 and 230 (also given for 234 and 235): 50 fields, 160 bytes.
const Field kTwoSystemFields[] = {
    {"наработка", "час", "word", 0},
    {"наработка с ош. 1", "час", "word", 2},
    {"наработка с ош. 2", "час", "word", 4},
    {"тепло 1", "Гкал", "single", 6},
    {"тепло 2", "Гкал", "single", 10},
    {"объем 1-1", "м3", "single", 14},
    {"объем 2-1", "м3", "single", 18},
    {"объем 3-1", "м3", "single", 22},
    {"объем 1-2", "м3", "single", 26},
    {"объем 2-2", "м3", "single", 30},
    {"объем 3-2", "м3", "single", 34},
    {"наработка за период", "мин", "word", 38},
    {"тепло за период 1", "Гкал", "single", 40},
    {"тепло за период 2", "Гкал", "single", 44},
    {"объем за период 1-1", "м3", "single", 48},
    {"объем за период 2-1", "м3", "single", 52},
    {"объем за период 3-1", "м3", "single", 56},
    {"объем за период 1-2", "м3", "single", 60},
    {"объем за период 2-2", "м3", "single", 64},
    {"объем за период 3-2", "м3", "single", 68},
    {"t подача 1", "°С", "single", 72},
    {"t обратка 1", "°С", "single", 76},
    {"t подача 2", "°С", "single", 80},
    {"t обратка 2", "°С", "single", 84},
    {"t доп. 1", "°С", "single", 88},
    {"t доп. 2", "°С", "single", 92},
    {"давление 1-1", "бар", "single", 96},
    {"давление 2-1", "бар", "single", 100},
    {"давление 1-2", "бар", "single", 104},
    {"давление 2-2", "бар", "single", 108},
    {"время фатальной ош. 1", "мин", "word", 112},
    {"время фатальной ош. 2", "мин", "word", 114},
    {"время ош. малого расх 1", "мин", "word", 116},
    {"время ош. малого расх 2", "мин", "word", 118},
    {"энергия ош. малого расх 1", "Гкал", "single", 120},
    {"энергия ош. малого расх 2", "Гкал", "single", 124},
    {"время ош. большого расх 1", "мин", "word", 128},
    {"время ош. большого расх 2", "мин", "word", 130},
    {"энергия ош. большого расх 1", "Гкал", "single", 132},
    {"энергия ош. большого расх 2", "Гкал", "single", 136},
    {"время ош. dt 1", "мин", "word", 140},
    {"время ош. dt 2", "мин", "word", 142},
    {"энергия ош. dt 1", "Гкал", "single", 144},
    {"энергия ош. dt 2", "Гкал", "single", 148},
    {"ошибка системы 1", "код", "byte", 152},
    {"ошибка системы 2", "код", "byte", 153},
    {"ошибка уст-ва", "код", "byte", 154},
    {"час", "час", "byte", 155},
    {"день", "от 1.1.00", "word", 156},
    {"dummy", "", "byte", 158},
};

// Row 0 takes the four head cells, so `head` needs at least four entries. Rows 1 to 50 take one
// field each, and rows past the table get " " in all four columns. For 225, with 16 fields, rows
// 17 to 50 of group 0 are blank.
template <std::size_t N>
void fillGroup(TextGrid& grid, int group, const QStringList& head, const Field (&fields)[N]) {
    const int c = group * kGroupColumns;
    for (int k = 0; k < kGroupColumns; ++k)
        grid.setCell(0, c + k, head[k]);
    for (int row = 1; row < kDescriptionRows; ++row) {
        const std::size_t i = static_cast<std::size_t>(row - 1);
        if (i < N) {
            grid.setCell(row, c, QString::fromUtf8(fields[i].name));
            grid.setCell(row, c + 1, QString::fromUtf8(fields[i].unit));
            grid.setCell(row, c + 2, QString::fromUtf8(fields[i].format));
            grid.setCell(row, c + 3, QString::number(fields[i].offset));
        } else {
            for (int k = 0; k < kGroupColumns; ++k)
                grid.setCell(row, c + k, QStringLiteral(" "));
        }
    }
}

// The group of columns describing a type; -1 for a type without one.
int groupOf(int type) {
    // 234 and 235 have their own group: the same fields as 228 to 230, with other counts and
    // length.
    switch (type) {
    case 225:
        return 0;
    case 228:
    case 229:
    case 230:
        return 1;
    case 234:
    case 235:
        return 2;
    default:
        return -1;
    }
}

// The number of a cell such as "CoAD=61;": the text between the first "=" and the first ";"
// after it; nullopt when there is none.
std::optional<int> cellNumber(const QString& cell) {
    // "CoAD=61;" gives 61, and "CoAH=1023; " gives 1023, since only the text between "=" and ";"
    // is read. "x=abc;" or a cell with no ";" gives nullopt.
    const int eq = static_cast<int>(cell.indexOf(QLatin1Char('=')));
    if (eq < 0)
        return std::nullopt;
    const int semi = static_cast<int>(cell.indexOf(QLatin1Char(';'), eq + 1));
    if (semi < 0)
        return std::nullopt;
    bool ok = false;
    const int v = cell.mid(eq + 1, semi - eq - 1).trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

void appendLine(QString& text, const QString& line) {
    // A "\r" goes between lines unless the text is empty or already ends in one, as it does after
    // "arhL<0\r".
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\r')))
        text += QLatin1Char('\r');
    text += line;
}

QString periodName(TArhiveType period) {
    // Every period other than atHour is named atDay.
    return period == TArhiveType::atHour ? QStringLiteral("atHour") : QStringLiteral("atDay");
}

} // namespace

TextGrid builtInArchiveDescription() {
    // 51 rows by 12 columns: three groups of four.
    TextGrid grid(kDescriptionRows, 3 * kGroupColumns);
    fillGroup(grid, 0,
              {QStringLiteral("225"), QStringLiteral("CoAD=127;"), QStringLiteral("CoAH=1023; "),
               QStringLiteral("Q_ArhivL=49;")},
              k225Fields);
    fillGroup(grid, 1,
              {QStringLiteral("228;229;230;"), QStringLiteral("CoAD=61;"), QStringLiteral("CoAH=959;"),
               QStringLiteral("Q_ArhivL=166;")},
              kTwoSystemFields);
    fillGroup(grid, 2,
              {QStringLiteral("234;235;"), QStringLiteral("CoAD=365;"), QStringLiteral("CoAH=1079;"),
               QStringLiteral("Q_ArhivL=222;")},
              kTwoSystemFields);
    return grid;
}

TextGrid archiveDescription(const Program& program) {
    const QString path =
        MakePath(program, {kDataFolder}, QStringLiteral("описание архивов"), QStringLiteral("txt"));
    // A description file in the data folder is used only when it exists and loads without error,
    // which LoadGridFile shows with an empty result. Otherwise the built-in table is used.
    if (QFileInfo::exists(path)) {
        TextGrid grid;
        if (LoadGridFile(grid, path, QLatin1Char('\t')).isEmpty())
            return grid;
    }
    return builtInArchiveDescription();
}

QString LoggerFile::AnalyseLoggerFile(const QString& name, const TextGrid& description) {
    fileName = name;
    error.clear();
    const QFileInfo info(name);
    bool numeric = false;
    // A suffix that is not a number becomes type 255 before the device-type check.
    type = info.suffix().toInt(&numeric);
    if (!numeric)
        type = 255;
    if (!isDevType(type))
        return error = QStringLiteral("DevTypeChar not in ucv.DevTypes");
    const int group = groupOf(type);
    // A known device type with no description group stops the analysis here.
    if (group < 0)
        return error = QStringLiteral("ColDev[ucv.CharToDevType(ch:char)]<0");
    const int column = group * kGroupColumns;
    // The grid must reach all four columns of the group, or the head cells below would be read
    // from outside it.
    if (description.columnCount() < column + kGroupColumns)
        return error = QStringLiteral("мало столбцов в таблице");

    // The record length is Q_ArhivL minus 6: 49 gives 43 for 225 and 166 gives 160 for 228, the
    // sizes of the two built-in tables. A missing cell gives -7, which is noted, but the analysis
    // goes on.
    length = cellNumber(description.cell(0, column + 3)).value_or(-1) - 6;
    if (length < 0)
        error += QStringLiteral("arhL<0\r");

    const QString base = info.completeBaseName();
    // Example: "K0042D.225" has the base "K0042D", the letter D and the digits "0042".
    // completeBaseName keeps every dot but the last.
    const QChar letter = base.isEmpty() ? QChar() : base.back();
    highest = -1;
    if (letter == QLatin1Char('D') || letter == QLatin1Char('H')) {
        period = letter == QLatin1Char('D') ? TArhiveType::atDay : TArhiveType::atHour;
        // The day count comes from column 1 of the group and the hour count from column 2; a daily
        // 225 file gets 127.
        const QString cell = description.cell(0, column + (period == TArhiveType::atDay ? 1 : 2));
        highest = cellNumber(cell).value_or(-1);
        if (highest < 0)
            appendLine(error, QStringLiteral("Кол-во записей в арх не определено:") + cell);
    } else {
        // Neither D nor H: the period keeps whatever value it held before this call.
        appendLine(error, QStringLiteral("Тип арх не определен:") + letter);
    }

    int start = static_cast<int>(base.size()) - 1;
    // Walks back over ASCII digits only, so other Unicode digits end the number. An empty base
    // gives an empty digit text.
    while (start > 0 && base[start - 1].isDigit() && base[start - 1].unicode() < 128)
        --start;
    const QString digits = base.mid(start, base.size() - 1 - start);
    if (digits.isEmpty()) {
        // No digits gives -10; a value above 65535 or too long to read gives -1. Both are negative
        // and so are reported.
        number = -10;
    } else {
        bool ok = false;
        const qint64 v = digits.toLongLong(&ok);
        number = ok && v <= 65535 ? static_cast<int>(v) : -1;
    }
    if (number < 0)
        appendLine(error, QStringLiteral("Сер.№ не определен:") + digits);
    return error;
}

QString LoggerFile::LoadLoggerFile(const QString& name, const TextGrid& description,
                                   const std::function<void(const QString&)>& progress) {
    // Any message from the analysis stops the load, including the non-fatal ones such as a missing
    // serial number.
    if (const QString e = AnalyseLoggerFile(name, description); !e.isEmpty())
        return e;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return name + QStringLiteral(": ") + file.errorString();
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return name + QStringLiteral(": ") + file.errorString();
    total = bytes.size();
    // The first two bytes form a little-endian pointer: 0x10 then 0x02 gives 0x0210, which is 528.
    // A missing byte counts as 0.
    pointer = (bytes.size() > 0 ? quint8(bytes[0]) : 0) | (bytes.size() > 1 ? quint8(bytes[1]) << 8 : 0);
    records.clear();
    if (length > 0) {
        // Rounds up over the whole file size, pointer included, so the reserve can exceed the real
        // count by one.
        records.reserve(static_cast<std::size_t>((bytes.size() + length - 1) / length));
        const qsizetype step = qsizetype(10) * length;
        // Records begin at byte 2. mid shortens the last record when fewer than `length` bytes
        // remain.
        for (qsizetype at = 2; at < bytes.size(); at += length) {
            records.push_back(bytes.mid(at, length));
            // `read` counts the bytes consumed through this record, so progress is reported every
            // tenth record. With length 43, the tenth record ends at 430, which prints "чтение
            // записи № 10".
            const qsizetype read = at - 2 + length;
            if (progress && read % step == 0)
                progress(QStringLiteral("чтение записи № ") + QString::number(read / length));
        }
    }
    // The analysis returned empty to get here, so this is empty as well.
    return error;
}

QString LoggerFile::LoggerFileReport(QChar separator) const {
    const QString s(separator);
    QString text;
    // Each Format call puts the text built so far in front, and the separator closes each part.
    text = Format(QStringLiteral("%sФайл:%s%s"), {text, fileName, s});
    text = Format(QStringLiteral("%sданные из назв ф-ла%s"), {text, s});
    text = Format(QStringLiteral("%sФОЦ=%d № %d архив=%s%s"), {text, type, number, periodName(period), s});
    text = Format(QStringLiteral("%sзаписей в арх д.б.=(от 0)%d%s"), {text, highest, s});
    text = Format(QStringLiteral("%sвсего байт=%d дл.зап=%d указ=%d%s"), {text, total, length, pointer, s});
    // Only a zero length is skipped. The count and the remainder are taken after the 2-byte
    // pointer: 4302 bytes with length 43 give 100 records and 0 bytes left.
    if (length != 0)
        text = Format(QStringLiteral("%sзаписей в арх =%d(от 1)+остаток=%dбайт%s"),
                      {text, (total - 2) / length, (total - 2) % length, s});
    return text;
}

QString LoggerFile::LoggerFileCaption() const {
    // Every period other than atHour shows as "СУТОЧНЫЙ".
    return Format(QStringLiteral("\"%s\",\"№ %d\",\"архив=%s\""),
                  {TuName(type), number,
                   period == TArhiveType::atHour ? QStringLiteral("ЧАСОВОЙ") : QStringLiteral("СУТОЧНЫЙ")});
}

QByteArray LoggerFile::record(int n) const {
    // An index out of range, negative included, gives an empty array.
    return n >= 0 && std::size_t(n) < records.size() ? records[std::size_t(n)] : QByteArray();
}

} // namespace fots
