/*
 * Builds the command tables that ship with the console for each served device type, and writes
 * them into each type's table folder. Layout lays out one frame as a grid: the constructor places
 * the header and checksum rows, field and pair place named cells at byte offsets and mark the
 * bytes they cover, and finish numbers the rows and fills uncovered bytes as reserved. Per-family
 * builders take their offsets and names from the family tables. shippedTables pairs each request
 * with its reply under a file name, and InstallShippedTables writes them tab-separated into
 * folders that do not exist yet.
 */
#include "console/shippedtables.h"

#include "base/format.h"
#include "base/paths.h"
#include "base/textfile.h"
#include "console/cmdtable.h"
#include "devices/family.h"
#include "devices/journal.h"
#include "devices/registry.h"
#include "devices/service.h"
#include "devices/u128.h"
#include "devices/u25.h"
#include "devices/u27.h"
#include "devices/u28.h"
#include "devices/u29.h"
#include "devices/u34.h"

#include <QDir>
#include <QFileInfo>

namespace fots {
namespace {

// Grid columns: 0 is the byte position, 1 the field name, 2 the format cell and 3 the note;
// commandTableTitles lists them in this order.
constexpr int kNameColumn = 1;
constexpr int kCellColumn = 2;
constexpr int kNoteColumn = 3;

// Bytes a cell spans, taken from the format letter found furthest right: "W=0+32768" gives 2, "S"
// gives 4 and "B@01" gives 1. A cell with none of B, W, L, S counts as one byte.
int widthOfCell(const QString& cell) {
    int best = -1;
    for (QChar letter : {QLatin1Char('B'), QLatin1Char('W'), QLatin1Char('L'), QLatin1Char('S')})
        best = std::max(best, int(cell.lastIndexOf(letter)));
    if (best < 0)
        return 1;
    return cell[best] == QLatin1Char('B') ? 1 : cell[best] == QLatin1Char('W') ? 2 : 4;
}

// One frame as a table: the frame header and checksum rows, fields at their offsets, the rest
// of the bytes marked as reserved and the further bytes of wide fields as continuations.
class Layout {
public:
    // A request composes its header from the console's type and number; a reply only reads.
    Layout(int length, int command, bool request) : grid_(length + 1, 4), covered_(length, false) {
        // The grid has one title row plus one row per frame byte, and four columns; covered_ has
        // one flag per byte.
        const QStringList titles = commandTableTitles();
        for (int c = 0; c < titles.size(); ++c)
            grid_.setCell(0, c, titles[c]);
        const QString last = QStringLiteral("контрольная сумма");
        // Request headers take the predefined values @01..@04 by index and the command as a
        // constant cell. Reply headers carry only formats, with the command number in the note.
        // The word at offset 2 also covers byte 3.
        if (request) {
            field(0, QStringLiteral("B@01"), QStringLiteral("длина кадра"));
            field(1, QStringLiteral("B@03"), QStringLiteral("тип устройства"));
            field(2, QStringLiteral("W@04"), QStringLiteral("№ устройства"));
            field(4, QStringLiteral("B=%1").arg(command), QStringLiteral("команда"));
            field(length - 1, QStringLiteral("B@02"), last, QStringLiteral("записывается последней"));
        } else {
            field(0, QStringLiteral("B"), QStringLiteral("длина кадра"));
            field(1, QStringLiteral("B"), QStringLiteral("тип устройства"));
            field(2, QStringLiteral("W"), QStringLiteral("№ устройства"));
            field(4, QStringLiteral("B"), QStringLiteral("команда"), QStringLiteral("%1").arg(command));
            field(length - 1, QStringLiteral("B"), last, QStringLiteral("не раскодируется"));
        }
    }

    Layout& field(int offset, const QString& cell, const QString& name, const QString& note = {}) {
        // Row offset + 1 holds byte `offset`; a later field at the same offset overwrites its
        // name, cell and note.
        const int row = offset + 1;
        grid_.setCell(row, kNameColumn, name.trimmed());
        grid_.setCell(row, kCellColumn, cell);
        grid_.setCell(row, kNoteColumn, note);
        const int width = widthOfCell(cell);
        // Marks the bytes the format spans, clipped to the frame so that a wide field near the end
        // stays inside covered_.
        for (int i = 0; i < width && offset + i < int(covered_.size()); ++i)
            covered_[std::size_t(offset + i)] = true;
        // The rows after the first get a continuation note and no format cell; an "S" at offset 5
        // marks rows 7 to 9 as continuations.
        for (int i = 1; i < width; ++i)
            grid_.setCell(row + i, kNoteColumn, QStringLiteral("продолжение: %1").arg(name.trimmed()));
        return *this;
    }

    // A value of each of the two heating systems, named "... (1)" and "... (2)".
    Layout& pair(int offset1, int offset2, const QString& cell, const QString& name,
                 const QString& note = {}) {
        // Both systems share the cell and the note; returning the second call's result lets pairs
        // chain.
        field(offset1, cell, name.trimmed() + QStringLiteral(" (1)"), note);
        return field(offset2, cell, name.trimmed() + QStringLiteral(" (2)"), note);
    }

    TextGrid finish() {
        // Every byte gets its position in column 0. Bytes that no field covered become one-byte
        // "резерв" fields, so the table still spans the whole frame.
        for (int p = 0; p < int(covered_.size()); ++p) {
            grid_.setCell(p + 1, 0, Format(QStringLiteral("%.2d"), {p}));
            if (!covered_[std::size_t(p)]) {
                grid_.setCell(p + 1, kNameColumn, QStringLiteral("резерв"));
                grid_.setCell(p + 1, kCellColumn, QStringLiteral("B"));
            }
        }
        return grid_;
    }

private:
    TextGrid grid_;
    std::vector<bool> covered_;
};

QString headName(const FamilyTables& t, int index) {
    // Joins the two heading lines of parameter `index`, each trimmed, with one space.
    return t.ParamHeads[0][index].trimmed() + QLatin1Char(' ') + t.ParamHeads[1][index].trimmed();
}

const FamilyTables& tablesOf(int type) {
    // Families is built once, on first use, and every later lookup shares it.
    static const Families families;
    return families.of(type)->tables(type);
}

// Byte 0 of a frame, the type, the number and the command of a request that carries nothing else.
TextGrid plainRequest(int command, int length = kMinFrameLength) {
    // Only the header and checksum rows, over kMinFrameLength bytes unless a longer frame is asked
    // for.
    return Layout(length, command, true).finish();
}

// 225 and 227: the heat, three temperatures in hundredths of a degree, then `singles` values
// and the error code.
TextGrid oneSystemState(int length, const QStringList& names, int singles) {
    // Layout: the heat as S at 5..8, words at 9, 11 and 13, then S values every 4 bytes from 15,
    // then the error byte. With singles = 6 the S values sit at 15..35 and the error byte at 39.
    // `names` needs 5 + singles entries.
    Layout l(length, kCmdState, false);
    l.field(5, QStringLiteral("S"), names[0]);
    for (int i = 1; i <= 3; ++i)
        l.field(7 + 2 * i, QStringLiteral("W=/100"), names[i], QStringLiteral("сотые доли °C"));
    for (int i = 0; i < singles; ++i)
        l.field(15 + 4 * i, QStringLiteral("S"), names[4 + i]);
    l.field(15 + 4 * singles, QStringLiteral("B"), names[4 + singles]);
    return l.finish();
}

TextGrid stateReply(int type) {
    const QStringList& n = tablesOf(type).StateNames;
    // shippedTables calls this only after familyOf(type) has returned a value.
    switch (*familyOf(type)) {
    case FamilyId::U128: {
        // For U128, byte 27 holds n[0]; four long counters sit at 7, 11, 15 and 19, with one byte
        // per counter at 23..26 carrying the weight note.
        Layout l(kState128Length, kCmdState, false);
        l.field(27, QStringLiteral("B"), n[0]);
        for (int c = 0; c < 4; ++c) {
            l.field(7 + 4 * c, QStringLiteral("L"), n[1 + c]);
            l.field(23 + c, QStringLiteral("B"), n[5 + c], QStringLiteral("вес 1000, 100, 10, 1 л для 0..3"));
        }
        return l.finish();
    }
    case FamilyId::U25:
        return oneSystemState(kState225Length, n, 6);
    case FamilyId::U27:
        return oneSystemState(kState227Length, n, 4);
    case FamilyId::U28:
    case FamilyId::U29:
    case FamilyId::U34: {
        const FamilyId id = *familyOf(type);
        // The three families share the first blocks and differ in frame length and in the tail.
        const int length = id == FamilyId::U28   ? kState228Length
                           : id == FamilyId::U29 ? kState229Length
                                                 : kState234Length;
        Layout l(length, kCmdState, false);
        const QString s = QStringLiteral("S");
        // Each pair places the values of system 1 and system 2. S values are 4 bytes, so 5/9
        // covers 5..12, and the 53/65 block interleaves three values per system with 12 bytes
        // between the systems.
        l.pair(5, 9, s, n[0]).pair(53, 65, s, n[1]).pair(57, 69, s, n[2]).pair(61, 73, s, n[3]);
        l.pair(13, 21, s, n[4]).pair(17, 25, s, n[5]).pair(29, 33, s, n[6]);
        l.pair(37, 45, s, n[7]).pair(41, 49, s, n[8]);
        // U28 has two pairs in the 80..92 block, so its byte pairs at 77/78 and the byte at 79 use
        // n[11] and n[12]. U29 and U34 have three pairs there, which shifts those bytes to n[12]
        // and n[13].
        if (id == FamilyId::U28) {
            l.pair(80, 88, s, n[9]).pair(84, 92, s, n[10]);
            l.pair(77, 78, QStringLiteral("B"), n[11]).field(79, QStringLiteral("B"), n[12]);
        } else {
            l.pair(80, 92, s, n[9]).pair(84, 96, s, n[10]).pair(88, 100, s, n[11]);
            l.pair(77, 78, QStringLiteral("B"), n[12]).field(79, QStringLiteral("B"), n[13]);
        }
        // Only U34 adds three more pairs, at 104..127, using n[14] to n[16].
        if (id == FamilyId::U34)
            l.pair(104, 116, s, n[14]).pair(108, 120, s, n[15]).pair(112, 124, s, n[16]);
        return l.finish();
    }
    }
    // A family not handled above gives an empty grid.
    return {};
}

// The configuration of 228..230 (reply to command 5) and, four bytes further on, of a journal entry.
void config229Fields(Layout& l, const FamilyTables& t, int shift) {
    // shift is 0 for the command-5 reply and 4 for a journal entry, where the date and time words
    // occupy bytes 5..8 first.
    const auto at = [shift](int offset) { return offset + shift; };
    const QString weight = QStringLiteral("W=/10");
    const QString weightNote = QStringLiteral("л/имп, в приборе в десятых долях");
    // Weights are words per system at 5/11, 7/13 and 9/15 plus shift, each carrying the note about
    // tenths.
    l.pair(at(5), at(11), weight, headName(t, 0), weightNote);
    l.pair(at(7), at(13), weight, headName(t, 1), weightNote);
    l.pair(at(9), at(15), weight, headName(t, 2), weightNote);
    // The cell's +1 matches the note that the device stores the code less one.
    l.pair(at(17), at(18), QStringLiteral("B=+1"), headName(t, 3), QStringLiteral("в приборе код - 1"));
    l.field(at(19), QStringLiteral("B"), headName(t, 4));
    l.field(at(20), QStringLiteral("B"), headName(t, 5));
    for (int i = 0; i < 4; ++i)
        l.field(at(21 + i), QStringLiteral("B"), headName(t, 6 + i));
    // The two S pairs end the block at byte 40 plus shift; callers place heads 12..14 directly
    // after it.
    l.pair(at(25), at(29), QStringLiteral("S"), headName(t, 10));
    l.pair(at(33), at(37), QStringLiteral("S"), headName(t, 11));
}

TextGrid configReply(int type) {
    const FamilyTables& t = tablesOf(type);
    switch (*familyOf(type)) {
    case FamilyId::U25: {
        Layout l(kParam225Length, kCmdConfig, false);
        // For U25, indexes 0..3, 5 and 6 are words and the rest single bytes. So 5..11 hold four
        // words, 13 is a byte, 14 and 16 are words, and 18..21 are bytes.
        const int offsets[] = {5, 7, 9, 11, 13, 14, 16, 18, 19, 20, 21};
        for (int i = 0; i < 11; ++i)
            l.field(offsets[i], i < 4 || i == 5 || i == 6 ? QStringLiteral("W") : QStringLiteral("B"),
                    headName(t, i));
        return l.finish();
    }
    case FamilyId::U27: {
        Layout l(kParam227Length, kCmdConfig, false);
        for (int i = 0; i < 4; ++i)
            l.field(5 + 2 * i, QStringLiteral("W"), headName(t, i));
        l.field(13, QStringLiteral("B"), headName(t, 4)).field(14, QStringLiteral("B"), headName(t, 5));
        return l.finish();
    }
    case FamilyId::U28:
    case FamilyId::U29: {
        Layout l(kParam229Length, kCmdConfig, false);
        config229Fields(l, t, 0);
        l.field(41, QStringLiteral("B"), headName(t, 12))
            .field(42, QStringLiteral("B"), headName(t, 13), QStringLiteral("0 - да"))
            .field(43, QStringLiteral("B"), headName(t, 14), QStringLiteral("1 - да"));
        return l.finish();
    }
    case FamilyId::U34: {
        Layout l(kParam234Length, kCmdConfig, false);
        config229Fields(l, t, 0);
        // U34 puts a mask word where the others have heads 12..14. Contract names 0..2 follow at
        // 43/55, 47/59 and 51/63, and names 3..5 at 67/79, 71/83 and 75/87, covering up to byte
        // 90.
        l.field(41, QStringLiteral("W"), QStringLiteral("маска договорных значений"));
        for (int v = 0; v < 3; ++v) {
            l.pair(43 + 4 * v, 55 + 4 * v, QStringLiteral("S"), t.ContractNames[v]);
            l.pair(67 + 4 * v, 79 + 4 * v, QStringLiteral("S"), t.ContractNames[3 + v]);
        }
        l.field(91, QStringLiteral("W"), QStringLiteral("служебное слово 1"))
            .field(93, QStringLiteral("W"), QStringLiteral("служебное слово 2"))
            .field(95, QStringLiteral("B"), headName(t, 12))
            .field(96, QStringLiteral("B"), headName(t, 13), QStringLiteral("0 - да"))
            .field(97, QStringLiteral("B"), headName(t, 14), QStringLiteral("1 - да"));
        return l.finish();
    }
    case FamilyId::U128:
        // U128 has no table here and gives an empty grid.
        break;
    }
    return {};
}

TextGrid numbersReply(int type) {
    const FamilyId id = *familyOf(type);
    // U25 frames are 9 bytes, the others 10. The daily record number is a word only for U34, so it
    // ends at byte 8 before the checksum at 9. The other 10-byte families leave byte 8 reserved.
    Layout l(id == FamilyId::U25 ? 9 : 10, kCmdNumbers, false);
    l.field(5, QStringLiteral("W"), QStringLiteral("№ следующей часовой записи"),
            QStringLiteral("новейшая + 1; за пределом кольца - архив пуст"));
    l.field(7, id == FamilyId::U34 ? QStringLiteral("W") : QStringLiteral("B"),
            QStringLiteral("№ следующей суточной записи"), QStringLiteral("новейшая + 1"));
    return l.finish();
}

TextGrid dailyRequest() {
    // Two extra bytes carry the record word. Under the EvalExpression rules "0+32768" gives 32768,
    // and the first term is the record number to edit.
    return Layout(kMinFrameLength + 2, kCmdArchive, true)
        .field(5, QStringLiteral("W=0+32768"), QStringLiteral("№ записи + 32768"),
               QStringLiteral("32768 - суточный архив, без него - часовой"))
        .finish();
}

TextGrid dailyReply(int type) {
    const QString s = QStringLiteral("S");
    const QString w = QStringLiteral("W");
    const QString b = QStringLiteral("B");
    const QString day = QStringLiteral("день записи");
    const QString dayNote = QStringLiteral("1 = 01.01.2000");
    switch (*familyOf(type)) {
    case FamilyId::U25:
    case FamilyId::U27: {
        // Both families lay out one system: U25 has three volumes and three extra S values, U27
        // four volumes, and this decides where the temperatures start.
        const bool u25 = *familyOf(type) == FamilyId::U25;
        const int volumes = u25 ? 3 : 4;
        Layout l(u25 ? 49 : 41, kCmdArchive, false);
        l.field(5, w, QStringLiteral("время работы, ч"))
            .field(7, w, QStringLiteral("время работы с ошибкой, ч"));
        l.field(9, s, QStringLiteral("тепло, Гкал"));
        for (int i = 0; i < volumes; ++i)
            l.field(13 + 4 * i, s, QStringLiteral("объем %1, м3").arg(i + 1));
        // For U27, p is 13 + 16 = 29. For U25, p first gets 25, then 37 after the values at 25, 29
        // and 33.
        int p = 13 + 4 * volumes;
        if (u25) {
            l.field(25, s, QStringLiteral("объем при уменьшенной t°C, м3"));
            l.field(29, s, QStringLiteral("электроэнергия по 1 тарифу"));
            l.field(33, s, QStringLiteral("электроэнергия по 2 тарифу"));
            p = 37;
        }
        const QString temps[] = {QStringLiteral("t°C, подача"), QStringLiteral("t°C, обратка"),
                                 QStringLiteral("t°C, ГВС")};
        for (int i = 0; i < 3; ++i)
            l.field(p + 2 * i, QStringLiteral("W=/100"), temps[i], QStringLiteral("сотые доли °C"));
        // The trailer runs from p+6 to p+10. U25 puts the day word at 46..47 before the checksum
        // at 48 of 49 bytes; U27 puts it at 38..39 before the checksum at 40 of 41.
        l.field(p + 6, b, QStringLiteral("код ошибки"));
        l.field(p + 7, b, QStringLiteral("время с ошибкой, ч"));
        l.field(p + 8, b, QStringLiteral("час записи"));
        l.field(p + 9, w, day, dayNote);
        return l.finish();
    }
    case FamilyId::U28:
    case FamilyId::U29:
    case FamilyId::U34: {
        const bool u34 = *familyOf(type) == FamilyId::U34;
        const int aux = u34 ? 24 : 0;  // the carried values of 234/235 before the period block
        const int aux2 = u34 ? 48 : 0; // and before the temperatures
        // aux makes room for the six mass values of U34 at 43..66. aux2 also covers the six period
        // masses at 101..124, so the temperatures start at 125 instead of 77.
        Layout l(u34 ? 222 : 166, kCmdArchive, false);
        l.field(5, w, QStringLiteral("время работы, ч"));
        l.pair(7, 9, w, QStringLiteral("время работы с ошибкой, ч"));
        l.pair(11, 15, s, QStringLiteral("тепло, Гкал"));
        for (int i = 0; i < 3; ++i)
            l.pair(19 + 4 * i, 31 + 4 * i, s, QStringLiteral("объем %1, м3").arg(i + 1));
        if (u34)
            for (int i = 0; i < 3; ++i)
                l.pair(43 + 4 * i, 55 + 4 * i, s, QStringLiteral("масса %1, т").arg(i + 1));
        // The period block begins right after the running totals: at 43 for U28/U29 and at 67 for
        // U34.
        l.field(43 + aux, w, QStringLiteral("время работы за отчетный период, мин"));
        l.pair(45 + aux, 49 + aux, s, QStringLiteral("тепло за отчетный период, Гкал"));
        for (int i = 0; i < 3; ++i)
            l.pair(53 + aux + 4 * i, 65 + aux + 4 * i, s,
                   QStringLiteral("объем %1 за отчетный период, м3").arg(i + 1));
        if (u34)
            for (int i = 0; i < 3; ++i)
                l.pair(101 + 4 * i, 113 + 4 * i, s,
                       QStringLiteral("масса %1 за отчетный период, т").arg(i + 1));
        const int t = 77 + aux2;
        l.pair(t, t + 8, s, QStringLiteral("t°C, подача"));
        l.pair(t + 4, t + 12, s, QStringLiteral("t°C, обратка"));
        l.pair(t + 16, t + 20, s, QStringLiteral("t°C, доп."));
        for (int i = 0; i < 2; ++i)
            l.pair(t + 24 + 4 * i, t + 32 + 4 * i, s, QStringLiteral("давление %1").arg(i + 1));
        // e = t + 40 follows the ten temperature and pressure values, and the error counters fill
        // e..e+39.
        const int e = 117 + aux2;
        l.pair(e, e + 2, w, QStringLiteral("время фатальной ошибки, мин"));
        l.pair(e + 4, e + 6, w, QStringLiteral("время расхода ниже минимума"));
        l.pair(e + 8, e + 12, s, QStringLiteral("тепло при расходе ниже минимума"));
        l.pair(e + 16, e + 18, w, QStringLiteral("время расхода выше максимума"));
        l.pair(e + 20, e + 24, s, QStringLiteral("тепло при расходе выше максимума"));
        l.pair(e + 28, e + 30, w, QStringLiteral("время малой разности t°C"));
        l.pair(e + 32, e + 36, s, QStringLiteral("тепло при малой разности t°C"));
        // c starts after the error counters; U34 first inserts a service word and a pair of system
        // service words, moving c by 6.
        int c = e + 40;
        if (u34) {
            l.field(c, w, QStringLiteral("служебное слово"));
            l.pair(c + 2, c + 4, w, QStringLiteral("служебное слово системы"));
            c += 6;
        }
        // For U28/U29, c is 157, so the day word sits at 161..162 and bytes 163..164 stay reserved
        // before the checksum at 165. For U34, c is 211 and bytes 217..220 stay reserved.
        l.pair(c, c + 1, b, QStringLiteral("код ошибки системы"));
        l.field(c + 2, b, QStringLiteral("код ошибки устройства"));
        l.field(c + 3, b, QStringLiteral("час записи"));
        l.field(c + 4, w, day, dayNote);
        return l.finish();
    }
    case FamilyId::U128:
        break;
    }
    return {};
}

TextGrid journalRequest() {
    // Block and record both default to 0; the notes give their ranges.
    return Layout(kMinFrameLength + 2, kJournalCommand, true)
        .field(5, QStringLiteral("B=0"), QStringLiteral("блок"), QStringLiteral("0..2"))
        .field(6, QStringLiteral("B=0"), QStringLiteral("запись"), QStringLiteral("0..10"))
        .finish();
}

TextGrid journalReply() {
    Layout l(int(kJournalReplyLength), kJournalCommand, false);
    l.field(5, QStringLiteral("W"), QStringLiteral("дата изменения"), QStringLiteral("1 = 01.01.2000"));
    l.field(7, QStringLiteral("W"), QStringLiteral("время изменения, мин"), QStringLiteral("после полуночи"));
    // The entry carries the configuration of 229 whatever the type; names as 229 shows them.
    config229Fields(l, tablesOf(229), 4);
    // The flags for heads 12..14 follow the shifted block at 45..47, four bytes later than in the
    // command-5 reply.
    const FamilyTables& t = tablesOf(229);
    l.field(45, QStringLiteral("B"), headName(t, 12))
        .field(46, QStringLiteral("B"), headName(t, 13), QStringLiteral("0 - да"))
        .field(47, QStringLiteral("B"), headName(t, 14), QStringLiteral("1 - да"));
    return l.finish();
}

} // namespace

QStringList commandTableTitles() {
    // Titles of the four columns, in the order Layout fills them.
    return {QStringLiteral("байт"), QStringLiteral("поле"), QStringLiteral("формат"),
            QStringLiteral("пояснение")};
}

std::vector<ShippedTable> shippedTables(int type) {
    const std::optional<TypeFeatures> features = featuresOf(type);
    // A type without features or without a family gets no tables.
    if (!features || !familyOf(type))
        return {};
    std::vector<ShippedTable> out;
    // Each kind gives two files, request then reply, named after the kind.
    const auto add = [&](const QString& kind, TextGrid request, TextGrid reply) {
        out.push_back({kind + QStringLiteral(" запрос.txt"), std::move(request)});
        out.push_back({kind + QStringLiteral(" ответ.txt"), std::move(reply)});
    };
    // The identification reply holds only the header and checksum, at the minimum frame length.
    add(QStringLiteral("ИДЕНТИФИКАЦИЯ"), plainRequest(0), Layout(kMinFrameLength, 0, false).finish());
    add(QStringLiteral("СОСТОЯНИЕ"), plainRequest(kCmdState), stateReply(type));
    // Configuration tables are shipped only where the configuration comes from command 5; the
    // archive and journal tables depend on the type's features and on hasJournal.
    if (features->config == ConfigSource::Command5)
        add(QStringLiteral("КОНФИГУРАЦИЯ"), plainRequest(kCmdConfig), configReply(type));
    if (features->archives) {
        add(QStringLiteral("НОМЕРА ЗАПИСЕЙ"), plainRequest(kCmdNumbers), numbersReply(type));
        add(QStringLiteral("СУТОЧНАЯ ЗАПИСЬ"), dailyRequest(), dailyReply(type));
    }
    if (hasJournal(type))
        add(QStringLiteral("ЖУРНАЛ"), journalRequest(), journalReply());
    return out;
}

QStringList InstallShippedTables(const Program& program) {
    QStringList errors;
    // Walks every type code and writes tables only for served types.
    for (int type = kMinTypeCode; type <= kMaxTypeCode; ++type) {
        if (!isServedType(type))
            continue;
        const QString folder = commandTableFolder(program, type);
        // An existing folder, even an empty one, is left untouched, so tables already there are
        // not overwritten.
        if (QFileInfo::exists(folder))
            continue;
        // A folder that cannot be created is reported once, and its type is skipped.
        if (!ensureFolder(folder)) {
            errors << QStringLiteral("НЕ МОГУ СОЗДАТЬ ДИР ") + QDir::toNativeSeparators(folder);
            continue;
        }
        for (const ShippedTable& table : shippedTables(type)) {
            // Each grid is written as tab-separated lines; write errors are collected and the
            // remaining files are still written.
            const QString error = writeTextLines(folder + QLatin1Char('/') + table.fileName,
                                                 gridLines(table.grid, QLatin1Char('\t')));
            if (!error.isEmpty())
                errors << error;
        }
    }
    // Empty when every folder was created or already present and every file was written.
    return errors;
}

} // namespace fots
