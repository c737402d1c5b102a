#pragma once
// The command codes of the protocol: the byte after the address in every request.

namespace fots {

constexpr int kCmdIdentify = 0;
constexpr int kCmdState = 1;
constexpr int kCmdEraseArchives = 2;
constexpr int kCmdWriteConfig = 4;
constexpr int kCmdConfig = 5;
constexpr int kCmdRestartWorkTime = 6;
constexpr int kCmdInitialise = 9;
constexpr int kCmdSetDateTime = 11;
// Archive reading: one record, the commands sent before and after the records, the newest
// record numbers.
constexpr int kCmdArchive = 3;
constexpr int kCmdBeforeRecords = 20;
constexpr int kCmdNumbers = 21;
constexpr int kCmdAfterRecords = 254;
constexpr int kCmdSetNumber = 240;

} // namespace fots
