#pragma once
// The program-wide state: one object, created once in main and passed by reference to
// whoever needs it. Later parts of the program add their flags here.

#include "archives/arhfamily.h"
#include "base/paths.h"
#include "devices/family.h"
#include "devices/unlock.h"

#include <QString>

namespace fots {

struct Program {
    // Current device address; -1 while no device is identified.
    int CurType = -1;
    int CurNo = -1;

    bool UiReady = true;       // handler guard: false while the program fills controls
    bool Prepared = false;     // the start-up preparation has run
    bool FromLogger = false;   // exchanges answer from a loaded logger file
    bool PortEventsOff = true; // keeps the port's received-data notification off exchange bytes
    int ModemState = 1;        // 0 connected, 1 idle, 2 dialling (links/modem.h)

    int ImitType = 128; // the device type imitation answers for

    bool StateRead = false;  // a state has been decoded since start
    bool ConfigRead = false; // a configuration has been decoded since start
    // The device whose configuration the records hold: the one it was read from, or the
    // one the page was edited for. A write goes only to this device.
    int ConfigType = -1;
    int ConfigNo = -1;
    // The configuration as last read from a device (the backup before a write and the old
    // values of the change list).
    ConfigSnapshot ConfigAsRead;
    // The unlock patterns sent in front of a new serial number and with the archive erase
    // (ДАННЫЕ/ПАРОЛИ.txt may give others, see app/serviceops.h).
    UnlockPattern SerialNumberUnlock = kSerialNumberUnlock;
    UnlockPattern EraseUnlock = kEraseArchivesUnlock;
    // Format of floating values in the state and archive displays.
    QString NumFmt = QStringLiteral("%f");

    // The device families with their records for the whole run.
    Families families;

    // Archive reading and the date selection of the archive page.
    bool ArhReading = false;  // a read runs; the stop action clears it
    bool AllRecords = false;  // "все записи": every record of the ring, no date check
    qint64 DateTolerance = 2; // hours a record's date may differ from the expected one
    int ArhBegin = 0;         // the date range in whole days from 30.12.1899
    int ArhEnd = 0;
    Archives archives; // what each family read, and the shown view

    // The program's folder: all data paths are built below it.
    QString home;
};

// MakePath below the program's folder.
inline QString MakePath(const Program& program, const QStringList& folders) {
    return MakePath(program.home, folders);
}
inline QString MakePath(const Program& program, const QStringList& folders, const QString& name,
                        const QString& extension) {
    return MakePath(program.home, folders, name, extension);
}

} // namespace fots
