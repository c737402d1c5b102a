/*
 * Runs one pass over pending events when an application exists.
 */
#include "links/waiting.h"

#include <QCoreApplication>

namespace fots {

void dispatchEvents() {
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace fots
