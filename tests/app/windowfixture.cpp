/*
 * Sets up a window test around a simulated calculator. startDevice puts the simulator behind a
 * pseudo-terminal peer that logs each request in `seen` and lets `fault` rewrite the reply.
 * openWindow then builds the main window with that port, chooses it and checks it, and clears the
 * log so that later counts cover only what the test itself did. startDevice must therefore come
 * before openWindow, and TearDown destroys the window before the peer.
 */
#include "windowfixture.h"

#include "app/session.h"
#include "app/widgets/indicator.h"
#include "protocol/upo.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>

namespace fots::test {

void WindowTest::startDevice(sim::DeviceOptions options) {
    device = std::make_unique<sim::SimDevice>(options);
    // Each request is logged first, then converted with StrToTab, answered by the simulator and
    // converted back with TabToStr. When `fault` is set, its return value is sent in place of the
    // reply.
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
    // The list holds only the simulator's path when startDevice ran first; otherwise the window
    // gets an empty list.
    window = std::make_unique<TFfots>(program, nullptr, &dialogs, ports);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    if (peer) {
        // The system's own ports come first in the list; choose the simulator's.
        choosePort(peer->slavePath());
        EXPECT_TRUE(portReady());
    }
    // Clearing here drops the requests sent while the window opened and checked its port, so
    // requests() starts from zero.
    seen.clear();
    return *window;
}

void WindowTest::TearDown() {
    // The window is destroyed while the peer and its terminal still exist.
    window.reset();
    peer.reset();
    FotsTest::TearDown();
}

void WindowTest::choosePort(const QString& path) {
    auto* cbC = find<QComboBox>("cbC");
    cbC->setCurrentIndex(cbC->findText(path));
    // setCurrentIndex does not emit activated, so the signal is emitted by hand to get the same
    // handling as a user's choice.
    emit cbC->activated(cbC->currentIndex());
}

bool WindowTest::portReady() const {
    return find<QLabel>("LPState")->palette().color(QPalette::WindowText) == successColor();
}

QString WindowTest::statusText() const {
    return find<QLabel>("LuState")->text();
}

ExchangeEngine& WindowTest::engine() const {
    return window->session().engine();
}

SerialPort& WindowTest::port() const {
    return window->session().links().port();
}

int WindowTest::requests(int command) const {
    int n = 0;
    for (const QByteArray& r : seen)
        n += r.size() > 4 && static_cast<unsigned char>(r[4]) == command;
    return n;
}

} // namespace fots::test
