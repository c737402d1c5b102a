/*
 * Runs the service operations on the current device through runService. It identifies a device if
 * none is addressed and makes the checks that need no question. It then asks for confirmation
 * through the front's ServiceCall, builds and exchanges one frame, and maps the reply to a
 * ServiceOutcome that is also shown on the device status label. A configuration write first saves
 * the values as read to a backup file, and the serial number and erase operations reload the
 * unlock patterns from the data folder. Program carries the state these steps read and update: the
 * address, the snapshot as read and the patterns.
 */
#include "app/serviceops.h"

#include "base/format.h"
#include "base/gridfile.h"
#include "base/paths.h"
#include "app/program.h"
#include "app/settings.h"
#include "app/status.h"
#include "base/textfile.h"
#include "devices/service.h"
#include "protocol/exchange.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <stdexcept>

namespace fots {

namespace {

// Texts of one operation as UTF-8 literals, converted with QString::fromUtf8 where they are used;
// question and busy may hold a %1 that the caller fills.
struct OpTexts {
    const char* page;     // selected before the question, or nullptr
    const char* question; // after the common start
    const char* busy;
    const char* success;
};

OpTexts textsOf(ServiceOp op) {
    switch (op) {
    case ServiceOp::WriteConfig:
        return {nullptr, "СМЕНИТЬ КОНФИГУРАЦИЮ ???", "Обновление кофигурации. Ждите...",
                "успешно обновлена конфигурация"};
    case ServiceOp::SetNumber:
        return {"КАЛИБРОВКА", "ЗАДАТЬ НОМЕР %1 ???", "изменение номера. Ждите...",
                "успешно установлен номер"};
    case ServiceOp::SetDateTime:
        return {"КОНФИГУРАЦИЯ", "ЗАДАТЬ ДАТУ И ВРЕМЯ %1 ???", "Установление %1 Ждите...",
                "Успешно установлено "};
    case ServiceOp::Initialise:
        return {"КОНФИГУРАЦИЯ", "ИНИЦИАЛИЗИРОВАТЬ УСТРОЙСТВО ???", "Инициализация. Ждите...",
                "успешно инициализировано устройство"};
    case ServiceOp::RestartWorkTime:
        return {"КОНФИГУРАЦИЯ", "НАЧАТЬ ОТСЧЕТ ВРЕМЕНИ РАБОТЫ ???", "Обнуление времени работы. Ждите...",
                "успешно начат отсчет времени работы"};
    case ServiceOp::EraseArchives:
        break;
    }
    // EraseArchives breaks out of the switch to reach this return, which also answers any value
    // outside the listed cases.
    return {"КОНФИГУРАЦИЯ", "ОЧИСТИТЬ АРХИВЫ ???", "Очистка архивов. Ждите...",
            "успешно начата очистка архивов"};
}

// Shows the failure on the device label and returns it with the given outcome and no backup path,
// so each refusal reaches the screen and the caller alike.
ServiceResult fail(Program& program, StatusSink& status, ServiceOutcome outcome, const QString& text) {
    status.ShowFail(program, StatusLabel::Device, text);
    return {outcome, text, {}};
}

// Accepts two hexadecimal bytes after trimming, with or without whitespace between them: "5A A5"
// and "5aa5" both give {0x5A, 0xA5}, first byte first. On no match the pattern is left untouched.
bool parsePattern(const QString& text, UnlockPattern& pattern) {
    static const QRegularExpression hex(QStringLiteral("^([0-9A-Fa-f]{2})\\s*([0-9A-Fa-f]{2})$"));
    const QRegularExpressionMatch m = hex.match(text.trimmed());
    if (!m.hasMatch())
        return false;
    pattern = {static_cast<std::uint8_t>(m.captured(1).toUInt(nullptr, 16)),
               static_cast<std::uint8_t>(m.captured(2).toUInt(nullptr, 16))};
    return true;
}

} // namespace

// The detail is inserted only when the question holds %1, so it is ignored for the write,
// initialise, restart and erase questions.
QString serviceQuestion(ServiceOp op, const QString& detail) {
    QString words = QString::fromUtf8(textsOf(op).question);
    if (words.contains(QStringLiteral("%1")))
        words = words.arg(detail);
    return QStringLiteral("\r\r   А ВЫ УВЕРЕНЫ В ТОМ, ЧТО НЕОБХОДИМО\r\r   ") + words;
}

QString clockLabelText(const QDateTime& moment) {
    return FormatDateTime(QStringLiteral("dd mmmm yyyy  hh:nn"), moment);
}

// Without a family for the current type only the common question is returned. When the snapshot as
// read answers for the current type and number, only the values that differ from it are listed;
// otherwise every value to be written is listed under a warning that no backup will be saved.
QString configWriteQuestion(const Program& program) {
    QString question = serviceQuestion(ServiceOp::WriteConfig, {});
    const Family* family = program.families.of(program.CurType);
    if (!family)
        return question;
    const std::vector<ConfigField>& fields = family->configFields(program.CurType);
    const ConfigSnapshot now = takeSnapshot(*family, program.CurType, program.CurNo);
    if (program.ConfigAsRead.of(program.CurType, program.CurNo)) {
        const QStringList changes = changeList(fields, program.ConfigAsRead, now);
        question += changes.isEmpty() ? QStringLiteral("\r\r   значения не изменены")
                                      : QStringLiteral("\r\r   будут изменены:\r   ") +
                                            changes.join(QStringLiteral("\r   "));
    } else {
        question += QStringLiteral("\r\r   конфигурация этого прибора не читалась, резервная копия не будет "
                                   "сохранена; будут записаны:\r   ") +
                    valueList(fields, now).join(QStringLiteral("\r   "));
    }
    return question;
}

QString configBackupPath(const Program& program, const ConfigSnapshot& snapshot, const QDateTime& moment) {
    return MakePath(program, {kDataFolder, QStringLiteral("КОНФИГУРАЦИИ"), QString::number(snapshot.type)},
                    QString::number(snapshot.number) + QLatin1Char(' ') +
                        FormatDateTime(QStringLiteral("yyyy-mm-dd hh-nn-ss"), moment),
                    QStringLiteral("txt"));
}

QString saveConfigBackup(const Program& program, const ConfigSnapshot& snapshot, const QString& path) {
    const Family* family = program.families.of(snapshot.type);
    if (!family)
        return QStringLiteral("%1: %2").arg(path, kTypeMismatch);
    const std::vector<ConfigField>& fields = family->configFields(snapshot.type);
    // The system columns are counted from the first field's values, and an empty snapshot still
    // gets one. With 3 fields and 2 systems the grid is 4 by 4: a header row, then name, caption
    // and two values per field.
    const int systems = snapshot.values.empty() ? 1 : int(snapshot.values.front().size());
    TextGrid grid(int(fields.size()) + 1, 2 + systems);
    grid.setCell(0, 0, QStringLiteral("имя"));
    grid.setCell(0, 1, QStringLiteral("значение"));
    for (int s = 0; s < systems; ++s)
        grid.setCell(0, 2 + s, QStringLiteral("%1-я система").arg(s + 1));
    // Bounded by both the field list and the snapshot, so fields beyond the snapshot's values get
    // no row filled.
    for (std::size_t i = 0; i < fields.size() && i < snapshot.values.size(); ++i) {
        grid.setCell(int(i) + 1, 0, fields[i].name);
        grid.setCell(int(i) + 1, 1, fields[i].caption);
        for (int s = 0; s < systems; ++s)
            grid.setCell(int(i) + 1, 2 + s, snapshot.values[i].value(s));
    }
    // Failures come back as text rather than exceptions; an empty result means the file was
    // written.
    if (!ensureFolder(QFileInfo(path).path()))
        return QStringLiteral("%1: %2").arg(kNoFolderText, QFileInfo(path).path());
    try {
        SaveGridFile(grid, path, QLatin1Char('\t'));
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

QString unlockFilePath(const Program& program) {
    return MakePath(program, {kDataFolder}, QStringLiteral("ПАРОЛИ"), QStringLiteral("txt"));
}

// Starts from the built-in patterns, not the program's current ones, so a key absent from the file
// returns to its built-in value. A missing file is no error. The first bad line returns its path
// and 1-based line number before anything is assigned; a key given twice keeps its last value.
QString loadUnlockPatterns(Program& program) {
    UnlockPattern number = kSerialNumberUnlock;
    UnlockPattern erase = kEraseArchivesUnlock;
    const QString path = unlockFilePath(program);
    if (QFileInfo::exists(path)) {
        const TextReadResult file = readTextLines(path);
        if (!file.ok)
            return QStringLiteral("%1: %2").arg(path, file.error);
        for (int i = 0; i < file.lines.size(); ++i) {
            const QString line = file.lines[i].trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
                continue;
            // A line without "=" gives the whole line as its key; the contains check below rejects
            // such a line even if that key matched.
            const QString key = line.section(QLatin1Char('='), 0, 0).trimmed().toLower();
            const QString value = line.section(QLatin1Char('='), 1);
            UnlockPattern* target = key == QStringLiteral("номер")      ? &number
                                    : key == QStringLiteral("стирание") ? &erase
                                                                        : nullptr;
            if (!target || !line.contains(QLatin1Char('=')) || !parsePattern(value, *target))
                return QStringLiteral(
                           "%1, строка %2: \"%3\" (ожидается номер=XXXX или стирание=XXXX, два байта "
                           "в шестнадцатеричном виде)")
                    .arg(path)
                    .arg(i + 1)
                    .arg(line);
        }
    }
    program.SerialNumberUnlock = number;
    program.EraseUnlock = erase;
    return {};
}

// True only for a decoded configuration whose recorded type and number equal a current address
// with a non-negative number.
bool configOfCurrentDevice(const Program& program) {
    return program.ConfigRead && program.CurNo >= 0 && program.ConfigType == program.CurType &&
           program.ConfigNo == program.CurNo;
}

ServiceResult runService(Program& program, ExchangeEngine& engine, StatusSink& status,
                         const ServiceCall& call, ServiceOp op, int newNumber) {
    // With no device addressed, identification runs if the front supplies it; when it is absent or
    // finds nothing, the default Declined result is returned silently.
    if (program.CurNo < 0 && !(call.identify && call.identify()))
        return {};
    if (program.CurNo < 0 || program.CurType < 0)
        return {};
    const OpTexts texts = textsOf(op);
    Family* family = program.families.of(program.CurType);

    // Checks that need no question: nothing is sent when they fail.
    if (op == ServiceOp::WriteConfig) {
        // The write needs the family to build its frame; without one the mismatch text is both
        // shown in a message box and returned.
        if (!family) {
            if (call.messageBox)
                call.messageBox(kTypeMismatch);
            return {ServiceOutcome::NotSent, kTypeMismatch, {}};
        }
        if (!configOfCurrentDevice(program))
            return fail(program, status, ServiceOutcome::NotSent,
                        QStringLiteral("конфигурация этого прибора не прочитана и не изменена на странице: "
                                       "запись отменена"));
    }
    if (op == ServiceOp::SetNumber && !family) {
        const QString text = QStringLiteral("ASetNOExecute: НЕСОВПАДЕНИЕ ТИПА УСТРОЙСТВА");
        if (call.messageBox)
            call.messageBox(text);
        return {ServiceOutcome::NotSent, text, {}};
    }
    // Reloaded before the question, so an edited ПАРОЛИ.txt applies to this operation and a bad
    // line stops it before anything is asked.
    if (op == ServiceOp::SetNumber || op == ServiceOp::EraseArchives) {
        const QString error = loadUnlockPatterns(program);
        if (!error.isEmpty())
            return fail(program, status, ServiceOutcome::NotSent, error);
    }

    if (texts.page && call.selectPage)
        call.selectPage(QString::fromUtf8(texts.page));
    QString question;
    switch (op) {
    case ServiceOp::WriteConfig:
        question = configWriteQuestion(program);
        break;
    case ServiceOp::SetNumber:
        question = serviceQuestion(op, QString::number(newNumber));
        break;
    case ServiceOp::SetDateTime:
        question = serviceQuestion(op, clockLabelText(call.now()));
        break;
    default:
        question = serviceQuestion(op, {});
    }
    // A front without a confirm callback counts as answering no.
    const bool yes = call.confirm && call.confirm(question);
    if (op == ServiceOp::SetDateTime && call.selectPage)
        call.selectPage(QStringLiteral("КОНФИГУРАЦИЯ"));
    if (!yes)
        return {};

    ServiceResult result;
    Tab frame;
    QString busy = QString::fromUtf8(texts.busy);
    switch (op) {
    case ServiceOp::WriteConfig: {
        // A non-empty message means the frame cannot be built; the message box appears only when
        // no mismatches are listed, and the status label shows the text either way.
        const ConfigWrite write = family->BuildConfigWrite(program);
        if (!write.message().isEmpty()) {
            if (write.mismatches.isEmpty() && call.messageBox)
                call.messageBox(write.message());
            return fail(program, status, ServiceOutcome::NotSent, write.message());
        }
        // If the backup cannot be saved, the write is cancelled before anything is sent; on
        // success the path is returned in the result.
        if (program.ConfigAsRead.of(program.CurType, program.CurNo)) {
            const QString path = configBackupPath(program, program.ConfigAsRead, call.now());
            const QString error = saveConfigBackup(program, program.ConfigAsRead, path);
            if (!error.isEmpty())
                return fail(program, status, ServiceOutcome::NotSent,
                            QStringLiteral("резервная копия конфигурации не сохранена, запись отменена: ") +
                                error);
            result.backupPath = path;
        }
        frame = write.frame;
        break;
    }
    case ServiceOp::SetNumber:
        frame = family->SetNumberFrame(program, newNumber);
        break;
    case ServiceOp::SetDateTime: {
        // The clock is read when the frame is built, after the question.
        const QDateTime moment = call.now();
        frame = SetDateTimeFrame(program, moment);
        busy = busy.arg(clockLabelText(moment));
        break;
    }
    case ServiceOp::Initialise:
        frame = InitialiseFrame(program);
        break;
    case ServiceOp::RestartWorkTime:
        frame = RestartWorkTimeFrame(program);
        break;
    case ServiceOp::EraseArchives:
        frame = EraseArchivesFrame(program);
        break;
    }
    status.ShowBusy(program, StatusLabel::Device, busy);

    Tab reply = frame; // an imitated command without a reply of its own gets its request back
    // The generic no-link text is used only when the type has no family, which the operations
    // other than write and number allow.
    if (!engine.Exchange(frame, reply)) {
        result.outcome = ServiceOutcome::NoReply;
        result.text = family ? family->NoReplyText() : QStringLiteral("НЕТ СВЯЗИ");
        status.ShowFail(program, StatusLabel::Device, result.text);
        return result;
    }
    // Starts as Done so that the clock setting, whose reply is not examined, succeeds on any
    // reply.
    ResultCode code = ResultCode::Done;
    switch (op) {
    case ServiceOp::WriteConfig:
        code = family->ConfigWriteResult(reply);
        break;
    case ServiceOp::SetNumber:
        code = family->SetNumberResult(reply, newNumber);
        break;
    case ServiceOp::SetDateTime:
        break; // any reply counts
    default:
        code = family ? family->ServiceResult(reply) : resultFromByte5(reply);
    }
    if (code != ResultCode::Done) {
        // Every code other than Done and JumperOpen is reported as a password mismatch.
        result.outcome =
            code == ResultCode::JumperOpen ? ServiceOutcome::JumperOpen : ServiceOutcome::PasswordMismatch;
        result.text = resultText(code);
        status.ShowFail(program, StatusLabel::Device, result.text);
        return result;
    }
    result.outcome = ServiceOutcome::Done;
    result.text = QString::fromUtf8(texts.success);
    // The clock is read again after the reply, so the time reported can be later than the one
    // sent.
    if (op == ServiceOp::SetDateTime) {
        const QDateTime replied = call.now();
        result.text += FormatDateTime(ShortDateFormat(), replied) + QLatin1Char(' ') +
                       FormatDateTime(QStringLiteral("hh:nn:ss"), replied);
    }
    // ConfigNo and the snapshot are tested against the old CurNo, so CurNo must change last.
    // Renumbering device 12 to 40 with its configuration read sets all three to 40, and
    // configOfCurrentDevice stays true.
    if (op == ServiceOp::SetNumber) {
        if (program.ConfigNo == program.CurNo)
            program.ConfigNo = newNumber;
        if (program.ConfigAsRead.of(program.CurType, program.CurNo))
            program.ConfigAsRead.number = newNumber;
        program.CurNo = newNumber;
    }
    status.ShowOk(program, StatusLabel::Device, result.text);
    return result;
}

} // namespace fots
