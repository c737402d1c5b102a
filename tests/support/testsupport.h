#pragma once
// Fixtures shared by every test program: a fresh Program with a temporary home folder
// and a pinned Russian locale.

#include "app/program.h"

#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ostream>

class QString;
class QByteArray;

namespace fots::test {

class FotsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Path of a file below the temporary home.
    QString homePath(const QString& relative) const;

    Program program;
    QTemporaryDir home;

private:
    QLocale savedLocale_;
};

// Bytes from a hex text such as "06 E1 10 27 00 E2".
QByteArray hexBytes(const char* hex);

} // namespace fots::test

// Readable QString/QByteArray values in GoogleTest messages.
void PrintTo(const QString& s, std::ostream* os);
void PrintTo(const QByteArray& b, std::ostream* os);
