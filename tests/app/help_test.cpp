// Help: the files installed when missing (a user's file left alone), the one help window
// toggled by "Справка" and F1, its section following the shown page, and the memo text.

#include "app/help.h"
#include "app/widgets/helpwindow.h"
#include "base/paths.h"
#include "base/textfile.h"
#include "windowfixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

namespace fots {
namespace {

using test::FotsTest;
using test::WindowTest;

// Collects the anchor names of every fragment in every block, which are the sections a link or the
// help window can jump to.
QStringList anchorsOf(const QTextDocument& document) {
    QStringList anchors;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            anchors << it.fragment().charFormat().anchorNames();
    return anchors;
}

class HelpFilesTest : public FotsTest {};

// The user's own program help is written before installing, so the install must keep it as it is.
TEST_F(HelpFilesTest, MissingFilesAreInstalledInWindows1251AndAUsersFileIsLeftAlone) {
    const QString own = helpFilePath(program.home, HelpFile::Program);
    ASSERT_TRUE(ensureFolder(QFileInfo(own).absolutePath()));
    ASSERT_EQ(writeTextLines(own, {QStringLiteral("<p>моя справка</p>")}), QString());

    // An empty list means no file or folder failed.
    EXPECT_EQ(installMissingHelp(program.home), QStringList());
    for (HelpFile file : kHelpFiles) {
        const QString path = helpFilePath(program.home, file);
        SCOPED_TRACE(path.toStdString());
        const TextReadResult read = readTextLines(path);
        ASSERT_TRUE(read.ok);
        if (file == HelpFile::Program) {
            EXPECT_EQ(read.lines, QStringList{QStringLiteral("<p>моя справка</p>")});
            continue;
        }
        const QStringList shipped = shippedHelpText(file);
        ASSERT_FALSE(shipped.isEmpty());
        // The installed text read back must equal the shipped one; the test also checks CRLF line
        // ends in the raw bytes.
        EXPECT_EQ(read.lines, shipped); // every character has its Windows-1251 byte
        QFile raw(path);
        ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
        EXPECT_TRUE(raw.readAll().contains("\r\n"));
    }
    // helpFileAt maps an installed help path back to its kind, and any other path under the home
    // to nullopt.
    EXPECT_EQ(helpFileAt(program.home, helpFilePath(program.home, HelpFile::Full)), HelpFile::Full);
    EXPECT_EQ(helpFileAt(program.home, program.home + QStringLiteral("/ДАННЫЕ/другое.txt")), std::nullopt);

    // A second start changes nothing, an edited file included.
    EXPECT_EQ(installMissingHelp(program.home), QStringList());
    // The user's file still has its single line after a second install.
    EXPECT_EQ(readTextLines(own).lines, QStringList{QStringLiteral("<p>моя справка</p>")});
}

// A plain file named ДАННЫЕ stands where the folder must be, so the help folder under it cannot be
// made.
TEST_F(HelpFilesTest, AFolderThatCannotBeMadeIsNamed) {
    QFile blocker(homePath(QStringLiteral("ДАННЫЕ")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    const QStringList errors = installMissingHelp(program.home);
    // Five errors are expected, the first naming the ПОМОЩЬ folder after the fixed prefix.
    ASSERT_EQ(errors.size(), 5);
    EXPECT_TRUE(errors.first().startsWith(QStringLiteral("НЕ МОГУ СОЗДАТЬ ДИР ")));
    EXPECT_TRUE(errors.first().contains(QStringLiteral("ПОМОЩЬ")));
}

TEST_F(HelpFilesTest, EveryPageHasItsSectionInTheShippedHelp) {
    struct Case {
        HelpFile file;
        QStringList anchors;
    };
    // The program help needs a section named after each page of the window; the full help needs
    // one for TSdeb.
    for (const Case& c :
         {Case{HelpFile::Program, {"TSW", "TScom", "TSmod", "TSnet", "TSgprs", "TSa", "TSwr", "TSk", "TSp"}},
          Case{HelpFile::Full, {"TSdeb"}}}) {
        QTextDocument document;
        document.setHtml(shippedHelpText(c.file).join(QLatin1Char('\n')));
        const QStringList anchors = anchorsOf(document);
        for (const QString& anchor : c.anchors)
            EXPECT_TRUE(anchors.contains(anchor)) << anchor.toStdString();
    }
}

// Every link of the installed help leads to a file that is there and to a section in it.
TEST_F(HelpFilesTest, LinksBetweenTheHelpFilesLeadToTheirSections) {
    ASSERT_EQ(installMissingHelp(program.home), QStringList());
    // The document is filled even when reading fails; the return value tells whether the read
    // worked.
    auto documentOf = [](const QString& path, QTextDocument& document) {
        const TextReadResult read = readTextLines(path);
        document.setHtml(read.lines.join(QLatin1Char('\n')));
        return read.ok;
    };
    for (HelpFile file : {HelpFile::Program, HelpFile::Full}) {
        const QString path = helpFilePath(program.home, file);
        QTextDocument document;
        ASSERT_TRUE(documentOf(path, document));
        QStringList links;
        // Only anchor fragments with a non-empty href count as links, which leaves plain section
        // targets out.
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isAnchor() &&
                    !it.fragment().charFormat().anchorHref().isEmpty())
                    links << it.fragment().charFormat().anchorHref();
        // A file without any link would make the loop below check nothing.
        EXPECT_FALSE(links.isEmpty());
        for (const QString& link : links) {
            SCOPED_TRACE(link.toStdString());
            // A relative link is resolved against the help file's own URL; its fragment, if any,
            // names the section expected in the target.
            const QUrl target = QUrl::fromLocalFile(path).resolved(QUrl(link));
            QTextDocument linked;
            ASSERT_TRUE(documentOf(target.toLocalFile(), linked));
            if (!target.fragment().isEmpty())
                EXPECT_TRUE(anchorsOf(linked).contains(target.fragment()));
        }
    }
}

TEST_F(HelpFilesTest, TheWindowShowsAFileOrSaysItIsMissing) {
    // The window is built on its own here, without a main window, to test how it loads a file.
    HelpWindow help(program.home, QStringLiteral("Fhelp"), QStringLiteral("Справка"), nullptr);
    auto* text = help.findChild<QTextBrowser*>(QStringLiteral("helpText"));
    const QString path = helpFilePath(program.home, HelpFile::Logger);

    // No logger help has been installed by this fixture, so the window shows the missing-file
    // message with its path.
    help.showTopic(path, {});
    EXPECT_TRUE(text->toPlainText().startsWith(QStringLiteral("файл справки ") + path +
                                               QStringLiteral(" отсутствует или поврежден")));
    EXPECT_TRUE(text->toPlainText().contains(QStringLiteral("ДАННЫЕ\\АРХИВЫ\\TOLM-1")));

    // A plain text of the user keeps its lines; it is read again when the window opens again.
    ASSERT_TRUE(ensureFolder(QFileInfo(path).absolutePath()));
    ASSERT_EQ(writeTextLines(path, {QStringLiteral("строка 1"), QStringLiteral("строка 2")}), QString());
    // The window is hidden first so the next showTopic reads the file again.
    help.hide();
    help.showTopic(path, {});
    // The user's lines come back joined by a newline, unchanged.
    EXPECT_EQ(text->toPlainText(), QStringLiteral("строка 1\nстрока 2"));
}

class HelpWindowTest : public WindowTest {
protected:
    // Expects exactly one help window under the main window; value(0) gives null if there is none.
    HelpWindow* helpWindow() const {
        const QList<HelpWindow*> all = window->findChildren<HelpWindow*>();
        EXPECT_EQ(all.size(), 1);
        return all.value(0);
    }
    QTextBrowser* helpText() const {
        return helpWindow()->findChild<QTextBrowser*>(QStringLiteral("helpText"));
    }
    // Enables the page's tab before making it current.
    void showPage(const QString& name) {
        auto* pcw = find<QTabWidget>(QStringLiteral("PCW"));
        QWidget* page = find<QWidget>(name);
        pcw->setTabEnabled(pcw->indexOf(page), true);
        pcw->setCurrentWidget(page);
    }
};

TEST_F(HelpWindowTest, OneWindowToggledByTheActionF1AndItsOwnClosing) {
    openWindow();
    QAction* help = action(QStringLiteral("Ahelp"));
    HelpWindow* shown = helpWindow();
    EXPECT_FALSE(shown->isVisible());

    // The action's checked state and the window's visibility move together on each trigger.
    help->trigger();
    EXPECT_TRUE(help->isChecked());
    EXPECT_TRUE(shown->isVisible());
    help->trigger();
    EXPECT_FALSE(help->isChecked());
    EXPECT_FALSE(shown->isVisible());
    help->trigger();
    // Triggering again shows the same window instead of making a second one.
    EXPECT_EQ(helpWindow(), shown); // the same window, still one
    EXPECT_TRUE(shown->isVisible());

    shown->close(); // by the user
    // Closing the window by hand unchecks the action as well.
    EXPECT_FALSE(help->isChecked());

    // F1 is sent to the main window only once it is active.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_F1);
    EXPECT_TRUE(help->isChecked());
    EXPECT_TRUE(shown->isVisible());
    // F1 pressed in the help window itself hides it too.
    QTest::keyClick(shown, Qt::Key_F1);
    EXPECT_FALSE(help->isChecked());
    EXPECT_FALSE(shown->isVisible());
    EXPECT_EQ(helpWindow(), shown);
}

TEST_F(HelpWindowTest, TheSectionFollowsTheShownPage) {
    openWindow();
    // The local name shadows the fixture member, so the member is reached through this.
    const QString program = helpFilePath(this->program.home, HelpFile::Program);
    const QString full = helpFilePath(this->program.home, HelpFile::Full);
    showPage(QStringLiteral("TSa"));
    action(QStringLiteral("Ahelp"))->trigger();
    // The main window is made active again after the help opens, so the loop can check that
    // following the pages never takes the focus.
    window->activateWindow(); // the user goes back to the window: the help follows, the focus stays
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // TSdeb leads to the full help; every other page leads to the program help, at the section
    // named after the page.
    for (const auto& [page, file] :
         {std::pair{"TSa", program}, std::pair{"TSwr", program}, std::pair{"TSk", program},
          std::pair{"TSp", program}, std::pair{"TSdeb", full}, std::pair{"TSW", program}}) {
        SCOPED_TRACE(page);
        showPage(QString::fromLatin1(page));
        const QUrl source = helpText()->source();
        EXPECT_EQ(source.toLocalFile(), file);
        EXPECT_EQ(source.fragment(), QString::fromLatin1(page));
        EXPECT_TRUE(anchorsOf(*helpText()->document()).contains(QString::fromLatin1(page)));
        EXPECT_EQ(QApplication::activeWindow(), window.get());
    }
    // Hidden, it follows nothing; shown again, it opens at the page shown then.
    action(QStringLiteral("Ahelp"))->trigger();
    showPage(QStringLiteral("TSk"));
    // While hidden the help keeps the section of the last page it followed, TSW, not the newly
    // shown TSk.
    EXPECT_EQ(helpText()->source().fragment(), QStringLiteral("TSW"));
    action(QStringLiteral("Ahelp"))->trigger();
    // Shown again, it opens at the page shown at that moment.
    EXPECT_EQ(helpText()->source().fragment(), QStringLiteral("TSk"));
}

TEST_F(HelpWindowTest, TheClientHelpGoesToTheMemoExceptOnTheDebugPage) {
    openWindow();
    auto* memo = find<QPlainTextEdit>(QStringLiteral("Ma"));
    const QString client = helpFilePath(program.home, HelpFile::Client);
    ASSERT_TRUE(QFile::exists(client)); // installed by the preparation

    action(QStringLiteral("Ahelp"))->trigger();
    // The memo gets the shipped client help, its lines joined by a newline.
    EXPECT_EQ(memo->toPlainText(), shippedHelpText(HelpFile::Client).join(QLatin1Char('\n')));
    action(QStringLiteral("Ahelp"))->trigger(); // unchecked: the memo is filled again, the window hides

    showPage(QStringLiteral("TSdeb"));
    // On the debug page the memo keeps what the user put there when help is toggled.
    memo->setPlainText(QStringLiteral("Гипертерминал"));
    action(QStringLiteral("Ahelp"))->trigger();
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Гипертерминал"));
    action(QStringLiteral("Ahelp"))->trigger();
}

} // namespace
} // namespace fots
