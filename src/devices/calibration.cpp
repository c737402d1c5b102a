/*
 * Builds the requests of calibration command 13 for the calibrated types, reads their replies, and
 * supplies the texts and labels the calibration page shows. Each type code maps through the
 * registry's features to one or two heating systems, and that count decides the offered kinds, the
 * labels, the payload layout and whether the line is woken. Reference values go from the page's
 * spin boxes through CalibrationStore::storeSpinValues into a family's CalibReferences, and the
 * payload builders read them from there. Each reply is first checked by checkReply. It is then
 * decoded by the variant for 225, for 227 or for the two-system types into a CalibResult: status,
 * result code, measured values and new field texts.
 */
#include "devices/calibration.h"

#include "app/program.h"
#include "base/format.h"

#include <cmath>
#include <stdexcept>

namespace fots {
namespace {

// The 227, two-system and pressure decoders show this for a missing reply; the 225 decoder writes
// its own longer text.
const QString kNoLink = QStringLiteral("НЕТ СВЯЗИ");
const QString kJumperOpen = QStringLiteral("не замкнута перемычка");

// Minimum reply lengths: the last value the layout reads plus the checksum.
constexpr std::size_t k225ReplyLength = 14;       // singles at 5 and 9
constexpr std::size_t k227ReplyLength = 15;       // code, singles at 6 and 10 (14 and 18 when sent)
constexpr std::size_t kTwoSystemReplyLength = 23; // code, singles at 6, 10, 14, 18
constexpr std::size_t kPressureReplyLength = 11;  // code, single at 6
// Start of each measured single in the 227, two-system and pressure replies: field i sits at 6 +
// 4·i and is four bytes wide.
constexpr std::size_t kValueOffsets[4] = {6, 10, 14, 18};

// Zero when the type has no feature entry, so such a type counts as neither one- nor two-system,
// and every helper below that asks isOneSystem or isTwoSystem refuses it.
int heatingSystemsOf(int type) {
    const auto features = featuresOf(type);
    return features ? features->heatingSystems : 0;
}
bool isOneSystem(int type) {
    return heatingSystemsOf(type) == 1;
}
bool isTwoSystem(int type) {
    return heatingSystemsOf(type) == 2;
}

// Channel codes start at 2: the first-system-only types serve 2 and 3 (sensors 1 and 2), the
// others 2 to 5.
int maxPressureChannel(int type) {
    return showsFirstSystemOnly(type) ? 3 : 5;
}

// Validation before anything is read: a reply shorter than its layout, with a wrong length
// byte, command, checksum, type or number is refused with the reasons, one per line.
QString checkReply(const Program& program, const Tab& reply, std::size_t minLength) {
    if (reply.empty())
        return QStringLiteral("НЕСООТВЕТСТВИЕ ФОРМАТА ОТВЕТА %1").arg(kCalibCommand);
    // The larger of the reply's size and the layout's minimum is passed as the expected length: a
    // 12-byte reply to 225 is checked against 14, while a 20-byte one is checked against its own
    // 20.
    const int expected = static_cast<int>(reply.size() >= minLength ? reply.size() : minLength);
    return CheckAnswer(program, reply, expected, kCalibCommand);
}

QString fixed2(double v) {
    return Format(QStringLiteral("%f"), {v});
}
QString fixed5(double v) {
    return Format(QStringLiteral("%.5f"), {v});
}

QString successText(int kind) {
    return QStringLiteral("калибровка по ") + calibKindName(kind) +
           QStringLiteral(" температуре успешно завершена");
}

QString unknownCodeText(int code) {
    return Format(QStringLiteral("Код %d не оопознан"), {code});
}

void rejectWith(CalibResult& r, const QString& message) {
    r.accepted = false;
    r.success = false;
    r.status = message;
}

// An empty string, unlike an unset optional, tells the page to clear that field.
void clearFields(CalibResult& r, int count) {
    for (int i = 0; i < count; ++i)
        r.fields[i] = QString();
}

// 225 carries no result code, so success is judged here against the reference the request was
// built from: with references 33/30, a reply of 33.4 and 29.2 is within 1 degree on both and shows
// "норма", while 34.5 for supply shows both measured values instead.
CalibResult dec225(const Program& program, int kind, const CalibReferences& refs,
                   const std::optional<Tab>& reply) {
    CalibResult r;
    // Without a reply only the two system-1 fields are cleared, and accepted stays false.
    if (!reply) {
        clearFields(r, 2);
        r.status = QStringLiteral("Нет связи или не замкнута перемычка");
        return r;
    }
    const QString check = checkReply(program, *reply, k225ReplyLength);
    if (!check.isEmpty()) {
        rejectWith(r, check);
        return r;
    }
    r.accepted = true;
    const double supply = GetSingle(*reply, 5);
    const double ret = GetSingle(*reply, 9);
    r.measured[0] = supply;
    r.measured[1] = ret;
    // Index [kind][0]: 225 has one system, so only system 1's pair of the chosen kind is compared.
    const CalibPair& ref = refs.temperature[kind][0];
    // A value that is not a number is never within tolerance.
    if (std::fabs(supply - ref.first) < 1 && std::fabs(ret - ref.second) < 1) {
        r.fields[0] = QStringLiteral("норма");
        r.fields[1] = QStringLiteral("норма");
        r.log << Format(QStringLiteral("ответ %s"), {calibKindName(kind)});
        // Only a successful reply puts its bytes in the calibration log, after the line naming the
        // kind.
        r.log << indexedByteLines(*reply);
        r.success = true;
        r.status = successText(kind);
    } else {
        r.fields[0] = fixed2(supply);
        r.fields[1] = fixed2(ret);
        r.status = QStringLiteral("измеренная температура отличается от заданной больше, чем на 1 градус");
    }
    return r;
}

CalibResult dec227(const Program& program, int kind, const std::optional<Tab>& reply) {
    CalibResult r;
    if (!reply) {
        r.status = kNoLink;
        return r;
    }
    const QString check = checkReply(program, *reply, k227ReplyLength);
    if (!check.isEmpty()) {
        rejectWith(r, check);
        return r;
    }
    r.accepted = true;
    r.code = (*reply)[5];
    // Supply and return of the one system; the values of the unused second system only when
    // the reply carries them.
    for (int i = 0; i < 4; ++i) {
        if (kValueOffsets[i] + 4 < reply->size()) {
            r.measured[i] = GetSingle(*reply, kValueOffsets[i]);
            r.fields[i] = fixed2(*r.measured[i]);
        } else {
            r.fields[i] = QString();
        }
    }
    switch (r.code) {
    case 0:
        r.success = true;
        r.status = successText(kind);
        break;
    case 1:
        // An open jumper clears all four fields even though the loop has just filled them.
        clearFields(r, 4);
        r.status = kJumperOpen;
        break;
    case 2:
        r.status = Format(QStringLiteral("t°C подачи=%f - отличается больше, чем на 1°C"), {*r.measured[0]});
        break;
    case 3:
        r.status = Format(QStringLiteral("t°C обратки=%f - отличается больше, чем на 1°C"), {*r.measured[1]});
        break;
    default:
        r.status = unknownCodeText(r.code);
        break;
    }
    return r;
}

CalibResult decTwoSystem(const Program& program, int kind, const std::optional<Tab>& reply) {
    const int type = program.CurType;
    CalibResult r;
    if (!reply) {
        r.status = kNoLink;
        return r;
    }
    const QString check = checkReply(program, *reply, kTwoSystemReplyLength);
    if (!check.isEmpty()) {
        rejectWith(r, check);
        return r;
    }
    r.accepted = true;
    // From here the 23-byte minimum guarantees all four singles at 6, 10, 14 and 18.
    r.code = (*reply)[5];
    for (int i = 0; i < 4; ++i) {
        r.measured[i] = GetSingle(*reply, kValueOffsets[i]);
        // With code 0 every field reads "норма" instead of a number; code 1 clears them below.
        r.fields[i] = r.code == 0 ? QStringLiteral("норма") : fixed2(*r.measured[i]);
    }
    const int code = r.code;
    if (code == 0) {
        r.success = true;
        r.status = successText(kind);
    } else if (code == 1) {
        clearFields(r, 4);
        r.status = kJumperOpen;
    } else if (code >= 2 && code <= 5 && !showsFirstSystemOnly(type)) {
        const double value = *r.measured[code - 2]; // the single at 4 x code - 2
        const QString pattern =
            code % 2 == 0 ? QStringLiteral("t°C подачи %d-й системы=%f - отличается больше, чем на 1 °C")
                          : QStringLiteral("t°C обратки %d-й системы=%f - отличается больше, чем на 1 °C");
        r.status = Format(pattern, {code / 2, value});
    } else if (code == 2 && showsFirstSystemOnly(type)) {
        r.status = Format(QStringLiteral("t°C подачи=%f - отличается больше, чем на 1 °C"), {*r.measured[0]});
    } else if (code == 3 && showsFirstSystemOnly(type)) {
        r.status =
            Format(QStringLiteral("t°C обратки=%f - отличается больше, чем на 1 °C"), {*r.measured[1]});
    } else {
        r.status = unknownCodeText(code);
    }
    return r;
}

} // namespace

// U128 has no calibration and U25 and U27 lack pressure. Every other module gets three items,
// ordered as kCalibLower, kCalibHigher, kCalibPressure, so an item's index is its kind.
QStringList CalibItems(TableModule module) {
    const QString lower = QStringLiteral("МЕНЬШЕЙ температуре");
    const QString higher = QStringLiteral("БОЛЬШЕЙ температуре");
    switch (module) {
    case TableModule::U128:
        return {};
    case TableModule::U25:
    case TableModule::U27:
        return {lower, higher};
    default:
        return {lower, higher, QStringLiteral("ДАВЛЕНИЮ")};
    }
}

QStringList CalibItems(int type) {
    const auto module = tableModuleOf(type);
    return module ? CalibItems(*module) : QStringList();
}

QString calibKindName(int kind) {
    switch (kind) {
    case kCalibLower:
        return QStringLiteral("МЕНЬШЕЙ");
    case kCalibHigher:
        return QStringLiteral("БОЛЬШЕЙ");
    default:
        return {};
    }
}

// Any kind other than 0 and 1, pressure included, starts at 20/20.
CalibPair calibDefaults(int kind) {
    switch (kind) {
    case kCalibLower:
        return {33, 30};
    case kCalibHigher:
        return {150, 150};
    default:
        return {20, 20};
    }
}

// One-system types accept kinds 0 and 1 only, two-system types 0 to 2. Any other type or kind
// gives no labels, and storeSpinValues relies on that to refuse the kind.
std::optional<CalibLabels> calibLabels(int type, int kind) {
    const bool one = isOneSystem(type);
    if (!(one || isTwoSystem(type)) || kind < 0 || kind > (one ? kCalibHigher : kCalibPressure))
        return std::nullopt;
    CalibLabels l;
    l.labels = {QStringLiteral("t°C  подачи 1-й системы"), QStringLiteral("t°C обратки 1-й системы"),
                QStringLiteral("t°C  подачи 2-й системы"), QStringLiteral("t°C обратки 2-й системы")};
    // A first-system-only type shows system 1 alone, so system2Shown stays false for it, as for a
    // one-system type.
    if (one || showsFirstSystemOnly(type)) {
        l.labels[0] = QStringLiteral("t°C  подачи");
        l.labels[1] = QStringLiteral("t°C обратки");
    } else {
        l.system2Shown = true;
    }
    if (kind == kCalibPressure) {
        l.queueToggleShown = true;
        if (showsFirstSystemOnly(type)) {
            l.labels[0] = QStringLiteral("ток Ма 1 датчик");
            l.labels[1] = QStringLiteral("ток Ма 2 датчик");
        } else if (type != 228) {
            l.labels = {
                QStringLiteral("ток Ма 1 датчик 1-й системы"), QStringLiteral("ток Ма 2 датчик 1-й системы"),
                QStringLiteral("ток Ма 1 датчик 2-й системы"), QStringLiteral("ток Ма 2 датчик 2-й системы")};
        }
    }
    return l;
}

// Pressure values fill both current pairs. Temperature values of system 2 are stored only for
// two-system types, and the other pairs keep what an earlier call stored.
bool CalibrationStore::storeSpinValues(int type, int kind, const std::array<int, 4>& values) {
    const auto family = familyOf(type);
    if (!family || !calibLabels(type, kind))
        return false;
    CalibReferences& refs = of(*family);
    if (kind == kCalibPressure) {
        refs.current[0] = {values[0], values[1]};
        refs.current[1] = {values[2], values[3]};
        return true;
    }
    refs.temperature[kind][0] = {values[0], values[1]};
    if (isTwoSystem(type))
        refs.temperature[kind][1] = {values[2], values[3]};
    return true;
}

std::optional<Tab> CalibTemperaturePayload(int type, int kind, const CalibReferences& refs) {
    if (kind != kCalibLower && kind != kCalibHigher)
        return std::nullopt;
    const int systems = isOneSystem(type) ? 1 : isTwoSystem(type) ? 2 : 0;
    if (systems == 0)
        return std::nullopt;
    // The payload is one kind byte, then eight bytes per system: 9 bytes for a one-system type, 17
    // for two. System s puts its supply single at 1 + 8·s and its return single at 5 + 8·s, so
    // kind 1 with references 150/150 gives byte 1 followed by the single 150.0 twice per system.
    Tab payload(1 + 8 * systems);
    payload[0] = static_cast<std::uint8_t>(kind);
    for (int s = 0; s < systems; ++s) {
        const CalibPair& p = refs.temperature[kind][s];
        PutSingle(payload, 1 + 8 * s, static_cast<float>(p.first));
        PutSingle(payload, 5 + 8 * s, static_cast<float>(p.second));
    }
    return payload;
}

std::optional<Tab> CalibPressurePayload(int type, int channel, const CalibReferences& refs) {
    if (!isTwoSystem(type) || channel < 2 || channel > maxPressureChannel(type))
        return std::nullopt;
    // Channels pair up by system: 2 and 3 read sensors 1 and 2 of current[0], 4 and 5 those of
    // current[1]. Channel 5 gives (5−2)/2 = 1 and an odd remainder, so current[1].second goes into
    // the 5-byte payload after the channel code.
    const CalibPair& p = refs.current[(channel - 2) / 2];
    const int current = (channel - 2) % 2 == 0 ? p.first : p.second;
    Tab payload(5);
    payload[0] = static_cast<std::uint8_t>(channel);
    PutSingle(payload, 1, static_cast<float>(current));
    return payload;
}

// The wake-up depends on the number of heating systems alone, so a type without a feature entry is
// never woken.
bool calibWakesLine(int type) {
    return isTwoSystem(type);
}

// The channel is named without asking whether the type has pressure calibration: first-system-only
// types name 2 and 3, any other type 2 to 5.
QString pressureChannelName(int type, int channel) {
    if (showsFirstSystemOnly(type)) {
        switch (channel) {
        case 2:
            return QStringLiteral("1 датчик ");
        case 3:
            return QStringLiteral("2 датчик ");
        default:
            return {};
        }
    }
    switch (channel) {
    case 2:
        return QStringLiteral("1 датчик 1-й системы ");
    case 3:
        return QStringLiteral("2 датчик 1-й системы ");
    case 4:
        return QStringLiteral("1 датчик 2-й системы ");
    case 5:
        return QStringLiteral("2 датчик 2-й системы ");
    default:
        return {};
    }
}

std::vector<int> pressureChannels(int type, bool queued, int selected) {
    if (!isTwoSystem(type))
        return {};
    const int last = maxPressureChannel(type);
    // A single run takes only a served channel: kNoPressureChannel (255) and any code above the
    // type's last give an empty list.
    if (!queued)
        return selected >= 2 && selected <= last ? std::vector<int>{selected} : std::vector<int>{};
    // A queued run takes every channel from 2 up: 2, 3, 4, 5, or 2, 3 for first-system-only types.
    std::vector<int> channels;
    for (int c = 2; c <= last; ++c)
        channels.push_back(c);
    return channels;
}

QString calibBusyText(int kind) {
    return QStringLiteral("При ") + calibKindName(kind) + QStringLiteral(" t°C ") +
           QStringLiteral(" Идет калибровка. Ждите...");
}

QString pressureBusyText(int type, int channel) {
    return pressureChannelName(type, channel) + QStringLiteral(" Идет калибровка. Ждите...");
}

// Byte 10 at index 3 gives "03.10=0A".
QStringList indexedByteLines(const Tab& frame) {
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(frame.size()));
    for (std::size_t i = 0; i < frame.size(); ++i)
        lines << Format(QStringLiteral("%.2d.%.2d=%S"),
                        {static_cast<int>(i), static_cast<int>(frame[i]),
                         QStringLiteral("%1").arg(frame[i], 2, 16, QLatin1Char('0')).toUpper()});
    return lines;
}

QStringList calibRequestLog(int type, int kind, const Tab& request) {
    QStringList lines;
    // Only 225 names the kind in the request line.
    lines << (type == 225 ? Format(QStringLiteral("запрос %s"), {calibKindName(kind)})
                          : QStringLiteral("запрос"));
    lines << indexedByteLines(request);
    return lines;
}

CalibResult DecCalibTemperature(const Program& program, int kind, const CalibReferences& refs,
                                const std::optional<Tab>& reply) {
    // A pressure kind belongs to DecCalibPressure; passing it here throws instead of returning a
    // result.
    if (kind != kCalibLower && kind != kCalibHigher)
        throw std::invalid_argument("DecCalibTemperature: kind " + std::to_string(kind) +
                                    " is not a temperature");
    const int type = program.CurType;
    if (type == 225)
        return dec225(program, kind, refs, reply);
    if (type == 227)
        return dec227(program, kind, reply);
    // Any other type gives an unaccepted result whose status is kTypeMismatch, with no field
    // changes.
    if (isTwoSystem(type))
        return decTwoSystem(program, kind, reply);
    CalibResult r;
    r.status = kTypeMismatch;
    return r;
}

CalibResult DecCalibPressure(const Program& program, int channel, const std::optional<Tab>& reply) {
    CalibResult r;
    const int type = program.CurType;
    // The type is checked before the channel, so a type without pressure calibration returns a
    // status, not an exception, for any channel.
    if (!isTwoSystem(type)) {
        r.status = kTypeMismatch;
        return r;
    }
    if (channel < 2 || channel > maxPressureChannel(type))
        throw std::invalid_argument("DecCalibPressure: channel " + std::to_string(channel) +
                                    " is not served");
    if (!reply) {
        r.status = kNoLink;
        return r;
    }
    const QString check = checkReply(program, *reply, kPressureReplyLength);
    if (!check.isEmpty()) {
        rejectWith(r, check);
        return r;
    }
    r.accepted = true;
    r.code = (*reply)[5];
    // Each channel has its own field: channel 2 writes field 0, channel 5 field 3.
    const std::size_t field = static_cast<std::size_t>(channel - 2);
    const double value = GetSingle(*reply, 6);
    r.measured[field] = value;
    if (r.code == 0) {
        r.fields[field] = fixed5(value);
        r.success = true;
        r.status = QStringLiteral("калибровка по давлению успешно завершена");
    } else if (r.code == 1) {
        r.status = kJumperOpen;
    } else {
        r.fields[field] = fixed5(value);
        r.status = Format(QStringLiteral("ток=%.5f - отличается больше, чем на 1 мА"), {value});
    }
    return r;
}

} // namespace fots
