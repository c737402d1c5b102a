// Logger files: the analysis of their names, loading, the report texts, the description table
// and the import through the ordinary archive reading.

#include "archives/arhview.h"
#include "base/dates.h"
#include "base/gridfile.h"
#include "links/serialport.h"
#include "links/udplink.h"
#include "logger/loggerimport.h"
#include "protocol/exchange.h"
#include "recordingstatus.h"
#include "simdescribe.h"
#include "simdevice.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>

namespace fots {
namespace {

// The options of a calculator of a type, number 2208.
sim::DeviceOptions calculator(int type) {
    // Every helper device gets number 2208, so names and reports in these tests expect "№ 2208".
    sim::DeviceOptions o;
    o.type = type;
    o.number = 2208;
    return o;
}

// The table is the built-in description, built once per test. The same LoggerFile is reused across
// loop cases, so fields a case does not set keep the previous case's values.
class LoggerTest : public test::FotsTest {
protected:
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = homePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    TextGrid table = builtInArchiveDescription();
    LoggerFile file;
};

struct NameCase {
    const char* name;
    const char* error; // the analysis text, or a part of it
    int number;
};

// Errors from the name and the type analysis are joined with "\r" when both fail, as in "x.229".
// The number becomes -10 when no digits precede the period letter. A lowercase "d" leaves the
// number read but the period unknown. "70000" is refused and leaves the number at -1.
TEST_F(LoggerTest, NamesThatDoNotAnalyse) {
    const NameCase cases[] = {
        {"2208D.227", "ColDev[ucv.CharToDevType(ch:char)]<0", -1},
        {"2208D.231", "DevTypeChar not in ucv.DevTypes", -1},
        {"2208D.abc", "DevTypeChar not in ucv.DevTypes", -1},
        {"2208d.229", "Тип арх не определен:d", 2208},
        {"обход D.229", "Сер.№ не определен:", -10},
        {"70000H.234", "Сер.№ не определен:70000", -1},
        {"x.229", "Тип арх не определен:x\rСер.№ не определен:", -10},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString error = file.AnalyseLoggerFile(homePath(QString::fromUtf8(c.name)), table);
        EXPECT_EQ(error, QString::fromUtf8(c.error));
        // A -1 in the table means "not checked", except for the "70000" case, where -1 is the real
        // result. This avoids reading a number left over from an earlier case.
        if (c.number != -1 || QString::fromUtf8(c.name).startsWith(QStringLiteral("70000"))) {
            EXPECT_EQ(file.number, c.number);
        }
    }
}

// Any text before the digits is ignored: "ТОЧКА 12D.225" still yields number 12. Length and
// highest record number come from the built-in table's group for the type and period.
TEST_F(LoggerTest, RecordLengthsAndRingTopsOfTheBuiltInTable) {
    const struct {
        const char* name;
        int type, length, highest;
        TArhiveType period;
    } cases[] = {
        {"ТОЧКА 12D.225", 225, 43, 127, TArhiveType::atDay}, {"12H.225", 225, 43, 1023, TArhiveType::atHour},
        {"12D.228", 228, 160, 61, TArhiveType::atDay},       {"12H.229", 229, 160, 959, TArhiveType::atHour},
        {"12D.230", 230, 160, 61, TArhiveType::atDay},       {"12D.234", 234, 216, 365, TArhiveType::atDay},
        {"12H.235", 235, 216, 1079, TArhiveType::atHour},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(file.AnalyseLoggerFile(homePath(QString::fromUtf8(c.name)), table).isEmpty());
        EXPECT_EQ(file.type, c.type);
        EXPECT_EQ(file.number, 12);
        EXPECT_EQ(file.length, c.length);
        EXPECT_EQ(file.highest, c.highest);
        EXPECT_EQ(file.period, c.period);
    }
    EXPECT_EQ(table.rowCount(), 51);
    EXPECT_EQ(table.columnCount(), 12);
    EXPECT_EQ(table.cell(16, 0), QStringLiteral("день"));
    EXPECT_EQ(table.cell(17, 0), QStringLiteral(" "));
    EXPECT_EQ(table.cell(50, 4), QStringLiteral("dummy"));
}

// With no description file in ДАННЫЕ, archiveDescription gives the built-in table. Once a
// tab-separated file is saved there, it is read instead, which changes the 225 record length from
// 43 to 44.
TEST_F(LoggerTest, DescriptionFileReplacesTheBuiltInTable) {
    EXPECT_EQ(archiveDescription(program), table);
    TextGrid own = table;
    own.setCell(0, 3, QStringLiteral("Q_ArhivL=50;"));
    QDir(home.path()).mkpath(QStringLiteral("ДАННЫЕ"));
    SaveGridFile(own, homePath(QStringLiteral("ДАННЫЕ/описание архивов.txt")), QLatin1Char('\t'));
    EXPECT_TRUE(
        file.AnalyseLoggerFile(homePath(QStringLiteral("5D.225")), archiveDescription(program)).isEmpty());
    EXPECT_EQ(file.length, 44);

    // A table too narrow for the group, a length that leaves nothing, a missing count.
    TextGrid narrow(51, 8);
    // A table of 8 columns cannot hold the type's group and is refused before anything else is
    // read.
    EXPECT_EQ(file.AnalyseLoggerFile(homePath(QStringLiteral("5D.234")), narrow),
              QStringLiteral("мало столбцов в таблице"));
    // A length entry that leaves no room gives "arhL<0". Replacing cell (0,1) removes the record
    // count. Both errors are reported, joined by "\r".
    own.setCell(0, 3, QStringLiteral("Q_ArhivL=5;"));
    own.setCell(0, 1, QStringLiteral("CoAD"));
    EXPECT_EQ(file.AnalyseLoggerFile(homePath(QStringLiteral("5D.225")), own),
              QStringLiteral("arhL<0\rКол-во записей в арх не определено:CoAD"));
}

// The file is a 2-byte little-endian pointer (07 01, which is 0x0107 = 263), then ten 43-byte
// records, then 5 stray bytes: 2 + 430 + 5 = 437. The tail is kept as an eleventh, short record,
// but record() answers it with nothing. The expected count of 128 is highest 127 plus one.
TEST_F(LoggerTest, LoadingCutsRecordsAndReportsTheRemainder) {
    QByteArray bytes("\x07\x01", 2);
    for (int i = 0; i < 10; ++i)
        bytes += QByteArray(43, char('a' + i));
    bytes += QByteArray(5, 'z');
    const QString path = write(QStringLiteral("ПНС2208D.225"), bytes);
    QStringList progress;
    ASSERT_TRUE(file.LoadLoggerFile(path, table, [&](const QString& p) { progress << p; }).isEmpty());
    EXPECT_EQ(file.total, 2 + 43 * 10 + 5);
    EXPECT_EQ(file.pointer, 0x0107);
    ASSERT_EQ(file.records.size(), 11u);
    EXPECT_EQ(file.records[9], QByteArray(43, 'j'));
    EXPECT_EQ(file.records[10], QByteArray(5, 'z'));
    EXPECT_TRUE(file.record(10).isEmpty()); // a record cut short is never answered with
    EXPECT_TRUE(file.record(11).isEmpty());
    EXPECT_EQ(file.warning,
              path + QStringLiteral(": файл короче своих записей: 10 целых записей по 43 байт из "
                                    "128, ещё 5 байт неполной записи"));
    // Progress is reported once here, with the count of whole records read.
    EXPECT_EQ(progress, QStringList{QStringLiteral("чтение записи № 10")});

    // The report is written with the given separator; with '|' each line ends in '|'. "от 0" and
    // "от 1" give the numbering base of the expected count and of the records read.
    EXPECT_EQ(
        file.LoggerFileReport(QLatin1Char('|')),
        QStringLiteral("Файл:%1|данные из назв ф-ла|ФОЦ=225 № 2208 архив=atDay|записей в арх д.б.=(от 0)127|"
                       "всего байт=437 дл.зап=43 указ=263|записей в арх =10(от 1)+остаток=5байт|")
            .arg(path));
    EXPECT_EQ(file.LoggerFileCaption(),
              QStringLiteral("\"%1\",\"№ 2208\",\"архив=СУТОЧНЫЙ\"").arg(TuName(225)));
    EXPECT_EQ(file.deviceType(), 225);
    EXPECT_EQ(file.recordLength(), 43);
}

TEST_F(LoggerTest, ImportTabs) {
    EXPECT_EQ(loggerImportTab(229, TArhiveType::atDay), 0);
    EXPECT_EQ(loggerImportTab(229, TArhiveType::atHour), 4); // "ЧАС 1-Я"
    EXPECT_EQ(loggerImportTab(225, TArhiveType::atHour), 2);
    EXPECT_EQ(loggerImportTab(235, TArhiveType::atHour), 2);
}

// SerialPort, ExchangeEngine and ArchiveReader are created in SetUp, after the base fixture is
// ready, each from the one before. The reader's clock is pinned to "now", so the import dates
// match the simulated device's.
class LoggerImportTest : public LoggerTest {
protected:
    void SetUp() override {
        LoggerTest::SetUp();
        port = std::make_unique<SerialPort>(program);
        engine = std::make_unique<ExchangeEngine>(program, *port, udp);
        reader = std::make_unique<ArchiveReader>(program, *engine, status);
        reader->now = [this] { return now; };
    }
    // A logger file written by a simulated calculator on the pinned clock.
    QString loggerFile(int type, sim::ArchiveKind kind, sim::SimDevice*& device) {
        sim::DeviceOptions o = calculator(type);
        o.number = 2208;
        devices.push_back(std::make_unique<sim::SimDevice>(o, [this] { return now; }));
        device = devices.back().get();
        const auto r = sim::writeLoggerFile(*device, kind, home.path());
        EXPECT_TRUE(r.error.isEmpty());
        return r.path;
    }

    QDateTime now{QDate(2024, 3, 15), QTime(10, 30)};
    std::unique_ptr<SerialPort> port;
    UdpLink udp;
    std::unique_ptr<ExchangeEngine> engine;
    test::RecordingStatus status;
    std::unique_ptr<ArchiveReader> reader;
    std::vector<std::unique_ptr<sim::SimDevice>> devices;
};

// After each import the logger mode must be off again: FromLogger false and engine->logger null.
// The current device must become the file's type and number.
TEST_F(LoggerImportTest, ImportedArchivesHoldTheCalculatorsRecordsNewestFirst) {
    const struct {
        int type;
        sim::ArchiveKind kind;
    } cases[] = {{225, sim::ArchiveKind::Day},
                 {229, sim::ArchiveKind::Hour},
                 {229, sim::ArchiveKind::Day},
                 {234, sim::ArchiveKind::Day},
                 {234, sim::ArchiveKind::Hour}};
    for (const auto& c : cases) {
        sim::SimDevice* device = nullptr;
        const QString path = loggerFile(c.type, c.kind, device);
        SCOPED_TRACE(path.toStdString());
        const LoggerImport import =
            importLoggerFile(program, *engine, *reader, status, file, path, now.date());
        ASSERT_TRUE(import.ok) << status.last(StatusLabel::Device).text.toStdString();
        EXPECT_FALSE(program.FromLogger);
        EXPECT_EQ(engine->logger, nullptr);
        EXPECT_EQ(program.CurType, c.type);
        EXPECT_EQ(program.CurNo, 2208);
        EXPECT_TRUE(program.AllRecords);
        EXPECT_EQ(status.last(StatusLabel::Device).text,
                  TuName(c.type) + QStringLiteral(" № 2208: архив из файла: ") + QFileInfo(path).fileName() +
                      QStringLiteral(" - прочитан"));
        const TArhiveType period = c.kind == sim::ArchiveKind::Day ? TArhiveType::atDay : TArhiveType::atHour;
        withArhStore(program.archives, c.type, [&](const auto& store) {
            const auto& records = store.of(period);
            ASSERT_EQ(records.size(), std::size_t(device->ringSize(c.kind)));
            for (std::size_t age = 0; age < records.size(); ++age) {
                // Stored records run from newest to oldest. Age a holds device record
                // (reportedNumber − 1 − a + ring) % ring. For example, with ring 62 and
                // reportedNumber 5, age 0 is record 4 and age 5 wraps to record 61.
                const int number =
                    int((device->reportedNumber(c.kind) - 1 - int(age) + device->ringSize(c.kind)) %
                        device->ringSize(c.kind));
                const sim::ArchiveRecord expected = device->archiveRecord(c.kind, number);
                ASSERT_EQ(arhPart(records[age], 0).Day, expected.day) << age;
                // The hour is compared only for hourly archives. For daily ones the value is
                // compared with itself, so any hour passes.
                ASSERT_EQ(arhPart(records[age], 0).Hour,
                          period == TArhiveType::atHour ? expected.hour : arhPart(records[age], 0).Hour);
                EXPECT_EQ(arhPart(records[age], 0).Heat, double(expected.systems[0].heat)) << age;
            }
        });
        // The view of the chosen tab shows them all.
        const ArhTable t = TCaChange(program, import.tab);
        // The table for the chosen tab has two rows more than the ring holds.
        EXPECT_EQ(t.rows.size(), device->ringSize(c.kind) + 2);
    }
}

// The file is cut to the pointer, 10 whole 160-byte records and 7 stray bytes. The import still
// succeeds. The report goes to the memo with "\r" separators, and the warning becomes the import
// message.
TEST_F(LoggerImportTest, ShortFileAnswersMissingRecordsWithoutTheirBytes) {
    sim::SimDevice* device = nullptr;
    const QString path = loggerFile(229, sim::ArchiveKind::Day, device);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.resize(2 + 160 * 10 + 7);
    f.close();
    reader->memoVisible = true;
    QString memo;
    reader->memo = [&](const QString& s) { memo += s; };
    const LoggerImport import = importLoggerFile(program, *engine, *reader, status, file, path, now.date());
    ASSERT_TRUE(import.ok);
    EXPECT_TRUE(memo.startsWith(QStringLiteral("Файл:") + path + QStringLiteral("\rданные из назв ф-ла\r")));
    EXPECT_EQ(import.message,
              path + QStringLiteral(": файл короче своих записей: 10 целых записей по 160 байт "
                                    "из 62, ещё 7 байт неполной записи"));
    // Only the whole records are shown; every other one is named as not read.
    const auto& days = program.archives.U29.ArhDay;
    ASSERT_EQ(days.size(), 10u);
    for (const auto& r : days)
        EXPECT_NE(r.Sys[0].Day, kEmptyArhDay);
    // Of the 62 records the daily ring of 229 should hold, the 52 that are not in the file are all
    // listed as lost and counted as missing.
    EXPECT_EQ(reader->LostRecords.size(), 62u - 10u);
    EXPECT_EQ(reader->MissingCount, 62 - 10);
}

TEST_F(LoggerImportTest, FileWithoutItsPointerIsRefused) {
    // An empty file and a one-byte file both lack the 2-byte pointer. They are refused with their
    // byte count, and the logger mode is never left switched on.
    for (const QByteArray& bytes : {QByteArray(), QByteArray(1, '\x05')}) {
        const QString path = write(QStringLiteral("2208D.229"), bytes);
        const LoggerImport import =
            importLoggerFile(program, *engine, *reader, status, file, path, now.date());
        EXPECT_FALSE(import.ok);
        EXPECT_EQ(import.message, path + QStringLiteral(": файл короче своих записей: %1 байт, нет даже "
                                                        "указателя записей")
                                             .arg(bytes.size()));
        EXPECT_FALSE(program.FromLogger);
    }
}

TEST_F(LoggerImportTest, UnknownNameIsRefusedWithoutReading) {
    // "X" is no known period letter. The file is refused after name analysis alone, and the
    // current type stays -1.
    const QString path = write(QStringLiteral("2208X.229"), QByteArray(100, '\0'));
    const LoggerImport import = importLoggerFile(program, *engine, *reader, status, file, path, now.date());
    EXPECT_FALSE(import.ok);
    EXPECT_EQ(status.last(StatusLabel::Device).text,
              QStringLiteral("файл: ") + path + QStringLiteral(" - не опознан как архивный"));
    EXPECT_EQ(program.CurType, -1);
    EXPECT_FALSE(program.FromLogger);
}

} // namespace
} // namespace fots
