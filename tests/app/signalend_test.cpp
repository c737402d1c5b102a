#include "app/widgets/signalend.h"

#include "windowfixture.h"

#include "app/settings.h"
#include "app/textfile.h"

#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include <csignal>

namespace fots {
namespace {

using test::WindowTest;

// A desktop logout sends SIGTERM, Ctrl+C SIGINT: either closes the window in order.
TEST_F(WindowTest, TermAndIntEndTheProgramInOrder) {
    for (int number : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(number);
        QFile::remove(settingsFilePath(program));
        openWindow();
        window->device.link.SEp->setValue(4000 + number);
        {
            SignalEnd end(*window);
            std::raise(number);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 2000));
        }
        const TextReadResult file = readTextLines(settingsFilePath(program));
        ASSERT_TRUE(file.ok);
        EXPECT_TRUE(file.lines.contains(QStringLiteral("SEp=%1").arg(4000 + number)));
        window.reset();
        program.UiReady = true;
    }
}

} // namespace
} // namespace fots
