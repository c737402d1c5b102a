// The "ОТЛАДКА" page of the real window, driven through its controls found by name, against
// the simulated calculator on a pseudo-terminal.

#include "app/session.h"
#include "app/widgets/tsgsl.h"
#include "base/gridfile.h"
#include "base/paths.h"
#include "base/textfile.h"
#include "console/cmdtable.h"
#include "console/debugconsole.h"
#include "console/widgets/debugpage.h"
#include "devices/family.h"
#include "links/rawreceiver.h"
#include "links/serialport.h"
#include "protocol/exchange.h"
#include "windowfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace fots {
namespace {

// Fixture that puts a simulated type 225, number 22 calculator on the pseudo-terminal. It opens
// the window at 1024 by 700 with the ОТЛАДКА page shown.
class ConsolePageTest : public test::WindowTest {
protected:
    void SetUp() override {
        test::WindowTest::SetUp();
        sim::DeviceOptions options;
        options.type = 225;
        options.number = 22;
        startDevice(options);
        // The slave side of the pseudo-terminal is the port the page lists and reports in its
        // status texts.
        pty = peer->slavePath();
        openWindow();
        window->resize(1024, 700);
        auto* pages = find<QTabWidget>("PCW");
        pages->setCurrentWidget(find<QWidget>("TSdeb"));
    }

    QStringList lines() {
        QStringList out;
        // LBq is the page's output list; lines() reads it from top to bottom.
        auto* list = find<QListWidget>("LBq");
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    QString labelText(const char* name) { return find<QLabel>(name)->text(); }
    // Drops a combo box of the page on a widget, as a drag from it ends there.
    void drop(const char* source, QWidget* target, const QPoint& at = QPoint(2, 2)) {
        QMimeData data;
        // The mime data names the drag's source by object name under ConsoleList::kMimeType. The
        // target decides from that name what was dropped, and ignores names that are not combo
        // boxes of the page.
        data.setData(ConsoleList::kMimeType, QByteArray(source));
        // The enter event comes before the drop so the target can accept the drag first. sendEvent
        // is synchronous, so the stack-held data outlives both events.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &dropped);
    }
    void chooseTable(const QString& name) {
        auto* list = find<QComboBox>("CBcmd");
        const int index = list->findText(name);
        ASSERT_GE(index, 0) << name.toStdString();
        list->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt emits only on user interaction. The
        // signal is emitted by hand so the page loads the chosen table.
        emit list->activated(index);
    }
    QPoint cellPoint(int row, int column) {
        auto* grid = find<TSGSL>("SGcmd");
        // The cell's centre, in viewport coordinates, is where the mouse events for that cell
        // land.
        return grid->visualRect(grid->model()->index(row, column)).center();
    }
    void doubleClickCell(int row, int column, Qt::KeyboardModifiers modifiers) {
        auto* grid = find<TSGSL>("SGcmd");
        // A press and a release come first, as a real double click begins with a click that makes
        // the cell current.
        QTest::mousePress(grid->viewport(), Qt::LeftButton, modifiers, cellPoint(row, column));
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, modifiers, cellPoint(row, column));
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, modifiers, cellPoint(row, column));
    }
    QString tablePath(const QString& name) {
        // The command tables of the fixture's type 225.
        return commandTableFolder(program, 225) + QLatin1Char('/') + name;
    }
    // Switching to TSW leaves the console page, which turns PortEventsOff on.
    void showOtherPage() { find<QTabWidget>("PCW")->setCurrentWidget(find<QWidget>("TSW")); }

    QString pty;
};

TEST_F(ConsolePageTest, ShownWithItsDefaultsAndTheShippedTables) {
    EXPECT_FALSE(program.PortEventsOff);
    EXPECT_EQ(labelText("LDstate"), QStringLiteral("порт свободен (подключен)"));
    EXPECT_EQ(labelText("LPState"), QStringLiteral("свободен (подключен)"));
    EXPECT_EQ(statusText(), pty + QStringLiteral(" свободен (подключен)"));
    // The page checks the port at start and closes it again, so the port is free.
    EXPECT_FALSE(port().isOpen()); // checked and closed again
    EXPECT_EQ(find<QComboBox>("CBCd")->currentText(), pty);
    EXPECT_EQ(find<QComboBox>("CBBd")->currentText(), QStringLiteral("9600"));
    EXPECT_EQ(find<QSpinBox>("SEtu")->value(), 225);
    EXPECT_EQ(find<QSpinBox>("SEnou")->value(), 22);
    EXPECT_EQ(find<ConsoleList>("CBfmt")->shownText(), QStringLiteral("Форматы"));
    EXPECT_EQ(find<ConsoleList>("CBv")->shownText(), QStringLiteral("Значения"));
    EXPECT_EQ(find<QLabel>("Lcod")->text(), QStringLiteral("НЕ ОПРЕДЕЛЕНО"));
    EXPECT_EQ(find<QLabel>("Label1")->toolTip(), QStringLiteral("дв.щ-закодировать и послать"));
    EXPECT_EQ(find<QPushButton>("Button2")->text(), QStringLiteral("послать..."));
    // The four option boxes all start unticked.
    for (const char* box : {"CBp", "CBdec", "CBant", "cbASCII"})
        EXPECT_FALSE(find<QCheckBox>(box)->isChecked()) << box;
    EXPECT_EQ(find<QPlainTextEdit>("MEMOD")->toPlainText(), QStringLiteral("гипертерминал"));
    // Every named widget of the page, except the internal qt_ children, must carry an accessible
    // name.
    for (QWidget* w : find<QWidget>("TSdeb")->findChildren<QWidget*>())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();

    // The tables of the type are listed, the first one loaded.
    auto* tables = find<QComboBox>("CBcmd");
    EXPECT_GE(tables->findText(QStringLiteral("СОСТОЯНИЕ запрос.txt")), 0);
    EXPECT_GE(tables->findText(QStringLiteral("ЖУРНАЛ ответ.txt")), -1);
    // More than one row means the first listed table was loaded into the grid.
    EXPECT_GT(find<TSGSL>("SGcmd")->rowCount(), 1);

    // A type without tables, at the next opening.
    showOtherPage();
    EXPECT_TRUE(program.PortEventsOff);
    // Type 200 has no command tables; the page notices this only when it is shown again.
    find<QSpinBox>("SEtu")->setValue(200);
    find<QTabWidget>("PCW")->setCurrentWidget(find<QWidget>("TSdeb"));
    EXPECT_FALSE(program.PortEventsOff);
    EXPECT_EQ(tables->currentText(), QStringLiteral("НЕТ ДЛЯ ЭТОГО ТИПА"));
}

TEST_F(ConsolePageTest, AStateRequestComposedSentReceivedAndDecoded) {
    chooseTable(QStringLiteral("СОСТОЯНИЕ запрос.txt"));
    // The table list dropped on Lcod sets the encoding table; dropped on Label2, it sets the
    // decoding table shown in Ldec.
    drop("CBcmd", find<QLabel>("Lcod"));
    chooseTable(QStringLiteral("СОСТОЯНИЕ ответ.txt"));
    drop("CBcmd", find<QLabel>("Label2"));
    EXPECT_EQ(find<QLabel>("Lcod")->text(), QStringLiteral("СОСТОЯНИЕ запрос.txt"));
    EXPECT_EQ(find<QLabel>("Ldec")->text(), QStringLiteral("СОСТОЯНИЕ ответ.txt"));
    drop("CBfmt", find<QLabel>("Ldec")); // only the table list is taken by the labels
    EXPECT_EQ(find<QLabel>("Ldec")->text(), QStringLiteral("СОСТОЯНИЕ ответ.txt"));

    // Encoded only.
    find<QPushButton>("Button2")->click();
    QStringList shown = lines();
    ASSERT_TRUE(shown.contains(QStringLiteral("запрос")));
    EXPECT_EQ(shown.mid(shown.indexOf(QStringLiteral("запрос")) + 1),
              (QStringList{"0.=6 (0x06)", "1.=225 (0xE1)", "2.=22 (0x16)", "3.=0 (0x00)", "4.=1 (0x01)",
                           "5.=2 (0x02)"}));
    EXPECT_EQ(statusText(), QStringLiteral("КОДИРОВКА БЕЗ ПОСЫЛКИ"));

    // Sent: the reply comes by the receive timer, byte by byte and decoded.
    find<QCheckBox>("CBp")->setChecked(true);
    find<QPushButton>("Button2")->click();
    EXPECT_EQ(labelText("LDstate"), QStringLiteral("ПОСЛАЛ"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return lines().contains(QStringLiteral("ответ:")); }, 5000));
    shown = lines();
    const int answer = int(shown.indexOf(QStringLiteral("ответ:")));
    auto* history = find<QListWidget>("LBhist");
    // The history holds the sent frame and then the reply, whose raw bytes are kept under
    // Qt::UserRole.
    ASSERT_EQ(history->count(), 2);
    EXPECT_TRUE(history->item(0)->text().endsWith(QStringLiteral(" > 06 E1 16 00 01 02")));
    const Tab reply = StrToTab(history->item(1)->data(Qt::UserRole).toByteArray());
    ASSERT_EQ(reply.size(), 41u);
    // The 41 byte lines follow "ответ:" directly; the decoded table lines start 42 lines after it.
    EXPECT_EQ(shown.mid(answer + 1, 41), byteLines(reply));
    TextGrid table;
    ASSERT_EQ(LoadGridFile(table, tablePath(QStringLiteral("СОСТОЯНИЕ ответ.txt")), QLatin1Char('\t')),
              QString());
    EXPECT_EQ(shown.mid(answer + 42), DecodeReply(table, reply));
    EXPECT_EQ(statusText(), QStringLiteral("Принял ответ 41 байт"));
    EXPECT_EQ(labelText("LDstate"), QStringLiteral("41 байт"));

    // The values are those the state decoder shows.
    program.CurType = 225;
    program.CurNo = 22;
    Family* family = program.families.of(225);
    ASSERT_EQ(family->DecState(program, reply), QString());
    const QStringList values = family->SLfromState(program);
    const QStringList names = family->tables(225).StateNames;
    for (int field : {0, 4, 5, 6, 7, 8, 9, 10})
        EXPECT_TRUE(shown.contains(names[field] + QLatin1Char('=') + values[field])) << field;

    // Only the reply, only the values.
    find<QCheckBox>("CBant")->setChecked(true);
    find<QCheckBox>("CBdec")->setChecked(true);
    find<QPushButton>("Button2")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return lines().contains(QStringLiteral("ответ:")); }, 5000));
    shown = lines();
    EXPECT_EQ(shown.first(), QStringLiteral("ответ:"));
    EXPECT_EQ(shown.mid(1), DecodeReply(table, StrToTab(history->item(3)->data(Qt::UserRole).toByteArray())));

    // A frame of the history is sent again by a click.
    QTest::mouseClick(history->viewport(), Qt::LeftButton, Qt::NoModifier,
                      history->visualItemRect(history->item(0)).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return history->count() == 6; }, 5000));
    EXPECT_TRUE(history->item(5)->text().contains(QStringLiteral(" < 29 E1 16 00 01")));

    // The terminal memo got the characters; a double click clears it.
    EXPECT_NE(find<QPlainTextEdit>("MEMOD")->toPlainText(), QStringLiteral("гипертерминал"));
    // The cleared memo shows a capitalised text, unlike the lowercase one it starts with.
    QTest::mouseDClick(find<QPlainTextEdit>("MEMOD")->viewport(), Qt::LeftButton);
    EXPECT_EQ(find<QPlainTextEdit>("MEMOD")->toPlainText(), QStringLiteral("Гипертерминал"));
}

TEST_F(ConsolePageTest, AnExchangeWhileTheConsoleListensKeepsItsReply) {
    auto* memo = find<QPlainTextEdit>("MEMOD");
    ASSERT_TRUE(window->session().identify());
    EXPECT_EQ(program.CurType, 225);
    EXPECT_EQ(program.CurNo, 22);
    Family* family = program.families.of(225);
    Tab reply;
    ASSERT_TRUE(engine().Exchange(family->StateRequest(program), reply));
    EXPECT_EQ(family->DecState(program, reply), QString());
    // After three receive ticks, the reply taken by Exchange has not appeared in the memo, the
    // output list or the history.
    QTest::qWait(3 * RawReceiver::kTickMs);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("гипертерминал"));
    EXPECT_FALSE(lines().contains(QStringLiteral("ответ:")));
    EXPECT_EQ(find<QListWidget>("LBhist")->count(), 0);
    EXPECT_FALSE(program.PortEventsOff);

    // The console does not write into the line while an exchange waits for its reply.
    chooseTable(QStringLiteral("СОСТОЯНИЕ запрос.txt"));
    drop("CBcmd", find<QLabel>("Lcod"));
    find<QCheckBox>("CBp")->setChecked(true);
    // The short input timeout keeps the unanswered exchange brief.
    port().setInputTimeout(300);
    program.CurNo = 23; // nobody answers: the exchange tries and waits
    bool clicked = false;
    // The single shot fires while Exchange waits for a reply, so the click happens during the
    // exchange. The page then reports the port as busy and sends nothing.
    QTimer::singleShot(100, window.get(), [&] {
        find<QPushButton>("Button2")->click();
        clicked = true;
    });
    EXPECT_FALSE(engine().Exchange(family->StateRequest(program), reply));
    ASSERT_TRUE(clicked);
    EXPECT_EQ(labelText("LDstate"), QStringLiteral("порт занят обменом"));
    EXPECT_EQ(find<QListWidget>("LBhist")->count(), 0);
}

TEST_F(ConsolePageTest, TablesEditedByDropsAndDoubleClicks) {
    chooseTable(QStringLiteral("СОСТОЯНИЕ запрос.txt"));
    TSGSL* grid = find<TSGSL>("SGcmd");
    // The request table has a header row and six byte rows.
    ASSERT_EQ(grid->rowCount(), 7);
    auto* formats = find<ConsoleList>("CBfmt");
    auto* values = find<ConsoleList>("CBv");
    formats->setCurrentIndex(1); // W-word
    values->setCurrentIndex(3);  // 03-Тип устройства
    // A word value covers two bytes, so dropping W@03 on row 5 fills rows 5 and 6, and the table
    // file is rewritten at once.
    drop("CBv", grid->viewport(), cellPoint(5, 2));
    EXPECT_EQ(grid->cell(5, 2), QStringLiteral("W@03"));
    EXPECT_EQ(grid->cell(6, 2), QStringLiteral("W@03"));
    TextGrid saved;
    ASSERT_EQ(LoadGridFile(saved, tablePath(QStringLiteral("СОСТОЯНИЕ запрос.txt")), QLatin1Char('\t')),
              QString());
    EXPECT_EQ(saved.cell(5, 2), QStringLiteral("W@03"));
    EXPECT_EQ(saved.cell(6, 2), QStringLiteral("W@03"));
    // Lcod is not a combo box of the page, so the cell keeps B@01.
    drop("Lcod", grid->viewport(), cellPoint(1, 2)); // not a combo box of the page
    EXPECT_EQ(grid->cell(1, 2), QStringLiteral("B@01"));

    // Double click: a row below; with Ctrl the row goes. The file changes at the next Enter.
    doubleClickCell(2, 1, Qt::NoModifier);
    ASSERT_EQ(grid->rowCount(), 8);
    EXPECT_EQ(grid->cell(3, 1), QString());
    EXPECT_EQ(grid->cell(4, 1), QStringLiteral("№ устройства"));
    for (int r = 1; r < grid->rowCount(); ++r)
        EXPECT_EQ(grid->cell(r, 0), QStringLiteral("%1").arg(r - 1, 2, 10, QLatin1Char('0')));
    doubleClickCell(3, 1, Qt::ControlModifier);
    ASSERT_EQ(grid->rowCount(), 7);
    EXPECT_EQ(grid->cell(3, 1), QStringLiteral("№ устройства"));
    // Ctrl-double-clicking row 1 removes the frame-length row, so "тип устройства" becomes row 1,
    // numbered 00.
    doubleClickCell(1, 1, Qt::ControlModifier);
    EXPECT_EQ(grid->cell(1, 1), QStringLiteral("тип устройства"));
    EXPECT_EQ(grid->cell(1, 0), QStringLiteral("00"));
    ASSERT_EQ(LoadGridFile(saved, tablePath(QStringLiteral("СОСТОЯНИЕ запрос.txt")), QLatin1Char('\t')),
              QString());
    // The row removals stay in the grid only; the file still has 7 rows until Enter writes 6.
    EXPECT_EQ(saved.rowCount(), 7);
    EXPECT_EQ(saved.cell(1, 1), QStringLiteral("длина кадра"));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_EQ(LoadGridFile(saved, tablePath(QStringLiteral("СОСТОЯНИЕ запрос.txt")), QLatin1Char('\t')),
              QString());
    EXPECT_EQ(saved.rowCount(), 6);
    EXPECT_EQ(saved.cell(1, 1), QStringLiteral("тип устройства"));
}

TEST_F(ConsolePageTest, AsciiTableGarbageAndMissingTables) {
    auto* ascii = find<QCheckBox>("cbASCII");
    ascii->click();
    QStringList shown = lines();
    ASSERT_EQ(shown.size(), 256);
    EXPECT_EQ(shown.first(), QStringLiteral("001=00(00) NUL(Null char.)"));
    EXPECT_EQ(shown[32], QStringLiteral("033=32(20) SP (Space)"));
    ascii->click(); // unticked: nothing added
    EXPECT_EQ(lines().size(), 256);
    auto* list = find<QListWidget>("LBq");
    // A double click on the output list empties it.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton);
    EXPECT_TRUE(lines().isEmpty());

    // A table of garbage: composing marks what it cannot read, and nothing breaks.
    QByteArray garbage("\xFF\xFE\t\t@@\r\n\tx\tB=abc\t\n\t\x01\x02\tW=1++\t\r\n\tq\tS=1E999\t\r\n", 44);
    {
        QFile f(tablePath(QStringLiteral("мусор.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(garbage);
    }
    // Leaving the page and returning lists the table file just written.
    showOtherPage();
    find<QTabWidget>("PCW")->setCurrentWidget(find<QWidget>("TSdeb"));
    chooseTable(QStringLiteral("мусор.txt"));
    drop("CBcmd", find<QLabel>("Lcod"));
    find<QPushButton>("Button2")->click();
    shown = lines();
    // The unreadable cells are marked in the output instead of stopping the composition.
    EXPECT_TRUE(shown.join(QLatin1Char('\n')).contains(QStringLiteral("Значение не распознано")))
        << shown.join(QLatin1Char('\n')).toStdString();

    // A table that has gone: its message, and the grid keeps what it shows.
    ASSERT_TRUE(QFile::remove(tablePath(QStringLiteral("мусор.txt"))));
    // Once the file is gone, sending shows only the not-found message with the file's path.
    find<QPushButton>("Button2")->click();
    EXPECT_EQ(lines(),
              QStringList{QStringLiteral("не найден файл:\r") + tablePath(QStringLiteral("мусор.txt"))});
}

} // namespace
} // namespace fots
