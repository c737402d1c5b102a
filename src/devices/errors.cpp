/*
 * Turns error codes into message text. Each set bit of a code becomes a block taken from a
 * per-module table, where entry 0 stands for no error and entry k + 1 for bit k. A type's module
 * picks the tables and decides which column headers carry codes. StateErrDecText asks the current
 * type's family for the stored code and passes it through ErrDecText. PanelErrDecText serves only
 * the two-system modules, with bit-number labels.
 */
#include "devices/errors.h"

#include "app/program.h"
#include "devices/family.h"

#include <QtGlobal>

namespace fots {
namespace {

// Bit texts of the single error code of 225: entry 0 when no bit is set, entry k + 1 for bit k.
const QStringList k225Texts = {
    QStringLiteral(" НОРМА"),
    QStringLiteral("отсутствие расхода по счетчику воды, используемому для расчета тепловой энергии свыше 48 "
                   "часов при разнице температур больше 20°С (только для закрытых систем)"),
    QStringLiteral("температура первого или второго термопреобразователя меньше 0 или больше 150°C "
                   "(прекращается расчет тепловой энергии)"),
    QStringLiteral(
        "обратное подключение термопреобразователей сопротивления (прекращается расчет тепловой энергии)"),
    QStringLiteral("ошибка системы измерения температур"),
    QStringLiteral("счетчик часов наработки превысил 4,5 года"),
    QStringLiteral("необходимость замены батареи  питания"),
    QStringLiteral("ошибка памяти EEPROM"),
    QStringLiteral("энергия в открытой системе отрицательна"),
};
// The same texts for 227, whose temperature limit is written with a Cyrillic letter in "°С".
const QStringList k227Texts = {
    QStringLiteral(" НОРМА"),
    QStringLiteral("отсутствие расхода по счетчику воды, используемому для расчета тепловой энергии свыше 48 "
                   "часов при разнице температур больше 20°С (только для закрытых систем)"),
    QStringLiteral("температура первого или второго термопреобразователя меньше 0 или больше 150°С "
                   "(прекращается расчет тепловой энергии)"),
    QStringLiteral(
        "обратное подключение термопреобразователей сопротивления (прекращается расчет тепловой энергии)"),
    QStringLiteral("ошибка системы измерения температур"),
    QStringLiteral("счетчик часов наработки превысил 4,5 года"),
    QStringLiteral("необходимость замены батареи  питания"),
    QStringLiteral("ошибка памяти EEPROM"),
    QStringLiteral("энергия в открытой системе отрицательна"),
};
// Device error bits of the two-system calculators.
const QStringList kDevTexts = {
    QStringLiteral(" НОРМА"),
    QStringLiteral("Ошибка АЦП."),
    QStringLiteral("Ошибка записи архива."),
    QStringLiteral("Напряжении батареи меньше минимально допустимого."),
    QStringLiteral("Счетчик часов наработки превысил 4,5 года (необходимо заменить батарейку)."),
    QStringLiteral("Отсутствие напряжения питания внешнего расходомера"),
};
// System error bits of the two-system calculators.
const QStringList kSysTexts = {
    QStringLiteral(" НОРМА"),
    QStringLiteral("Отсутствие расхода по счетчику воды, используемому для расчета тепловой энергии свыше 48 "
                   "часов при разнице температур больше 20 0С. Ошибка активизируется к обратному "
                   "трубопроводу только для закрытых систем!"),
    QStringLiteral("Температура первого или второго термопреобразователя меньше 0 или больше 150°C. При "
                   "возникновении этой ошибки прекращается расчет тепловой энергии."),
    QStringLiteral("Температура первого термометра ниже, чем температура второго. При возникновении этой "
                   "ошибки прекращается расчеты тепловой энергии!"),
    QStringLiteral("Некорректное значение тепловой энергии в открытой системе (тепловая энергия "
                   "отрицательна, суммирование энергии на индикаторе не производится)."),
    QStringLiteral("Расход теплоносителя выходит за предел минимального  значения"),
    QStringLiteral("Расход теплоносителя выходит за предел максимального значения."),
    QStringLiteral("Разница температур ниже нормированного значения."),
    QStringLiteral("Обратное движение теплоносителя в обратном трубопроводе (только для открытой системы)"),
};

// The table used for the pulse counter and for unknown types. With no entries, every set bit reads
// "неизвестный" and a zero code gives an empty string.
const QStringList kNoTexts;

enum class BlockLabel { Value, BitNumber };

// Scans all 32 bits of the code's unsigned pattern, lowest first, so -1 yields 32 blocks. Code 5
// has bits 0 and 2 set. Value labels give Код=1 then Код=4, and BitNumber labels give Код=1 then
// Код=3, each followed by texts[1] or texts[3].
QString explain(int code, const QStringList& texts, BlockLabel label) {
    const auto bits = static_cast<quint32>(code);
    QString out;
    for (int k = 0; k < 32; ++k) {
        if (!(bits & (quint32(1) << k)))
            continue;
        out += QStringLiteral("Код=");
        // The value is shifted as a 64-bit number, so bit 31 prints as 2147483648.
        out += label == BlockLabel::Value ? QString::number(quint64(1) << k) : QString::number(k + 1);
        out += QStringLiteral(":\n\r");
        // Bits past the table's end are named "неизвестный": with the six entries of kDevTexts
        // that is bit 5 and up, with the nine of kSysTexts bit 8 and up.
        out += k + 1 < texts.size() ? texts[k + 1] : QStringLiteral("неизвестный");
        out += QStringLiteral("\n\r");
    }
    // Only a code with no bit set gets here. An empty table then gives an empty string.
    if (out.isEmpty())
        return texts.isEmpty() ? QString() : texts.front();
    return out;
}

// These modules tell their columns apart by "системы" and "уст-ва". PanelErrDecText also serves
// only them.
bool isTwoSystemModule(TableModule m) {
    return m == TableModule::U28 || m == TableModule::U29 || m == TableModule::U30 || m == TableModule::U34 ||
           m == TableModule::U35;
}

} // namespace

QString ErrText(int code, const QStringList& texts) {
    return explain(code, texts, BlockLabel::Value);
}

QString ErrTextBitNumbers(int code, const QStringList& texts) {
    return explain(code, texts, BlockLabel::BitNumber);
}

// U25 and U27 use one table for both the device and the system code. Every module other than U128,
// U25 and U27 shares kDevTexts and kSysTexts.
const QStringList& DevErrTexts(TableModule module) {
    switch (module) {
    case TableModule::U128:
        return kNoTexts;
    case TableModule::U25:
        return k225Texts;
    case TableModule::U27:
        return k227Texts;
    default:
        return kDevTexts;
    }
}

const QStringList& SysErrTexts(TableModule module) {
    switch (module) {
    case TableModule::U128:
        return kNoTexts;
    case TableModule::U25:
        return k225Texts;
    case TableModule::U27:
        return k227Texts;
    default:
        return kSysTexts;
    }
}

const QStringList& DevErrTexts(int type) {
    const auto module = tableModuleOf(type);
    return module ? DevErrTexts(*module) : kNoTexts;
}

const QStringList& SysErrTexts(int type) {
    const auto module = tableModuleOf(type);
    return module ? SysErrTexts(*module) : kNoTexts;
}

// Tab 1 gives system index 1, and any other tab value gives 0. A type whose features decode errors
// as SystemAndDeviceSystem1 gets 0 whatever the tab.
int errorSystemOf(int type, int tabSystem) {
    const auto features = featuresOf(type);
    if (features && features->errors == ErrorDecoding::SystemAndDeviceSystem1)
        return 0;
    return tabSystem == 1 ? 1 : 0;
}

// The tests run in order. No module or U128 gives no tag. A one-code module takes only "код", as a
// device column. A two-system module tells system and device columns apart by the header.
int errorTagOfColumn(int type, const QString& secondHeader) {
    const auto module = tableModuleOf(type);
    if (!module || *module == TableModule::U128)
        return kErrTagNone;
    if (!isTwoSystemModule(*module))
        return secondHeader == QStringLiteral("код") ? kErrTagDevice : kErrTagNone;
    if (secondHeader == QStringLiteral("системы"))
        return kErrTagSystem;
    if (secondHeader == QStringLiteral("уст-ва"))
        return kErrTagDevice;
    return kErrTagNone;
}

// The tag is tested before the type. An unknown tag therefore gives nothing even for a type
// without a module, while a known tag on such a type gives kTypeMismatch.
std::optional<QString> ErrDecText(int type, int tag, int code) {
    if (tag != kErrTagDevice && tag != kErrTagSystem)
        return std::nullopt;
    const auto module = tableModuleOf(type);
    if (!module)
        return kTypeMismatch;
    if (*module == TableModule::U128)
        return std::nullopt;
    return ErrText(code, tag == kErrTagDevice ? DevErrTexts(*module) : SysErrTexts(*module));
}

// With no family, code 0 is passed so that ErrDecText still answers for the type and tag. With a
// family, ErrorCode picks the stored code for the tag and for the system that errorSystemOf maps
// the tab to. No code means nothing is shown.
std::optional<QString> StateErrDecText(const Program& program, int tag, int tabSystem) {
    const int type = program.CurType;
    const Family* family = program.families.of(type);
    if (!family)
        return ErrDecText(type, tag, 0);
    const std::optional<int> code = family->ErrorCode(tag, errorSystemOf(type, tabSystem));
    if (!code)
        return std::nullopt;
    return ErrDecText(type, tag, *code);
}

// Only the system code is decoded, and its blocks name bit numbers: code 6 gives Код=2 and Код=3.
std::optional<QString> PanelErrDecText(int type, int systemCode) {
    const auto module = tableModuleOf(type);
    if (!module || !isTwoSystemModule(*module))
        return std::nullopt;
    return ErrTextBitNumbers(systemCode, SysErrTexts(*module));
}

} // namespace fots
