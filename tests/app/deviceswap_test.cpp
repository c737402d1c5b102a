// Another calculator put on the line in place of the identified one, met as the user meets
// it in the window: "номер/тип" finds the new one on a line with one device, asks nothing
// but the typed address in a system, and leaves nothing of a device it did not find; the
// state file keeps each device's readings under its own header rows.

#include "windowfixture.h"

#include "app/devicereading.h"
#include "app/widgets/tsgsl.h"
#include "base/textfile.h"
#include "devices/registry.h"
#include "devices/widgets/devicepage.h"
#include "links/serialport.h"
#include "protocol/upo.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>

namespace fots {
namespace {

using test::WindowTest;

sim::DeviceOptions calculator(int type, int number) {
    sim::DeviceOptions o;
    o.type = type;
    o.number = number;
    return o;
}

TEST_F(WindowTest, ACalculatorExchangedOnTheLineIsFoundAndTheFormerOneLeavesNothingShown) {
    startDevice(calculator(229, 2208));
    openWindow();
    port().setInputTimeout(300); // a silent request waits four of these
    auto* poi = find<QWidget>("POi");
    auto* sgsp = find<TSGSL>("sgsp");
    auto* tabs = find<QTabBar>("TCSP");
    // The requests the line got, each repetition of one counted once.
    auto asked = [this] {
        QList<QByteArray> distinct;
        for (const QByteArray& r : seen)
            if (distinct.isEmpty() || distinct.last() != r)
                distinct << r;
        return distinct;
    };
    const QByteArray broadcast = TabToStr(kBroadcastIdentity);

    action("Areadstate")->trigger();     // identifies by the broadcast and shows the state
    find<QCheckBox>("CBstinf")->click(); // and writes it to the state file
    ASSERT_EQ(program.CurNo, 2208);
    ASSERT_FALSE(poi->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly).isEmpty());
    ASSERT_EQ(tabs->count(), 2);
    const QByteArray asks229 = TabToStr(BuildFrame(program, 0));

    // 225 № 10000 in its place: the old address is silent, the broadcast finds the new one,
    // and the state of 229 is gone from the page.
    device = std::make_unique<sim::SimDevice>(calculator(225, 10000));
    seen.clear();
    action("AreadNoTu")->trigger();
    EXPECT_EQ(asked(), (QList<QByteArray>{asks229, broadcast}));
    EXPECT_EQ(program.CurType, 225);
    EXPECT_EQ(find<QLineEdit>("ENo")->text(), "10000");
    EXPECT_EQ(find<QLineEdit>("Etype")->text(), TuName(225));
    EXPECT_EQ(find<QLineEdit>("Enok")->text(), "10000");
    EXPECT_EQ(statusText(), TuName(225) + " № 10000: НА СВЯЗИ!");
    EXPECT_TRUE(poi->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly).isEmpty());
    EXPECT_EQ(sgsp->rowCount(), 0);
    EXPECT_EQ(tabs->tabText(0), kNoStateTab);
    action("Areadstate")->trigger(); // off
    action("Areadstate")->trigger(); // on: the new device's state
    EXPECT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0), "состояние");
    EXPECT_EQ(poi->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly).size(), 11);
    // The state file holds both devices, each under its own header rows; the grid shows the
    // readings of the device on the line under its header rows.
    const StateRows rows225 = stateRows(program, 0);
    ASSERT_EQ(sgsp->rowCount(), 3);
    for (int r : {0, 1})
        for (int c = 0; c < rows225.heads[r].size(); ++c)
            EXPECT_EQ(sgsp->cell(r, c), rows225.heads[r][c]) << r << " " << c;
    const TextReadResult file = readTextLines(homePath("СОСТОЯНИЕ.TXT"));
    ASSERT_EQ(file.lines.size(), 6);
    EXPECT_TRUE(file.lines[3].startsWith(rows225.heads[0].join('\t') + '\t'));
    const QByteArray asks225 = TabToStr(BuildFrame(program, 0));

    // The calculator taken away: after the broadcast, nothing of it stays on the page, also
    // not the state field the user was in.
    const QList<QLineEdit*> fields = poi->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_FALSE(fields.isEmpty());
    QApplication::setActiveWindow(window.get());
    fields[0]->setFocus();
    ASSERT_TRUE(fields[0]->hasFocus());
    fault = [](const QByteArray&, const QByteArray&) { return QByteArray(); };
    seen.clear();
    action("AreadNoTu")->trigger();
    EXPECT_EQ(asked(), (QList<QByteArray>{asks225, broadcast}));
    EXPECT_EQ(program.CurNo, -1);
    EXPECT_EQ(statusText(), "НЕТ СВЯЗИ");
    for (const char* field : {"ENo", "Etype", "Enok"})
        EXPECT_EQ(find<QLineEdit>(field)->text(), QString()) << field;
    EXPECT_TRUE(poi->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly).isEmpty());
    EXPECT_EQ(sgsp->rowCount(), 0);
    EXPECT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0), kNoStateTab);

    // A system: 229 № 2208 typed in, 225 № 10000 on the line. Only the typed address is
    // asked; the address stays for the next attempt.
    fault = nullptr;
    find<QRadioButton>("rbs")->click();
    find<QSpinBox>("SEno")->setValue(2208);
    auto* types = find<QComboBox>("CBTu");
    types->setCurrentIndex(types->findText(TuName(229)));
    emit types->activated(types->currentIndex());
    seen.clear();
    action("AreadNoTu")->trigger();
    EXPECT_EQ(asked(), QList<QByteArray>{asks229});
    EXPECT_EQ(statusText(), "НЕТ СВЯЗИ");
    EXPECT_EQ(program.CurType, 229);
    EXPECT_EQ(program.CurNo, 2208);
}

} // namespace
} // namespace fots
