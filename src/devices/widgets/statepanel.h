#pragma once
// The state panel `POi` of the device page: a value field with its label for every state
// field of the current type, placed where the type's tables put it, with the polling strip
// `PAcSt` above them. A field's label takes the hint colour while the field has the focus
// (AEnter, AExit); a double click on an error field asks for its decoding.

#include <QWidget>

#include <vector>

class QLabel;
class QLineEdit;
class QMouseEvent;

namespace fots {

struct FamilyTables;

class StatePanel : public QWidget {
    Q_OBJECT
public:
    explicit StatePanel(QWidget* parent = nullptr);

    // The strip shown above the fields while state reading is on.
    void setStrip(QWidget* strip);
    // Shows the values of one system: a field per state field of `tables` (made when their
    // number changed), hidden where the tables hide it; the pulse counter (`counter`) shows
    // only the channels of its modification (values[0]).
    void showValues(const FamilyTables& tables, const QStringList& values, bool counter);
    // Empties every value field.
    void clearValues();
    // Removes the fields (another device, or state reading switched off).
    void removeFields();

    void AEnterExecute(QWidget* field);
    void AExitExecute(QWidget* field);

    // As large as the strip and the fields shown; a smaller room scrolls the panel.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A double click on a field with an error tag (1 device, 2 system).
    void errorFieldDoubleClicked(int tag);
    // A double click on the background while the panel holds fields.
    void backgroundDoubleClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QLabel* labelOf(const QWidget* field) const;

    struct Field {
        QLabel* label;
        QLineEdit* edit;
    };
    std::vector<Field> fields_;
    QWidget* strip_ = nullptr;
};

} // namespace fots
