#pragma once
// Calibration of the temperature and pressure channels (command 13): the kinds offered per
// type, the reference values kept per family for the run, the request payloads, the texts of
// the calibration log and the status line, and the reading of a reply into measured values
// and a result code.
//
// Temperature payloads: 225 and 227 send the kind (0 or 1) and a supply and a return
// reference (singles); the two-system types send the kind and supply and return of system 1,
// then of system 2. Pressure: the channel code 2..5 and its reference current.
// Replies: 225 answers with the measured supply and return at 5 and 9 and no result code;
// the others with the result code at 5 (0 done, 1 service jumper open, 2..5 the channel out
// of tolerance) and the measured values at 6, 10, 14, 18 (pressure: the current at 6).
//
// Every reply is validated before it is read (length byte, command, checksum, type, serial
// number, and the length its layout needs); a rejected reply changes nothing on the page.

#include "devices/registry.h"
#include "protocol/upo.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace fots {

struct Program;

enum CalibKind : int {
    kCalibLower = 0,    // "МЕНЬШЕЙ температуре"
    kCalibHigher = 1,   // "БОЛЬШЕЙ температуре"
    kCalibPressure = 2, // "ДАВЛЕНИЮ"
};

constexpr int kCalibCommand = 13;
constexpr int kNoPressureChannel = 255; // no spin box of the page has the focus
constexpr int kCalibTemperatureTimeoutMs = 10000;
constexpr int kCalibPressureTimeoutMs = 1000;
constexpr int kCalibFinalTimeoutMs = 1000; // the link's receive time-out after any calibration
constexpr int kCalibWakeUpPauseMs = 200;   // after the wake-up byte, before the buffers are cleared
inline const QString kCalibDumpFile = QStringLiteral("байты калибровки.txt");
inline const QString kChooseSensorText =
    QStringLiteral("Необходимо выбрать датчик для калибровки щелчком по нему");

// The items of the kind selector: two for 225 and 227, three for the two-system types,
// none for the pulse counter.
QStringList CalibItems(TableModule module);
// The same by type code; empty for a code that names no family.
QStringList CalibItems(int type);
// "МЕНЬШЕЙ" (0), "БОЛЬШЕЙ" (1), empty otherwise.
QString calibKindName(int kind);

// Whole-number reference values of one family.
struct CalibPair {
    int first = 0;  // supply temperature, or sensor 1's current
    int second = 0; // return temperature, or sensor 2's current
};
struct CalibReferences {
    std::array<std::array<CalibPair, 2>, 2> temperature{}; // [kind 0/1][system], °C
    std::array<CalibPair, 2> current{};                    // [system], mA
};

// The spin-box values a kind selection starts with: 33/30, 150/150, 20/20.
CalibPair calibDefaults(int kind);

// What the page shows for a type and kind: the four labels beside the spin boxes (system 1
// supply, return, system 2 supply, return), whether the system-2 row is shown and whether
// the single/queued toggle is shown. Empty for a type without calibration.
struct CalibLabels {
    std::array<QString, 4> labels;
    bool system2Shown = false;
    bool queueToggleShown = false;
};
std::optional<CalibLabels> calibLabels(int type, int kind);

// The reference values of every family for the whole run.
class CalibrationStore {
public:
    CalibReferences& of(FamilyId family) { return refs_[static_cast<std::size_t>(family)]; }
    const CalibReferences& of(FamilyId family) const { return refs_[static_cast<std::size_t>(family)]; }
    // Copies the four spin values (system 1 supply/sensor 1, return/sensor 2, then system 2)
    // into the pairs of the kind; 225 and 227 keep only system 1 and have no pressure pairs.
    // False when the type has no calibration or does not offer the kind.
    bool storeSpinValues(int type, int kind, const std::array<int, 4>& values);

private:
    std::array<CalibReferences, 6> refs_{};
};

// Payloads of command 13. Empty when the type has no such calibration.
std::optional<Tab> CalibTemperaturePayload(int type, int kind, const CalibReferences& refs);
// Channel 2..5 (230 and 235: 2..3); empty otherwise.
std::optional<Tab> CalibPressurePayload(int type, int channel, const CalibReferences& refs);

// Whether the line is woken before each request (a single byte 0x00, a pause, clearing the
// port's buffers): the two-system types.
bool calibWakesLine(int type);

// Channel names for the status line: "1 датчик 1-й системы " ... (230 and 235: "1 датчик ",
// "2 датчик "); empty for another code.
QString pressureChannelName(int type, int channel);
// The channels a pressure calibration runs: all of the type's channels in turn when queued,
// else the selected one. Empty when the selected channel is none of the type's (the caller
// then shows kChooseSensorText) or the type has no pressure calibration.
std::vector<int> pressureChannels(int type, bool queued, int selected);

// "При МЕНЬШЕЙ t°C  Идет калибровка. Ждите..."
QString calibBusyText(int kind);
// The channel name followed by " Идет калибровка. Ждите...".
QString pressureBusyText(int type, int channel);

// The calibration log's lines for a frame: Format("%.2d.%.2d=%S", index, value, two
// upper-case hexadecimal digits), one per byte.
QStringList indexedByteLines(const Tab& frame);
// "запрос МЕНЬШЕЙ" (225) or "запрос" (the others), then the request's byte lines.
QStringList calibRequestLog(int type, int kind, const Tab& request);

// The outcome of one calibration request.
struct CalibResult {
    bool accepted = false; // a reply came and passed validation
    bool success = false;  // the status line shows success (else failure)
    QString status;        // the status text
    int code = -1;         // the reply's result code (-1: none, as for 225 or a rejected reply)
    // Values the reply carries, in the order of the page's fields (system 1 supply, return,
    // system 2 supply, return; pressure: the channel's field).
    std::array<std::optional<double>, 4> measured;
    // New texts of the "измерено" fields: empty text clears, no value leaves the field.
    std::array<std::optional<QString>, 4> fields;
    QStringList log; // lines for the calibration log
};

// A temperature calibration (kind 0 or 1) of program.CurType; `reply` empty when no reply
// came. The references are those the request was built from.
CalibResult DecCalibTemperature(const Program& program, int kind, const CalibReferences& refs,
                                const std::optional<Tab>& reply);
// A pressure calibration of one channel 2..5.
CalibResult DecCalibPressure(const Program& program, int channel, const std::optional<Tab>& reply);

} // namespace fots
