#pragma once
// The serial port page's logic: the port list, the port check, the line settings lists and
// their codes, and the standard settings.

#include <QString>
#include <QStringList>

namespace fots {

struct Program;
class SerialPort;
class StatusSink;

// Every extra port (such as a pseudo-terminal given with --port), then every serial port the
// system reports that is not among them, by device path. The ports the user named come first,
// so that the start-up scan for the first free port chooses them.
QStringList ListPorts(const QStringList& extraPorts = {});

// Items of the settings lists; an item's index is its setting's code.
const QStringList& baudRateItems(); // "0" stands for a rate given by number
const QStringList& parityItems();   // none, odd, even, mark, space
const QStringList& dataBitsItems();
const QStringList& stopBitsItems();

// The port check run when a port is chosen: forgets the device and the modem connection (the
// caller asks first whether a connection may be broken), then opens and closes the
// port, reporting on the port, device and modem state labels. True when the port is free
// (PortReady). Does nothing but forget the device while program.UiReady is false.
bool CheckPort(Program& program, SerialPort& port, const QString& name, int baudNumber, StatusSink& status);

// A selection of the settings lists (-1 = nothing selected) and the time-out spin box.
struct PortSettingsSelection {
    int baudIndex = -1;
    int parityIndex = -1;
    int dataBitsIndex = -1;
    int stopBitsIndex = -1;
    int inputTimeoutMs = 2000;
};

// Puts the selection into the port (9600 baud, 8 data bits, no parity, 1 stop bit where
// nothing is selected). The caller then runs CheckPort.
void ApplyPortSettings(SerialPort& port, const PortSettingsSelection& selection);
// The selections of the "штатные" button: 9600, no parity, 8 data bits, 2 stop bits, 2000 ms.
PortSettingsSelection StandardPortSettings();

} // namespace fots
