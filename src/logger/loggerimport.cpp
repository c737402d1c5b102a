#include "logger/loggerimport.h"

#include "archives/arhview.h"
#include "protocol/exchange.h"

#include <QFileInfo>

#include <algorithm>

namespace fots {

int loggerImportTab(int type, TArhiveType period) {
    const ArhTables* tables = arhTablesOf(type);
    if (!tables)
        return -1;
    if (period == TArhiveType::atDay)
        return 0;
    const auto& kinds = tables->ArhTabKind;
    const auto it = std::find(kinds.begin(), kinds.end(), int(kArhHourly));
    return it == kinds.end() ? -1 : static_cast<int>(it - kinds.begin());
}

LoggerImport importLoggerFile(Program& program, ExchangeEngine& engine, ArchiveReader& reader,
                              StatusSink& status, LoggerFile& file, const QString& fileName,
                              const QDate& today, const std::function<void(const QString&)>& progress) {
    LoggerImport result;
    const TextGrid description = archiveDescription(program);
    if (!file.AnalyseLoggerFile(fileName, description).isEmpty()) {
        status.ShowFail(program, StatusLabel::Device,
                        QStringLiteral("файл: ") + fileName + QStringLiteral(" - не опознан как архивный"));
        return result;
    }
    program.CurType = file.type;
    program.CurNo = file.number;
    result.tab = loggerImportTab(file.type, file.period);

    // A file that cannot be read has nothing to answer with: the import ends there rather
    // than reading an archive of empty records.
    const QString error = file.LoadLoggerFile(fileName, description, progress);
    if (!error.isEmpty()) {
        result.message = error;
        return result;
    }
    result.message = file.warning;
    program.FromLogger = true;
    LoggerSource* const saved = engine.logger;
    engine.logger = &file;
    RGdtpClick(program, status, kPresetAllRecords, file.period, today);
    if (reader.memoVisible && reader.memo)
        reader.memo(file.LoggerFileReport(QLatin1Char('\r')));
    result.outcome = reader.AreadArhExecute(file.period);
    engine.logger = saved;
    program.FromLogger = false;

    // The whole ring is read in "все записи" mode, which does not sort; the pointer of a
    // 234/235 daily file is not taken as a record number, so its ring comes in number order.
    // Every import shows the newest record first.
    withArhStore(program.archives, program.CurType, [&](auto& store) {
        auto& records = store.of(file.period);
        std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) {
            const auto& pa = arhPart(a, 0);
            const auto& pb = arhPart(b, 0);
            return qint64(pa.Day) * 24 + pa.Hour > qint64(pb.Day) * 24 + pb.Hour;
        });
    });
    result.ok = result.outcome == ArchiveReader::Outcome::Read;
    if (result.ok)
        status.ShowOk(program, StatusLabel::Device,
                      QStringLiteral("архив из файла: ") + QFileInfo(fileName).fileName() +
                          QStringLiteral(" - прочитан"));
    return result;
}

} // namespace fots
