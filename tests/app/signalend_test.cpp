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

TEST_F(WindowTest, AnEndWithoutItsDataFolderSaysSoAndGoesOn) {
    QFile blocker(homePath("not a folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    program.home = blocker.fileName(); // ДАННЫЕ cannot be made below a file
    openWindow();
    window->close();
    ASSERT_GE(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[0], "НЕ МОГУ СОЗДАТЬ ДИР");
    EXPECT_FALSE(dialogs.messages[1].isEmpty()); // the file error of the write that follows
}

} // namespace
} // namespace fots
