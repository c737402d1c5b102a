#pragma once
// Every modal question, message, file or folder choice and progress dialog of the program
// goes through one Dialogs object, so that tests answer them without a person. The
// confirmation dialog TFmd asks before an operation changes a calculator.

#include <QDialog>
#include <QString>

#include <memory>

class QLabel;

namespace fots {

// The confirmation dialog: caption "ВОПРОС", a question label `L` filling the window, "ДА"
// (Yes) and "НЕТ" (No); Escape answers No.
class TFmd : public QDialog {
    Q_OBJECT
public:
    explicit TFmd(QWidget* parent = nullptr);
    QLabel* L = nullptr;
};

// The progress of a long piece of work, shown while it lives.
class Progress {
public:
    virtual ~Progress() = default;
    virtual void setMaximum(int maximum) = 0;
    // Shows the value; dispatches pending events, so that the window stays alive.
    virtual void setValue(int value) = 0;
    virtual void setLabelText(const QString& text) = 0;
    // The user asked to cancel.
    virtual bool canceled() const = 0;
};

class Dialogs {
public:
    Dialogs();
    virtual ~Dialogs();
    // The question in TFmd; true on "ДА". Line breaks may be given as "\r".
    virtual bool confirm(QWidget* parent, const QString& question);
    // A message box with the text and an OK button.
    virtual void message(QWidget* parent, const QString& text);
    // The file chosen to open, starting in `folder`; `filter` as "Архивы (*.Arh);;Все (*)".
    // Empty when the user cancelled.
    virtual QString openFile(QWidget* parent, const QString& caption, const QString& folder,
                             const QString& filter);
    // The file name to save under, proposing `path`; empty when cancelled. The caller asks
    // before it replaces a file.
    virtual QString saveFile(QWidget* parent, const QString& caption, const QString& path,
                             const QString& filter);
    // An existing folder, starting in `folder`; empty when cancelled.
    virtual QString chooseFolder(QWidget* parent, const QString& caption, const QString& folder);
    // A window-modal progress dialog with a cancel button, 0..maximum.
    virtual std::unique_ptr<Progress> progress(QWidget* parent, const QString& label, int maximum);

private:
    std::unique_ptr<TFmd> fmd_; // made at the first question and reused
};

// "\r" and "\r\n" of the program's texts as line feeds.
QString displayLines(const QString& text);

} // namespace fots
