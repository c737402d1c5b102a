/*
 * Imitates a device's replies to request frames. Imitate takes the type from byte 1 and the
 * command from byte 4. It builds a zero-filled reply through header, which puts the length in byte
 * 0 and copies request bytes 1 to 4. It then fills the reply with random values from a time-seeded
 * generator, normal draws coming from a lookup table of the standard normal distribution. seal
 * writes a checksum into the last byte. A request under five bytes, a command with no case, or a
 * state request of an unknown type leaves reply untouched.
 */
#include "links/imitation.h"

#include "app/program.h"
#include "archives/archive.h"
#include "archives/arh225.h"
#include "archives/arh227.h"
#include "archives/arh228.h"
#include "archives/arh229.h"
#include "archives/arh234.h"
#include "devices/u25.h"
#include "devices/u27.h"
#include "devices/u29.h"
#include "devices/u34.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace fots {
namespace {

// This is the standard deviation of an echoed calibration value around the value sent; echo flags
// any value that moved by more than 1.
constexpr double kCalibrationSd = 23.0 / 27.0;

// Frame lengths of the imitated archive (command 3) and configuration (command 5) replies:
// the lengths the decoders expect; 0 for a type without one.
int archiveLength(int type) {
    switch (type) {
    case 225:
        return Tarh225::kReplyLength;
    case 227:
        return Tarh227::kReplyLength;
    case 228:
        return Tarh228::kReplyLength;
    case 229:
    case 230:
        return Tarh229::kReplyLength;
    case 234:
    case 235:
        return Tarh234::kReplyLength;
    default:
        return 0;
    }
}

int configLength(int type) {
    switch (type) {
    case 225:
        return kParam225Length;
    case 227:
        return kParam227Length;
    case 228:
    case 229:
    case 230:
        return kParam229Length;
    case 234:
    case 235:
        return kParam234Length;
    default:
        return 0;
    }
}

} // namespace

const std::array<double, 400>& NormalTable() {
    // The table holds the standard normal distribution function Φ(i/100) for i from 0 to 399,
    // rounded to four decimals, so t[0] is 0.5 and t[196] is 0.9750. The static local is built
    // once, on the first call.
    static const std::array<double, 400> table = [] {
        std::array<double, 400> t{};
        for (int i = 0; i < 400; ++i) {
            const double phi = 0.5 * std::erfc(-(i / 100.0) / std::sqrt(2.0));
            t[std::size_t(i)] = std::round(phi * 10000.0) / 10000.0;
        }
        return t;
    }();
    return table;
}

double NormalQuantile(double p) {
    const auto& t = NormalTable();
    // The table starts at 0.5, so the lookup serves only the upper half; the caller mirrors it for
    // p below 0.5. Probabilities at or beyond the last entry give the largest tabulated z.
    if (p <= t.front())
        return 0.0;
    if (p >= t.back())
        return 3.99;
    // The first entry above p; p lies between its predecessor and it.
    const auto above = std::upper_bound(t.begin(), t.end(), p);
    const int i = int(above - t.begin()) - 1;
    // upper_bound guarantees lo ≤ p < hi, so hi - lo is never zero, even where rounded entries
    // repeat near 1.
    const double lo = t[std::size_t(i)], hi = *above;
    // This interpolates linearly between the two neighbouring entries. For example, p = 0.975
    // finds t[197] = 0.9756, so i is 196 and lo equals p, which gives z = 1.96.
    return (i + (p - lo) / (hi - lo)) / 100.0;
}

long long Round(double x) {
    return static_cast<long long>(std::nearbyint(x)); // the default rounding mode: half to even
}

Imitation::Imitation(const Program& program) : program_(program) {
    reseed();
}

void Imitation::reseed() {
    // The generator is seeded from the current time in milliseconds; two imitations created in the
    // same millisecond draw the same sequence.
    rng_.seed(std::uint64_t(QDateTime::currentMSecsSinceEpoch()));
}

double Imitation::RandomUniform() {
    return std::uniform_real_distribution<double>(0.0, 1.0)(rng_);
}

int Imitation::RandomInt(int n) {
    // n ≤ 1 gives 0 without drawing anything; otherwise the result is from 0 to n - 1, so
    // RandomInt(1001) gives 0 to 1000.
    return n <= 1 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(rng_);
}

double Imitation::NormalRandom(double sd, double mean) {
    const double u = RandomUniform();
    // The lower half uses the table's symmetry: u = 0.025 gives -NormalQuantile(0.975), which is
    // -1.96. Since z is capped at 3.99, a draw never leaves mean ± 3.99·sd.
    const double z = u >= 0.5 ? NormalQuantile(u) : -NormalQuantile(1.0 - u);
    return mean + sd * z;
}

int Imitation::NormalByte() {
    // Any draw outside 0 to 255 becomes 0, and that includes every negative draw.
    const long long v = Round(NormalRandom(255, 0));
    return v < 0 || v > 255 ? 0 : int(v);
}

Tab Imitation::header(const Tab& request, int length) const {
    // The length is stored as a single byte; every length passed here is at most 129.
    Tab f(std::size_t(length), 0);
    f[0] = std::uint8_t(length);
    for (std::size_t i = 1; i <= 4 && i < request.size(); ++i)
        f[i] = request[i];
    return f;
}

void Imitation::seal(Tab& frame) const {
    // FrameSum covers every byte before the last one, and its result goes into the last byte.
    frame.back() = FrameSum(frame.data(), frame.size() - 1);
}

void Imitation::Imitate(const Tab& request, Tab& reply) {
    if (request.size() < 5)
        return;
    const int type = request[1];
    const int command = request[4];
    // Command 255 is answered like a state request, but only for type 128.
    if (command == 1 || (command == 255 && type == 128)) {
        switch (type) {
        case 128:
            reply = header(request, 31);
            state128(reply);
            break;
        case 225:
            reply = header(request, 41);
            state225(reply);
            break;
        case 227:
            reply = header(request, 33);
            state227(reply);
            break;
        case 228:
            reply = header(request, 97);
            stateTwoSystems(reply, 2, false);
            break;
        case 229:
        case 230:
            reply = header(request, 105);
            stateTwoSystems(reply, 3, false);
            break;
        case 234:
        case 235:
            reply = header(request, 129);
            stateTwoSystems(reply, 3, true);
            break;
        default:
            return;
        }
        seal(reply);
    } else if (command == 2 && type == 128) {
        // This reply is built by hand rather than through header. Byte 1 carries the program's
        // current type instead of the requested one, and bytes 2 and 3 carry request bytes 5 and
        // 6, or 0 where the request is too short.
        Tab f{6,
              std::uint8_t(program_.CurType),
              request.size() > 5 ? request[5] : std::uint8_t(0),
              request.size() > 6 ? request[6] : std::uint8_t(0),
              std::uint8_t(command),
              0};
        if (RandomUniform() > 0.5) // a reply that must fail validation
            PutWord(std::uint16_t(program_.CurNo), f, 3);
        seal(f);
        reply = f;
    } else if (command == 3 || command == 5 || command == 12) {
        // The journal reply carries its date and time before the 40 configuration bytes: 50 bytes,
        // so that the configuration never ends in the checksum.
        const int length = command == 12 ? 50 : command == 3 ? archiveLength(type) : configLength(type);
        // Each filled byte is below 85 for configuration replies and below 80 for the others.
        const int range = command == 5 ? 85 : 80;
        // A type with no known length reuses reply as given; if that is shorter than six bytes,
        // nothing is answered.
        Tab f = length > 0 ? header(request, length) : reply;
        if (f.size() < 6)
            return;
        // Bytes from 5 up to the one before the checksum are random; the header bytes stay as
        // header set them.
        for (std::size_t i = 5; i + 1 < f.size(); ++i)
            f[i] = std::uint8_t(RandomInt(range));
        seal(f);
        reply = f;
    } else if (command == 21) {
        currentNumbers(request, reply);
    } else if (command == 13) {
        calibration(request, reply);
        // After the calibration reply, a pause callback, if one is set, receives a random value
        // from 0 to 1000.
        if (pause)
            pause(unsigned(RandomInt(1001)));
    }
}

void Imitation::state128(Tab& f) {
    // root is 0 to 2, so there are 0, 1 or 4 channels. Each channel writes a 4-byte value at 7 +
    // 4i (7, 11, 15, 19) and a byte from 0 to 3 at 23 + i, and the count goes to byte 27.
    const int root = RandomInt(3);
    const int channels = root * root;
    for (int i = 0; i < channels; ++i) {
        PutLong(std::int32_t(Round(RandomUniform() * 100)), f, std::size_t(7 + 4 * i));
        f[std::size_t(23 + i)] = std::uint8_t(RandomInt(4));
    }
    f[27] = std::uint8_t(channels);
    PutWord(std::uint16_t(program_.CurNo), f, 5);
    f[28] = 0;
    f[29] = 255;
}

void Imitation::state225(Tab& f) {
    const float v1 = float(NormalRandom(1, 100)), v2 = float(NormalRandom(1, 100)),
                v3 = float(NormalRandom(1, 100));
    PutSingle(f, 15, v1);
    PutSingle(f, 19, v2);
    PutSingle(f, 23, v3);
    const long long t1 = Round(NormalRandom(10, 100) * 100), t2 = Round(NormalRandom(10, 80) * 100),
                    t3 = Round(NormalRandom(10, 100) * 100);
    PutWord(std::uint16_t(t1), f, 9);
    PutWord(std::uint16_t(t2), f, 11);
    PutWord(std::uint16_t(t3), f, 13);
    // The value at 5 is (v1·t1 - v2·t2)/100. For example, v1 = v2 = 100 with words 10000 and 8000
    // gives 2000.
    PutSingle(f, 5, float((double(v1) * t1 - double(v2) * t2) / 100));
    // The absolute value keeps this figure non-negative.
    PutSingle(f, 27, float(std::fabs(NormalRandom(1, 0))));
    PutSingle(f, 31, float(NormalRandom(10000, 70000)));
    PutSingle(f, 35, float(NormalRandom(10000, 70000)));
    f[39] = std::uint8_t(NormalByte());
}

void Imitation::state227(Tab& f) {
    std::array<float, 4> v{};
    for (std::size_t i = 0; i < v.size(); ++i) {
        v[i] = float(NormalRandom(1, 100));
        PutSingle(f, 15 + 4 * i, v[i]);
    }
    const long long t1 = Round(NormalRandom(10, 100) * 100), t2 = Round(NormalRandom(10, 80) * 100),
                    t3 = Round(NormalRandom(10, 100) * 100);
    PutWord(std::uint16_t(t1), f, 9);
    PutWord(std::uint16_t(t2), f, 11);
    PutWord(std::uint16_t(t3), f, 13);
    // This uses the same formula as 225, with the first two of the four values.
    PutSingle(f, 5, float((t1 * double(v[0]) - t2 * double(v[1])) / 100));
    f[31] = std::uint8_t(NormalByte());
}

// 228, 229/230 and 234/235: two systems; the totals grow over a random number of days of
// random daily flows and temperature differences.
void Imitation::stateTwoSystems(Tab& f, int flows, bool masses) {
    // The floats start at byte 80, in 4-byte steps. With two flows the last one fills bytes 92 to
    // 95, just before the checksum at 96 in the 97-byte frame; with three flows it ends at 103,
    // before 104.
    for (int i = 0; i < 2 * flows; ++i)
        PutSingle(f, std::size_t(80 + 4 * i), float(NormalRandom(1, 100)));
    PutSingle(f, 13, float(NormalRandom(10, 100)));
    PutSingle(f, 17, float(NormalRandom(10, 80)));
    PutSingle(f, 21, float(NormalRandom(10, 100)));
    PutSingle(f, 25, float(NormalRandom(10, 80)));
    PutSingle(f, 29, float(NormalRandom(1, 20)));
    PutSingle(f, 33, float(NormalRandom(1, 20)));
    for (std::size_t at : {37, 41, 45, 49})
        PutSingle(f, at, float(NormalRandom(1, 10)));
    // The day count is centred on 365 with a spread of 180. A negative count skips the loop and
    // leaves every total at 0; a count d ≥ 0 runs d + 1 days.
    const long long days = Round(NormalRandom(180, 365));
    std::array<double, 6> v{}, h{}, t{};
    for (long long day = 0; day <= days; ++day) {
        for (std::size_t k = 0; k < 6; ++k) {
            const double flow = NormalRandom(1, 100);
            v[k] += flow;
            // Even k draws a temperature around 100, odd k one around 80. Each odd k adds the
            // difference from its even partner, multiplied by its own flow of the day, to h[k].
            if (k % 2 == 0) {
                t[k] = NormalRandom(10, 100);
            } else {
                t[k] = NormalRandom(10, 80);
                h[k] += (t[k - 1] - t[k]) * flow;
            }
        }
    }
    for (std::size_t k = 0; k < 6; ++k)
        PutSingle(f, 53 + 4 * k, float(v[k]));
    // Only the sums of flows 1 and 3 are written, to bytes 5 and 9.
    PutSingle(f, 5, float(h[1]));
    PutSingle(f, 9, float(h[3]));
    // Bytes 77 to 79 lie between the last volume total, at bytes 73 to 76, and the floats from 80.
    for (std::size_t at : {77, 78, 79})
        f[at] = std::uint8_t(NormalByte());
    if (masses) // 234/235: masses of the three flows of each system, about the volumes
        for (std::size_t i = 0; i < 6; ++i)
            PutSingle(f, 104 + 4 * i, float(v[i] * NormalRandom(0.005, 0.98)));
}

// The newest record numbers + 1, drawn within the rings so that a read goes on to the
// records: the hourly word at 5, the daily number at 7 (a byte in the 9-byte reply of 225, a
// word in the 10-byte reply of the others, as the 234/235 reader takes it).
void Imitation::currentNumbers(const Tab& request, Tab& reply) {
    const ArhTables* tables = arhTablesOf(request[1]);
    // A type without archive tables leaves reply untouched.
    if (!tables)
        return;
    const bool byteDay = request[1] == 225;
    Tab f = header(request, byteDay ? 9 : 10);
    PutWord(std::uint16_t(RandomInt(tables->hourRecords) + 1), f, 5);
    const int day = RandomInt(tables->dayRecords) + 1;
    if (byteDay)
        f[7] = std::uint8_t(day);
    else
        PutWord(std::uint16_t(day), f, 7);
    seal(f);
    reply = f;
}

void Imitation::calibration(const Tab& request, Tab& reply) {
    const int type = request[1];
    const std::size_t n = request.size();
    // echo reads the float at `from` in the request and writes a draw around it at `to` in f. It
    // returns true when the draw moved by more than 1.
    auto echo = [&](Tab& f, std::size_t from, std::size_t to) {
        const double value = GetSingle(request, from);
        const double back = NormalRandom(kCalibrationSd, value);
        PutSingle(f, to, float(back));
        return std::fabs(back - value) > 1;
    };
    if (type == 225 && n >= 15) {
        // For 225 the reply is one byte shorter than the request, and the echoed values move back
        // to bytes 5 and 9. There is no status byte, and the flags are ignored.
        Tab f = header(request, int(n) - 1);
        echo(f, 6, 5);
        echo(f, 10, 9);
        seal(f);
        reply = f;
    } else if (type == 227 && n >= 15) {
        Tab f = header(request, int(n));
        int status = 0;
        // The status is 2 when the first value is off and 3 when the second is, the second
        // overriding. When neither is off, 1 is chosen with probability 0.1; otherwise it stays 0.
        if (echo(f, 6, 6))
            status = 2;
        if (echo(f, 10, 10))
            status = 3;
        if (status == 0 && RandomUniform() > 0.9)
            status = 1;
        f[5] = std::uint8_t(status);
        seal(f);
        reply = f;
    } else if ((type == 228 || type == 229 || type == 230) && n >= 11) {
        Tab f = request;
        // The reply is the request itself with the echoed values overwritten in place. Four values
        // are echoed when byte 5 is at most 1 and the request holds at least 23 bytes; otherwise
        // only one is.
        const int values = (request[5] <= 1 && n >= 23) ? 4 : 1;
        int status = 0;
        for (int i = 0; i < values; ++i)
            if (echo(f, std::size_t(6 + 4 * i), std::size_t(6 + 4 * i)))
                status = i + 2;
        if (status == 0 && RandomUniform() > 0.9)
            status = 1;
        f[5] = std::uint8_t(status);
        seal(f);
        reply = f;
    } else {
        // Any other type, or a request too short for its case, gets its own request back, resealed
        // when it holds at least six bytes.
        reply = request;
        if (reply.size() >= 6)
            seal(reply);
    }
}

} // namespace fots
