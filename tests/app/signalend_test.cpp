#include "app/widgets/signalend.h"

#include "windowfixture.h"

#include "app/settings.h"
#include "base/textfile.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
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
        find<QSpinBox>("SEp")->setValue(4000 + number);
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

// The program itself: started with a port of its own, stopped by SIGTERM, its settings kept.
TEST_F(WindowTest, TheProgramWritesItsSettingsWhenTerminated) {
    const QString fots = QCoreApplication::applicationDirPath() + QStringLiteral("/../fots");
    ASSERT_TRUE(QFileInfo::exists(fots));
    test::PtyPeer peer([](const QByteArray&) { return QByteArray(); });
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    process.start(fots, {"--home", home.path(), "--port", peer.slavePath()});
    ASSERT_TRUE(process.waitForStarted(5000));
    // Settled once the start-up scan has opened and closed the port.
    QTest::qWait(1500);
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(5000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    const TextReadResult file = readTextLines(settingsFilePath(program));
    ASSERT_TRUE(file.ok);
    EXPECT_TRUE(file.lines.contains("cbC=0"));
    EXPECT_TRUE(file.lines.contains("LPState=свободен (подключен)"));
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
