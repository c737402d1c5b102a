#pragma once
// Every modal question and message of the main window goes through one Dialogs object, so
// that tests answer them without a person. The confirmation dialog TFmd asks before an
// operation changes a calculator.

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

class Dialogs {
public:
    Dialogs();
    virtual ~Dialogs();
    // The question in TFmd; true on "ДА". Line breaks may be given as "\r".
    virtual bool confirm(QWidget* parent, const QString& question);
    // A message box with the text and an OK button.
    virtual void message(QWidget* parent, const QString& text);
    // Runs a modal dialog the caller built (font, printer, output options, preview, file);
    // its result code.
    virtual int exec(QDialog& dialog);

private:
    std::unique_ptr<TFmd> fmd_; // made at the first question and reused
};

// "\r" and "\r\n" of the program's texts as line feeds.
QString displayLines(const QString& text);

} // namespace fots
