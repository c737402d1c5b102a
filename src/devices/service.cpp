/*
 * Builds the service-command frames through BuildFrame, addressed from the program's settings;
 * only the date-time and erase commands carry a payload.
 */
#include "devices/service.h"

#include "app/program.h"

namespace fots {

Tab SetDateTimeFrame(const Program& program, const QDateTime& now) {
    const QDate date = now.date();
    const QTime time = now.time();
    Tab payload(5);
    // Example: 13:45 gives minute 13 * 60 + 45 = 825.
    PutWord(static_cast<std::uint16_t>(time.hour() * 60 + time.minute()), payload, 0);
    payload[2] = static_cast<std::uint8_t>(date.day());
    payload[3] = static_cast<std::uint8_t>(date.month());
    // For 2024, (2024 + 48) % 256 = 24; adding 256 and taking the remainder again keeps the byte
    // in 0..255 even when the first remainder is negative.
    payload[4] = static_cast<std::uint8_t>(((date.year() + 48) % 256 + 256) % 256);
    return BuildFrame(program, kCmdSetDateTime, payload);
}

Tab InitialiseFrame(const Program& program) {
    return BuildFrame(program, kCmdInitialise);
}

Tab RestartWorkTimeFrame(const Program& program) {
    return BuildFrame(program, kCmdRestartWorkTime);
}

Tab EraseArchivesFrame(const Program& program) {
    Tab payload;
    payload.push_back(program.EraseUnlock.first);
    payload.push_back(program.EraseUnlock.second);
    return BuildFrame(program, kCmdEraseArchives, payload);
}

} // namespace fots
