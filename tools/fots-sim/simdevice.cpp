/*
 * Simulates one metering device of a served family, answering checksummed request frames with
 * reply frames built from a deterministic model. The constructor draws two system models from the
 * seed and type. Totals at any device hour then come from closed-form integrals of smooth flow
 * waves rather than from stored history. Device time is the supplied clock plus offsetMs_. Hour
 * and day archives are rings whose positions follow from the current hour or day index relative to
 * the base and begin indices. answer checks a frame and dispatches it to answer128 or
 * answerCalculator, and commands there change the shared state the readers use: clock offset,
 * archive indices, initialisation and restart times, configuration, journal and serial number.
 */
#include "simdevice.h"

#include "simrandom.h"

#include "devices/registry.h"
#include "devices/unlock.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace fots::sim {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kHoursPerYear = 8766.0; // 365.25 days
// Sentinel for "no time found" in lastBefore; it lies far below any hour value, so any real time
// compares greater.
constexpr double kNone = -1e300;
// Hour 0 of every time value here is midnight at the start of this date; device time, day numbers
// and counters all count from it.
const QDate kBaseDate(2000, 1, 1);

// A smooth signal: mean plus a few sine terms, with closed-form integrals so that counters
// are exact at any moment without summing the past.
struct Wave {
    // amp is the half swing, omega the angular frequency in radians per hour, phase the offset
    // added inside the sine.
    struct Term {
        double amp, omega, phase;
    };
    double mean = 0;
    std::vector<Term> terms;

    double value(double t) const {
        double v = mean;
        for (const Term& k : terms)
            v += k.amp * std::sin(k.omega * t + k.phase);
        return v;
    }
    // Uses the antiderivative of amp·sin(ωt+φ), which is −amp/ω·cos(ωt+φ), so the result is exact
    // for any span however long; an empty or reversed span gives 0.
    double integral(double a, double b) const {
        if (b <= a)
            return 0;
        double v = mean * (b - a);
        for (const Term& k : terms)
            v -= k.amp / k.omega * (std::cos(k.omega * b + k.phase) - std::cos(k.omega * a + k.phase));
        return v;
    }
    // Spans of 1e-9 hours or less fall back to the instantaneous value at a, which avoids dividing
    // by a near-zero width when a record's end equals its start.
    double average(double a, double b) const { return b - a > 1e-9 ? integral(a, b) / (b - a) : value(a); }
};

// A sine term with its period in hours and its peak at a given hour.
Wave::Term term(double amp, double periodHours, double peakHour) {
    // The phase makes ωt+φ equal π/2 at t = peakHour: for period 24 and peak 6, ω = π/12 and φ =
    // π/2 − π/2 = 0, and sin(π/2) = 1 at hour 6.
    const double w = 2 * kPi / periodHours;
    return {amp, w, kPi / 2 - w * peakHour};
}

// Peak of the heating season: mid-January (hours after 01.01.2000 00:00).
constexpr double kWinterPeak = 14 * 24;

// Hour numbers are floors of the time, so 5.99 falls in hour 5; dayIndex groups those hour numbers
// by 24 through floorDiv.
std::int64_t hourIndex(double t) {
    return std::int64_t(std::floor(t));
}
std::int64_t dayIndex(double t) {
    return floorDiv(hourIndex(t), 24);
}

// Keeps only the low 16 bits of the whole part, as a word field holds it: 70000.7 hours becomes
// 70000, and 70000 & 0xFFFF = 4464.
std::uint16_t wordOf(double v) {
    const double r = std::floor(v);
    return std::uint16_t(std::int64_t(r) & 0xFFFF);
}

// The put helpers mask the value to the field width before writing, so a value too large for the
// field wraps rather than spilling into the next one.
void putByte(Tab& f, std::size_t at, int v) {
    f[at] = std::uint8_t(v & 0xFF);
}
void putWord(Tab& f, std::size_t at, int v) {
    PutWord(std::uint16_t(v & 0xFFFF), f, at);
}
void putSingle(Tab& f, std::size_t at, float v) {
    PutSingle(f, at, v);
}

// A reply frame of a given length: header filled, payload zero, checksum still to be set.
Tab blankFrame(int length, int type, int number, int command) {
    // Frame layout of every reply here: byte 0 length, byte 1 device type, bytes 2–3 serial
    // number, byte 4 command, payload from byte 5, last byte checksum; a payload of n bytes makes
    // a frame of n + 6.
    Tab f(std::size_t(length), 0);
    f[0] = std::uint8_t(length);
    f[1] = std::uint8_t(type);
    PutWord(std::uint16_t(number), f, 2);
    f[4] = std::uint8_t(command);
    return f;
}

// Must run after the last byte is written, because the checksum covers every byte before it;
// answer128 rewrites the command byte and seals again for this reason.
void seal(Tab& f) {
    f.back() = FrameSum(f.data(), f.size() - 1);
}

// Default configurations of the families (the values the configuration page offers as
// defaults), as configuration payloads.
Tab defaultConfig(SimFamily family) {
    // Each payload is its family's configuration frame length minus six: 17 for F225 (23), 10 for
    // F227 (16), 40 for F228/F229 (46), 94 for F234 (100). F128 gets an empty payload here, and
    // the constructor sets its own.
    switch (family) {
    case SimFamily::F225: {
        Tab p(17, 0);
        putWord(p, 0, 100);
        putWord(p, 2, 100);
        putWord(p, 4, 100);
        putWord(p, 6, 1000);
        putByte(p, 8, 0);  // two tariffs: no
        putWord(p, 9, 0);  // tariff 1 start
        putWord(p, 11, 0); // tariff 2 start
        putByte(p, 13, 1); // kind
        putByte(p, 14, 5); // cold water
        putByte(p, 15, 0); // limit in use
        putByte(p, 16, 45);
        return p;
    }
    case SimFamily::F227: {
        Tab p(10, 0);
        for (int i = 0; i < 4; ++i)
            putWord(p, std::size_t(2 * i), i + 1);
        putByte(p, 8, 1);
        putByte(p, 9, 5);
        return p;
    }
    case SimFamily::F228:
    case SimFamily::F229: {
        // F228 and F229 share one 40-byte layout: six weight words, single-byte settings at 12–19,
        // four 4-byte floats for flow limits at 20–35, then three flag bytes at 36–38.
        Tab p(40, 0);
        for (int i = 0; i < 6; ++i)
            putWord(p, std::size_t(2 * i), 1000);
        putByte(p, 12, 0); // kind 1 stored as 0
        putByte(p, 13, 0);
        putByte(p, 14, 0); // cold water 1
        putByte(p, 15, 0); // cold water 2
        putByte(p, 16, 1); // start day, month, end day, month
        putByte(p, 17, 1);
        putByte(p, 18, 1);
        putByte(p, 19, 1);
        putSingle(p, 20, 0); // minimum flow s1, s2
        putSingle(p, 24, 0);
        putSingle(p, 28, 1500); // maximum flow s1, s2
        putSingle(p, 32, 1500);
        putByte(p, 36, 1); // report day
        putByte(p, 37, 1); // summing flag
        putByte(p, 38, 0); // second cold-water temperature flag
        return p;
    }
    case SimFamily::F234: {
        // The first 36 bytes follow the F228/F229 layout, while the three trailing settings sit at
        // 90–92; journalPayload copies them back to 36–38.
        Tab p(94, 0);
        for (int i = 0; i < 6; ++i)
            putWord(p, std::size_t(2 * i), 1000);
        putByte(p, 12, 0);
        putByte(p, 13, 0);
        putByte(p, 14, 5);
        putByte(p, 15, 1);
        putByte(p, 16, 1);
        putByte(p, 17, 1);
        putByte(p, 18, 1);
        putByte(p, 19, 1);
        putSingle(p, 20, 0);
        putSingle(p, 24, 0);
        putSingle(p, 28, 1500);
        putSingle(p, 32, 1500);
        putWord(p, 36, 0); // contract mask
        const float contractT[3] = {90, 70, 70};
        // Bytes 38–61 hold three contract temperatures per system, 12 bytes per system, and bytes
        // 62–85 a value of 1.6 for each of those six slots.
        for (int s = 0; s < 2; ++s)
            for (int i = 0; i < 3; ++i) {
                putSingle(p, std::size_t(38 + 12 * s + 4 * i), contractT[i]);
                putSingle(p, std::size_t(62 + 12 * s + 4 * i), 1.6f);
            }
        putWord(p, 86, 0);
        putWord(p, 88, 0);
        putByte(p, 90, 1); // report day
        putByte(p, 91, 1); // summing flag
        putByte(p, 92, 0); // second cold-water temperature flag
        return p;
    }
    case SimFamily::F128:
        break;
    }
    return {};
}

// One earlier configuration: a change of one setting, as an operator would make it.
void mutateConfig229(Tab& p, Rng& rng) {
    // Offsets follow the 40-byte layout that journalPayload yields; each call changes one group of
    // settings, picked by rng.below(6).
    switch (rng.below(6)) {
    case 0: {
        const int weights[] = {1000, 2500, 100, 500, 10000};
        // One of the six weight words gets one of five preset values.
        putWord(p, std::size_t(2 * rng.below(6)), weights[rng.below(5)]);
        break;
    }
    case 1:
        putByte(p, std::size_t(12 + rng.below(2)), rng.below(4));
        break;
    case 2:
        putByte(p, 14, rng.below(16));
        putByte(p, 15, rng.below(16));
        break;
    case 3:
        putByte(p, 36, 1 + rng.below(28));
        break;
    case 4: {
        const float maxima[] = {1500, 30, 60, 120};
        putSingle(p, std::size_t(28 + 4 * rng.below(2)), maxima[rng.below(4)]);
        break;
    }
    default: {
        // Either sets the second cold-water temperature flag with date bytes 16–19 set to 1, 5,
        // 30, 9, or clears it with all four set to 1.
        const bool on = rng.below(2) == 1;
        putByte(p, 38, on ? 1 : 0);
        putByte(p, 16, on ? 1 : 1);
        putByte(p, 17, on ? 5 : 1);
        putByte(p, 18, on ? 30 : 1);
        putByte(p, 19, on ? 9 : 1);
        break;
    }
    }
}

} // namespace

// Parameters of one of the two metering systems, drawn once in the constructor; the waves give
// instantaneous values in device hours, and the fields ending in 0 give the totals reached at
// epoch_.
struct SimDevice::SystemModel {
    Wave flow1, flow3;  // m3/h
    double returnRatio; // volume 2 per volume 1
    double heatPerM3;   // Gcal per m3 of volume 1
    double density;     // t per m3
    std::array<double, 3> volume0;
    double heat0;
    double reduced0;
    std::array<double, 2> el0;
    std::array<double, 2> elRate; // per hour
    double extra0;                // 227: hot-water volume
    Wave tSupply, tReturn, tExtra;
    Wave p1, p2; // bar
    // Error hours reported unchanged in every archive record until the first counter
    // initialisation, after which records carry 0.
    int errHours;
};

// Totals of one system at one moment, as countersAt derives them.
struct SimDevice::Counters {
    double heat = 0;
    std::array<double, 3> volume{};
    double reduced = 0;
    double extra = 0;
    std::array<double, 2> el{};
};

// Maps a device type byte to a simulated family through the registry; a type the registry does not
// know gives nullopt, which the constructor turns into an exception.
std::optional<SimFamily> simFamilyOf(int type) {
    const auto f = familyOf(type);
    if (!f)
        return std::nullopt;
    switch (*f) {
    case FamilyId::U128:
        return SimFamily::F128;
    case FamilyId::U25:
        return SimFamily::F225;
    case FamilyId::U27:
        return SimFamily::F227;
    case FamilyId::U28:
        return SimFamily::F228;
    case FamilyId::U29:
        return SimFamily::F229;
    case FamilyId::U34:
        return SimFamily::F234;
    }
    return std::nullopt;
}

// Full reply lengths in bytes, header and checksum included; the payload is six bytes shorter.
int SimDevice::stateLength(SimFamily f) {
    switch (f) {
    case SimFamily::F128:
        return 31;
    case SimFamily::F225:
        return 41;
    case SimFamily::F227:
        return 33;
    case SimFamily::F228:
        return 97;
    case SimFamily::F229:
        return 105;
    case SimFamily::F234:
        return 129;
    }
    return 0;
}

int SimDevice::configLength(SimFamily f) {
    switch (f) {
    case SimFamily::F128:
        return 31; // the state reply is the configuration
    case SimFamily::F225:
        return 23;
    case SimFamily::F227:
        return 16;
    case SimFamily::F228:
    case SimFamily::F229:
        return 46;
    case SimFamily::F234:
        return 100;
    }
    return 0;
}

// F128 has no archive, so its length is 0, matching its ring size of 0.
int SimDevice::archiveLength(SimFamily f) {
    switch (f) {
    case SimFamily::F128:
        return 0;
    case SimFamily::F225:
        return 49;
    case SimFamily::F227:
        return 41;
    case SimFamily::F228:
    case SimFamily::F229:
        return 166;
    case SimFamily::F234:
        return 222;
    }
    return 0;
}

// Every random value comes from one generator seeded by seed and type, drawn in a fixed order:
// both system models, then pulse bases and rates, then workBase_. Reordering or adding draws
// changes every device produced from a given seed.
SimDevice::SimDevice(DeviceOptions options, Clock clock)
    : options_(std::move(options)), clock_(std::move(clock)), number_(options_.number),
      offsetMs_(options_.clockOffsetMs) {
    const auto fam = simFamilyOf(options_.type);
    if (!fam)
        throw std::invalid_argument("not a served device type");
    family_ = *fam;
    // Without a clock, the computer's local time is used.
    if (!clock_)
        clock_ = [] { return QDateTime::currentDateTime(); };
    // clockStart fixes device time at construction: offsetMs_ becomes the wanted start minus the
    // clock now, so nowHours() returns the start at this moment and then advances with the clock.
    // It replaces clockOffsetMs.
    if (options_.clockStart) {
        const QDateTime& s = *options_.clockStart;
        const qint64 start = kBaseDate.daysTo(s.date()) * 86400000LL + s.time().msecsSinceStartOfDay();
        offsetMs_ = start - computerMs();
    }

    // Putting the type into the high half makes two devices with the same seed but different types
    // draw different models.
    Rng rng(splitmix64(options_.seed) ^ (std::uint64_t(options_.type) << 32));
    for (int s = 0; s < 2; ++s) {
        SystemModel m;
        // System 0 carries the larger flow, 2.5–8 m3/h, against 1–4 m3/h for system 1.
        const double mean1 = s == 0 ? rng.uniform(2.5, 8.0) : rng.uniform(1.0, 4.0);
        m.flow1.mean = mean1;
        // Flow 1 has a yearly swing of 30 % peaking in winter, a daily swing of 20 % peaking
        // between hours 5 and 9, and a short ripple of 8 %.
        m.flow1.terms = {term(0.30 * mean1, kHoursPerYear, kWinterPeak),
                         term(0.20 * mean1, 24, rng.uniform(5, 9)),
                         term(0.08 * mean1, rng.uniform(6, 8), rng.uniform(0, 6))};
        const double mean3 = rng.uniform(0.3, 1.5);
        m.flow3.mean = mean3;
        m.flow3.terms = {term(0.35 * mean3, 24, rng.uniform(18, 21)),
                         term(0.10 * mean3, rng.uniform(3, 5), rng.uniform(0, 3))};
        m.returnRatio = rng.uniform(0.975, 0.995);
        m.density = 0.975;
        m.tSupply.mean = rng.uniform(68, 76);
        m.tSupply.terms = {term(9.0, kHoursPerYear, kWinterPeak), term(2.5, 24, rng.uniform(5, 8)),
                           term(0.6, rng.uniform(2, 4), rng.uniform(0, 2))};
        m.tReturn.mean = m.tSupply.mean - rng.uniform(19, 25);
        m.tReturn.terms = {term(5.0, kHoursPerYear, kWinterPeak), term(1.5, 24, rng.uniform(6, 9)),
                           term(0.4, rng.uniform(2, 4), rng.uniform(0, 2))};
        m.tExtra.mean = rng.uniform(53, 58);
        m.tExtra.terms = {term(1.5, 24, rng.uniform(18, 21))};
        // Heat per m3 comes from the mean temperature difference: with density 0.975 and 22
        // degrees between supply and return, 0.001 × 0.975 × 22 = 0.02145 Gcal per m3.
        m.heatPerM3 = 0.001 * m.density * (m.tSupply.mean - m.tReturn.mean);
        m.p1.mean = rng.uniform(5.6, 6.4);
        m.p1.terms = {term(0.15, 24, rng.uniform(0, 24))};
        m.p2.mean = rng.uniform(3.6, 4.4);
        m.p2.terms = {term(0.10, 24, rng.uniform(0, 24))};
        m.volume0 = {rng.uniform(500, 20000), 0, rng.uniform(100, 5000)};
        // Starting totals are linked the same way countersAt links the increments: volume 2 is
        // volume 1 times returnRatio, and heat is volume 1 times heatPerM3.
        m.volume0[1] = m.volume0[0] * m.returnRatio;
        m.heat0 = m.volume0[0] * m.heatPerM3;
        m.reduced0 = rng.uniform(0, 300);
        m.extra0 = rng.uniform(100, 5000);
        m.el0 = {rng.uniform(1000, 20000), rng.uniform(500, 9000)};
        m.elRate = {rng.uniform(0.8, 2.0), rng.uniform(0.3, 1.0)};
        m.errHours = rng.below(30);
        models_.push_back(std::move(m));
    }
    for (int c = 0; c < 4; ++c) {
        pulseBase_[c] = std::int32_t(rng.below(1000000));
        pulseRate_[c] = rng.uniform(50, 3000);
    }

    const double now = nowHours();
    const QDate today = kBaseDate.addDays(dayIndex(now));
    const auto hoursAt = [](const QDate& d) { return 24.0 * double(kBaseDate.daysTo(d)); };
    // The archive starts ageDays days before today, or else on 1 January of the year two years
    // back.
    const double archiveStart = options_.ageDays ? hoursAt(today.addDays(-*options_.ageDays))
                                                 : hoursAt(QDate(today.year() - 2, 1, 1));
    // epoch_ is the earlier of that archive start and 1 January two years back, so counters always
    // integrate from a time no later than the oldest record.
    epoch_ = std::min(hoursAt(QDate(today.year() - 2, 1, 1)), archiveStart);
    workBase_ = rng.below(20000);
    // Base is the time index that ring position 0 belongs to, and begin the first index ever
    // written; with ring size n, position k holds index base + k, base + k + n, and so on.
    hourBase_ = hourBegin_ = hourIndex(archiveStart);
    dayBase_ = dayBegin_ = dayIndex(archiveStart);
    // An empty archive starts one index past now, so reportedNumber answers 0xFFFF and every
    // record reads as erased until the next hour or day begins.
    if (options_.emptyArchive) {
        hourBase_ = hourBegin_ = hourIndex(now) + 1;
        dayBase_ = dayBegin_ = dayIndex(now) + 1;
    }
    config_ = defaultConfig(family_);
    if (family_ == SimFamily::F128)
        config_ = {4, 1, 1, 2, 3}; // modification, weight numbers of channels 1..4
    if (hasJournal())
        buildJournal();
}

SimDevice::~SimDevice() = default;
SimDevice::SimDevice(const SimDevice&) = default;
SimDevice& SimDevice::operator=(const SimDevice&) = default;

// Milliseconds from the base date to the clock's date and time of day, taken from the QDateTime's
// own date and time fields; adding offsetMs_ gives device time on the same scale.
qint64 SimDevice::computerMs() const {
    const QDateTime now = clock_();
    return kBaseDate.daysTo(now.date()) * 86400000LL + now.time().msecsSinceStartOfDay();
}

double SimDevice::nowHours() const {
    return double(computerMs() + offsetMs_) / 3600000.0;
}

// Built in UTC so that no time-zone or daylight shift is applied to the milliseconds counted from
// the base date.
QDateTime SimDevice::deviceTime() const {
    return QDateTime(kBaseDate, QTime(0, 0), Qt::UTC).addMSecs(computerMs() + offsetMs_);
}

// Returns the largest time not after t, or kNone: with times {5, 12}, t = 10 gives 5 and t = 4
// gives kNone. The order of the vector does not matter.
double SimDevice::lastBefore(const std::vector<double>& times, double t) {
    double best = kNone;
    for (double x : times)
        if (x <= t && x > best)
            best = x;
    return best;
}

// Totals at hour t, clamped to epoch_. Without an initialisation before t, totals are the starting
// values plus the flow integrals since epoch_; after one, everything counts from zero at the
// latest initialisation. Other quantities come from the volume integrals: return volume by
// returnRatio, heat by heatPerM3, reduced volume as 3 % of volume 1, extra as 80 % of volume 3,
// and electricity linear in hours.
SimDevice::Counters SimDevice::countersAt(int s, double t) const {
    const SystemModel& m = models_[std::size_t(s)];
    const double tc = std::max(t, epoch_);
    const double init = lastBefore(inits_, tc);
    const bool zeroed = init != kNone;
    const double from = zeroed ? init : epoch_;
    const double v1 = m.flow1.integral(from, tc);
    const double v3 = m.flow3.integral(from, tc);
    Counters c;
    c.volume = {v1, v1 * m.returnRatio, v3};
    c.heat = v1 * m.heatPerM3;
    c.reduced = 0.03 * v1;
    c.extra = 0.8 * v3;
    c.el = {m.elRate[0] * (tc - from), m.elRate[1] * (tc - from)};
    if (!zeroed) {
        for (int i = 0; i < 3; ++i)
            c.volume[std::size_t(i)] += m.volume0[std::size_t(i)];
        c.heat += m.heat0;
        c.reduced += m.reduced0;
        c.extra += m.extra0;
        c.el[0] += m.el0[0];
        c.el[1] += m.el0[1];
    }
    return c;
}

// Hours since the latest restart (command 6) at or before t; otherwise workBase_ plus the hours
// since epoch_, and never below workBase_.
double SimDevice::workHoursAt(double t) const {
    const double restart = lastBefore(restarts_, t);
    if (restart != kNone)
        return t - restart;
    return workBase_ + std::max(0.0, t - epoch_);
}

// Instantaneous values at the current device hour; the fields shared by the whole device (reduced
// and extra volume, electricity, temperatures in hundredths) come from system 0 only.
StateValues SimDevice::state() const {
    const double t = nowHours();
    StateValues v;
    for (int s = 0; s < 2; ++s) {
        const SystemModel& m = models_[std::size_t(s)];
        const Counters c = countersAt(s, t);
        SystemState& st = v.systems[std::size_t(s)];
        st.heat = float(c.heat);
        for (int i = 0; i < 3; ++i) {
            st.volume[std::size_t(i)] = float(c.volume[std::size_t(i)]);
            st.mass[std::size_t(i)] = float(c.volume[std::size_t(i)] * m.density);
        }
        st.tSupply = float(m.tSupply.value(t));
        st.tReturn = float(m.tReturn.value(t));
        st.tExtra = float(m.tExtra.value(t));
        const double pScale = family_ == SimFamily::F234 ? 0.1 : 1.0; // MPa or bar
        st.pressure = {float(m.p1.value(t) * pScale), float(m.p2.value(t) * pScale)};
        const double q1 = m.flow1.value(t);
        st.flow = {float(q1), float(q1 * m.returnRatio), float(m.flow3.value(t))};
        st.sysErr = options_.systemError[std::size_t(s)] & 0xFF;
        if (s == 0) {
            v.reducedVolume = float(c.reduced);
            v.extraVolume = float(c.extra);
            v.electricity = {float(c.el[0]), float(c.el[1])};
            v.tempHundredths = {int(std::lround(m.tSupply.value(t) * 100)),
                                int(std::lround(m.tReturn.value(t) * 100)),
                                int(std::lround(m.tExtra.value(t) * 100))};
        }
    }
    v.devErr = options_.deviceError & 0xFF;
    if (family_ == SimFamily::F128) {
        v.modification = config_.empty() ? 4 : config_[0];
        const SystemModel& m = models_[0];
        for (int c = 0; c < 4; ++c) {
            v.weightNumbers[std::size_t(c)] =
                config_.size() > std::size_t(1 + c) ? config_[std::size_t(1 + c)] : 0;
            // Modification 4 uses all four channels; any other value uses only channels below both
            // 3 and the modification, so modification 2 uses channels 0 and 1, and modification 5
            // uses 0–2.
            const bool used = v.modification == 4 ? true : (c < 3 && c < v.modification);
            // The pulse count grows in proportion to system 0 flow, at pulseRate_ per hour when
            // flow is at its mean, starting from pulseBase_ at epoch_; keeping the low 32 bits
            // makes the counter wrap.
            const double n = pulseBase_[std::size_t(c)] +
                             pulseRate_[std::size_t(c)] / m.flow1.mean * m.flow1.integral(epoch_, t);
            v.pulses[std::size_t(c)] = used ? std::int32_t(std::uint32_t(std::int64_t(n) & 0xFFFFFFFF)) : 0;
        }
    }
    return v;
}

Tab SimDevice::frame(int command, const Tab& payload) const {
    Tab f = blankFrame(int(payload.size()) + 6, options_.type, number_, command);
    std::copy(payload.begin(), payload.end(), f.begin() + 5);
    seal(f);
    return f;
}

// Writes values at fixed offsets into a blank frame of the family's state length; bytes not
// written stay zero. The command byte is 1.
Tab SimDevice::stateReply() const {
    const StateValues v = state();
    Tab f = blankFrame(stateLength(family_), options_.type, number_, 1);
    switch (family_) {
    case SimFamily::F128:
        for (int c = 0; c < 4; ++c) {
            PutLong(v.pulses[std::size_t(c)], f, std::size_t(7 + 4 * c));
            putByte(f, std::size_t(23 + c), v.weightNumbers[std::size_t(c)]);
        }
        putByte(f, 27, v.modification);
        break;
    case SimFamily::F225: {
        const SystemState& s = v.systems[0];
        putSingle(f, 5, s.heat);
        putWord(f, 9, v.tempHundredths[0]);
        putWord(f, 11, v.tempHundredths[1]);
        putWord(f, 13, v.tempHundredths[2]);
        putSingle(f, 15, s.volume[0]);
        putSingle(f, 19, s.volume[1]);
        putSingle(f, 23, s.volume[2]);
        putSingle(f, 27, v.reducedVolume);
        putSingle(f, 31, v.electricity[0]);
        putSingle(f, 35, v.electricity[1]);
        putByte(f, 39, v.devErr);
        break;
    }
    case SimFamily::F227: {
        const SystemState& s = v.systems[0];
        putSingle(f, 5, s.heat);
        putWord(f, 9, v.tempHundredths[0]);
        putWord(f, 11, v.tempHundredths[1]);
        putWord(f, 13, v.tempHundredths[2]);
        putSingle(f, 15, s.volume[0]);
        putSingle(f, 19, s.volume[1]);
        putSingle(f, 23, v.extraVolume); // hot water
        putSingle(f, 27, s.volume[2]);
        putByte(f, 31, v.devErr);
        break;
    }
    case SimFamily::F228:
    case SimFamily::F229:
    case SimFamily::F234: {
        // F228 sends two flows per system and the others send three, so system 1's flow block
        // starts at 80 + 8 = 88 on F228 and at 80 + 12 = 92 on F229 and F234.
        const int flows = family_ == SimFamily::F228 ? 2 : 3;
        for (int i = 0; i < 2; ++i) {
            const SystemState& s = v.systems[std::size_t(i)];
            putSingle(f, std::size_t(5 + 4 * i), s.heat);
            for (int k = 0; k < 3; ++k)
                putSingle(f, std::size_t(53 + 12 * i + 4 * k), s.volume[std::size_t(k)]);
            putSingle(f, std::size_t(13 + 8 * i), s.tSupply);
            putSingle(f, std::size_t(17 + 8 * i), s.tReturn);
            putSingle(f, std::size_t(29 + 4 * i), s.tExtra);
            putSingle(f, std::size_t(37 + 8 * i), s.pressure[0]);
            putSingle(f, std::size_t(41 + 8 * i), s.pressure[1]);
            for (int k = 0; k < flows; ++k)
                putSingle(f, std::size_t(80 + 4 * flows * i + 4 * k), s.flow[std::size_t(k)]);
            putByte(f, std::size_t(77 + i), s.sysErr);
            if (family_ == SimFamily::F234)
                for (int k = 0; k < 3; ++k)
                    putSingle(f, std::size_t(104 + 12 * i + 4 * k), s.mass[std::size_t(k)]);
        }
        putByte(f, 79, v.devErr);
        break;
    }
    }
    seal(f);
    return f;
}

Tab SimDevice::configReply() const {
    // F128 has no separate configuration frame; its state reply, with command byte 1, serves as
    // the configuration.
    if (family_ == SimFamily::F128)
        return stateReply();
    return frame(5, config_);
}

int SimDevice::ringSize(ArchiveKind kind) const {
    const bool day = kind == ArchiveKind::Day;
    switch (family_) {
    case SimFamily::F225:
    case SimFamily::F227:
        return day ? 128 : 1024;
    case SimFamily::F228:
    case SimFamily::F229:
        return day ? 62 : 960;
    case SimFamily::F234:
        return day ? 366 : 1081;
    case SimFamily::F128:
        break;
    }
    return 0;
}

int SimDevice::archiveReplyLength() const {
    return archiveLength(family_);
}

// Returns the ring position after the newest, ((now − base) mod n + 1) mod n: with a day ring of
// 62 and now − base = 61, the newest position is 61 and 0 is reported; with now − base = 10, it is
// 11. Before the first index is ever written, the answer is 0xFFFF.
int SimDevice::reportedNumber(ArchiveKind kind) const {
    const double t = nowHours();
    const std::int64_t now = kind == ArchiveKind::Day ? dayIndex(t) : hourIndex(t);
    const std::int64_t base = kind == ArchiveKind::Day ? dayBase_ : hourBase_;
    const std::int64_t begin = kind == ArchiveKind::Day ? dayBegin_ : hourBegin_;
    if (now < begin)
        return 0xFFFF;
    const int n = ringSize(kind);
    return int(floorMod(floorMod(now - base, n) + 1, n));
}

Tab SimDevice::currentNumbersReply() const {
    const int hour = reportedNumber(ArchiveKind::Hour);
    const int day = reportedNumber(ArchiveKind::Day);
    // F225 uses a 9-byte frame with the day number in one byte; putByte keeps the low byte, so
    // 0xFFFF goes out as 0xFF.
    if (family_ == SimFamily::F225) {
        Tab f = blankFrame(9, options_.type, number_, 21);
        putWord(f, 5, hour);
        putByte(f, 7, day);
        seal(f);
        return f;
    }
    Tab f = blankFrame(10, options_.type, number_, 21);
    putWord(f, 5, hour);
    putWord(f, 7, day);
    seal(f);
    return f;
}

ArchiveRecord SimDevice::buildRecord(ArchiveKind kind, int number, int age, double start, double end) const {
    ArchiveRecord r;
    r.kind = kind;
    r.number = number;
    r.age = age;
    const std::int64_t h = hourIndex(start);
    // Day numbers count from 1 at the base date; day records carry hour 0.
    r.day = int(floorDiv(h, 24) + 1);
    r.hour = kind == ArchiveKind::Hour ? int(floorMod(h, 24)) : 0;
    const bool hourly = kind == ArchiveKind::Hour;
    // A full hour gives 60 and a full day 1440; the newest record, cut off at now, gives the
    // minutes elapsed so far, e.g. 30 halfway through its hour. The 1e-6 keeps a span meant to be
    // exactly 1.0 from flooring to 59 through rounding.
    const int periodMinutes = int(std::floor((end - start) * 60 + 1e-6)); // whole minutes so far
    const double init = lastBefore(inits_, end);
    for (int s = 0; s < 2; ++s) {
        const SystemModel& m = models_[std::size_t(s)];
        const Counters ce = countersAt(s, end);
        // When counters were initialised within the period, the start totals are taken as zero, so
        // period values equal the totals since that initialisation.
        const Counters cs = (init != kNone && init > start) ? Counters{} : countersAt(s, start);
        ArchiveSystem& a = r.systems[std::size_t(s)];
        a.workHours = wordOf(workHoursAt(end));
        a.errHours = init != kNone ? 0 : m.errHours;
        a.heat = float(ce.heat);
        for (int i = 0; i < 3; ++i) {
            const std::size_t k = std::size_t(i);
            a.volume[k] = float(ce.volume[k]);
            a.auxA[k] = float(ce.volume[k] * m.density);
            a.periodVolume[k] = float(ce.volume[k] - cs.volume[k]);
            a.auxB[k] = float((ce.volume[k] - cs.volume[k]) * m.density);
        }
        a.periodMinutes = periodMinutes;
        a.periodHeat = float(ce.heat - cs.heat);
        a.temp = {float(m.tSupply.average(start, end)), float(m.tReturn.average(start, end)),
                  float(m.tExtra.average(start, end))};
        const double pScale = family_ == SimFamily::F234 ? 0.1 : 1.0;
        a.pressure = {float(m.p1.average(start, end) * pScale), float(m.p2.average(start, end) * pScale)};
        a.sysErr = options_.systemError[std::size_t(s)] & 0xFF;
        a.devErr = options_.deviceError & 0xFF;
        // Error times of the period follow the system's error bits.
        a.fatalErrMinutes = (a.sysErr & 0x06) ? periodMinutes : 0;
        a.smallFlowErrTime = (a.sysErr & 0x10) ? periodMinutes : 0;
        a.largeFlowErrTime = (a.sysErr & 0x20) ? periodMinutes : 0;
        a.smallDtErrTime = (a.sysErr & 0x40) ? periodMinutes : 0;
        if (s == 0) {
            // Device-wide fields come from system 0. The fourth volume is the reduced volume,
            // except on F227, whose order matches its state reply: volume 1, volume 2, hot water,
            // volume 3.
            r.volume = {float(ce.volume[0]), float(ce.volume[1]), float(ce.volume[2]), float(ce.reduced)};
            if (family_ == SimFamily::F227)
                r.volume = {float(ce.volume[0]), float(ce.volume[1]), float(ce.extra), float(ce.volume[2])};
            r.electricity = {float(ce.el[0]), float(ce.el[1])};
            r.tempHundredths = {int(std::lround(m.tSupply.average(start, end) * 100)),
                                int(std::lround(m.tReturn.average(start, end) * 100)),
                                int(std::lround(m.tExtra.average(start, end) * 100))};
            r.errCode = options_.deviceError & 0xFF;
            // The error period is in minutes for hour records and in rounded hours for day records
            // (24 for a full day), and is filled only when a device error is set.
            r.errPeriod = r.errCode ? (hourly ? periodMinutes : int(std::lround(end - start))) : 0;
        }
    }
    return r;
}

ArchiveRecord SimDevice::archiveRecord(ArchiveKind kind, int number) const {
    ArchiveRecord r;
    r.kind = kind;
    r.number = number;
    const int n = ringSize(kind);
    const double t = nowHours();
    const bool daily = kind == ArchiveKind::Day;
    const std::int64_t now = daily ? dayIndex(t) : hourIndex(t);
    const std::int64_t base = daily ? dayBase_ : hourBase_;
    const std::int64_t begin = daily ? dayBegin_ : hourBegin_;
    if (n == 0 || number < 0 || number >= n || now < begin) {
        r.status = ArchiveRecord::Status::Erased;
        r.age = -1;
        return r;
    }
    // With newest = (now − base) mod n, a position's age is how many indices back it was written:
    // ring 62, newest 10, number 12 gives age (10 − 12) mod 62 = 60.
    const std::int64_t newest = floorMod(now - base, n);
    int age = int(floorMod(newest - number, n));
    r.age = age;
    const auto dateOf = [&](std::int64_t index) {
        const std::int64_t h = daily ? index * 24 : index;
        r.day = r.expectedDay = int(floorDiv(h, 24) + 1);
        r.hour = r.expectedHour = daily ? 0 : int(floorMod(h, 24));
    };
    // Expected day and hour are set from the position's own age before any fault option applies,
    // so Missing and Erased records still carry the date a reader would expect there.
    dateOf(now - age);
    if (now - age < begin) { // never written since the archive began
        r.status = ArchiveRecord::Status::Erased;
        return r;
    }
    auto listed = [&](const std::vector<RecordRef>& list, int a) {
        return std::find(list.begin(), list.end(), RecordRef{kind, a}) != list.end();
    };
    if (listed(options_.missing, age)) {
        r.status = ArchiveRecord::Status::Missing;
        return r;
    }
    ArchiveRecord::Status status = ArchiveRecord::Status::Ok;
    // A listed age a exchanges contents with age a + 1: position a shows the data of a + 1, and
    // position a + 1 shows that of a. Only the content moves; the age and expected date stay those
    // of the position, so the day carried in the bytes differs from expectedDay.
    if (listed(options_.swapped, age)) {
        age += 1;
        status = ArchiveRecord::Status::Swapped;
    } else if (age > 0 && listed(options_.swapped, age - 1)) {
        age -= 1;
        status = ArchiveRecord::Status::Swapped;
    }
    const std::int64_t index = now - age;
    // The exchange can reach one index before the archive began, and that position then reads as
    // erased.
    if (index < begin) {
        r.status = ArchiveRecord::Status::Erased;
        return r;
    }
    const double start = daily ? double(index) * 24 : double(index);
    // The newest record ends at now, so it holds a partial period.
    const double end = std::min(daily ? start + 24 : start + 1, t);
    ArchiveRecord out = buildRecord(kind, number, r.age, start, end);
    out.status = status;
    out.expectedDay = r.expectedDay;
    out.expectedHour = r.expectedHour;
    return out;
}

Tab SimDevice::encodeArchive(const ArchiveRecord& r) const {
    const int length = archiveLength(family_);
    Tab f = blankFrame(length, options_.type, number_, 3);
    // Erased and missing records have every payload byte set to 0xFF, and the checksum is still
    // valid.
    if (r.status == ArchiveRecord::Status::Erased || r.status == ArchiveRecord::Status::Missing) {
        std::fill(f.begin() + 5, f.end() - 1, 0xFF);
        seal(f);
        return f;
    }
    const ArchiveSystem& a0 = r.systems[0];
    switch (family_) {
    case SimFamily::F225:
        putWord(f, 5, a0.workHours);
        putWord(f, 7, a0.errHours);
        putSingle(f, 9, a0.heat);
        for (int i = 0; i < 4; ++i)
            putSingle(f, std::size_t(13 + 4 * i), r.volume[std::size_t(i)]);
        putSingle(f, 29, r.electricity[0]);
        putSingle(f, 33, r.electricity[1]);
        for (int i = 0; i < 3; ++i)
            putWord(f, std::size_t(37 + 2 * i), r.tempHundredths[std::size_t(i)]);
        putByte(f, 43, r.errCode);
        putByte(f, 44, r.errPeriod);
        putByte(f, 45, r.hour);
        putWord(f, 46, r.day);
        break;
    case SimFamily::F227:
        putWord(f, 5, a0.workHours);
        putWord(f, 7, a0.errHours);
        putSingle(f, 9, a0.heat);
        for (int i = 0; i < 4; ++i)
            putSingle(f, std::size_t(13 + 4 * i), r.volume[std::size_t(i)]);
        for (int i = 0; i < 3; ++i)
            putWord(f, std::size_t(29 + 2 * i), r.tempHundredths[std::size_t(i)]);
        putByte(f, 35, r.errCode);
        putByte(f, 36, r.errPeriod);
        putByte(f, 37, r.hour);
        putWord(f, 38, r.day);
        break;
    case SimFamily::F228:
    case SimFamily::F229:
        putWord(f, 5, a0.workHours);
        putWord(f, 43, a0.periodMinutes);
        for (int s = 0; s < 2; ++s) {
            const ArchiveSystem& a = r.systems[std::size_t(s)];
            // Per-system strides are 2 bytes for words, 4 for singles and 12 for volume triples;
            // supply and return temperatures and pressures of both systems interleave with stride
            // 8, so system 0's supply is at 77 and return at 81, and system 1's are at 85 and 89.
            const std::size_t w = std::size_t(2 * s), q = std::size_t(4 * s), v = std::size_t(12 * s);
            putWord(f, 7 + w, a.errHours);
            putSingle(f, 11 + q, a.heat);
            for (int k = 0; k < 3; ++k) {
                putSingle(f, 19 + v + std::size_t(4 * k), a.volume[std::size_t(k)]);
                putSingle(f, 53 + v + std::size_t(4 * k), a.periodVolume[std::size_t(k)]);
            }
            putSingle(f, 45 + q, a.periodHeat);
            putSingle(f, 77 + 2 * q, a.temp[0]);
            putSingle(f, 81 + 2 * q, a.temp[1]);
            putSingle(f, 93 + q, a.temp[2]);
            putSingle(f, 101 + 2 * q, a.pressure[0]);
            putSingle(f, 105 + 2 * q, a.pressure[1]);
            putWord(f, 117 + w, a.fatalErrMinutes);
            putWord(f, 121 + w, a.smallFlowErrTime);
            putSingle(f, 125 + q, a.smallFlowErrHeat);
            putWord(f, 133 + w, a.largeFlowErrTime);
            putSingle(f, 137 + q, a.largeFlowErrHeat);
            putWord(f, 145 + w, a.smallDtErrTime);
            putSingle(f, 149 + q, a.smallDtErrHeat);
            putByte(f, 157 + std::size_t(s), a.sysErr);
        }
        putByte(f, 159, a0.devErr);
        putByte(f, 160, r.hour);
        putWord(f, 161, r.day);
        break;
    case SimFamily::F234:
        putWord(f, 5, a0.workHours);
        putWord(f, 67, a0.periodMinutes);
        putWord(f, 205, a0.auxC);
        for (int s = 0; s < 2; ++s) {
            const ArchiveSystem& a = r.systems[std::size_t(s)];
            // These are the same strides as F228/F229 at other offsets, with mass totals (auxA)
            // and period masses (auxB) placed after the volume and period-volume triples.
            const std::size_t w = std::size_t(2 * s), q = std::size_t(4 * s), v = std::size_t(12 * s);
            putWord(f, 7 + w, a.errHours);
            putSingle(f, 11 + q, a.heat);
            for (int k = 0; k < 3; ++k) {
                const std::size_t o = v + std::size_t(4 * k);
                putSingle(f, 19 + o, a.volume[std::size_t(k)]);
                putSingle(f, 43 + o, a.auxA[std::size_t(k)]);
                putSingle(f, 77 + o, a.periodVolume[std::size_t(k)]);
                putSingle(f, 101 + o, a.auxB[std::size_t(k)]);
            }
            putSingle(f, 69 + q, a.periodHeat);
            putSingle(f, 125 + 2 * q, a.temp[0]);
            putSingle(f, 129 + 2 * q, a.temp[1]);
            putSingle(f, 141 + q, a.temp[2]);
            putSingle(f, 149 + 2 * q, a.pressure[0]);
            putSingle(f, 153 + 2 * q, a.pressure[1]);
            putWord(f, 165 + w, a.fatalErrMinutes);
            putWord(f, 169 + w, a.smallFlowErrTime);
            putSingle(f, 173 + q, a.smallFlowErrHeat);
            putWord(f, 181 + w, a.largeFlowErrTime);
            putSingle(f, 185 + q, a.largeFlowErrHeat);
            putWord(f, 193 + w, a.smallDtErrTime);
            putSingle(f, 197 + q, a.smallDtErrHeat);
            putWord(f, 207 + w, a.auxD);
            putByte(f, 211 + std::size_t(s), a.sysErr);
        }
        putByte(f, 213, a0.devErr);
        putByte(f, 214, r.hour);
        putWord(f, 215, r.day);
        break;
    case SimFamily::F128:
        return {};
    }
    seal(f);
    return f;
}

Tab SimDevice::archiveReply(ArchiveKind kind, int number) const {
    return encodeArchive(archiveRecord(kind, number));
}

Tab SimDevice::archivePayload(ArchiveKind kind, int number) const {
    // Strips the five header bytes and the checksum from the archive reply; a reply shorter than
    // six bytes gives an empty payload.
    const Tab f = archiveReply(kind, number);
    if (f.size() < 6)
        return {};
    return Tab(f.begin() + 5, f.end() - 1);
}

Tab SimDevice::journalPayload(const Tab& config) const {
    // Journal entries of F234 use the 40-byte layout: its first 36 configuration bytes, then the
    // three flags from 90–92 moved to 36–38. Other families keep their configuration as it is.
    if (family_ != SimFamily::F234)
        return config;
    Tab p(40, 0);
    std::copy(config.begin(), config.begin() + 36, p.begin());
    p[36] = config[90]; // report day
    p[37] = config[91]; // summing flag
    p[38] = config[92]; // second cold-water temperature flag
    return p;
}

void SimDevice::buildJournal() {
    // The journal has its own generator, so building it draws nothing from the model's sequence.
    Rng rng(splitmix64(options_.seed ^ 0x4A55490000000000ull) ^ std::uint64_t(options_.type));
    const double midnight = 24.0 * double(dayIndex(nowHours())); // today, device time
    const double span = 11 * 24.0;                               // hours between changes
    Tab cfg = journalPayload(config_);
    // Entry 0 is the current configuration, dated 0.05 to 0.5 of an 11-day span before today's
    // midnight; each later entry is older by 0.6 to 1.0 spans.
    double t = midnight - rng.uniform(0.05, 0.5) * span;
    journal_.clear();
    // 33 entries make the three blocks of 11 that journalReply reads.
    for (int k = 0; k < 33; ++k) {
        JournalEntry e;
        // Time is split into a day number counted from 1 and the minute of that day: t = 24.5
        // hours is minute 1470, which is day 2, minute 30.
        const std::int64_t minute = std::int64_t(std::floor(t * 60));
        e.day = int(floorDiv(minute, 1440) + 1);
        e.minutes = int(floorMod(minute, 1440));
        e.payload = cfg;
        journal_.push_back(e);
        // Mutating after the push makes each older entry differ from the next newer one by a
        // single change.
        mutateConfig229(cfg, rng);
        t -= span * rng.uniform(0.6, 1.0);
    }
}

Tab SimDevice::journalReply(int block, int entry) const {
    // The entry index is block × 11 + entry, so block 2, entry 10 is entry 32, the last of the 33;
    // answerCalculator checks these ranges before calling.
    const JournalEntry& e = journal_[std::size_t(block * 11 + entry)];
    Tab p(4, 0);
    putWord(p, 0, e.day);
    putWord(p, 2, e.minutes);
    p.insert(p.end(), e.payload.begin(), e.payload.end());
    return frame(12, p);
}

// An open jumper gives 1 whatever else holds. With a pattern required, the wrongPassword option or
// a first two bytes that do not match the expected pair give 2; otherwise 0.
int SimDevice::protectionCode(bool withPattern, const Tab& pattern, std::uint8_t first,
                              std::uint8_t second) const {
    if (options_.jumperOpen)
        return 1;
    if (withPattern &&
        (options_.wrongPassword || pattern.size() < 2 || pattern[0] != first || pattern[1] != second))
        return 2;
    return 0;
}

Tab SimDevice::resultReply(int command, int code) const {
    // On F225, success is an empty-payload frame and any failure gets no reply at all; other
    // families send the code as a one-byte payload.
    if (family_ == SimFamily::F225)
        return code == 0 ? frame(command, {}) : Tab{};
    return frame(command, Tab{std::uint8_t(code)});
}

float SimDevice::deviation(int channel) const {
    // Each channel's deviation is fixed by seed and channel number and lies within ±0.4, below the
    // error threshold of 1; only the calibrationFault channel gets 1.7.
    if (channel == options_.calibrationFault)
        return 1.7f;
    Rng rng(splitmix64(options_.seed ^ 0xCA1Bull) + std::uint64_t(channel));
    return float(rng.uniform(-0.4, 0.4));
}

Tab SimDevice::calibrate(const Tab& payload) const {
    const bool single = family_ == SimFamily::F225 || family_ == SimFamily::F227;
    const int code0 = options_.jumperOpen ? 1 : 0;
    // Reads four payload bytes, lowest first, as the bit pattern of a 32-bit float.
    auto single_at = [&](std::size_t at) {
        float v;
        std::uint32_t bits = std::uint32_t(payload[at]) | (std::uint32_t(payload[at + 1]) << 8) |
                             (std::uint32_t(payload[at + 2]) << 16) | (std::uint32_t(payload[at + 3]) << 24);
        std::memcpy(&v, &bits, sizeof v);
        return v;
    };
    // Pressure: channel code and reference current.
    if (!single && payload.size() == 5 && payload[0] >= 2 && payload[0] <= 5) {
        const int channel = payload[0];
        const float ref = single_at(1);
        const float dev = channel == options_.calibrationFault ? 1.7f : deviation(channel) / 8;
        const float measured = ref + dev;
        const int code = code0 ? code0 : (std::fabs(measured - ref) >= 1 ? channel : 0);
        Tab p(5, 0);
        p[0] = std::uint8_t(code);
        PutSingle(p, 1, measured);
        return frame(13, p);
    }
    // Otherwise the request is a mode byte (0 or 1) and one reference per channel: 9 bytes for two
    // channels on F225/F227, 17 bytes for four channels on the others. A request of any other
    // shape gets no reply.
    const std::size_t expected = single ? 9 : 17;
    if (payload.size() != expected || payload[0] > 1)
        return {};
    const int channels = single ? 2 : 4;
    float measured[4] = {0, 0, 0, 0};
    // The code names the first channel, numbered from 2, that is off by 1 or more; an open jumper
    // gives 1 instead, and the measured values are still returned.
    int code = code0;
    for (int i = 0; i < channels; ++i) {
        const float ref = single_at(std::size_t(1 + 4 * i));
        measured[i] = ref + deviation(2 + i);
        if (code == 0 && std::fabs(measured[i] - ref) >= 1)
            code = 2 + i;
    }
    // The F225 reply has no code byte, only the two measured values, and gets no reply at all when
    // the jumper is open.
    if (family_ == SimFamily::F225) {
        if (options_.jumperOpen)
            return {};
        Tab p(8, 0);
        PutSingle(p, 0, measured[0]);
        PutSingle(p, 4, measured[1]);
        return frame(13, p);
    }
    Tab p(17, 0);
    p[0] = std::uint8_t(code);
    for (int i = 0; i < 4; ++i)
        PutSingle(p, std::size_t(1 + 4 * i), measured[i]);
    return frame(13, p);
}

Tab SimDevice::answer128(int command, const Tab& payload) {
    switch (command) {
    case 1:
        return payload.empty() ? stateReply() : Tab{};
    case 2: { // new serial number
        if (payload.size() != 2)
            return {};
        // The new number comes low byte first. It is taken only with the jumper closed and a value
        // of 1 or more, but the empty acknowledgement is sent either way.
        const int wanted = payload[0] | (payload[1] << 8);
        if (!options_.jumperOpen && wanted >= 1)
            number_ = wanted;
        return frame(2, {});
    }
    // Payload byte 1 packs four weight numbers, 2 bits each, channel 0 lowest: 0xE4 gives channels
    // 0–3 the values 0, 1, 2, 3. config_ must already hold five bytes, which the constructor gives
    // F128.
    case 255: { // modification and weight numbers
        if (payload.size() != 2)
            return {};
        if (!options_.jumperOpen) {
            config_[0] = payload[0];
            for (int c = 0; c < 4; ++c)
                config_[std::size_t(1 + c)] = std::uint8_t((payload[1] >> (2 * c)) & 3);
        }
        // The reply is the state frame with its command byte changed to 255, resealed because the
        // checksum covers that byte.
        Tab reply = stateReply();
        reply[4] = 255;
        seal(reply);
        return reply;
    }
    default:
        return {};
    }
}

Tab SimDevice::answerCalculator(int command, const Tab& payload) {
    // The current hour is read once before any change, so the clock command can measure its shift
    // from it, and logged events carry the time of the request.
    const double now = nowHours();
    switch (command) {
    case 1:
        return payload.empty() ? stateReply() : Tab{};
    case 5:
        return payload.empty() ? configReply() : Tab{};
    case 4: {
        // A new configuration must be exactly as long as the current one; with the jumper closed
        // it replaces the current one whole.
        if (payload.size() != config_.size())
            return {};
        const int code = protectionCode(false, {}, 0, 0);
        if (code == 0) {
            config_ = payload;
            if (hasJournal()) {
                JournalEntry e;
                const std::int64_t minute = std::int64_t(std::floor(now * 60));
                e.day = int(floorDiv(minute, 1440) + 1);
                e.minutes = int(floorMod(minute, 1440));
                e.payload = journalPayload(config_);
                // The newest entry goes to the front and the oldest is dropped, so the journal
                // keeps its length.
                journal_.insert(journal_.begin(), e);
                journal_.pop_back();
            }
        }
        return resultReply(4, code);
    }
    case 240: {
        if (payload.size() != 4)
            return {};
        // Bytes 0 and 1 are the unlock pattern, and bytes 2–3 the new number, low byte first.
        const int wanted = payload[2] | (payload[3] << 8);
        if (wanted < 1)
            return {};
        const int code =
            protectionCode(true, payload, options_.numberUnlock.first, options_.numberUnlock.second);
        if (code == 0)
            number_ = wanted;
        return resultReply(240, code);
    }
    case 11: {
        if (payload.size() != 5)
            return {};
        // The payload holds the minute of the day as a word, then day, month and year since 2000;
        // a minute of 1440 or more, or an impossible date, gives code 2.
        const int minute = payload[0] | (payload[1] << 8);
        const QDate date(2000 + payload[4], payload[3], payload[2]);
        int code = protectionCode(false, {}, 0, 0);
        if (code == 0 && (minute >= 1440 || !date.isValid()))
            code = 2;
        if (code == 0) {
            // The archives go on at their write positions, on the new time line: the newest
            // record keeps its number and is dated by the new clock.
            const std::int64_t oldHour = hourIndex(now), oldDay = dayIndex(now);
            const qint64 target = kBaseDate.daysTo(date) * 86400000LL + qint64(minute) * 60000;
            offsetMs_ = target - computerMs();
            const double shift = nowHours() - now;
            // Bases and begins move by as many hours and days as the clock jumped, so now − base,
            // and with it the newest position, stays the same. epoch_, initialisations and
            // restarts move by the exact shift, keeping the lengths of the spans that counters and
            // work hours are measured over.
            hourBase_ += hourIndex(nowHours()) - oldHour;
            hourBegin_ += hourIndex(nowHours()) - oldHour;
            dayBase_ += dayIndex(nowHours()) - oldDay;
            dayBegin_ += dayIndex(nowHours()) - oldDay;
            epoch_ += shift;
            for (double& t : inits_)
                t += shift;
            for (double& t : restarts_)
                t += shift;
        }
        return resultReply(11, code);
    }
    case 9:
    case 6: {
        if (!payload.empty())
            return {};
        const int code = protectionCode(false, {}, 0, 0);
        // Command 9 records a counter initialisation and command 6 a restart; countersAt and
        // workHoursAt then measure from these times.
        if (code == 0)
            (command == 9 ? inits_ : restarts_).push_back(now);
        return resultReply(command, code);
    }
    case 2: {
        if (payload.size() != 2)
            return {};
        const int code =
            protectionCode(true, payload, options_.eraseUnlock.first, options_.eraseUnlock.second);
        if (code == 0) {
            // Erasing puts base and begin one past now, as an empty archive does: 0xFFFF is
            // reported until the next hour or day begins, and that index becomes position 0.
            hourBase_ = hourBegin_ = hourIndex(now) + 1;
            dayBase_ = dayBegin_ = dayIndex(now) + 1;
        }
        return resultReply(2, code);
    }
    case 13:
        return calibrate(payload);
    case 12:
        if (!hasJournal() || payload.size() != 2 || payload[0] > 2 || payload[1] > 10)
            return {};
        return journalReply(payload[0], payload[1]);
    case 21:
        return payload.empty() ? currentNumbersReply() : Tab{};
    case 20:
    case 254:
        return payload.empty() ? frame(command, {}) : Tab{};
    case 3: {
        if (payload.size() != 2)
            return {};
        // Bit 15 of the request word selects the day archive, and the low 15 bits give the ring
        // position.
        const int word = payload[0] | (payload[1] << 8);
        const ArchiveKind kind = (word & 0x8000) ? ArchiveKind::Day : ArchiveKind::Hour;
        Tab reply = archiveReply(kind, word & 0x7FFF);
        // Damage is matched by the position's age, not its number, so a damaged age stays damaged
        // as the ring moves on.
        const RecordRef record{kind, archiveRecord(kind, word & 0x7FFF).age};
        if (std::find(options_.damaged.begin(), options_.damaged.end(), record) != options_.damaged.end())
            reply[reply.size() / 2] ^= 0x5A; // a fault of the device's memory: the sum no longer fits
        return reply;
    }
    default:
        return {};
    }
}

Tab SimDevice::answer(const Tab& request) {
    // Frames shorter than six bytes, with a length byte other than the frame size, or with a wrong
    // checksum get no reply.
    if (request.size() < 6 || request[0] != request.size() ||
        FrameSum(request.data(), request.size() - 1) != request.back())
        return {};
    const int type = request[1];
    const int no = request[2] | (request[3] << 8);
    const int command = request[4];
    const Tab payload(request.begin() + 5, request.end() - 1);
    // Type 0 and number 0 address any device; only an empty identity request is answered, with a
    // frame carrying this device's own type and number.
    if (type == 0 && no == 0) // the broadcast identity request
        return command == 0 && payload.empty() ? frame(0, {}) : Tab{};
    // Any other request must carry this device's type and current serial number, which commands 2
    // and 240 can change.
    if (type != options_.type || no != number_)
        return {};
    if (command == 0)
        return payload.empty() ? frame(0, {}) : Tab{};
    return family_ == SimFamily::F128 ? answer128(command, payload) : answerCalculator(command, payload);
}

} // namespace fots::sim
