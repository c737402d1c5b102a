/*
 * Builds a JSON picture of a simulated device and writes its archives as a logger file.
 * describeDevice gathers identity, clock, state, configuration, both archives and the journal.
 * Each part comes from a helper that switches on the device family and reads little-endian words
 * and floats directly from the payload bytes. describeArchive walks the ring from the newest
 * record backwards, while writeLoggerFile stores the reported record pointer followed by every
 * record payload in storage order.
 */
#include "simdescribe.h"

#include "base/dates.h"
#include "devices/registry.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QSaveFile>

#include <cstring>

namespace fots::sim {

namespace {

// Reads a little-endian 16-bit word at offset at, e.g. bytes 0x34,0x12 give 0x1234. The caller
// must keep at+1 inside the payload.
int word(const Tab& p, std::size_t at) {
    return p[at] | (p[at + 1] << 8);
}
// Builds four little-endian bytes into a 32-bit pattern and copies it into a float with memcpy,
// which reinterprets the bits without a pointer cast.
double single(const Tab& p, std::size_t at) {
    const std::uint32_t bits = std::uint32_t(p[at]) | (std::uint32_t(p[at + 1]) << 8) |
                               (std::uint32_t(p[at + 2]) << 16) | (std::uint32_t(p[at + 3]) << 24);
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// Copies up to count elements as doubles, never more than N; a smaller count lets a 228 show two
// flows out of three.
template <typename T, std::size_t N> QJsonArray array(const std::array<T, N>& a, std::size_t count = N) {
    QJsonArray out;
    for (std::size_t i = 0; i < count && i < N; ++i)
        out.append(double(a[i]));
    return out;
}

QString dateText(int day) {
    return recordDayToDate(day).toString(Qt::ISODate);
}

// Upper-case hex with a space between bytes, e.g. "0A FF".
QString hex(const Tab& t) {
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(t.data()), int(t.size())).toHex(' ').toUpper());
}

// The configuration payload of 228/229/230 (and the journal's entries).
QJsonObject config229(const Tab& p) {
    // Two systems, each with three weight words at offset 6*s, so system 1's weights start at byte
    // 6. The stored kind byte is one less than the kind reported.
    QJsonObject o;
    QJsonArray systems;
    for (int s = 0; s < 2; ++s) {
        QJsonObject sys;
        QJsonArray weights;
        for (int i = 0; i < 3; ++i)
            weights.append(word(p, std::size_t(6 * s + 2 * i)));
        sys["weights"] = weights;
        sys["kind"] = p[std::size_t(12 + s)] + 1;
        sys["minFlow"] = single(p, std::size_t(20 + 4 * s));
        sys["maxFlow"] = single(p, std::size_t(28 + 4 * s));
        systems.append(sys);
    }
    o["systems"] = systems;
    o["coldWater"] = QJsonArray{p[14], p[15]};
    o["secondPeriod"] =
        QJsonObject{{"startDay", p[16]}, {"startMonth", p[17]}, {"endDay", p[18]}, {"endMonth", p[19]}};
    o["reportDay"] = p[36];
    o["summingFlag"] = p[37];
    o["secondColdWaterFlag"] = p[38];
    return o;
}

// Starts from the 229 layout and adds three contract temperatures per system at 38+12s and three
// pressures at 62+12s. The report day and flags sit at 90..92 and replace the values config229
// read at 36..38.
QJsonObject config234(const Tab& p) {
    QJsonObject o = config229(p);
    QJsonArray systems = o["systems"].toArray();
    // systems is copied out, changed and written back, because QJsonArray elements are values, not
    // references into o.
    for (int s = 0; s < 2; ++s) {
        QJsonObject sys = systems[s].toObject();
        QJsonArray temps, pressures;
        for (int i = 0; i < 3; ++i) {
            temps.append(single(p, std::size_t(38 + 12 * s + 4 * i)));
            pressures.append(single(p, std::size_t(62 + 12 * s + 4 * i)));
        }
        sys["contractTemps"] = temps;
        sys["contractPressures"] = pressures;
        systems[s] = sys;
    }
    o["systems"] = systems;
    o["contractMask"] = word(p, 36);
    o["keptWords"] = QJsonArray{word(p, 86), word(p, 88)};
    o["reportDay"] = p[90];
    o["summingFlag"] = p[91];
    o["secondColdWaterFlag"] = p[92];
    return o;
}

// F128 returns early without the hex payload; every other listed family adds it under "payload".
QJsonObject describeConfig(const SimDevice& d) {
    const Tab& p = d.configPayload();
    QJsonObject o;
    switch (d.family()) {
    case SimFamily::F128:
        o["modification"] = p[0];
        o["weightNumbers"] = QJsonArray{p[1], p[2], p[3], p[4]};
        return o;
    case SimFamily::F225:
        o["weights"] = QJsonArray{word(p, 0), word(p, 2), word(p, 4)};
        o["electricityWeight"] = word(p, 6);
        o["twoTariffs"] = p[8];
        o["tariff1Start"] = word(p, 9);
        o["tariff2Start"] = word(p, 11);
        o["kind"] = p[13];
        o["coldWater"] = p[14];
        o["limitInUse"] = p[15];
        o["limit"] = p[16];
        break;
    case SimFamily::F227:
        o["weights"] = QJsonArray{word(p, 0), word(p, 2), word(p, 4), word(p, 6)};
        o["kind"] = p[8];
        o["coldWater"] = p[9];
        break;
    case SimFamily::F228:
    case SimFamily::F229:
        o = config229(p);
        break;
    case SimFamily::F234:
        o = config234(p);
        break;
    }
    o["payload"] = hex(p);
    return o;
}

// 225 and 227 show a single system. Every other family reaches the loop over all systems, where a
// 228 shows two flows and the rest three.
QJsonObject describeState(const SimDevice& d) {
    const StateValues v = d.state();
    QJsonObject o;
    switch (d.family()) {
    case SimFamily::F128:
        o["modification"] = v.modification;
        o["pulses"] = array(v.pulses);
        o["weightNumbers"] = array(v.weightNumbers);
        return o;
    case SimFamily::F225:
    case SimFamily::F227: {
        const SystemState& s = v.systems[0];
        o["heat"] = double(s.heat);
        o["tempHundredths"] = array(v.tempHundredths);
        if (d.family() == SimFamily::F225) {
            o["volume"] = array(s.volume);
            o["reducedVolume"] = double(v.reducedVolume);
            o["electricity"] = array(v.electricity);
        } else {
            // For 227 the extra volume takes the third position, so the order is volume 0, volume
            // 1, extra, volume 2.
            o["volume"] = QJsonArray{double(s.volume[0]), double(s.volume[1]), double(v.extraVolume),
                                     double(s.volume[2])};
        }
        o["errCode"] = v.devErr;
        return o;
    }
    default:
        break;
    }
    QJsonArray systems;
    const std::size_t flows = d.family() == SimFamily::F228 ? 2 : 3;
    for (const SystemState& s : v.systems) {
        QJsonObject sys;
        sys["heat"] = double(s.heat);
        sys["volume"] = array(s.volume);
        sys["tSupply"] = double(s.tSupply);
        sys["tReturn"] = double(s.tReturn);
        sys["tExtra"] = double(s.tExtra);
        sys["pressure"] = array(s.pressure);
        sys["flow"] = array(s.flow, flows);
        if (d.family() == SimFamily::F234)
            sys["mass"] = array(s.mass);
        sys["sysErr"] = s.sysErr;
        systems.append(sys);
    }
    o["systems"] = systems;
    o["devErr"] = v.devErr;
    return o;
}

// The final return is reached only for a value outside the four enumerators.
const char* statusText(ArchiveRecord::Status s) {
    switch (s) {
    case ArchiveRecord::Status::Ok:
        return "ok";
    case ArchiveRecord::Status::Erased:
        return "erased";
    case ArchiveRecord::Status::Missing:
        return "missing";
    case ArchiveRecord::Status::Swapped:
        return "swapped";
    }
    return "";
}

// Every record reports where it should sit: expectedDay, expectedHour and their date. Its own
// contents follow only for ok or swapped records, so a swapped record shows its actual Day and
// Hour next to the expected ones.
QJsonObject describeRecord(const SimDevice& d, const ArchiveRecord& r) {
    QJsonObject o;
    o["number"] = r.number;
    o["age"] = r.age;
    o["status"] = statusText(r.status);
    o["expectedDay"] = r.expectedDay;
    o["expectedHour"] = r.expectedHour;
    o["expectedDate"] = dateText(r.expectedDay);
    if (r.status == ArchiveRecord::Status::Erased || r.status == ArchiveRecord::Status::Missing)
        return o; // the device sends FF bytes
    o["Day"] = r.day;
    o["Hour"] = r.hour;
    o["date"] = dateText(r.day);
    if (d.family() == SimFamily::F225 || d.family() == SimFamily::F227) {
        const ArchiveSystem& a = r.systems[0];
        o["WorkHours"] = a.workHours;
        o["ErrHours"] = a.errHours;
        o["Heat"] = double(a.heat);
        if (d.family() == SimFamily::F225) {
            // 225 shows the first three volumes as Volume and the fourth separately as Volume4.
            o["Volume"] = array(r.volume, 3);
            o["Volume4"] = double(r.volume[3]);
            o["ElEnergy"] = array(r.electricity);
        } else {
            o["Volume"] = array(r.volume);
        }
        o["Temp"] = array(r.tempHundredths);
        o["ErrCode"] = r.errCode;
        o["ErrPeriod"] = r.errPeriod;
        return o;
    }
    QJsonArray systems;
    for (const ArchiveSystem& a : r.systems) {
        QJsonObject s;
        s["WorkHours"] = a.workHours;
        s["ErrHours"] = a.errHours;
        s["Heat"] = double(a.heat);
        s["Volume"] = array(a.volume);
        s["PeriodMinutes"] = a.periodMinutes;
        s["PeriodHeat"] = double(a.periodHeat);
        s["PeriodVolume"] = array(a.periodVolume);
        s["Temp"] = array(a.temp);
        s["Pressure"] = array(a.pressure);
        s["FatalErrMinutes"] = a.fatalErrMinutes;
        s["LargeFlowErrTime"] = a.largeFlowErrTime;
        s["SmallFlowErrTime"] = a.smallFlowErrTime;
        s["SmallDtErrTime"] = a.smallDtErrTime;
        s["SmallFlowErrHeat"] = double(a.smallFlowErrHeat);
        s["LargeFlowErrHeat"] = double(a.largeFlowErrHeat);
        s["SmallDtErrHeat"] = double(a.smallDtErrHeat);
        s["SysErr"] = a.sysErr;
        s["DevErr"] = a.devErr;
        if (d.family() == SimFamily::F234) {
            s["AuxA"] = array(a.auxA);
            s["AuxB"] = array(a.auxB);
            s["AuxC"] = a.auxC;
            s["AuxD"] = a.auxD;
        }
        systems.append(s);
    }
    o["systems"] = systems;
    return o;
}

// A reported number at or beyond the ring size marks an empty archive. Otherwise the newest record
// is the one before reported, wrapping round; with n = 10 and reported = 0 the newest is 9, and
// ages 0..9 map to numbers 9, 8, ..., 0. An empty archive lists numbers n-1 down to 0 and reports
// newest as -1.
QJsonObject describeArchive(const SimDevice& d, ArchiveKind kind) {
    QJsonObject o;
    const int n = d.ringSize(kind);
    const int reported = d.reportedNumber(kind);
    o["ringSize"] = n;
    o["reported"] = reported;
    const bool empty = reported >= n;
    const int newest = empty ? -1 : int(floorMod(reported - 1, n));
    o["newestNumber"] = newest;
    QJsonArray records;
    for (int age = 0; age < n; ++age) {
        const int number = empty ? n - 1 - age : int(floorMod(newest - age, n));
        records.append(describeRecord(d, d.archiveRecord(kind, number)));
    }
    o["records"] = records;
    return o;
}

} // namespace

// The seed is sent as a string so that a 64-bit value keeps every digit, which a JSON double
// cannot hold. Archives appear only when the device has them.
QJsonObject describeDevice(const SimDevice& d) {
    QJsonObject o;
    o["identity"] = QJsonObject{{"type", d.type()}, {"name", TuName(d.type())}, {"number", d.number()}};
    o["seed"] = QString::number(d.seed());
    o["clock"] = QJsonObject{{"device", d.deviceTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))},
                             {"offsetSeconds", double(d.clockOffsetMs()) / 1000.0}};
    o["jumper"] = d.jumperOpen() ? "open" : "closed";
    o["wrongPassword"] = d.options().wrongPassword;
    o["state"] = describeState(d);
    o["configuration"] = describeConfig(d);
    if (d.hasArchives())
        o["archives"] = QJsonObject{{"day", describeArchive(d, ArchiveKind::Day)},
                                    {"hour", describeArchive(d, ArchiveKind::Hour)}};
    // Journal entries are numbered in blocks of 11, e.g. index 23 is block 2, entry 1. minutes
    // becomes HH:MM, e.g. 605 gives "10:05", and each payload is decoded with the 229 layout.
    if (d.hasJournal()) {
        QJsonArray journal;
        const auto& entries = d.journal();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const JournalEntry& e = entries[i];
            QJsonObject j;
            j["block"] = int(i / 11);
            j["entry"] = int(i % 11);
            j["day"] = e.day;
            j["minutes"] = e.minutes;
            j["date"] = dateText(e.day);
            j["time"] = QStringLiteral("%1:%2")
                            .arg(e.minutes / 60, 2, 10, QLatin1Char('0'))
                            .arg(e.minutes % 60, 2, 10, QLatin1Char('0'));
            QJsonObject cfg = config229(e.payload);
            cfg["payload"] = hex(e.payload);
            j["configuration"] = cfg;
            journal.append(j);
        }
        o["journal"] = journal;
    }
    return o;
}

// The name is the number, then D or H, then the type as the extension, e.g. number 17, day
// archive, type 229 gives "17D.229".
QString loggerFileName(const SimDevice& d, ArchiveKind kind) {
    return QStringLiteral("%1%2.%3").arg(d.number()).arg(kind == ArchiveKind::Day ? 'D' : 'H').arg(d.type());
}

// An existing folder as target gets the name from loggerFileName; any other target is used as the
// file path. The file holds the reported pointer as a little-endian 16-bit word, then the payload
// of each record number from 0 upward, in storage order rather than by age. QSaveFile writes to a
// temporary file and commit replaces the target, so a failed write leaves an existing file as it
// was.
LoggerWriteResult writeLoggerFile(const SimDevice& d, ArchiveKind kind, const QString& target) {
    LoggerWriteResult r;
    if (!d.hasArchives()) {
        r.error = QStringLiteral("type %1 keeps no archive").arg(d.type());
        return r;
    }
    r.path = QFileInfo(target).isDir() ? QDir(target).filePath(loggerFileName(d, kind)) : target;
    QByteArray bytes;
    const int pointer = d.reportedNumber(kind);
    bytes += char(pointer & 0xFF);
    bytes += char((pointer >> 8) & 0xFF);
    const int n = d.ringSize(kind);
    for (int number = 0; number < n; ++number) {
        const Tab p = d.archivePayload(kind, number);
        bytes += QByteArray(reinterpret_cast<const char*>(p.data()), int(p.size()));
    }
    QSaveFile file(r.path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        r.error = file.errorString();
    return r;
}

} // namespace fots::sim
