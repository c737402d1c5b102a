/*
 * Checks how the program picks its locale and what its formatters then print. chooseLocale maps
 * the command-line option and the FOTS_LOCALE text to a LocaleSource and an optional warning.
 * useProgramLocale applies that choice, so Format, FormatDateTime and ShortDateFormat follow it.
 * LocaleVariable sets or clears FOTS_LOCALE for one case and puts the earlier state back when it
 * is destroyed. The second test resets the default locale to C before each call, so any Russian
 * output must come from useProgramLocale itself.
 */
#include "base/programlocale.h"

#include "base/format.h"
#include "testsupport.h"

#include <QByteArray>

namespace fots {
namespace {

// FOTS_LOCALE set for one test and put back afterwards.
class LocaleVariable {
public:
    // Reads whether the variable exists, and its old value, before changing it; a null value
    // removes the variable instead of setting it to an empty string.
    explicit LocaleVariable(const char* value)
        : had_(qEnvironmentVariableIsSet(kLocaleVariable)), old_(qgetenv(kLocaleVariable)) {
        if (value)
            qputenv(kLocaleVariable, value);
        else
            qunsetenv(kLocaleVariable);
    }
    // Puts back the exact earlier state: a variable that was unset is removed again rather than
    // left set to an empty value.
    ~LocaleVariable() {
        if (had_)
            qputenv(kLocaleVariable, old_);
        else
            qunsetenv(kLocaleVariable);
    }

private:
    // Needed beside old_ because qgetenv gives the same empty array for an unset variable as for
    // an empty one.
    bool had_;
    QByteArray old_;
};

// The option wins over the environment: with it set, every case gives System, even the misspelt
// value, and there is no warning. Without the option, only "system" gives System, and it is
// matched after trimming and regardless of case. An empty value and "ru" give Russian, while an
// unknown value such as "systen" gives Russian plus a warning that quotes the variable and its
// value.
TEST(ProgramLocaleChoice, TheOptionOrTheEnvironmentFollowTheSystem) {
    struct Case {
        bool option;
        const char* environment;
        LocaleSource source;
        bool warns;
    } cases[] = {
        {false, "", LocaleSource::Russian, false},      {false, "ru", LocaleSource::Russian, false},
        {false, "system", LocaleSource::System, false}, {false, " System ", LocaleSource::System, false},
        {true, "", LocaleSource::System, false},        {true, "ru", LocaleSource::System, false},
        {true, "systen", LocaleSource::System, false},  {false, "systen", LocaleSource::Russian, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "option " << c.option << ", FOTS_LOCALE=" << c.environment);
        const LocaleChoice choice = chooseLocale(c.option, QString::fromUtf8(c.environment));
        EXPECT_EQ(choice.source, c.source);
        // Compares emptiness with the expected flag and prints the warning on failure, so an
        // unexpected message shows in the output.
        EXPECT_EQ(choice.warning.isEmpty(), !c.warns) << choice.warning.toStdString();
        if (c.warns) {
            EXPECT_TRUE(choice.warning.contains(QStringLiteral("FOTS_LOCALE=systen")))
                << choice.warning.toStdString();
        }
    }
}

class ProgramLocaleTest : public test::FotsTest {};

// The tests run under the C locale: the program's texts must still come out Russian, and
// follow the system only when asked to.
TEST_F(ProgramLocaleTest, RussianMonthNamesAndDecimalCommaUnlessTheSystemIsAskedFor) {
    // In Russian a month after a day number has a different ending from a month standing alone
    // ("декабря" against "декабрь" below), so both month forms are exercised.
    const QDateTime moment(QDate(2026, 12, 8), QTime(9, 5));
    // The expected texts for the system cases are built from QLocale::system() itself, so those
    // cases hold whatever locale the machine runs.
    const QLocale system = QLocale::system();
    struct Case {
        bool option;
        const char* environment;
        QString day;      // "dd mmmm yyyy"
        QString month;    // "mmmm yyyy"
        QString number;   // "%.2f" of 3.14159
        QString shortDay; // the short date
    } cases[] = {
        {false, nullptr, "08 декабря 2026", "декабрь 2026", "3,14", "08.12.2026"},
        {false, "ru", "08 декабря 2026", "декабрь 2026", "3,14", "08.12.2026"},
        {true, nullptr, "08 " + system.monthName(12) + " 2026", system.standaloneMonthName(12) + " 2026",
         "3" + system.decimalPoint() + "14", system.toString(moment.date(), QLocale::ShortFormat)},
        {false, "system", "08 " + system.monthName(12) + " 2026", system.standaloneMonthName(12) + " 2026",
         "3" + system.decimalPoint() + "14", system.toString(moment.date(), QLocale::ShortFormat)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "option " << c.option
                                        << ", FOTS_LOCALE=" << (c.environment ? c.environment : "(unset)"));
        // Scoped to one iteration, so FOTS_LOCALE is restored before the next case starts.
        const LocaleVariable variable(c.environment);
        // Resetting the default on each pass also undoes the previous case's useProgramLocale, so
        // every case starts from the same state.
        QLocale::setDefault(QLocale::c()); // as a process starts under LC_ALL=C
        // An empty string means the locale was applied without a warning.
        EXPECT_EQ(useProgramLocale(c.option), QString());
        EXPECT_EQ(FormatDateTime(QStringLiteral("dd mmmm yyyy"), moment), c.day);
        EXPECT_EQ(FormatDateTime(QStringLiteral("mmmm yyyy"), moment), c.month);
        // 3.14159 rounded to two places is 3.14; only the decimal separator differs between cases.
        EXPECT_EQ(Format(QStringLiteral("%.2f"), {3.14159}), c.number);
        EXPECT_EQ(FormatDateTime(ShortDateFormat(), moment), c.shortDay);
    }
}

} // namespace
} // namespace fots
