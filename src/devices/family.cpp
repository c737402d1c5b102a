/*
 * Defaults shared by the families: the state and configuration requests, the serial-number frame
 * and the reading of its result byte, and the text shown when there is no reply. The file also
 * holds Families' lookup by id or by type code.
 */
#include "devices/family.h"

#include "app/program.h"
#include "devices/service.h"

#include <algorithm>
#include <string>

namespace fots {

// finishTables uses this for StateCount and ParamCount. Entries of 0 or less are not counted.
int countShown(const std::vector<int>& order) {
    return static_cast<int>(std::count_if(order.begin(), order.end(), [](int k) { return k > 0; }));
}

ResultCode resultFromByte5(const Tab& reply) {
    // A frame without payload has its checksum at byte 5, not a code.
    if (reply.size() < 7)
        return ResultCode::PasswordMismatch;
    // Byte 5 is the first payload byte: 0 means done, 1 an open jumper, and any other value a
    // password mismatch.
    switch (reply[5]) {
    case 0:
        return ResultCode::Done;
    case 1:
        return ResultCode::JumperOpen;
    default:
        return ResultCode::PasswordMismatch;
    }
}

QString resultText(ResultCode code) {
    switch (code) {
    case ResultCode::Done:
        // Success gives an empty text.
        return {};
    case ResultCode::JumperOpen:
        return QStringLiteral("не замкнута перемычка");
    case ResultCode::PasswordMismatch:
        break;
    }
    return QStringLiteral("не совпал пароль");
}

QString ConfigWrite::message() const {
    // Mismatches take precedence over error. Their lines follow the heading with no separator
    // between them.
    if (!mismatches.isEmpty())
        return QStringLiteral("Не совпадает:") + mismatches.join(QString());
    return error;
}

Tab Family::StateRequest(const Program& program) const {
    return BuildFrame(program, kCmdState);
}

Tab Family::ParamRequest(const Program& program) const {
    return BuildFrame(program, kCmdConfig);
}

Tab Family::SetNumberFrame(const Program& program, int newNumber) const {
    // The number must fit the two bytes sent below, so outside 0..65535 no frame is built.
    if (newNumber < 0 || newNumber > 65535)
        throw FrameError("SetNumberFrame: serial number " + std::to_string(newNumber) +
                         " does not fit a word");
    Tab payload;
    payload.push_back(program.SerialNumberUnlock.first);
    // The payload is the two unlock bytes followed by the new number, low byte first: 300 goes as
    // 44 then 1.
    payload.push_back(program.SerialNumberUnlock.second);
    payload.push_back(static_cast<std::uint8_t>(newNumber & 0xFF));
    payload.push_back(static_cast<std::uint8_t>(newNumber >> 8));
    return BuildFrame(program, kCmdSetNumber, payload);
}

// The second argument is ignored, so only byte 5 of the reply decides the result.
ResultCode Family::SetNumberResult(const Tab& reply, int) const {
    return resultFromByte5(reply);
}

QString Family::NoReplyText() const {
    return QStringLiteral("НЕТ СВЯЗИ");
}

Families::~Families() = default;
Families::Families(Families&&) noexcept = default;
Families& Families::operator=(Families&&) noexcept = default;

Family* Families::get(FamilyId id) const {
    return families_[static_cast<std::size_t>(id)].get();
}

// A type code with no family gives nullptr.
Family* Families::of(int type) const {
    const auto id = familyOf(type);
    return id ? get(*id) : nullptr;
}

} // namespace fots
