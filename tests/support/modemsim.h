#pragma once
// The simulator as a modem in front of a type 229, number 2208, answering a dial after 300 ms.

#include <QStringList>

namespace fots::test {

inline QStringList simModemOptions(const QStringList& more = {}) {
    return QStringList{"--modem", "--type", "229", "--number", "2208", "--dial-ms", "300", "--seed", "7"} +
           more;
}

} // namespace fots::test
