#pragma once
// Small builders of the controls several pages share.

#include <QObject>
#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

namespace fots {

// A label with a frame and a name, as the state labels are.
QLabel* stateLabel(const QString& name, const QString& caption, const QString& hint, QWidget* parent);
// A read-only edit box with its name and hint.
QLineEdit* readOnlyEdit(const QString& name, const QString& hint, QWidget* parent);

// Gives every named control below `root` that has no accessible name its caption (button,
// box, label text), or its hint where it has none, so that a screen reader can say it.
void nameForScreenReaders(QWidget& root);

// Blocks an object's signals for a scope: the program changes it itself.
class Quiet {
public:
    explicit Quiet(QObject* object) : object_(object), was_(object->blockSignals(true)) {}
    ~Quiet() { object_->blockSignals(was_); }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

private:
    QObject* object_;
    bool was_;
};

} // namespace fots
