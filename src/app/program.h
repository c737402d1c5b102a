#pragma once
// The program-wide state: one object, created once in main and passed by reference to
// whoever needs it. Later parts of the program add their flags here.

#include "devices/family.h"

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

    int ImitType = 128; // the device type imitation answers for

    bool StateRead = false;  // a state has been decoded since start
    bool ConfigRead = false; // a configuration has been decoded since start
    // Format of floating values in the state and archive displays.
    QString NumFmt = QStringLiteral("%f");

    // The device families with their records for the whole run.
    Families families;

    // The program's folder: all data paths are built below it.
    QString home;
};

} // namespace fots
