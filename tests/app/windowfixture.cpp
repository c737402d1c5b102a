#include "windowfixture.h"

#include "protocol/upo.h"

#include <QLabel>
#include <QTest>

namespace fots::test {

void WindowTest::startDevice(sim::DeviceOptions options) {
    device = std::make_unique<sim::SimDevice>(options);
    peer = std::make_unique<PtyPeer>([this](const QByteArray& request) {
        seen << request;
        const QByteArray reply = TabToStr(device->answer(StrToTab(request)));
        return fault ? fault(request, reply) : reply;
    });
}

TFfots& WindowTest::openWindow() {
    QStringList ports;
    if (peer)
        ports << peer->slavePath();
    window = std::make_unique<TFfots>(program, nullptr, &dialogs, ports);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    if (peer) {
        // The system's own ports come first in the list; choose the simulator's.
        PortList* cbC = window->device.link.cbC;
        cbC->setCurrentIndex(cbC->findText(peer->slavePath()));
        window->CheckComPort();
        EXPECT_TRUE(window->PortReady());
    }
    seen.clear();
    return *window;
}

void WindowTest::TearDown() {
    window.reset();
    peer.reset();
    FotsTest::TearDown();
}

QString WindowTest::statusText() const {
    return window->Pind->LuState->text();
}

int WindowTest::requests(int command) const {
    int n = 0;
    for (const QByteArray& r : seen)
        n += r.size() > 4 && static_cast<unsigned char>(r[4]) == command;
    return n;
}

} // namespace fots::test
