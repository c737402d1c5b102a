#pragma once
// The change journal of 229, 230, 234 and 235 (command 12): 33 entries (3 blocks of 11),
// each the configuration in force from a date and time.
//
// Request payload: block, entry. Reply: the date as a word at 5 (1 = 01.01.2000), the time of
// day as a word at 7 (minutes after midnight), then from 9 on the configuration payload in
// the layout of 228/229/230 shifted by 4: 40 bytes, the checksum at 49, 50 bytes in all.
//
// The entry is turned into a 46-byte configuration reply of that layout (the configuration
// image: bytes 0..4 of the reply with length 46 and command 5, the payload at 5..44, the
// checksum at 45) and decoded from there with the configuration decoder of 229 into records
// of the entry's own: a journal entry never replaces the configuration records the program
// keeps for its device. The period of the second cold-water temperature, which that layout
// carries once, in system 1's place, is shown for both systems.
//
// Shorter replies, down to 46 bytes, are accepted: the configuration bytes they do not carry
// are 0 in the image (the checksum byte of the reply is never taken for a value).

#include "devices/u29.h"
#include "protocol/upo.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>

namespace fots {

struct Program;

constexpr int kJournalCommand = 12;
constexpr int kJournalBlocks = 3;
constexpr int kJournalEntries = 11; // per block
constexpr int kJournalColumns = 16;
constexpr std::size_t kJournalReplyLength = 50;
constexpr std::size_t kJournalMinReplyLength = 46;
constexpr std::size_t kJournalPayloadOffset = 9;
constexpr std::size_t kConfigImageLength = 46;
constexpr std::size_t kConfigPayloadLength = 40; // image bytes 5..44

// Whether a type keeps a change journal: 229, 230, 234, 235.
bool hasJournal(int type);

// Whether "ЖУИ" is offered: after identification for every type with a journal; after a type
// was chosen by hand (the network settings) for 229 and 230 only.
bool journalOffered(int type, bool chosenByHand);

// The payload of a request: block 0..2, entry 0..10 (FrameError outside).
Tab JournalPayload(int block, int entry);

struct JournalEntry {
    int block = 0;
    int entry = 0;
    int dateWord = 0; // days, 1 = 01.01.2000
    int minutes = 0;  // after midnight
    Tab image;        // the 46-byte configuration image
    // The image decoded with the configuration decoder of 229 into records of the entry's own.
    Par229Pair systems{};

    QDate date() const;
};

// The configuration image of a journal reply (any length; missing bytes are 0).
Tab JournalImage(const Tab& reply);

// Validates a reply (length 46..255 equal to its length byte, command 12, checksum, type and
// number of the current device) and decodes it into `out`. Returns the reasons of a
// refusal, one per line joined by "\r", and leaves `out` as it was; empty on success.
QString DecJournal(const Program& program, int block, int entry, const Tab& reply, JournalEntry& out);

// The memo line before an entry's reply bytes: "ЖУИ блок=0 запись=3".
QString journalLogHeader(int block, int entry);

// The two header rows of the journal grid and the row shown before any entry.
QStringList journalHeads(int row);
QStringList journalNoDataRow();

// The grid row of an entry's system (0 or 1): "0 00 1 20.08.2010 08:21" and the 15 values
// of that system as the configuration grid of 229 shows them.
QStringList journalRow(const Program& program, const JournalEntry& entry, int system);

// The grid row of a refused entry's system: "0 00 1" and the refusal's reasons on one line.
QStringList journalErrorRow(int block, int entry, int system, const QString& message);

} // namespace fots
