// The phone book of modem connections and its file.

#include "base/gridfile.h"
#include "base/textfile.h"
#include "links/phonebook.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

namespace fots {
namespace {

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The header line of the file in Windows-1251: "НАИМЕНОВАНИЕ", "ТЕЛЕФОН", "ПОРТ", "ТОН/ИМП",
// "КОД ГОР", "КОД В ГОР", "КОД МЕЖГОР", each followed by a TAB, then CR LF.
const QByteArray kHeaderLine = QByteArray::fromHex(
    "cdc0c8ccc5cdcec2c0cdc8c509d2c5cbc5d4cecd09cfced0d209d2cecd2fc8cccf09cacec420c3ced009cacec420c220c3ced0"
    "09cacec420ccc5c6c3ced0090d0a");

class PhoneBookTest : public test::FotsTest {
protected:
    QString path() const { return phoneBookPath(program); }
    Connection connection(const QString& name, const QString& phone) {
        Connection c;
        c.name = name;
        c.port = "/dev/ttyS0";
        c.plan.phone = phone;
        return c;
    }
    PhoneBook book;
};

TEST_F(PhoneBookTest, AMissingBookIsCreatedWithTheSample) {
    EXPECT_EQ(path(), homePath("ДАННЫЕ/МОДЕМ/СОЕДИНЕНИЯ.TXT"));
    ASSERT_EQ(book.load(path()), "");
    // "ОБРАЗЕЦ", "525", "COM5", "T" and three empty codes; TAB after every cell, CR LF.
    const QByteArray sample = QByteArray::fromHex("cec1d0c0c7c5d6") + "\t525\tCOM5\tT\t\t\t\t\r\n";
    EXPECT_EQ(fileBytes(path()), kHeaderLine + sample);
    EXPECT_EQ(book.names(), QStringList{"ОБРАЗЕЦ"});
    const Connection c = book.connection(book.rowOf("ОБРАЗЕЦ"));
    EXPECT_EQ(c.port, "COM5");
    EXPECT_EQ(c.plan.phone, "525");
    EXPECT_TRUE(c.plan.tone);
    EXPECT_FALSE(c.plan.longDistance);
    EXPECT_FALSE(c.plan.outsideLine);
}

TEST_F(PhoneBookTest, SavingChangesOrAddsAndKeepsTheBookSorted) {
    ASSERT_EQ(book.load(path()), "");
    Connection far = connection("котельная", "1234567");
    far.plan.tone = false;
    far.plan.longDistance = true;
    far.plan.longDistanceCode = "8";
    far.plan.cityCode = "495";
    far.plan.outsideLine = true;
    far.plan.outsideCode = "9";
    book.put(far);
    book.put(connection("Abc", "11"));
    book.put(connection("Баня", "22"));
    EXPECT_EQ(book.names(), QStringList({"Abc", "Баня", "котельная", "ОБРАЗЕЦ"}));

    // A name that exists changes its row; codes of unticked boxes are not kept.
    far.plan.phone = "7654321";
    far.plan.longDistance = false;
    book.put(far);
    EXPECT_EQ(book.count(), 4);
    const QByteArray line = unicodeToCp1251("котельная\t7654321\t/dev/ttyS0\tP\t\t9\t\t");
    EXPECT_TRUE(fileBytes(path()).contains("\r\n" + line + "\r\n"));

    PhoneBook again;
    ASSERT_EQ(again.load(path()), "");
    EXPECT_EQ(again.grid(), book.grid());
    const Connection c = again.connection(again.rowOf("котельная"));
    EXPECT_FALSE(c.plan.tone);
    EXPECT_TRUE(c.plan.outsideLine);
    EXPECT_EQ(c.plan.outsideCode, "9");
    EXPECT_FALSE(c.plan.longDistance);
    EXPECT_THROW(book.put(connection("", "1")), std::invalid_argument);
}

TEST_F(PhoneBookTest, DeletingKeepsTheLastConnection) {
    ASSERT_EQ(book.load(path()), "");
    EXPECT_FALSE(book.remove("ОБРАЗЕЦ")); // the only one
    book.put(connection("Abc", "11"));
    EXPECT_FALSE(book.remove("нет такого"));
    EXPECT_TRUE(book.remove("ОБРАЗЕЦ"));
    EXPECT_EQ(book.names(), QStringList{"Abc"});
    PhoneBook again;
    ASSERT_EQ(again.load(path()), "");
    EXPECT_EQ(again.names(), QStringList{"Abc"});
}

TEST_F(PhoneBookTest, FilesWrittenByHand) {
    // Lines without their final TAB, LF line ends, a name twice, fewer columns than the book.
    writeBytes(path(), unicodeToCp1251("НАИМЕНОВАНИЕ\tТЕЛЕФОН") + "\n" +
                           unicodeToCp1251("узел\t33\t/dev/ttyS1\tT\t\t\t") + "\n" +
                           unicodeToCp1251("Старый\t44") + "\n" + unicodeToCp1251("Старый\t45") + "\n");
    ASSERT_EQ(book.load(path()), "");
    EXPECT_EQ(book.grid().columnCount(), int(kBookColumns));
    EXPECT_EQ(book.connection(book.rowOf("узел")).plan.phone, "33");
    EXPECT_EQ(book.connection(book.rowOf("Старый")).port, "");
    EXPECT_TRUE(book.remove("Старый")); // both rows of the name go
    EXPECT_EQ(book.names(), QStringList{"узел"});

    // A book that cannot be read is reported and never replaced by the sample.
    const QString folder = homePath("ДАННЫЕ/МОДЕМ/каталог.TXT");
    QDir().mkpath(folder);
    PhoneBook broken;
    EXPECT_NE(broken.load(folder), "");
    EXPECT_TRUE(broken.names().isEmpty());
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST(SortGrid, ByOneColumnIgnoringCaseAndKeepingTheHeader) {
    TextGrid grid(5, 2);
    const char* rows[][2] = {{"ИМЯ", "x"}, {"бета", "1"}, {"Альфа", "2"}, {"БЕТА", "3"}, {"альфа", "4"}};
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 2; ++c)
            grid.setCell(r, c, rows[r][c]);
    SortGrid(grid, 0, true);
    EXPECT_EQ(grid.column(1), QStringList({"x", "2", "4", "1", "3"})); // equal names keep their order
    SortGrid(grid, 0, false);
    EXPECT_EQ(grid.column(1), QStringList({"x", "3", "1", "4", "2"})); // the exact reverse
}

} // namespace
} // namespace fots
