/*
 * Opens the main window on the test program, checks that its caption begins as expected and closes
 * it; WA_DeleteOnClose with a QPointer proves the window is destroyed once deferred deletions are
 * delivered.
 */
#include "app/widgets/mainwindow.h"

#include "testsupport.h"

#include <QApplication>
#include <QTest>

namespace fots {
namespace {

class MainWindowTest : public test::FotsTest {};

TEST_F(MainWindowTest, OpensWithTheCaptionAndClosesCleanly) {
    auto* window = new TFfots(program);
    window->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<TFfots> alive(window);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("ВЫЧИСЛИТЕЛЬ ТЕПЛОВОЙ ЭНЕРГИИ")));
    EXPECT_TRUE(window->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

} // namespace
} // namespace fots
