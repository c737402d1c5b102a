// fots-sim: a simulated calculator on a pseudo-terminal or a UDP port (see --help).
#include "simcli.h"

#include <QCoreApplication>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("fots-sim"));
    QCoreApplication::setApplicationVersion(QStringLiteral(FOTS_VERSION));
    return fots::sim::runMain(QCoreApplication::arguments());
}
