// The file, folder and progress dialogs of Dialogs, answered as a user would.

#include "app/widgets/dialogs.h"
#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace fots {
namespace {

// Runs `answer` on the modal dialog of that name once it is open.
void answerDialog(const QString& name, std::function<void(QFileDialog*)> answer) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, name, answer] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != name)
            return;
        poll->stop();
        poll->deleteLater();
        answer(dialog);
    });
    poll->start(20);
}

class DialogsTest : public test::FotsTest {
protected:
    Dialogs dialogs;
};

TEST_F(DialogsTest, FilesAndFoldersAreChosenOrCancelled) {
    const QString archive = homePath("2208D.Arh");
    QFile(archive).open(QIODevice::WriteOnly);
    struct Case {
        const char* dialog;
        QString choice; // empty: cancelled
        std::function<QString()> ask;
    };
    const QString saved = homePath("новый.txt");
    const QString folder = homePath("АРХИВЫ");
    ASSERT_TRUE(QDir().mkpath(folder));
    const Case cases[] = {
        {"Fopen", archive,
         [&] { return dialogs.openFile(nullptr, "чтение архива", home.path(), "Архивы (*.Arh)"); }},
        {"Fopen", QString(),
         [&] { return dialogs.openFile(nullptr, "чтение архива", home.path(), "Архивы (*.Arh)"); }},
        {"Fsave", saved, [&] { return dialogs.saveFile(nullptr, "запись архива", saved, "Текст (*.txt)"); }},
        {"Ffolder", folder, [&] { return dialogs.chooseFolder(nullptr, "папка", home.path()); }},
        {"Ffolder", QString(), [&] { return dialogs.chooseFolder(nullptr, "папка", home.path()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        answerDialog(c.dialog, [&c](QFileDialog* d) {
            if (c.choice.isEmpty()) {
                d->reject();
                return;
            }
            // The whole path typed into the name field, as a user may: the dialog takes it
            // whatever folder it is still showing (it reads folders in a thread of its own).
            auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(c.choice);
            static_cast<QDialog*>(d)->accept(); // QFileDialog::accept, which checks the name
        });
        EXPECT_EQ(c.ask(), c.choice);
    }
}

TEST_F(DialogsTest, ProgressShowsItsValueAndCanBeCancelled) {
    const auto progress = dialogs.progress(nullptr, "чтение архива", 10);
    QProgressDialog* dialog = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "Fprogress")
            dialog = qobject_cast<QProgressDialog*>(w);
    ASSERT_TRUE(dialog);
    progress->setValue(4);
    EXPECT_EQ(dialog->value(), 4);
    EXPECT_EQ(dialog->maximum(), 10);
    EXPECT_FALSE(progress->canceled());
    dialog->findChild<QPushButton*>()->click();
    EXPECT_TRUE(progress->canceled());
}

} // namespace
} // namespace fots
