/*
 * Gives each FotsTest a fresh Program rooted in its temporary home under a Russian default locale,
 * restores the previous locale afterwards, and provides the test main.
 */
#include "testsupport.h"

#include <QApplication>
#include <QByteArray>
#include <QString>

namespace fots::test {

void FotsTest::SetUp() {
    ASSERT_TRUE(home.isValid());
    program = Program{};
    program.home = home.path();
    savedLocale_ = QLocale();
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
}

void FotsTest::TearDown() { QLocale::setDefault(savedLocale_); }

QString FotsTest::homePath(const QString& relative) const { return home.filePath(relative); }

// Spaces are removed first, so "06 E1" gives the two bytes 0x06 0xE1.
QByteArray hexBytes(const char* hex) { return QByteArray::fromHex(QByteArray(hex).replace(' ', "")); }

} // namespace fots::test

void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
void PrintTo(const QByteArray& b, std::ostream* os) { *os << b.toHex(' ').toStdString(); }

int main(int argc, char** argv) {
    // Widgets use the offscreen platform unless a platform was already chosen, so no display is
    // needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
