#pragma once
// Files of the portable data logger: one archive of one calculator per file. The name tells
// the type (extension), the serial number and the archive ("...2208D.229": daily archive of
// the 229 numbered 2208); the content is the logger's pointer word and the payloads of the
// archive replies, one record after the other. A loaded file answers the archive reading's
// requests in place of a calculator.

#include "archives/archive.h"
#include "base/gridfile.h"
#include "protocol/exchange.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

namespace fots {

struct Program;

// The archive description table: 12 columns, a group of four per family (225; 228, 229,
// 230; 234, 235), row 0 holding the types, "CoAD=", "CoAH=" and "Q_ArhivL=", rows 1..50 the
// record's fields.
TextGrid builtInArchiveDescription();
// ДАННЫЕ/описание архивов.txt when it exists and loads, else the built-in table.
TextGrid archiveDescription(const Program& program);

class LoggerFile : public LoggerSource {
public:
    // Analyses a file name against the description table; the error text, empty when usable.
    QString AnalyseLoggerFile(const QString& fileName, const TextGrid& description);
    // Analyses, then reads the file; `progress` gets "чтение записи № N" every 10 records.
    // A file too short to hold the pointer word is refused.
    QString LoadLoggerFile(const QString& fileName, const TextGrid& description,
                           const std::function<void(const QString&)>& progress = {});
    // The description of the analysed file, lines separated by `separator`.
    QString LoggerFileReport(QChar separator) const;
    // "\"type name\",\"№ N\",\"архив=ЧАСОВОЙ|СУТОЧНЫЙ\"" for the file list.
    QString LoggerFileCaption() const;

    // The logger source of the exchange engine.
    int deviceType() const override { return type; }
    int pointerWord() const override { return pointer; }
    int recordLength() const override { return length; }
    QByteArray record(int number) const override;

    QString fileName;
    int type = -1;
    int number = -1;
    TArhiveType period = TArhiveType::atDay;
    int length = 0;   // R: the archive reply length minus 6
    int highest = -1; // highest record number of the period
    qint64 total = 0; // bytes in the file
    int pointer = 0;
    std::vector<QByteArray> records; // the last one may be cut short
    QString error;                   // of the last analysis
    // After loading: the file holds fewer whole records than its archive has, or ends inside
    // a record; empty when the file is whole. A record cut short is never answered with.
    QString warning;
};

} // namespace fots
