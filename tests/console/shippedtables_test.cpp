/*
 * Checks the command tables shipped for each served device type against a simulated device and the
 * device families. Each request table must encode into a frame with a good checksum and length
 * byte, which the simulator answers with as many bytes as the paired reply table has rows below
 * its header, and each answer byte must decode. The state reply table must show the same numbers
 * as the family's state decoder. Installing writes CRLF, CP1251 text once, leaves an existing
 * folder as the user left it and reports folders it cannot create; malformed or random tables are
 * marked, not crashed on.
 */
#include "base/gridfile.h"
#include "base/paths.h"
#include "base/textfile.h"
#include "console/cmdtable.h"
#include "console/shippedtables.h"
#include "devices/family.h"
#include "devices/registry.h"
#include "simdevice.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace fots {
namespace {

// The device types with shipped tables; its eight entries match the eight errors expected when no
// folder can be made.
const int kServed[] = {128, 225, 227, 228, 229, 230, 234, 235};

class ShippedTablesTest : public test::FotsTest {
protected:
    // Linear search by file name; the pointer points into tables, so it is valid only while that
    // vector lives, and it is nullptr when no table has the name.
    const ShippedTable* find(const std::vector<ShippedTable>& tables, const QString& name) {
        for (const ShippedTable& t : tables)
            if (t.fileName == name)
                return &t;
        return nullptr;
    }
};

// A number as a decoded line shows it: the bracketed result when there is one, else the value.
bool shownNumber(const QString& line, QString& name, double& value) {
    // Splits at the first '=': "a=12(3,5)" gives name "a", then the text after '(' less its last
    // character, "3,5"; "x=6" gives 6. The number is parsed with the default QLocale, so the
    // decimal separator follows it; no '=' or an unparsable text returns false.
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    name = line.left(eq);
    QString shown = line.mid(eq + 1);
    const int open = shown.indexOf(QLatin1Char('('));
    if (open >= 0)
        shown = shown.mid(open + 1).chopped(1);
    bool ok = false;
    value = QLocale().toDouble(shown, &ok);
    return ok;
}

TEST_F(ShippedTablesTest, EveryRequestIsAnsweredWithAReplyOfItsTablesLength) {
    for (int type : kServed) {
        const std::vector<ShippedTable> tables = shippedTables(type);
        ASSERT_FALSE(tables.empty()) << type;
        sim::DeviceOptions options;
        options.type = type;
        options.number = 22;
        sim::SimDevice device(options);
        for (const ShippedTable& request : tables) {
            // Only request tables are encoded; each reply table is found from its request by
            // swapping that word in the file name.
            if (!request.fileName.endsWith(QStringLiteral(" запрос.txt")))
                continue;
            const QString what = QStringLiteral("%1 %2").arg(type).arg(request.fileName);
            const EncodedTable encoded = EncodeCommandTable(request.grid, type, 22);
            ASSERT_TRUE(encoded.error.isEmpty()) << what.toStdString();
            for (const QString& line : encoded.lines)
                EXPECT_FALSE(line.contains(QStringLiteral("не распознано")))
                    << what.toStdString() << line.toStdString();
            EXPECT_TRUE(SumOk(encoded.frame)) << what.toStdString();
            // The leading byte must equal the frame's full size.
            EXPECT_EQ(int(encoded.frame[0]), int(encoded.frame.size())) << what.toStdString();
            const Tab reply = device.answer(encoded.frame);
            ASSERT_FALSE(reply.empty()) << what.toStdString() << " unanswered";
            const ShippedTable* replyTable = find(
                tables, QString(request.fileName).replace(QStringLiteral("запрос"), QStringLiteral("ответ")));
            ASSERT_NE(replyTable, nullptr) << what.toStdString();
            // A reply table has a header row and then one row per reply byte, so its row count
            // less one is the reply length.
            EXPECT_EQ(replyTable->grid.rowCount() - 1, int(reply.size())) << what.toStdString();
            // Every byte of the reply but its checksum is read along the table.
            const QStringList lines = DecodeReply(replyTable->grid, reply);
            EXPECT_FALSE(lines.isEmpty()) << what.toStdString();
            for (const QString& line : lines)
                EXPECT_FALSE(line.contains(QStringLiteral("нет данных")) ||
                             line.contains(QStringLiteral("не распознано")))
                    << what.toStdString() << line.toStdString();
        }
    }
}

TEST_F(ShippedTablesTest, TheStateTableShowsWhatTheStateDecoderShows) {
    for (int type : kServed) {
        sim::DeviceOptions options;
        options.type = type;
        options.number = 22;
        // Non-zero error values give the error fields of the state reply something to compare.
        options.deviceError = 3;
        options.systemError = {1, 2};
        sim::SimDevice device(options);
        const Tab reply = device.stateReply();
        program.CurType = type;
        program.CurNo = 22;
        Family* family = program.families.of(type);
        ASSERT_EQ(family->DecState(program, reply), QString()) << type;
        const FamilyTables& names = family->tables(type);
        const std::vector<ShippedTable> tables = shippedTables(type);
        const ShippedTable* table = find(tables, QStringLiteral("СОСТОЯНИЕ ответ.txt"));
        ASSERT_NE(table, nullptr) << type;

        int compared = 0;
        for (const QString& line : DecodeReply(table->grid, reply)) {
            QString name;
            double value = 0;
            ASSERT_TRUE(shownNumber(line, name, value)) << type << line.toStdString();
            // A " (2)" suffix puts the field in the second system, index 1; both suffixes are four
            // characters, chopped so the name can match StateNames.
            int system = 0;
            if (name.endsWith(QStringLiteral(" (2)")))
                system = 1;
            if (name.endsWith(QStringLiteral(" (1)")) || name.endsWith(QStringLiteral(" (2)")))
                name.chop(4);
            int field = -1;
            // Names are compared trimmed; if a name repeats, the last index wins.
            for (int i = 0; i < names.StateNames.size(); ++i)
                if (names.StateNames[i].trimmed() == name)
                    field = i;
            if (field < 0)
                continue; // the frame header
            // The family's text for that field of that system, parsed the same way as the decoded
            // line.
            const QString shown = family->SLfromState(program, system).value(field);
            bool ok = false;
            const double expected = QLocale().toDouble(shown, &ok);
            ASSERT_TRUE(ok) << type << " " << shown.toStdString();
            // The tolerance leaves room for the two texts being rounded differently.
            EXPECT_NEAR(value, expected, 0.006)
                << type << " " << line.toStdString() << " shown " << shown.toStdString();
            ++compared;
        }
        // Every state value the frame carries has its line (the derived ones of 128 excepted).
        const int expectedFields =
            type == 128 ? 9 : family->systems() * names.StateNames.size() - (family->systems() == 2 ? 1 : 0);
        EXPECT_EQ(compared, expectedFields) << type;
    }
}

TEST_F(ShippedTablesTest, InstalledOnceAsWindowsTextFiles) {
    // The first install is expected to report no errors.
    EXPECT_EQ(InstallShippedTables(program), QStringList());
    for (int type : kServed) {
        const QString folder = commandTableFolder(program, type);
        for (const ShippedTable& table : shippedTables(type)) {
            const QString path = folder + QLatin1Char('/') + table.fileName;
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            const QByteArray bytes = file.readAll();
            // Files must have Windows line ends and begin with the header row in CP1251, then load
            // back cell for cell equal to the shipped grid.
            EXPECT_TRUE(bytes.contains("\r\n")) << path.toStdString();
            EXPECT_TRUE(bytes.startsWith(unicodeToCp1251(QStringLiteral("байт\tполе"))))
                << path.toStdString();
            TextGrid loaded;
            ASSERT_EQ(LoadGridFile(loaded, path, QLatin1Char('\t')), QString()) << path.toStdString();
            EXPECT_EQ(loaded, table.grid) << path.toStdString();
        }
    }
    // 200 is not a served type, so no folder is made for it.
    EXPECT_TRUE(QDir(commandTableFolder(program, 200)).exists() == false);

    // A folder that exists is the user's: an edited table stays, a removed one stays removed.
    const QString folder = commandTableFolder(program, 225);
    const QString edited = folder + QStringLiteral("/СОСТОЯНИЕ запрос.txt");
    ASSERT_EQ(writeTextLines(edited, {QStringLiteral("мой\t")}), QString());
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/ИДЕНТИФИКАЦИЯ ответ.txt")));
    // The second install finds the folder present and writes nothing into it, so both changes
    // survive and again no error is reported.
    EXPECT_EQ(InstallShippedTables(program), QStringList());
    EXPECT_EQ(readTextLines(edited).lines, QStringList{QStringLiteral("мой\t")});
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/ИДЕНТИФИКАЦИЯ ответ.txt")));
}

TEST_F(ShippedTablesTest, AFolderThatCannotBeCreatedIsReported) {
    // A file where the data folder should be: no folder can be made below it, whoever runs.
    const QString data = MakePath(program, {kDataFolder});
    ASSERT_EQ(writeTextLines(data, {QStringLiteral("не папка")}), QString());
    const QStringList errors = InstallShippedTables(program);
    // One error per served type, the first for 128, the type kServed lists first; the blocking
    // file itself stays unchanged.
    ASSERT_EQ(errors.size(), 8);
    EXPECT_EQ(errors[0], QStringLiteral("НЕ МОГУ СОЗДАТЬ ДИР ") +
                             QDir::toNativeSeparators(commandTableFolder(program, 128)));
    EXPECT_EQ(readTextLines(data).lines, QStringList{QStringLiteral("не папка")});
}

TEST_F(ShippedTablesTest, GarbageTablesAreMarkedNotCrashed) {
    const QString path = homePath(QStringLiteral("мусор.txt"));
    ASSERT_EQ(writeTextLines(path, {QStringLiteral("\t\t\t"), QStringLiteral("\tx\tB=abc\t"),
                                    QStringLiteral("\ty\tW=1++\t"), QStringLiteral("\t\t\t"),
                                    QStringLiteral("\tz\t@x\t"), QStringLiteral("\tq\tL=1*/2\t")}),
              QString());
    TextGrid grid;
    ASSERT_EQ(LoadGridFile(grid, path, QLatin1Char('\t')), QString());
    // Each value that cannot be read is encoded as 0 and its line marked as not recognised.
    const EncodedTable encoded = EncodeCommandTable(grid, 225, 22);
    EXPECT_TRUE(encoded.lines[1].endsWith(QStringLiteral("x=0 Значение не распознано")))
        << encoded.lines[1].toStdString();
    EXPECT_TRUE(encoded.lines[2].endsWith(QStringLiteral("y=0 Значение не распознано")))
        << encoded.lines[2].toStdString();
    EXPECT_TRUE(encoded.lines[3].endsWith(QStringLiteral("z=0 Значение не распознано")))
        << encoded.lines[3].toStdString();
    // x is expected to show the reply's first byte, 6, marked as not recognised.
    const QStringList decoded = DecodeReply(grid, {6, 225, 22, 0, 1, 2});
    EXPECT_EQ(decoded.value(0), QStringLiteral("x=6(Значение не распознано)"));

    // Bytes of no text at all, of every size up to a few kilobytes: loaded, encoded and decoded
    // without a crash; a value that does not fit its width ends the encoding with the message.
    auto* random = QRandomGenerator::global();
    for (int round = 0; round < 200; ++round) {
        // Sizes run from 0 to 4095; three bytes in four come from the table syntax characters, the
        // rest are any byte. sizeof alphabet less one leaves out the terminating zero.
        QByteArray bytes(int(random->bounded(4096)), 0);
        for (char& b : bytes) {
            const char alphabet[] = "\t\r\n@=BWLS$0123456789+-*/,E \xC0\xFF";
            b = random->bounded(4) == 0 ? char(random->bounded(256))
                                        : alphabet[random->bounded(int(sizeof alphabet) - 1)];
        }
        TextGrid g;
        // Parsing any bytes gives no error; encoding may only stop with a message starting with
        // the row word.
        EXPECT_EQ(parseGridText(bytes, QLatin1Char('\t'), g), QString());
        const EncodedTable e = EncodeCommandTable(g, 225, 22);
        EXPECT_TRUE(e.error.isEmpty() || e.error.startsWith(QStringLiteral("строка ")))
            << e.error.toStdString();
        // Replies of 0 to 299 bytes, all 0xFF; the decoded lines are ignored, only getting through
        // without a crash counts.
        Tab reply(std::size_t(random->bounded(300)), 0xFF);
        DecodeReply(g, reply);
    }
}

TEST_F(ShippedTablesTest, AMissingTableGivesItsMessage) {
    TextGrid grid(2, 3);
    grid.setCell(1, 2, QStringLiteral("B@01"));
    const QString missing = homePath(QStringLiteral("нет такой.txt"));
    // The message is the not-found text, a carriage return, then the path as given.
    EXPECT_EQ(LoadGridFile(grid, missing, QLatin1Char('\t')), QStringLiteral("не найден файл:\r") + missing);
    EXPECT_EQ(grid.cell(1, 2), QStringLiteral("B@01")); // the grid keeps its content
}

} // namespace
} // namespace fots
