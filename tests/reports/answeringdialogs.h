#pragma once
// Dialogs answered by the test: messages are kept, every modal dialog is handed to `answer`
// (rejected when it is not set) and its object name noted.

#include "app/widgets/dialogs.h"

#include <QDialog>
#include <QStringList>

#include <functional>

namespace fots::test {

class AnsweringDialogs : public Dialogs {
public:
    void message(QWidget*, const QString& text) override { messages << text; }
    int exec(QDialog& dialog) override {
        shown << dialog.objectName();
        return answer ? answer(dialog) : QDialog::Rejected;
    }
    std::function<int(QDialog&)> answer;
    QStringList shown; // object names of the dialogs run, in order
    QStringList messages;
};

} // namespace fots::test
