/*
 * Builds the lists of the serial port page and carries its choices into a SerialPort. Each
 * settings list is made once, on first call, and handed out by reference; ApplyPortSettings reads
 * an item's index as its code, and indexes out of range fall back to defaults. CheckPort resets
 * the device and modem state in Program and then opens and closes the port, reporting on the state
 * labels.
 */
#include "links/portsettings.h"

#include "app/program.h"
#include "app/status.h"
#include "links/modem.h"
#include "links/serialport.h"

#include <QSerialPortInfo>

namespace fots {

// Extra ports come first, with empty and repeated names skipped, and a system port that is already
// among them is not added again. Example: extras {"/dev/pts/3", "", "/dev/pts/3"} with system
// ports /dev/ttyS0 and /dev/pts/3 give {/dev/pts/3, /dev/ttyS0}.
QStringList ListPorts(const QStringList& extraPorts) {
    QStringList ports;
    for (const QString& extra : extraPorts)
        if (!extra.isEmpty() && !ports.contains(extra))
            ports << extra;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        if (!ports.contains(info.systemLocation()))
            ports << info.systemLocation();
    return ports;
}

const QStringList& baudRateItems() {
    // Built from SerialPort::baudRates, so item i is the rate for code i that setBaudCode applies;
    // the leading rate 0 becomes the item "0".
    static const QStringList items = [] {
        QStringList l;
        for (int rate : SerialPort::baudRates())
            l << QString::number(rate);
        return l;
    }();
    return items;
}

const QStringList& parityItems() {
    // The order must match the parities table in ApplyPortSettings, which maps each index to its
    // QSerialPort parity.
    static const QStringList items = {QStringLiteral("НЕТ"), QStringLiteral("НЕчет"), QStringLiteral("ЧЕТ"),
                                      QStringLiteral("1"), QStringLiteral("0")};
    return items;
}

const QStringList& dataBitsItems() {
    // Index plus 5 is the bit count ApplyPortSettings sets, so index 3 means 8 bits.
    static const QStringList items = {QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"),
                                      QStringLiteral("8")};
    return items;
}

const QStringList& stopBitsItems() {
    static const QStringList items = {QStringLiteral("1"), QStringLiteral("1.5"), QStringLiteral("2")};
    return items;
}

bool CheckPort(Program& program, SerialPort& port, const QString& name, int baudNumber, StatusSink& status) {
    program.CurNo = -1;
    program.CurType = -1;
    program.ModemState = kModemIdle;
    if (!program.UiReady)
        return false;
    const QString checking = QStringLiteral("определение состояния порта ") + name;
    status.ShowBusy(program, StatusLabel::Port, checking);
    status.ShowBusy(program, StatusLabel::Device, checking);
    // The port is closed first because setPortName passes the name only to a closed port. Opening
    // is the test of being free, and the port is closed again either way, so the check leaves it
    // shut.
    port.close();
    port.setPortName(name);
    port.setBaudRate(baudNumber);
    const bool free = port.open();
    if (free) {
        status.ShowOk(program, StatusLabel::Port, QStringLiteral("свободен (подключен)"));
        status.ShowOk(program, StatusLabel::Modem, QStringLiteral("порт свободен (подключен)"));
        status.ShowOk(program, StatusLabel::Device, name + QStringLiteral(" свободен (подключен)"));
    } else {
        status.ShowFail(program, StatusLabel::Port, QStringLiteral("занят (отсутсвует)"));
        status.ShowFail(program, StatusLabel::Device, name + QStringLiteral(" занят (отсутсвует)"));
        status.ShowFail(program, StatusLabel::Modem, name + QStringLiteral(" занят (отсутсвует)"));
    }
    port.close();
    return free;
}

void ApplyPortSettings(SerialPort& port, const PortSettingsSelection& s) {
    static const QSerialPort::Parity parities[] = {QSerialPort::NoParity, QSerialPort::OddParity,
                                                   QSerialPort::EvenParity, QSerialPort::MarkParity,
                                                   QSerialPort::SpaceParity};
    static const QSerialPort::StopBits stops[] = {QSerialPort::OneStop, QSerialPort::OneAndHalfStop,
                                                  QSerialPort::TwoStop};
    // Index 7 is 9600 in SerialPort::baudRates. Index 0 passes this test, but setBaudCode ignores
    // codes below 1, so the port then keeps the rate it had.
    const int baud = s.baudIndex >= 0 && s.baudIndex < baudRateItems().size() ? s.baudIndex : 7;
    port.setBaudCode(baud);
    // Example: index 2 gives 5 + 2 = 7 data bits, and -1 falls back to code 3, which is 8 bits.
    const int dataCode = s.dataBitsIndex >= 0 && s.dataBitsIndex < 4 ? s.dataBitsIndex : 3;
    port.setDataBits(5 + dataCode);
    port.setParity(s.parityIndex >= 0 && s.parityIndex < 5 ? parities[s.parityIndex] : QSerialPort::NoParity);
    port.setStopBits(s.stopBitsIndex >= 0 && s.stopBitsIndex < 3 ? stops[s.stopBitsIndex]
                                                                 : QSerialPort::OneStop);
    port.setInputTimeout(s.inputTimeoutMs);
}

PortSettingsSelection StandardPortSettings() {
    PortSettingsSelection s;
    // The index is looked up by text so it follows the rate list; with the present list it is 7.
    s.baudIndex = static_cast<int>(baudRateItems().indexOf(QStringLiteral("9600")));
    s.parityIndex = 0;
    s.dataBitsIndex = 3;
    s.stopBitsIndex = 2;
    s.inputTimeoutMs = 2000;
    return s;
}

} // namespace fots
