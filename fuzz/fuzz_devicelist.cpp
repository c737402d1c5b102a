// The device list of fots-cli collect and the database addresses on arbitrary bytes. Checks
// that a list is either refused with a text or gives devices that the collector can use.
#include "store/arhdb.h"
#include "store/collector.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

using namespace fots;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    const QString file = dir.filePath(QStringLiteral("list.txt"));
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            abort();
    }
    std::vector<CollectDevice> devices;
    if (LoadDeviceList(file, devices).isEmpty()) {
        for (const CollectDevice& d : devices)
            if (d.name.isEmpty() || d.link.isEmpty() || !arhTablesOf(d.type) || d.number < 1 ||
                d.number > 65535)
                abort();
    } else if (!devices.empty()) {
        abort();
    }

    DbTarget target;
    target.database = QStringLiteral("kept");
    if (parseDbUrl(QString::fromUtf8(bytes), target).isEmpty()) {
        if (target.driver != QLatin1String("QSQLITE") && target.driver != QLatin1String("QPSQL"))
            abort();
        if (target.database.isEmpty() || target.port > 65535)
            abort();
    } else if (target.database != QLatin1String("kept")) {
        abort();
    }
    return 0;
}
