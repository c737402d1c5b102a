/*
 * Names, locates, writes and reads the .Arh archive files. SaveArhFile writes the shown table as
 * tab-separated text next to the file, then the raw images of the records in the family's ArhView,
 * one system part each. LoadArhFile reads such images back into ArhView as part 0 of new records
 * and rebuilds a table from them. Both use program.CurType, so the current type decides how a file
 * is read.
 */
#include "archives/arhfile.h"

#include "app/program.h"
#include "base/format.h"
#include "base/textfile.h"
#include "devices/registry.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <stdexcept>

namespace fots {

namespace {
QString twoDigits(int v) {
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}
QString monthDay(const QDate& d) {
    return twoDigits(d.month()) + twoDigits(d.day());
}
std::runtime_error writeError(const QString& fileName, const QString& reason) {
    return std::runtime_error((fileName + QStringLiteral(": ") + reason).toStdString());
}
} // namespace

// Separators and dots become underscores and runs of them collapse, so "a/-b" gives "a_b". For
// caption X, 1 to 5 March, saved 7 March at 14:xx, the name is X_от0301до0305дз030714.Arh.
QString ArhFileName(const QString& caption, const QDate& begin, const QDate& end, const QDateTime& now) {
    QString name = caption;
    for (QChar c : QStringLiteral("/\\:-+."))
        name.replace(c, QLatin1Char('_'));
    static const QRegularExpression runs(QStringLiteral("_+"));
    name.replace(runs, QStringLiteral("_"));
    return name + QStringLiteral("_от") + monthDay(begin) + QStringLiteral("до") + monthDay(end) +
           QStringLiteral("дз") + monthDay(now.date()) + twoDigits(now.time().hour()) +
           QStringLiteral(".Arh");
}

QString arhFolder(const Program& program, const std::function<void(const QString&)>& message) {
    const QStringList chain = {kDataFolder, QStringLiteral("АРХИВЫ"), TuName(program.CurType),
                               QStringLiteral("%1").arg(program.CurNo, 5, 10, QLatin1Char('0'))};
    QStringList folders;
    // Each folder of the chain is created in turn; a failure is reported through the callback, if
    // one is given, and does not stop the loop. The deepest path is returned either way.
    for (const QString& f : chain) {
        folders << f;
        if (!ensureFolder(MakePath(program, folders)) && message)
            message(QStringLiteral("НЕ МОГУ СОЗДАТЬ ДИР"));
    }
    return MakePath(program, folders);
}

QString arhTextFileName(const QString& fileName) {
    // Only the name itself loses its extension: a folder whose name holds the same text
    // stays as it is.
    const QFileInfo info(fileName);
    QString name = info.fileName();
    const QString suffix = info.suffix();
    if (!suffix.isEmpty())
        name.remove(name.indexOf(QLatin1Char('.') + suffix), suffix.size() + 1);
    // The folder part is the input minus the file name, kept as given, with its trailing
    // separator.
    const QString folder = fileName.left(fileName.size() - info.fileName().size());
    return folder + name + QStringLiteral(".txt");
}

bool isArhFileName(const QString& fileName) {
    return QFileInfo(fileName).suffix() == QLatin1String("Arh");
}

void SaveArhFile(const Program& program, const QString& fileName, int tab, const ArhTable& table) {
    const ArhTables* tables = arhTablesOf(program.CurType);
    // The tab must exist in the current type's tables; its index picks which system's parts are
    // saved.
    if (!tables || tab < 0 || tab >= tables->ArhTabCaptions.size())
        throw std::runtime_error(
            (QStringLiteral("НЕСОВПАДЕНИЕ ТИПА УСТРОЙСТВА ") + QString::number(program.CurType))
                .toStdString());
    const int system = tables->ArhTabSystem[static_cast<std::size_t>(tab)];

    QStringList lines;
    lines.reserve(table.rows.size());
    for (const QStringList& row : table.rows) {
        QString line;
        for (const QString& cell : row)
            line += cell + QLatin1Char('\t');
        lines << line;
    }
    const QString textName = arhTextFileName(fileName);
    if (const QString error = writeTextLines(textName, lines); !error.isEmpty())
        throw writeError(textName, error);

    QByteArray bytes;
    // For a type without archives the lambda never runs, and the binary file is written empty.
    withArhStore(program.archives, program.CurType, [&](const auto& store) {
        for (const auto& r : store.ArhView) {
            if constexpr (std::decay_t<decltype(r)>::kSystems == 1)
                bytes += RecordImage(r);
            else
                bytes += RecordImage(arhPart(r, system));
        }
    });
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw writeError(fileName, file.errorString());
}

ArhFileLoad LoadArhFile(Program& program, const QString& fileName) {
    ArhFileLoad result;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = fileName + QStringLiteral(": ") + file.errorString();
        return result;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.error = fileName + QStringLiteral(": ") + file.errorString();
        return result;
    }
    bool totals = false;
    const bool known = withArhStore(program.archives, program.CurType, [&](auto& store) {
        using Record = typename std::decay_t<decltype(store.ArhView)>::value_type;
        using Part = std::decay_t<decltype(arhPart(std::declval<Record&>(), 0))>;
        const qsizetype size = sizeof(Part);
        store.ArhView.clear();
        store.ArhView.reserve(static_cast<std::size_t>(bytes.size() / size));
        // Parts are read one image at a time. Trailing bytes shorter than a part are ignored, and
        // in two-system records only part 0 is filled.
        for (qsizetype offset = 0; offset + size <= bytes.size(); offset += size) {
            Record r{};
            ReadImage(bytes, offset, arhPart(r, 0));
            store.ArhView.push_back(r);
        }
        result.records = static_cast<int>(store.ArhView.size());
        // A negative Day in the last record marks a file that ends in a totals row, so the table
        // is built as a daily difference view.
        totals = !store.ArhView.empty() && arhPart(store.ArhView.back(), 0).Day < 0;
    });
    if (!known) {
        result.error = QStringLiteral("НЕСОВПАДЕНИЕ ТИПА УСТРОЙСТВА");
        return result;
    }
    const ArhTables& tables = *arhTablesOf(program.CurType);
    // The rows of the family's first tab; a file ending in a totals record shows it as such.
    result.table = arhTableOf(program, program.CurType, totals ? kArhDailyDiff : tables.ArhTabKind[0], 0);
    return result;
}

} // namespace fots
