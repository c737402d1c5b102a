/*
 * Turns the change journal into requests, decoded entries and grid rows. JournalPayload builds the
 * block/entry request. DecJournal validates a reply, rebuilds it as a 46-byte configuration image
 * with JournalImage and decodes that image with the 229 configuration decoder into the
 * JournalEntry's own records. journalRow then shows one system of that entry; a refused reply is
 * shown with journalErrorRow instead. hasJournal and journalOffered decide from the type's feature
 * entry whether the journal is offered at all.
 */
#include "devices/journal.h"

#include "app/program.h"
#include "base/dates.h"
#include "base/format.h"

#include <algorithm>

namespace fots {
// A type with no feature entry has no journal; otherwise any journal support other than No counts.
bool hasJournal(int type) {
    const auto features = featuresOf(type);
    return features && features->journal != JournalSupport::No;
}

bool journalOffered(int type, bool chosenByHand) {
    // After a choice by hand only 229 and 230 qualify, whatever the feature table says. For
    // example, a hand-chosen 234 gets false here, while an identified 234 is judged by hasJournal.
    return chosenByHand ? type == 229 || type == 230 : hasJournal(type);
}

Tab JournalPayload(int block, int entry) {
    // The range check comes before the narrowing casts: block 3 or entry 11 throws with "3/0" or
    // "0/11" instead of requesting an entry that does not exist.
    if (block < 0 || block >= kJournalBlocks || entry < 0 || entry >= kJournalEntries)
        throw FrameError("JournalPayload: no journal entry " + std::to_string(block) + "/" +
                         std::to_string(entry));
    return {static_cast<std::uint8_t>(block), static_cast<std::uint8_t>(entry)};
}

QDate JournalEntry::date() const {
    return recordDayToDate(dateWord);
}

Tab JournalImage(const Tab& reply) {
    // Bytes missing from a short reply stay 0 because the image starts zero-filled.
    Tab image(kConfigImageLength, 0);
    std::copy_n(reply.begin(), std::min<std::size_t>(reply.size(), 5), image.begin());
    // The first five reply bytes are copied as the header. Byte 0 then gets length 46 and byte 4
    // gets command 5, so the decoder sees an ordinary configuration reply.
    image[0] = static_cast<std::uint8_t>(kConfigImageLength);
    image[4] = 5;
    // The payload runs from 9 to the byte before the reply's checksum, at most 40 bytes.
    if (reply.size() > kJournalPayloadOffset + 1) {
        const std::size_t carried = std::min(reply.size() - 1 - kJournalPayloadOffset, kConfigPayloadLength);
        std::copy_n(reply.begin() + kJournalPayloadOffset, carried, image.begin() + 5);
    }
    // The checksum is recomputed because bytes 0, 4 and the payload changed, so the decoder's own
    // checksum test passes.
    image[kConfigImageLength - 1] = FrameSum(image.data(), kConfigImageLength - 1);
    return image;
}

QString DecJournal(const Program& program, int block, int entry, const Tab& reply, JournalEntry& out) {
    // An empty reply is refused before its length is used.
    if (reply.empty())
        return QStringLiteral("НЕСООТВЕТСТВИЕ ФОРМАТА ОТВЕТА %1").arg(kJournalCommand);
    // A reply of at least 46 bytes is checked against its own size, so CheckAnswer compares it
    // with its length byte; e.g. 48 bytes gives expected 48. A shorter reply is checked against
    // 50, so it is refused.
    const int expected =
        static_cast<int>(reply.size() >= kJournalMinReplyLength ? reply.size() : kJournalReplyLength);
    const QString message = CheckAnswer(program, reply, expected, kJournalCommand);
    if (!message.isEmpty())
        return message;
    // Building into a local entry and moving it only at the end leaves out untouched on every
    // refusal.
    JournalEntry e;
    e.block = block;
    e.entry = entry;
    e.dateWord = GetWord(reply, 5);
    e.minutes = GetWord(reply, 7);
    e.image = JournalImage(reply);
    // Decoding goes into the entry's own records, never into the records the program keeps for the
    // device.
    const QString imageMessage = decodePar229(program, e.image, e.systems);
    if (!imageMessage.isEmpty()) // cannot happen: the image is well-formed and the number checked
        return imageMessage;
    // Sent once for the device: system 2 shows the entry's own period, not a stale one.
    e.systems[1].startDay = e.systems[0].startDay;
    e.systems[1].startMonth = e.systems[0].startMonth;
    e.systems[1].endDay = e.systems[0].endDay;
    e.systems[1].endMonth = e.systems[0].endMonth;
    out = std::move(e);
    return {};
}

QString journalLogHeader(int block, int entry) {
    // Each %d takes one value, so block 0 entry 3 gives "ЖУИ блок=0 запись=3".
    return Format(QStringLiteral("ЖУИ блок=%d запись=%d"), {block, entry});
}

QStringList journalHeads(int row) {
    // Row 0 is the upper header line and row 1 the lower one, each with 16 cells matching
    // kJournalColumns. Any other row gets an empty list.
    if (row == 0)
        return {QStringLiteral("блок,запись,№ сист"),
                QStringLiteral("вес имп"),
                QStringLiteral("вес имп"),
                QStringLiteral("вес имп"),
                QStringLiteral("тип"),
                QStringLiteral("t°C ХВС"),
                QStringLiteral("t°C ХВС"),
                QStringLiteral("нач 2-й t°C"),
                QStringLiteral("нач 2-й t°C"),
                QStringLiteral("кон 2-й t°C"),
                QStringLiteral("кон 2-й t°C"),
                QStringLiteral("min"),
                QStringLiteral("max"),
                QStringLiteral("отч"),
                QStringLiteral("призн"),
                QStringLiteral("призн")};
    if (row == 1)
        return {QStringLiteral("Дата, время"), QStringLiteral("датч №1"), QStringLiteral("датч №2"),
                QStringLiteral("датч №3"),     QStringLiteral("сист"),    QStringLiteral("первая"),
                QStringLiteral("вторая"),      QStringLiteral("день"),    QStringLiteral("м-ц"),
                QStringLiteral("день"),        QStringLiteral("м-ц"),     QStringLiteral("объем"),
                QStringLiteral("объем"),       QStringLiteral("день"),    QStringLiteral("сумм ош"),
                QStringLiteral("исп 2-й t°C")};
    return {};
}

QStringList journalNoDataRow() {
    QStringList row;
    // One placeholder per column, 16 cells.
    for (int i = 0; i < kJournalColumns; ++i)
        row << QStringLiteral("нет данных");
    return row;
}

QStringList journalRow(const Program& program, const JournalEntry& e, int system) {
    const QString date = FormatDateTime(ShortDateFormat(), QDateTime(e.date(), QTime(0, 0)));
    QStringList row;
    // The first cell packs block, two-digit entry, 1-based system, date and time. For example,
    // block 0, entry 3, system 0 and minutes 501 give "0 03 1 <date> 08:21".
    row << Format(QStringLiteral("%d %.2d %d %s %.2d:%.2d"),
                  {e.block, e.entry, system + 1, date, e.minutes / 60, e.minutes % 60});
    // Any system other than 1 shows the record at index 0.
    row << paramStrings229(program, e.systems[system == 1 ? 1 : 0]);
    return row;
}

QStringList journalErrorRow(int block, int entry, int system, const QString& message) {
    QStringList row;
    row << Format(QStringLiteral("%d %.2d %d"), {block, entry, system + 1});
    // The "\r"-joined reasons become one space-separated line.
    row << QString(message).replace(QLatin1Char('\r'), QLatin1Char(' ')).trimmed();
    // Padding with empty cells gives the refused row the same 16 columns as the header.
    while (row.size() < kJournalColumns)
        row << QString();
    return row;
}

} // namespace fots
