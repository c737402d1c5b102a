// Archive files and logger files of any content: an archive file of any family loads into the
// view and gives its rows (a last record with a negative day as the totals row), and a logger
// file cuts into records that the logger source hands out by number.
#include "app/program.h"
#include "archives/arhfile.h"
#include "logger/loggerfile.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

constexpr int kTypes[] = {225, 227, 228, 229, 230, 234, 235};
// 227 has no logger files.
constexpr int kLoggerTypes[] = {225, 228, 229, 230, 234, 235};

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        std::abort();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    static const QTemporaryDir dir;
    const int type = kTypes[data[0] % std::size(kTypes)];
    const bool hourly = data[1] & 1;
    const int loggerType = kLoggerTypes[data[1] / 2 % std::size(kLoggerTypes)];
    const QByteArray rest(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));

    fots::Program program;
    program.CurType = type;
    program.CurNo = 2208;
    const fots::ArhFileLoad load = fots::LoadArhFile(program, writeFile(dir, QStringLiteral("f.Arh"), rest));
    if (!load.error.isEmpty() || load.table.rows.size() < 3)
        std::abort();
    const int columns = static_cast<int>(fots::arhTablesOf(type)->ArhOrder.size());
    for (const QStringList& row : load.table.rows)
        if (row.size() != columns)
            std::abort();

    fots::LoggerFile file;
    const QString name = QStringLiteral("2208%1.%2").arg(hourly ? 'H' : 'D').arg(loggerType);
    const QString error = file.LoadLoggerFile(writeFile(dir, name, rest), fots::builtInArchiveDescription());
    if (!error.isEmpty())
        std::abort();
    qsizetype total = 0;
    for (int n = 0; n < int(file.records.size()); ++n) {
        if (file.record(n).size() > file.recordLength())
            std::abort();
        total += file.record(n).size();
    }
    if (total != std::max<qsizetype>(0, rest.size() - 2) || !file.record(int(file.records.size())).isEmpty())
        std::abort();
    return 0;
}
