/*
 * Supplies the program's dialogs: a yes/no question box, message boxes, non-native file and folder
 * choosers, and a progress dialog behind the Progress interface. Dialogs creates its TFmd question
 * box on the first confirm, reuses it afterwards, and centres it on the primary screen each time
 * it asks. Each chooser is set up for its mode and then run through runFileDialog, which returns
 * an empty string when nothing is chosen. Question and message texts pass through displayLines
 * first, so that either line-break convention shows as single newlines.
 */
#include "app/widgets/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QToolTip>
#include <QVBoxLayout>

namespace fots {

// Example: "a\r\nb\rc" becomes "a\nb\nc"; "\r\n" is replaced before a lone "\r", otherwise each
// "\r\n" would turn into two newlines.
QString displayLines(const QString& text) {
    QString s = text;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

TFmd::TFmd(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("Fmd"));
    setWindowTitle(QStringLiteral("ВОПРОС"));
    setModal(true);
    L = new QLabel(QStringLiteral("          А ВЫ УВЕРЕНЫ ??? в том"), this);
    L->setObjectName(QStringLiteral("L"));
    L->setToolTip(QStringLiteral("Вопрос"));
    L->setWordWrap(true);
    L->setAutoFillBackground(true);
    L->setMinimumSize(420, 150);
    QPalette p = L->palette();
    // The question panel borrows the tooltip background colour and draws its text in blue.
    p.setColor(QPalette::Window, QToolTip::palette().color(QPalette::ToolTipBase));
    p.setColor(QPalette::WindowText, Qt::blue);
    L->setPalette(p);
    QFont f = L->font();
    f.setBold(true);
    f.setPixelSize(13);
    L->setFont(f);

    auto* yes = new QPushButton(QStringLiteral("ДА"), this);
    yes->setObjectName(QStringLiteral("BitBtnYes"));
    yes->setToolTip(QStringLiteral("Начать процесс изменения"));
    yes->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    auto* no = new QPushButton(QStringLiteral("НЕТ"), this);
    no->setObjectName(QStringLiteral("BitBtnNo"));
    no->setToolTip(QStringLiteral("Не изменять параметры"));
    no->setStyleSheet(QStringLiteral("color: green; font-weight: bold"));
    // НЕТ is the default button, so pressing Enter declines rather than accepts.
    no->setDefault(true);
    connect(yes, &QPushButton::clicked, this, &QDialog::accept);
    connect(no, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(yes);
    buttons->addWidget(no);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(L, 1);
    layout->addLayout(buttons);
}

// The constructor and destructor are defined here, where TFmd is a complete type, as
// std::unique_ptr needs in order to destroy fmd_.
Dialogs::Dialogs() = default;
Dialogs::~Dialogs() = default;

bool Dialogs::confirm(QWidget*, const QString& question) {
    // The box is made once, without a parent, and then kept for every later question.
    if (!fmd_)
        fmd_ = std::make_unique<TFmd>();
    fmd_->L->setText(displayLines(question));
    // adjustSize runs first so that rect() already reflects the new text. Example: a 440x200 box
    // on a 1920x1080 screen, rect centre (219,99) and screen centre (959,539), moves to (740,440).
    fmd_->adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        fmd_->move(screen->geometry().center() - fmd_->rect().center());
    // exec blocks until the box is answered; only ДА gives true, while НЕТ or closing the window
    // gives false.
    return fmd_->exec() == QDialog::Accepted;
}

void Dialogs::message(QWidget* parent, const QString& text) {
    QMessageBox::information(parent, QApplication::applicationDisplayName(), displayLines(text));
}

namespace {

// The program's own file dialog (not the desktop's), so that it looks the same everywhere.
QString runFileDialog(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // An accepted dialog with no selected file counts as a cancel, so callers get an empty string
    // in both cases.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

class DialogProgress : public Progress {
public:
    // Range 0..maximum with a cancel button, modal to the parent's window; a minimum duration of 0
    // shows it at once, and with auto-close and auto-reset off, reaching the maximum neither hides
    // nor resets it, so it stays until the object is destroyed.
    DialogProgress(QWidget* parent, const QString& label, int maximum)
        : dialog_(label, QStringLiteral("отмена"), 0, maximum, parent) {
        dialog_.setObjectName(QStringLiteral("Fprogress"));
        dialog_.setWindowTitle(QApplication::applicationDisplayName());
        dialog_.setWindowModality(Qt::WindowModal);
        dialog_.setMinimumDuration(0);
        dialog_.setAutoClose(false);
        dialog_.setAutoReset(false);
        dialog_.setValue(0);
    }
    void setMaximum(int maximum) override { dialog_.setMaximum(maximum); }
    void setValue(int value) override { dialog_.setValue(value); }
    void setLabelText(const QString& text) override { dialog_.setLabelText(text); }
    // Once cancel has been pressed this stays true, since auto-reset is off.
    bool canceled() const override { return dialog_.wasCanceled(); }

private:
    QProgressDialog dialog_;
};

} // namespace

QString Dialogs::openFile(QWidget* parent, const QString& caption, const QString& folder,
                          const QString& filter) {
    QFileDialog dialog(parent, caption, folder, filter);
    dialog.setObjectName(QStringLiteral("Fopen"));
    // Only a file that already exists can be chosen.
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    return runFileDialog(dialog);
}

QString Dialogs::saveFile(QWidget* parent, const QString& caption, const QString& path,
                          const QString& filter) {
    QFileDialog dialog(parent, caption, path, filter);
    dialog.setObjectName(QStringLiteral("Fsave"));
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite); // the caller asks in its own words
    return runFileDialog(dialog);
}

QString Dialogs::chooseFolder(QWidget* parent, const QString& caption, const QString& folder) {
    QFileDialog dialog(parent, caption, folder);
    dialog.setObjectName(QStringLiteral("Ffolder"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return runFileDialog(dialog);
}

// The returned object owns the progress dialog, which stays open as long as the pointer lives.
std::unique_ptr<Progress> Dialogs::progress(QWidget* parent, const QString& label, int maximum) {
    return std::make_unique<DialogProgress>(parent, label, maximum);
}

} // namespace fots
