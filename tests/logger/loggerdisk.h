#pragma once
// A fixture with a logger's disk: a folder "диск" in the temporary home, filled with files
// that simulated calculators write as the logger would.

#include "simdescribe.h"
#include "simdevice.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>

namespace fots::test {

// The moment of the simulated archives and of the new names.
inline const QDateTime kLoggerNow(QDate(2024, 9, 14), QTime(9, 5));

class LoggerDiskTest : public FotsTest {
protected:
    void SetUp() override {
        FotsTest::SetUp();
        program.home = home.path();
        disk = homePath(QStringLiteral("диск"));
        QDir().mkpath(disk);
    }
    // The archive of a calculator of the type and number, written into the disk folder.
    QString logger(int type, int number, sim::ArchiveKind kind) {
        sim::DeviceOptions o;
        o.type = type;
        o.number = number;
        const sim::SimDevice device(o, [] { return kLoggerNow; });
        const sim::LoggerWriteResult w = sim::writeLoggerFile(device, kind, disk);
        EXPECT_TRUE(w.error.isEmpty()) << w.error.toStdString();
        return w.path;
    }
    QString put(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        EXPECT_EQ(f.write(bytes), bytes.size());
        return path;
    }
    static QByteArray bytesOf(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QString disk;
};

} // namespace fots::test
