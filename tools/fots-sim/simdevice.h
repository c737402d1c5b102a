#pragma once
// The simulated calculator: one device of a served type with a serial number, a clock,
// counters that grow with time, a configuration, daily and hourly ring archives and (types
// 229, 230, 234, 235) a change journal. It answers request frames with reply frames exactly
// as the device does on the line; line effects (noise, pacing, modem) are SimLine's.
//
// Time model. The device clock is the computer's local clock plus an offset. Every quantity
// is a smooth function of device time (hours since 01.01.2000 00:00), so the state, the
// newest archive records and the older ones agree: a counter in an hourly record is the
// counter at the end of that hour (at the moment of the request for the current hour).
//
// The model is anchored to fixed moments, not to the moment the simulator starts: the
// counters' origin is 1 January two years before the device's year, and so is the start of
// the archives unless an age is given (then midnight that many days ago). So two runs with the
// same options and seed (a simulator on a line and a later --describe) hold the same values.
//
// Archive numbering. Each ring numbers its records from the first hour (day) archived since
// the archive began (or was erased): record n holds the hour h0 + n, h0 + n + N, ... (N the
// ring size), the newest one being the current hour (today). Command 21 reports the number
// the next record will get, newest + 1, wrapping to 0 after N - 1; an empty archive reports
// FFFF. A ring position that has never been written reads as erased memory (all bytes FF).
// Setting the clock keeps the write positions: the newest record keeps its number and the
// archive, counters and their history follow the new time line.

#include "devices/unlock.h"
#include "protocol/upo.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace fots::sim {

enum class ArchiveKind { Day, Hour };

enum class SimFamily { F128, F225, F227, F228, F229, F234 };
std::optional<SimFamily> simFamilyOf(int type);

// Which archive record a record fault hits: its age counts back from the newest (0).
struct RecordRef {
    ArchiveKind kind = ArchiveKind::Day;
    int age = 0;
    bool operator==(const RecordRef& o) const { return kind == o.kind && age == o.age; }
};

struct DeviceOptions {
    int type = 229;
    int number = 1;
    std::uint64_t seed = 1;
    bool jumperOpen = false;    // service jumper open: changes are refused (code 1; 225 silent)
    bool wrongPassword = false; // the device expects other unlock patterns (code 2; 225 silent)
    // The unlock patterns this device expects (a device series may have other ones).
    UnlockPattern numberUnlock = kSerialNumberUnlock;
    UnlockPattern eraseUnlock = kEraseArchivesUnlock;
    qint64 clockOffsetMs = 0;            // device clock minus computer clock
    std::optional<QDateTime> clockStart; // device clock at the start (replaces the offset)
    // The archives began at midnight this many days ago; unset: on 1 January two years
    // before the device's year (every ring full).
    std::optional<int> ageDays;
    bool emptyArchive = false;      // both archives erased at the start
    std::vector<RecordRef> missing; // records that read as erased memory
    std::vector<RecordRef> swapped; // record of age a exchanged with the one of age a + 1
    std::vector<RecordRef> damaged; // records whose every reply is sent with a broken checksum
    int deviceError = 0;            // error bytes in the state and the archives
    std::array<int, 2> systemError{0, 0};
    int calibrationFault = 0; // channel 2..5 that measures out of tolerance, 0 for none
};

// The computer's local time; the default reads the system clock.
using Clock = std::function<QDateTime()>;

// --- Values as the device sends them (floating values already rounded to single). ---

struct SystemState {
    float heat = 0;
    std::array<float, 3> volume{};
    float tSupply = 0, tReturn = 0, tExtra = 0; // °C
    std::array<float, 2> pressure{};            // bar (228, 229/230) or MPa (234/235)
    std::array<float, 3> flow{};                // m3/h
    std::array<float, 3> mass{};                // t (234/235)
    int sysErr = 0;
};

struct StateValues {
    std::array<SystemState, 2> systems{};
    int devErr = 0;
    // 225: volume at reduced temperature and electricity by tariff; 227: the four volumes
    // are volume[0], volume[1], hot water = extraVolume, volume[2].
    float reducedVolume = 0;
    float extraVolume = 0;
    std::array<float, 2> electricity{};
    std::array<int, 3> tempHundredths{}; // 225 and 227: temperatures in 0.01 °C
    // 128
    int modification = 4;
    std::array<std::int32_t, 4> pulses{};
    std::array<int, 4> weightNumbers{};
};

struct ArchiveSystem {
    int workHours = 0, errHours = 0;
    float heat = 0;
    std::array<float, 3> volume{};
    std::array<float, 3> auxA{}; // 234: masses
    int periodMinutes = 0;
    float periodHeat = 0;
    std::array<float, 3> periodVolume{};
    std::array<float, 3> auxB{}; // 234: masses in the period
    std::array<float, 3> temp{}; // °C
    std::array<float, 2> pressure{};
    int fatalErrMinutes = 0, largeFlowErrTime = 0, smallFlowErrTime = 0, smallDtErrTime = 0;
    int auxC = 0, auxD = 0;
    float smallFlowErrHeat = 0, largeFlowErrHeat = 0, smallDtErrHeat = 0;
    int sysErr = 0, devErr = 0;
};

struct ArchiveRecord {
    enum class Status { Ok, Erased, Missing, Swapped };
    ArchiveKind kind = ArchiveKind::Day;
    int number = 0;
    int age = 0;
    Status status = Status::Ok;
    // The hour or day whose values the record holds (for a swapped record: its neighbour's).
    int day = 0;  // record day number, 1 = 01.01.2000
    int hour = 0; // 0 in daily records
    // The day and hour the reader expects at this position (newest = now, counting back).
    int expectedDay = 0;
    int expectedHour = 0;
    std::array<ArchiveSystem, 2> systems{};
    // 225 / 227
    std::array<float, 4> volume{}; // 225: V1..V3, Volume4; 227: "1д", "2д", "ГВС", "3д"
    std::array<float, 2> electricity{};
    std::array<int, 3> tempHundredths{};
    int errCode = 0, errPeriod = 0;
};

struct JournalEntry {
    int day = 0;     // record day number of the change
    int minutes = 0; // minute of the day
    Tab payload;     // 40 bytes in the configuration layout of 228/229/230
};

class SimDevice {
public:
    explicit SimDevice(DeviceOptions options, Clock clock = {});
    ~SimDevice();
    SimDevice(const SimDevice&);
    SimDevice& operator=(const SimDevice&);

    // The reply to one request frame; empty when the device stays silent.
    Tab answer(const Tab& request);

    int type() const { return options_.type; }
    int number() const { return number_; }
    SimFamily family() const { return family_; }
    const DeviceOptions& options() const { return options_; }
    std::uint64_t seed() const { return options_.seed; }
    bool jumperOpen() const { return options_.jumperOpen; }

    // Device clock.
    QDateTime deviceTime() const;
    qint64 clockOffsetMs() const { return offsetMs_; }

    // What the device would send, at the current moment.
    StateValues state() const;
    Tab stateReply() const;
    const Tab& configPayload() const { return config_; }
    Tab configReply() const;
    bool hasArchives() const { return family_ != SimFamily::F128; }
    int ringSize(ArchiveKind kind) const;
    int archiveReplyLength() const;
    // The value command 21 reports for a kind: newest + 1 (wrapping), FFFF when empty.
    int reportedNumber(ArchiveKind kind) const;
    Tab currentNumbersReply() const;
    ArchiveRecord archiveRecord(ArchiveKind kind, int number) const;
    Tab archiveReply(ArchiveKind kind, int number) const;
    // The payload bytes of an archive reply (what a logger stores per record).
    Tab archivePayload(ArchiveKind kind, int number) const;
    bool hasJournal() const { return family_ == SimFamily::F229 || family_ == SimFamily::F234; }
    const std::vector<JournalEntry>& journal() const { return journal_; }
    Tab journalReply(int block, int entry) const;

    // Record frame layouts.
    static int stateLength(SimFamily family);
    static int configLength(SimFamily family); // whole reply frame
    static int archiveLength(SimFamily family);

private:
    struct SystemModel;
    struct Counters;

    double nowHours() const; // device time, hours since 01.01.2000 00:00
    qint64 computerMs() const;
    Counters countersAt(int system, double t) const;
    double workHoursAt(double t) const;
    static double lastBefore(const std::vector<double>& times, double t); // -1e300 when none
    ArchiveRecord buildRecord(ArchiveKind kind, int number, int age, double start, double end) const;
    Tab encodeArchive(const ArchiveRecord& record) const;
    Tab frame(int command, const Tab& payload) const;
    Tab resultReply(int command, int code) const;
    Tab answerCalculator(int command, const Tab& payload);
    Tab answer128(int command, const Tab& payload);
    Tab calibrate(const Tab& payload) const;
    int protectionCode(bool withPattern, const Tab& pattern, std::uint8_t first, std::uint8_t second) const;
    void buildJournal();
    Tab journalPayload(const Tab& config) const;
    float deviation(int channel) const;

    DeviceOptions options_;
    Clock clock_;
    SimFamily family_;
    int number_;
    qint64 offsetMs_;
    std::vector<SystemModel> models_;
    double epoch_ = 0;             // hours: the counters' origin
    double workBase_ = 0;          // operating hours at epoch_
    std::vector<double> inits_;    // times of initialisation (counters zeroed)
    std::vector<double> restarts_; // times the operating time was restarted
    std::int64_t hourBase_ = 0;    // hour index of ring number 0
    std::int64_t dayBase_ = 0;     // day index of ring number 0
    std::int64_t hourBegin_ = 0;   // first hour archived
    std::int64_t dayBegin_ = 0;    // first day archived
    Tab config_;
    std::vector<JournalEntry> journal_;
    std::array<std::int32_t, 4> pulseBase_{};
    std::array<double, 4> pulseRate_{};
};

// Ring numbers count back from the newest; both helpers are exact modulo arithmetic.
inline std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}
inline std::int64_t floorMod(std::int64_t a, std::int64_t b) {
    return a - floorDiv(a, b) * b;
}

} // namespace fots::sim
