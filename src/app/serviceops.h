#pragma once
// The six operations that change something in the calculator: write the configuration, set
// the serial number, set the clock from the computer, initialise, restart the operating-time
// count and erase the archives. Each asks first, sends one command and reports the
// calculator's answer; the window and fots-cli run them alike.
//
// A configuration is written only to the device it was read from or edited for, and only
// after the values as read from that device are saved to
// ДАННЫЕ/КОНФИГУРАЦИИ/<type>/<number> <date time>.txt, so that a wrong write can be undone.
//
// The unlock patterns in front of a new serial number and with the archive erase can be set
// in ДАННЫЕ/ПАРОЛИ.txt, one line each: "номер=5AA5" and "стирание=C33C" (two bytes in
// hexadecimal, the first one sent first); lines starting with ";" are comments. Without the
// file, or without a line, the built-in patterns hold.

#include "devices/configpanel.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace fots {

struct Program;
class ExchangeEngine;
class StatusSink;

enum class ServiceOp { WriteConfig, SetNumber, SetDateTime, Initialise, RestartWorkTime, EraseArchives };

// What a front supplies.
struct ServiceCall {
    // Identification, run when no device is addressed; true when one is afterwards.
    std::function<bool()> identify;
    // The confirmation dialog: true for "ДА".
    std::function<bool(const QString& question)> confirm;
    // A plain message box.
    std::function<void(const QString& text)> messageBox;
    // Shows a page of the window by its caption ("КАЛИБРОВКА", "КОНФИГУРАЦИЯ"); may be empty.
    std::function<void(const QString& caption)> selectPage;
    // The computer's clock.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
};

enum class ServiceOutcome {
    Done,
    Declined, // "НЕТ" in the dialog, or no device
    NotSent,  // refused before sending: the message says why
    NoReply, // "НЕТ СВЯЗИ" (225: "не замкнута перемычка или нет связи")
    JumperOpen,       // "не замкнута перемычка"
    PasswordMismatch, // "не совпал пароль"
};

struct ServiceResult {
    ServiceOutcome outcome = ServiceOutcome::Declined;
    QString text;       // the status text shown at the end (empty when declined)
    QString backupPath; // the configuration backup written before the write
    bool done() const { return outcome == ServiceOutcome::Done; }
};

// "\r\r   А ВЫ УВЕРЕНЫ В ТОМ, ЧТО НЕОБХОДИМО\r\r   " followed by the operation's words.
QString serviceQuestion(ServiceOp op, const QString& detail);
// The configuration records belong to the current device (read from it, or edited on the page
// for it): only then is a configuration written.
bool configOfCurrentDevice(const Program& program);
// Why the calculator's clock cannot be set yet.
inline const QString kClockNeedsConfigText =
    QStringLiteral("дата и время устанавливаются после чтения конфигурации прибора");

// The question of a configuration write: the operation's words, then the values that will
// change as read from this device → as they will be written, or every value to be written
// when this device's configuration has not been read.
QString configWriteQuestion(const Program& program);

// Runs one operation on the current device. `newNumber` is the new serial number (SetNumber).
ServiceResult runService(Program& program, ExchangeEngine& engine, StatusSink& status,
                         const ServiceCall& call, ServiceOp op, int newNumber = 0);

// The clock label's text: "dd mmmm yyyy  hh:nn".
QString clockLabelText(const QDateTime& moment);

// ДАННЫЕ/КОНФИГУРАЦИИ/<type>/<number> <yyyy-mm-dd hh-nn-ss>.txt
QString configBackupPath(const Program& program, const ConfigSnapshot& snapshot, const QDateTime& moment);
// Writes a snapshot as a grid text file: a header row, then per field its name, caption and
// the value of each system. Replaces atomically; returns an error text naming the file.
QString saveConfigBackup(const Program& program, const ConfigSnapshot& snapshot, const QString& path);

// ДАННЫЕ/ПАРОЛИ.txt
QString unlockFilePath(const Program& program);
// Sets the program's unlock patterns from the file (the built-in ones where it says nothing);
// an error text naming the file and line when a line cannot be read, and the patterns are then
// left as they were.
QString loadUnlockPatterns(Program& program);

} // namespace fots
