// The three states on every state label of the window: the text colour of the state, the
// device in front of busy and success texts, and the lamp in the state's colour.

#include "app/widgets/indicator.h"
#include "devices/registry.h"
#include "windowfixture.h"

#include <QLabel>

namespace fots::test {
namespace {

TEST_F(WindowTest, EveryStateLabelShowsTheThreeStatesWithTheLamp) {
    openWindow();
    program.CurType = 228;
    program.CurNo = 77;
    const QString device = TuName(228) + " № 77: ";
    WindowStatus& s = window->status();
    const TLamp* lamp = find<TLamp>("Lblink");
    struct Label {
        StatusLabel label;
        const char* name;
    };
    struct State {
        void (StatusSink::*routine)(const Program&, StatusLabel, const QString&);
        QColor text, lamp;
        bool prefixed;
    };
    for (const Label& l : {Label{StatusLabel::Device, "LuState"}, Label{StatusLabel::Port, "LPState"},
                           Label{StatusLabel::Modem, "LMstate"}, Label{StatusLabel::Net, "LNstate"},
                           Label{StatusLabel::Debug, "LDstate"}})
        for (const State& st : {State{&StatusSink::ShowBusy, busyColor(), Qt::yellow, true},
                                State{&StatusSink::ShowOk, successColor(), Qt::green, true},
                                State{&StatusSink::ShowFail, failureColor(), Qt::red, false}}) {
            SCOPED_TRACE(l.name);
            SCOPED_TRACE(st.text.name().toStdString());
            (s.*st.routine)(program, l.label, "текст");
            const QLabel* shown = find<QLabel>(l.name);
            EXPECT_EQ(shown->text(), (st.prefixed ? device : QString()) + "текст");
            EXPECT_EQ(shown->palette().color(QPalette::WindowText), st.text);
            EXPECT_EQ(lamp->color(), st.lamp);
            EXPECT_TRUE(lamp->lit());
        }
}

} // namespace
} // namespace fots::test
