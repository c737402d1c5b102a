// The configuration panel's rules without a window: what the builder puts into the controls,
// what each family's reader makes of edited controls (values, messages, enabling, labels),
// the copying of common values, and the change list.

#include "app/program.h"
#include "devices/configpanel.h"
#include "devices/u128.h"
#include "devices/u25.h"
#include "devices/u27.h"
#include "devices/u29.h"
#include "devices/u34.h"
#include "testsupport.h"

#include <gtest/gtest.h>

namespace fots {

// GoogleTest finds this overload in the type's namespace and uses it for PanelStatus in failure
// output. Any state other than Ok and Fail prints as busy.
void PrintTo(const PanelStatus& s, std::ostream* os) {
    *os << (s.state == StatusState::Ok     ? "ok "
            : s.state == StatusState::Fail ? "fail "
                                           : "busy ")
        << s.text.toStdString();
}

namespace {

// Year given to fillPanel for the date pickers. 2024 is a leap year, so 29 February is a valid
// pick below.
constexpr int kYear = 2024;

class PanelTest : public test::FotsTest {
protected:
    // Selects the type, sets number 77 and loads the family's defaults, so each block starts from
    // the same record.
    Family& device(int type) {
        program.CurType = type;
        program.CurNo = 77;
        Family& f = *program.families.of(type);
        f.LoadDefaultConfig();
        return f;
    }
    PanelValues fill(int system = 0) {
        // The controls as the builder fills them for the given system of the current type.
        return fillPanel(*program.families.of(program.CurType), program.CurType, system, kYear);
    }
    // Reads the controls back into the record. It may rewrite v as well, as the normalised tariff
    // time below shows.
    PanelReading apply(PanelValues& v, int system = 0) { return applyPanel(program, system, v); }
    U25& u25() { return static_cast<U25&>(*program.families.of(225)); }
    U29& u29() { return static_cast<U29&>(*program.families.of(229)); }
    U34& u34() { return static_cast<U34&>(*program.families.of(234)); }
};

TEST_F(PanelTest, TariffStartsAreReducedToHoursAndMinutesOfTheDay) {
    struct Case {
        QString typed, shown;
        int minutes;
    } cases[] = {
        {"25:75", "01:15", 75}, {"07:30", "07:30", 450}, {"23:59", "23:59", 1439},
        {"48:120", "00:00", 0}, {"__:__", "01:00", 60},  {"12", "01:00", 60},
    };
    device(225);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        PanelValues v = fill();
        // The first box enables both tariff time controls; unticked, both are disabled.
        v.check[0] = true;
        v.time[0] = c.typed;
        const PanelReading r = apply(v);
        EXPECT_EQ(v.time[0], c.shown);
        EXPECT_EQ(u25().config().tariff1Start, c.minutes);
        EXPECT_TRUE(r.view.time[0].enabled);
    }
    PanelValues v = fill();
    v.check[0] = false;
    const PanelReading r = apply(v);
    EXPECT_FALSE(r.view.time[0].enabled);
    EXPECT_FALSE(r.view.time[1].enabled);
}

TEST_F(PanelTest, A225ChecksEveryValueAndItsRange) {
    {
        device(225);
        PanelValues v = fill();
        // The 0 is stored although it is reported out of range: the range check does not undo the
        // value.
        v.edit[0] = "0";
        const PanelReading r = apply(v);
        EXPECT_EQ(u25().config().weight1, 0);
        EXPECT_EQ(r.last(),
                  (PanelStatus{StatusState::Fail, "выход за диапазон: вес имп.1-го р-мера,л/имп;"}));
    }
    {
        // A bad weight ends the reading: the values after it keep what they were.
        device(225);
        PanelValues v = fill();
        v.edit[1] = "-3";
        v.edit[2] = "7";
        const PanelReading r = apply(v);
        EXPECT_EQ(r.last(),
                  (PanelStatus{StatusState::Fail, "вес имп.2-го р-мера,л/имп=\"-3\"-неправильное значение"}));
        // edit[2] is the hot-water weight. Its 7 was never taken because the bad weight before it
        // stopped the reading.
        EXPECT_EQ(u25().config().weightHotWater, 100);
    }
    {
        device(225);
        PanelValues v = fill();
        v.edit[3] = "12,5"; // the electricity weight is a whole number
        EXPECT_EQ(apply(v).last().text, "вес имп. счетчика ЭЭ=\"12,5\"-неправильное значение");
    }
    {
        device(225);
        PanelValues v = fill();
        v.edit[0] = "250,9"; // the whole part
        // kindIndex counts from 0, so index 3 stores kind 4.
        v.kindIndex = 3;
        v.kindText = SysTypes[3];
        // The second box turns on the limit control edit[5].
        v.check[1] = true;
        v.edit[4] = "101";
        const PanelReading r = apply(v);
        EXPECT_EQ(u25().config().weight1, 250);
        EXPECT_EQ(u25().config().kind, 4);
        EXPECT_EQ(r.last().text, "выход за диапазон: t°C XBC для открытых систем;");
        EXPECT_TRUE(r.view.edit[4].enabled);
        EXPECT_TRUE(r.view.edit[5].enabled);
    }
    {
        device(225);
        PanelValues v = fill();
        const PanelReading r = apply(v);
        EXPECT_EQ(r.last(), (PanelStatus{StatusState::Ok, "правильные значения"}));
        EXPECT_FALSE(r.view.edit[4].enabled); // a closed system has no cold-water temperature
        EXPECT_FALSE(r.view.edit[5].enabled); // the limit is not in use
    }
}

TEST_F(PanelTest, TheColdWaterControlsOfATwoSystemPageFollowTheKindAndTheBox) {
    struct Case {
        int kind;
        bool second;
        bool first, secondEdit;
    } cases[] = {
        {1, true, false, false}, {2, false, false, false}, {3, false, true, false}, {4, true, true, true}};
    // In these cases the first cold-water edit and its box are enabled for kinds 3 and 4. The
    // second edit and both date pickers are enabled only for kind 4 with the box ticked.
    for (int type : {228, 229, 234}) {
        device(type);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << type << " kind " << c.kind << " box " << c.second);
            PanelValues v = fill();
            v.kindIndex = c.kind - 1;
            v.kindText = SysTypes[c.kind - 1];
            v.check[1] = c.second;
            const PanelView view = apply(v).view;
            EXPECT_EQ(view.edit[6].enabled, c.first);
            EXPECT_EQ(view.check[1].enabled, c.first);
            EXPECT_EQ(view.edit[7].enabled, c.secondEdit);
            EXPECT_EQ(view.date[0].enabled, c.secondEdit);
            EXPECT_EQ(view.date[1].enabled, c.secondEdit);
        }
    }
}

TEST_F(PanelTest, CommonValuesEditedOnSystem2ReachSystem1SoThatTheWriteFindsNoMismatch) {
    device(229);
    // fill(1) and apply(v, 1) work on system 2's page.
    PanelValues v = fill(1);
    v.edit[3] = "31";
    v.edit[6] = "9";
    // An unticked box stores sumWithErrors 1: the box and the stored flag are inverted.
    v.check[0] = false;
    v.date[0] = QDate(kYear, 5, 20);
    // 229 weights are typed with one decimal and stored in tenths, so 12,3 becomes 123.
    v.edit[0] = "12,3"; // a weight is the system's own
    apply(v, 1);
    EXPECT_EQ(u29().config(0).reportDay, 31);
    EXPECT_EQ(u29().config(0).coldWater1, 9);
    EXPECT_EQ(u29().config(0).sumWithErrors, 1);
    EXPECT_EQ(u29().config(0).startMonth, 5);
    EXPECT_EQ(u29().config(0).startDay, 20);
    EXPECT_EQ(u29().config(0).weight1, 1000);
    EXPECT_DOUBLE_EQ(u29().config(1).weight1, 123);
    // The common values reached system 1, so both records agree and the write builds a frame with
    // no mismatch.
    const ConfigWrite w = u29().BuildConfigWrite(program);
    EXPECT_TRUE(w.mismatches.isEmpty());
    EXPECT_FALSE(w.frame.empty());
}

TEST_F(PanelTest, TwoSystemValuesThatAreNotAcceptedKeepTheirStoredValues) {
    device(229);
    PanelValues v = fill();
    v.edit[3] = "32";
    v.edit[4] = "-1";
    v.edit[5] = "2000,5";
    v.edit[6] = "x";
    const PanelReading r = apply(v);
    const QList<PanelStatus> bad = {
        {StatusState::Fail, "Отчетный день=\"32\"-неправильное значение"},
        {StatusState::Fail, "Минимальный расход=\"-1\"-неправильное значение"},
        {StatusState::Fail, "1-я t°C XBC для открытых систем=\"x\"-неправильное значение"},
    };
    // From the fourth status on, the reading holds exactly the three rejections in control order.
    // The maximum flow 2000,5 is not among them because it is accepted.
    EXPECT_EQ(r.shown.mid(3), bad);
    EXPECT_EQ(u29().config(0).reportDay, 1);
    EXPECT_EQ(u29().config(0).minFlow, 0);
    EXPECT_DOUBLE_EQ(u29().config(0).maxFlow, 2000.5);
    EXPECT_EQ(u29().config(0).coldWater1, 0);

    // A bad weight ends the reading.
    v = fill();
    v.edit[1] = "abc";
    v.edit[3] = "15";
    EXPECT_EQ(apply(v).last().text, "вес имп.2-го р-мера,л/имп=\"abc\"-неправильное значение");
    EXPECT_EQ(u29().config(0).reportDay, 1);
}

TEST_F(PanelTest, A234WeightLabelTogglesTheUnitOfItsWord) {
    device(234);
    PanelValues v = fill();
    EXPECT_EQ(v.edit[0], "100,0");
    PanelReading r = apply(v);
    EXPECT_EQ(r.view.edit[0].label, "вес имп.Vп л/имп");
    EXPECT_FALSE(r.view.edit[0].red);

    // The toggle sets bit 0x8000 (32768) of the weight. The low 15 bits then hold pulses per litre
    // in hundredths, so 1000 shows as 10,00 and the label turns red.
    u34().toggleWeightForm(0, 0);
    v = fill();
    EXPECT_EQ(v.edit[0], "10,00");
    r = apply(v);
    EXPECT_EQ(u34().config(0).weight1, 1000 + 32768);
    EXPECT_EQ(r.view.edit[0].label, "вес имп.Vп имп/л");
    EXPECT_TRUE(r.view.edit[0].red);

    v.edit[0] = "2,5"; // pulses per litre, in hundredths
    apply(v);
    EXPECT_EQ(u34().config(0).weight1, 250 + 32768);
    // 400 gives 40000 hundredths, above the 32767 that 15 bits hold, so the value is refused and
    // 250 + 32768 stays.
    v.edit[0] = "400"; // 40000 hundredths do not fit 15 bits
    EXPECT_EQ(apply(v).last().text, "вес имп.Vп имп/л=\"400\"-неправильное значение");
    EXPECT_EQ(u34().config(0).weight1, 250 + 32768);

    // Toggling back clears the flag and keeps the low bits, so 1000 shows as 100,0 again.
    u34().config(0).weight1 = 1000 + 32768;
    u34().toggleWeightForm(0, 0);
    v = fill();
    EXPECT_EQ(v.edit[0], "100,0");
    apply(v);
    EXPECT_EQ(u34().config(0).weight1, 1000);
}

TEST_F(PanelTest, TheContractMaskIsRebuiltFromTheBoxesOfTheSelectedSystem) {
    device(234);
    // 0x0909 sets bits 0, 3, 8 and 11. System 1's six boxes map to bits 0, 1, 2, 8, 9 and 10
    // (0x0707), so its box 3 is bit 8.
    u34().config(0).contractMask = u34().config(1).contractMask = 0x0101 | 0x0808;
    PanelValues v = fill(0);
    EXPECT_TRUE(v.contractUse[0]);
    EXPECT_TRUE(v.contractUse[3]);
    EXPECT_FALSE(v.contractUse[1]);
    v.contractUse[0] = false; // Tп of system 1: bit 0
    v.contractUse[5] = true;  // Pх of system 1: bit 10
    v.contract[1] = "65,5";
    u34().config(0).kept1 = 7;
    apply(v, 0);
    // 0x0909 without bit 0 and with bit 10 is 0x0D08.
    EXPECT_EQ(u34().config(0).contractMask, 0x0100 | 0x0400 | 0x0808);
    EXPECT_DOUBLE_EQ(u34().config(0).contractT[1], 65.5);
    // The reading sets kept1 back to 0, although the record held 7 before.
    EXPECT_EQ(u34().config(0).kept1, 0);
    // The other system gets this one's bits added; its own stay.
    EXPECT_EQ(u34().config(1).contractMask, 0x0101 | 0x0400 | 0x0808);

    v = fill(1);
    EXPECT_TRUE(v.contractUse[0]); // system 2's Tп: bit 3
    v.contractUse[0] = false;
    apply(v, 1);
    EXPECT_EQ(u34().config(1).contractMask & 0x0008, 0);
}

TEST_F(PanelTest, APulseCounterShowsTheChannelsOfItsModification) {
    device(128);
    // The builder takes the channel count and the weight labels from this record.
    Tst128& rec = static_cast<U128&>(*program.families.of(128)).record();
    rec.modification = 2;
    rec.weightNumber[0] = 3;
    rec.weightNumber[1] = 1;
    PanelValues v = fill();
    // kindIndex is the modification minus one.
    EXPECT_EQ(v.kindIndex, 1);
    EXPECT_EQ(v.kindText, "2");
    PanelReading r = apply(v);
    EXPECT_TRUE(r.view.edit[0].visible);
    EXPECT_TRUE(r.view.edit[1].visible);
    EXPECT_FALSE(r.view.edit[2].visible);
    EXPECT_FALSE(r.view.edit[3].visible);
    EXPECT_EQ(r.view.edit[0].label, "вес,1 кан, 1 литр/имп");
    EXPECT_EQ(r.view.edit[1].label, "вес,2 кан, 100 литр/имп");

    // Kind text that is not a number gives four channels, so the fourth edit becomes visible.
    v.kindText = "Moдификация ЗУМР (кол-во каналов)"; // not a number: four channels
    // 256 is refused as a weight number.
    v.edit[2] = "256";
    r = apply(v);
    EXPECT_EQ(rec.modification, 4);
    EXPECT_TRUE(r.view.edit[3].visible);
    EXPECT_EQ(r.last(), (PanelStatus{StatusState::Fail, "256-неправильное значение"}));
}

TEST_F(PanelTest, A227AcceptsNonNegativeValuesAndEnablesColdWaterForOpenKinds) {
    device(227);
    PanelValues v = fill();
    // The 227 defaults show weight3 as 4 with one decimal.
    EXPECT_EQ(v.edit[3], "4,0");
    v.edit[3] = "-1";
    v.edit[4] = "12";
    v.kindIndex = 2;
    v.kindText = SysTypes[2];
    const PanelReading r = apply(v);
    auto& p = static_cast<U27&>(*program.families.of(227)).config();
    // The -1 is refused and weight3 keeps 4, yet the cold water and kind after it are still read.
    // Unlike the 225 weights, this rejection does not stop the reading.
    EXPECT_EQ(p.weight3, 4);
    EXPECT_EQ(p.coldWater, 12);
    EXPECT_EQ(p.kind, 3);
    EXPECT_TRUE(r.shown.contains(PanelStatus{StatusState::Fail, "-1-неправильное значение"}));
    EXPECT_TRUE(r.view.edit[4].enabled);
}

// Filling the controls and reading them back changes nothing: a page that is only looked at
// writes what was read.
TEST_F(PanelTest, FillingAndReadingBackKeepsEveryRecordExactly) {
    // Every type with a configuration page: reading back what was filled must leave the payload
    // byte for byte the same.
    for (int type : {225, 227, 228, 229, 230, 234, 235}) {
        SCOPED_TRACE(type);
        Family& f = device(type);
        // With ConfigRead set, BuildConfigWrite writes the record instead of the defaults.
        program.ConfigRead = true;
        if (type == 229) {
            // 0.123f and 1.6f have no short exact decimal form, so these values test that the text
            // round trip keeps floats exactly.
            u29().config(0).minFlow = u29().config(1).minFlow = 0.123f;
            u29().config(0).startMonth = u29().config(1).startMonth = 7;
        }
        if (type == 234)
            u34().config(0).contractP[2] = u34().config(1).contractP[2] = 1.6f;
        const Tab before = f.BuildConfigWrite(program).payload;
        // One page per system; each is filled and read back in turn.
        for (int s = 0; s < f.systems(); ++s) {
            PanelValues v = fill(s);
            apply(v, s);
        }
        EXPECT_EQ(f.BuildConfigWrite(program).payload, before);
    }
}

TEST_F(PanelTest, DatePickersTakeOnlyDaysTheMonthHas) {
    device(229);
    struct Case {
        int day, month;
        QDate shown;
    } cases[] = {
        {31, 4, {kYear, 4, 1}}, {29, 2, {kYear, 2, 29}}, {5, 13, {kYear, 1, 5}}, {0, 0, {kYear, 1, 1}}};
    for (const Case& c : cases) {
        u29().config(0).startDay = c.day;
        u29().config(0).startMonth = c.month;
        EXPECT_EQ(fill().date[0], c.shown) << c.day << "." << c.month;
    }
}

TEST_F(PanelTest, ValuesGivenByNameGoIntoTheirControls) {
    device(234);
    // The named fields of type 234 that setPanelValue and the change list work from.
    const std::vector<ConfigField>& fields = program.families.of(234)->configFields(234);
    struct Case {
        const char* name;
        const char* value;
        bool ok;
    } cases[] = {
        {"kind", "3", true},
        {"kind", "Открытая тупиковая", true},
        {"kind", "5", false},
        {"useSecond", "1", true},
        {"useSecond", "да", false},
        {"secondStart", "15.04", true},
        {"secondStart", "31.02", false},
        {"weight2unit", "имп/л", true},
        {"weight2unit", "л", false},
        {"contractMask", "3", false},
        {"REPORTDAY", "12", true},
    };
    // A kind is accepted as a number 1..4 or a system-type name, and a start as day.month that
    // exists in kYear. The unit field takes a unit text, and contractMask cannot be set by name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // "REPORTDAY" is found as well, so field names match regardless of case.
        const ConfigField* field = fieldNamed(fields, c.name);
        ASSERT_NE(field, nullptr);
        PanelValues v = fill();
        QString error;
        EXPECT_EQ(setPanelValue(*field, c.value, v, error), c.ok) << error.toStdString();
        // The error text is filled exactly when the call fails.
        EXPECT_EQ(error.isEmpty(), c.ok);
    }
    PanelValues v = fill();
    QString error;
    ASSERT_TRUE(setPanelValue(*fieldNamed(fields, "kind"), "Открытая тупиковая", v, error));
    EXPECT_EQ(v.kindIndex, 3);
    ASSERT_TRUE(setPanelValue(*fieldNamed(fields, "secondStart"), "15.04", v, error));
    // A start given by name lands in date[0] with the panel year.
    EXPECT_EQ(v.date[0], QDate(kYear, 4, 15));
}

TEST_F(PanelTest, TheChangeListNamesEachChangedValueWithItsSystem) {
    Family& f = device(229);
    // Snapshots hold every field's value at one moment; changeList compares two of them field by
    // field.
    const ConfigSnapshot before = takeSnapshot(f, 229, 77);
    u29().config(1).weight2 = 555;
    // System 2's own weight 555 is listed with the system and shown in tenths as 55,5. The report
    // day, changed on both systems, is listed once with no system.
    u29().config(0).reportDay = u29().config(1).reportDay = 9;
    const QStringList changes = changeList(f.configFields(229), before, takeSnapshot(f, 229, 77));
    EXPECT_EQ(changes,
              QStringList({"вес имп.2-го р-мера,л/имп (2-я система): 100,0 → 55,5", "Отчетный день: 1 → 9"}));

    Family& one = device(225);
    const ConfigSnapshot old = takeSnapshot(one, 225, 77);
    u25().config().kind = 3;
    EXPECT_EQ(changeList(one.configFields(225), old, takeSnapshot(one, 225, 77)),
              QStringList{"тип системы: 1 → 3"});
    // valueList prints every field as name = value, including untouched ones such as tariff 2's
    // start.
    EXPECT_TRUE(valueList(one.configFields(225), old).contains("Начало тарифа № 2 = 00:00"));
}

TEST_F(PanelTest, AnUnservedTypeIsRefusedByTheChangeHandler) {
    // Type 226 is not served by applyPanel, which refuses it with a message that starts with the
    // type.
    program.CurType = 226;
    PanelValues v;
    EXPECT_EQ(applyPanel(program, 0, v).last(),
              (PanelStatus{StatusState::Fail, "226 НЕСОВПАДЕНИЕ ТИПА УСТРОЙСТВА"}));
}

} // namespace
} // namespace fots
