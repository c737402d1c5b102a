/*
 * Runs the errors command. It decodes an error code offline from a device type and, optionally, a
 * heating system, so Program and the link options go unused.
 */
#include "devices/errors.h"
#include "commands.h"
#include "link.h"

namespace fots::cli {
namespace {

void addOptions(QCommandLineParser& parser) {
    addOptionOnce(parser, {QStringLiteral("type"), QStringLiteral("Device type code."), QStringLiteral("T")});
    addOptionOnce(parser, {QStringLiteral("system"), QStringLiteral("Heating system 1 or 2."),
                           QStringLiteral("N"), QStringLiteral("1")});
}

int errors(Program&, const QCommandLineParser& parser, const QStringList& args) {
    if (args.size() != 1)
        throw UsageError{
            QStringLiteral("errors принимает один код ошибки (десятичный или шестнадцатеричный с 0x)")};
    bool ok = false;
    // "0x1F" and "0X1f" give 31 and "31" gives 31. A bare "0x" or any non-number leaves ok false.
    const int code = args[0].startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)
                         ? args[0].mid(2).toInt(&ok, 16)
                         : args[0].toInt(&ok);
    if (!ok || code < 0)
        throw UsageError{QStringLiteral("не код ошибки: ") + args[0]};
    if (!parser.isSet(QStringLiteral("type")))
        throw UsageError{QStringLiteral("errors требует --type ТИП")};
    const int type = numberOption(parser, QStringLiteral("type"), 0, 255);
    // A heating system named: the code is that system's error code; otherwise the device's.
    const bool system = parser.isSet(QStringLiteral("system"));
    // The system number is only range-checked; whether --system is given at all is what picks the
    // system tag over the device tag.
    if (system)
        numberOption(parser, QStringLiteral("system"), 1, 2);
    const std::optional<QString> text = ErrDecText(type, system ? kErrTagSystem : kErrTagDevice, code);
    // An empty optional means the type reports no error codes.
    if (!text)
        throw UsageError{QStringLiteral("тип %1 не сообщает кодов ошибок").arg(type)};
    // A type mismatch text is still printed, but the exit code marks it as wrong usage.
    if (*text == kTypeMismatch) {
        print(*text);
        return kUsage;
    }
    // The decoded text separates its lines with the two-character sequence "\n\r".
    for (const QString& line : text->split(QStringLiteral("\n\r"), Qt::SkipEmptyParts))
        print(line);
    return kOk;
}

const RegisterCommand
    registered({QStringLiteral("errors"),
                QStringLiteral("errors CODE --type T [--system N]: the meaning of each bit of an error code "
                               "(the device's code, or with --system that heating system's)"),
                addOptions, errors});

} // namespace
} // namespace fots::cli
