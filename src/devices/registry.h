#pragma once
// The device-type registry: type codes, their names, families and features, and the kinds
// of heating system.

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace fots {

constexpr int kMinTypeCode = 128;
constexpr int kMaxTypeCode = 235;

// The name of every code that is not served.
inline const QString kTypeMismatch = QStringLiteral("НЕСОВПАДЕНИЕ ТИПА УСТРОЙСТВА");

// Names of the codes 128..235; every code without a device of its own carries kTypeMismatch.
const std::array<QString, kMaxTypeCode - kMinTypeCode + 1>& TuNames();
// The name of a code 128..235, empty for any other value.
QString TuName(int type);
bool isServedType(int type);
// The served types' names in code order, for manual choice.
QStringList manualTypeList();
// The code of a name from manualTypeList(), -1 when no code has that name.
int typeFromName(const QString& name);

// The four kinds of heating system, codes 1..4.
inline const QStringList SysTypes = {
    QStringLiteral("Закрытая, расходомер на подаче"),
    QStringLiteral("закрытая, расходомер на обратке"),
    QStringLiteral("Открытая обычная"),
    QStringLiteral("Открытая тупиковая"),
};
// The text of a system kind code; "Тип системы=N не определен" outside 1..4.
QString sysTypeText(int code);

// The modules that know a type's frames and records. 230 and 235 use the frames and records
// of 229 and 234; U30 and U35 hold only their own tables.
enum class FamilyId { U128, U25, U27, U28, U29, U34 };
enum class TableModule { U128, U25, U27, U28, U29, U30, U34, U35 };

std::optional<FamilyId> familyOf(int type);
std::optional<TableModule> tableModuleOf(int type);

enum class ConfigSource { StateReply, Command5 };
enum class JournalSupport { No, Yes, AfterIdentification };
enum class ErrorDecoding { None, DeviceCode, SystemAndDevice, SystemAndDeviceSystem1 };

// What the user interface offers for a type.
struct TypeFeatures {
    int heatingSystems = 0; // systems carried in the frames (0 for the pulse counter)
    int shownSystems = 0;   // systems shown (230 and 235 show only system 1)
    ConfigSource config = ConfigSource::Command5;
    bool archives = false;
    int calibrationKinds = 0;
    JournalSupport journal = JournalSupport::No;
    ErrorDecoding errors = ErrorDecoding::None;
};
std::optional<TypeFeatures> featuresOf(int type);
// Two heating systems in the frames, only the first shown (230, 235).
bool showsFirstSystemOnly(int type);

} // namespace fots
