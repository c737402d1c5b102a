// The calibration controls, the change journal and the error decoding, driven in the real
// window against a simulated calculator.

#include "windowfixture.h"

#include "app/program.h"
#include "app/session.h"
#include "app/widgets/tsgsl.h"
#include "devices/calibration.h"
#include "devices/registry.h"
#include "links/serialport.h"
#include "simdescribe.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace fots {
namespace {

// Each case starts its own simulated calculator and window through identify(); the tests that loop
// over types call TearDown() and SetUp() at the end of each pass so that the next pass gets a new
// device and a new window.
class CalibJournalTest : public test::WindowTest {
protected:
    // Starts a calculator with system errors {2, 0} and device error 1, which the error-decoding
    // test depends on. It then presses "номер/тип" and stops if the window did not take the type.
    // `calibrationFault` picks which failure the simulated calibration reports, and 0 means
    // success.
    void identify(int type, int number = 1234, int calibrationFault = 0) {
        sim::DeviceOptions o;
        o.type = type;
        o.number = number;
        o.calibrationFault = calibrationFault;
        o.systemError = {2, 0};
        o.deviceError = 1;
        startDevice(o);
        openWindow();
        action("AreadNoTu")->trigger();
        ASSERT_EQ(program.CurType, type);
    }
    // Shows the calibration page and picks the kind of calibration with the radio button
    // "RGk<kind>". For example, kCalibLower clicks "RGk" followed by that value.
    void showCalibration(int kind) {
        find<QTabWidget>("PCW")->setCurrentWidget(find<QWidget>("TSk"));
        find<QRadioButton>(QStringLiteral("RGk%1").arg(kind))->click();
    }
    // The payload bytes of the calibration requests the device got.
    QList<QByteArray> calibrationPayloads() const {
        QList<QByteArray> out;
        // Byte 4 of a request holds the command. The payload is bytes 5 through size-2, so the
        // final byte is left out: a 23-byte request gives 17 bytes.
        for (const QByteArray& r : seen)
            if (r.size() > 6 && static_cast<unsigned char>(r[4]) == kCalibCommand)
                out << r.mid(5, r.size() - 6);
        return out;
    }
    // The one string grid that holds both the change journal and the state reading in these tests.
    TSGSL* grid() const { return find<TSGSL>("sgsp"); }
};

TEST_F(CalibJournalTest, TemperatureCalibrationShowsTheOutcomeAndRestoresTheTimeout) {
    struct Case {
        int type;
        int fault;
        bool success;
        QString status;   // part of the status text
        QString measured; // the first measured field
        // 17 = 1 kind byte + 2 singles × 2 systems × 4 bytes. A one-system type gives 1 + 2 × 4 =
        // 9.
        int payload = 17; // kind, then two singles per system (225 and 227: one system)
    };
    // The fault code decides which text the window shows. For example, 229 with fault 4 names the
    // supply temperature of system 2, and fault 5 on a 230 is not recognised.
    const QList<Case> cases = {
        {229, 0, true, "калибровка по МЕНЬШЕЙ температуре успешно завершена", "норма"},
        {234, 0, true, "калибровка по МЕНЬШЕЙ температуре успешно завершена", "норма"},
        {229, 4, false, "t°C подачи 2-й системы=", ""},
        {228, 3, false, "t°C обратки 1-й системы=", ""},
        {230, 5, false, "Код 5 не оопознан", ""},
        {225, 0, true, "калибровка по МЕНЬШЕЙ температуре успешно завершена", "норма", 9},
        {225, 2, false, "измеренная температура отличается от заданной больше, чем на 1 градус", "", 9},
        {227, 2, false, "t°C подачи=", "", 9},
    };
    for (const Case& c : cases) {
        // Gives each case a readable tag, such as 2294 for type 229 with fault 4.
        SCOPED_TRACE(c.type * 10 + c.fault);
        identify(c.type, 1234, c.fault);
        // The timeout is set to something other than the final value first, so the check below
        // proves that calibration set it, even when it failed.
        port().setInputTimeout(2000);
        showCalibration(kCalibLower);
        // These are the default set points for the lower kind. Choosing kind 1 below changes the
        // first one to 150.
        EXPECT_EQ(find<QSpinBox>("SE1Td1")->value(), 33);
        EXPECT_EQ(find<QSpinBox>("SE1Od2")->value(), 30);
        action("Acal")->trigger();
        EXPECT_TRUE(statusText().contains(c.status)) << statusText().toStdString();
        ASSERT_EQ(calibrationPayloads().size(), 1);
        EXPECT_EQ(calibrationPayloads()[0].size(), c.payload);
        EXPECT_EQ(calibrationPayloads()[0][0], char(kCalibLower));
        auto* first = find<QLineEdit>("EM1Td1");
        EXPECT_TRUE(first->isVisible());
        // On success the first measured field shows the text "норма". On failure it shows the
        // number the channel measured instead.
        if (c.success)
            EXPECT_EQ(first->text(), c.measured);
        else
            EXPECT_FALSE(first->text().isEmpty()); // the value the channel measured
        EXPECT_EQ(port().inputTimeout(), kCalibFinalTimeoutMs);
        // A dump file appears in the program's home after every run, whether it succeeded or
        // failed.
        QFile dump(QDir(program.home).filePath(kCalibDumpFile));
        EXPECT_TRUE(dump.exists());
        // A kind chosen again removes the measured values.
        find<QRadioButton>("RGk1")->click();
        EXPECT_FALSE(first->isVisible());
        EXPECT_EQ(find<QSpinBox>("SE1Td1")->value(), 150);
        // Each case needs a new window and calculator, because identify() starts another device
        // with the case's fault.
        TearDown();
        SetUp();
    }
}

// With "ОДИНОЧНЫМИ", one request goes out for the channel whose spin box has focus: SE1Od2 sends
// kind 3. With "ОЧЕРЕДЯМИ", one request goes out per pressure channel, kinds 2 then 3.
TEST_F(CalibJournalTest, PressureCalibrationSendsTheChosenChannels) {
    identify(235);
    showCalibration(kCalibPressure);
    auto* sbd = find<QToolButton>("sbd");
    ASSERT_TRUE(sbd->isVisible());
    EXPECT_EQ(sbd->text(), "ОДИНОЧНЫМИ");
    // The spin box that has the focus names the channel.
    find<QSpinBox>("SE1Od2")->setFocus();
    // Delivers the focus change before the action reads which spin box has focus.
    QApplication::processEvents();
    action("Acal")->trigger();
    ASSERT_EQ(calibrationPayloads().size(), 1);
    EXPECT_EQ(calibrationPayloads()[0][0], char(3));
    EXPECT_EQ(statusText().contains("калибровка по давлению успешно завершена"), true)
        << statusText().toStdString();
    EXPECT_FALSE(find<QLineEdit>("EM1Od2")->text().isEmpty());

    // Clears the requests so the queued run's payloads are counted alone.
    seen.clear();
    sbd->click();
    EXPECT_EQ(sbd->text(), "ОЧЕРЕДЯМИ");
    action("Acal")->trigger();
    const QList<QByteArray> queued = calibrationPayloads();
    ASSERT_EQ(queued.size(), 2); // 235 has two pressure channels
    EXPECT_EQ(queued[0][0], char(2));
    EXPECT_EQ(queued[1][0], char(3));
}

TEST_F(CalibJournalTest, ALineThatVanishesDuringARunStillRestoresTheTimeout) {
    identify(229);
    port().setInputTimeout(2000);
    showCalibration(kCalibHigher);
    // Answers every calibration request with an empty reply and drops the peer. Every other
    // request gets its normal reply.
    fault = [this](const QByteArray& request, const QByteArray& reply) {
        if (request.size() > 4 && static_cast<unsigned char>(request[4]) == kCalibCommand) {
            // The reset is deferred to the event loop, so it happens after the hook has returned
            // its empty reply.
            QTimer::singleShot(0, [this] { peer.reset(); });
            return QByteArray();
        }
        return reply;
    };
    action("Acal")->trigger();
    EXPECT_TRUE(statusText().contains(kNoLink)) << statusText().toStdString();
    EXPECT_EQ(port().inputTimeout(), kCalibFinalTimeoutMs);
    EXPECT_FALSE(window->session().busy());
}

// Two header rows come first, then one row per entry for each system: 2 + 33 × 2 = 68 rows for 229
// and 234, and 2 + 33 = 35 for a 230.
TEST_F(CalibJournalTest, TheJournalShowsEveryEntryAsTheDeviceKeepsIt) {
    for (int type : {229, 234, 230}) {
        SCOPED_TRACE(type);
        identify(type);
        const QJsonArray entries = sim::describeDevice(*device)["journal"].toArray();
        ASSERT_EQ(entries.size(), 33);
        QAction* journal = action("AReadChang");
        ASSERT_TRUE(journal->isEnabled());
        journal->trigger();
        // One journal request per entry: 33.
        EXPECT_EQ(requests(12), 33);
        EXPECT_TRUE(statusText().contains("Журнал учета изменений успешно прочитан"));
        const int systems = type == 230 ? 1 : 2;
        ASSERT_EQ(grid()->rowCount(), 2 + 33 * systems);
        EXPECT_EQ(grid()->cell(0, 0), "блок,запись,№ сист");
        EXPECT_EQ(grid()->cell(1, 0), "Дата, время");
        for (int i = 0; i < 33; ++i) {
            const QJsonObject e = entries[i].toObject();
            const QJsonArray sys = e["configuration"].toObject()["systems"].toArray();
            const QDate date = QDate::fromString(e["date"].toString(), Qt::ISODate);
            for (int s = 0; s < systems; ++s) {
                const int row = 2 + i * systems + s;
                // The expected first cell is block, entry padded to two digits, system, date and
                // time. For example, block 3, entry 7, system 2 gives "3 07 2 dd.MM.yyyy hh...".
                // The two-argument arg() fills %4 and %5 together.
                EXPECT_EQ(grid()->cell(row, 0), QStringLiteral("%1 %2 %3 %4 %5")
                                                    .arg(e["block"].toInt())
                                                    .arg(e["entry"].toInt(), 2, 10, QLatin1Char('0'))
                                                    .arg(s + 1)
                                                    .arg(date.toString("dd.MM.yyyy"), e["time"].toString()))
                    << row;
                const QJsonArray weights = sys[s].toObject()["weights"].toArray();
                for (int w = 0; w < 3; ++w)
                    EXPECT_EQ(QString(grid()->cell(row, 1 + w)).replace(',', '.').toDouble(),
                              weights[w].toDouble())
                        << row;
            }
        }
        // A value is marked exactly where the entry differs from the older entry after it.
        for (int i = 0; i + 1 < 33; ++i) {
            const QJsonArray now = entries[i].toObject()["configuration"].toObject()["systems"].toArray();
            const QJsonArray before =
                entries[i + 1].toObject()["configuration"].toObject()["systems"].toArray();
            const QJsonArray nw = now[0].toObject()["weights"].toArray();
            const QJsonArray bw = before[0].toObject()["weights"].toArray();
            for (int w = 0; w < 3; ++w) {
                QTableWidgetItem* item = grid()->item(2 + i * systems, 1 + w);
                // A cell without an item counts as unmarked.
                const bool marked = item && item->data(Qt::UserRole).toBool();
                EXPECT_EQ(marked, nw[w] != bw[w]) << "entry " << i << " weight " << w;
            }
        }
        TearDown();
        SetUp();
    }
}

// After identification, 229, 230, 234 and 235 offer the journal. When the type is chosen by hand,
// only 229 and 230 do.
TEST_F(CalibJournalTest, JournalIsOfferedByTypeAndUncheckedByOtherReadings) {
    struct Case {
        int type;
        bool identified; // offered after identification
        bool byHand;     // offered after the type was chosen in the network settings
    };
    for (const Case& c : {Case{229, true, true}, Case{230, true, true}, Case{234, true, false},
                          Case{235, true, false}, Case{228, false, false}, Case{225, false, false}}) {
        SCOPED_TRACE(c.type);
        identify(c.type);
        EXPECT_EQ(action("AReadChang")->isEnabled(), c.identified);
        find<QRadioButton>("rbs")->click();
        auto* types = find<QComboBox>("CBTu");
        types->setCurrentIndex(types->findText(TuName(c.type)));
        // setCurrentIndex does not emit activated(), so the signal is sent here as a user's choice
        // would send it.
        emit types->activated(types->currentIndex());
        EXPECT_EQ(action("AReadChang")->isEnabled(), c.byHand);
        TearDown();
        SetUp();
    }
    identify(229);
    // Checking either of the state-reading or file-archive actions unchecks the journal action.
    // Each one is unchecked again before the next pass.
    for (const char* other : {"Areadstate", "AreadFileArh"}) {
        QAction* journal = action("AReadChang");
        journal->setChecked(true);
        action(other)->setChecked(true);
        EXPECT_FALSE(journal->isChecked()) << other;
        action(other)->setChecked(false);
    }
}

TEST_F(CalibJournalTest, DoubleClicksExplainTheErrorCodes) {
    identify(229); // system errors 2 and 0
    action("Areadstate")->trigger();
    auto* tabs = find<QTabBar>("TCSP");
    // Finds the visible system-error field on the panel, which is the one with tag 2.
    QLineEdit* systemError = nullptr;
    for (QLineEdit* e : find<QWidget>("POi")->findChildren<QLineEdit*>())
        if (e->property("tag").toInt() == 2 && e->isVisible())
            systemError = e;
    ASSERT_NE(systemError, nullptr);
    // Bit 1 of system error 2 is reported as code 2.
    const QString bit1 = "Код=2:\n\rТемпература первого или второго термопреобразователя";
    QTest::mouseDClick(systemError, Qt::LeftButton);
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.messages.last().startsWith(bit1)) << dialogs.messages.last().toStdString();
    // Tab 1 shows system 2, whose error is 0.
    tabs->setCurrentIndex(1);
    QTest::mouseDClick(systemError, Qt::LeftButton);
    EXPECT_EQ(dialogs.messages.last(), " НОРМА");
    // The state grid decodes the columns named as the archive's error columns: "уст-ва".
    TSGSL* state = grid();
    // The device error column is found by its second header row.
    int device = -1;
    for (int c = 0; c < state->columnCount(); ++c)
        if (state->cell(1, c) == "уст-ва")
            device = c;
    ASSERT_GE(device, 0);
    // Row 2 is the first row of values, and device error 1 decodes as an ADC error.
    emit state->cellDoubleClicked(2, device);
    EXPECT_EQ(dialogs.messages.last(), "Код=1:\n\rОшибка АЦП.\n\r");
    const int shown = dialogs.messages.size();
    emit state->cellDoubleClicked(1, device); // a header row explains nothing
    emit state->cellDoubleClicked(2, 0);      // nor does a column of values
    EXPECT_EQ(dialogs.messages.size(), shown);
    // The archive table's error cell of system 2 asks through the session.
    window->session().announceErrorCell(2, 1, 2);
    EXPECT_TRUE(dialogs.messages.last().startsWith(bit1));
    // 0x21 sets bits 0 and 5, which are decoded separately as code 1 and code 32. 32 has no text
    // and shows as "неизвестный".
    window->session().announceErrorCell(1, 1, 0x21);
    EXPECT_EQ(dialogs.messages.last(), "Код=1:\n\rОшибка АЦП.\n\rКод=32:\n\rнеизвестный\n\r");
    // The panel's background: bit numbers instead of values.
    tabs->setCurrentIndex(0);
    const int before = dialogs.messages.size();
    // A point near the panel's corner hits no field, so the panel itself lists the texts by bit
    // number.
    QTest::mouseDClick(find<QWidget>("POi"), Qt::LeftButton, {}, QPoint(2, 2));
    ASSERT_EQ(dialogs.messages.size(), before + 1);
    EXPECT_TRUE(dialogs.messages.last().startsWith("Код=2:\n\rТемпература")); // bit 1 is number 2
}

} // namespace
} // namespace fots
