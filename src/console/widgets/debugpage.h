#pragma once
// The "ОТЛАДКА" page, the debug console: compose a frame from a command table, send it raw over the serial
// port, show the reply byte by byte and decoded along a second table, edit the tables, show the ASCII table
// and echo received characters. It holds the controls and handlers of the "ОТЛАДКА" page; the rules it
// applies live in console/debugconsole.h.

#include "app/widgets/dragcombobox.h"
#include "app/widgets/page.h"
#include "base/gridfile.h"
#include "console/debugconsole.h"

#include <QPoint>
#include <QWidget>

class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QSplitter;

namespace fots {

class TSGSL;

// The table, format and value lists: a drag from one carries its object name.
class ConsoleList : public DragComboBox {
    Q_OBJECT
public:
    static const QString kMimeType;
    explicit ConsoleList(QWidget* parent = nullptr);
    // The text the drop rules read: the chosen item, or the caption while none is chosen.
    QString shownText() const;

protected:
    QMimeData* dragData() const override;
};

// The "ОТЛАДКА" page `TSdeb`.
class DebugPage : public Page {
    Q_OBJECT
public:
    explicit DebugPage(const PageContext& context);
    void activated() override;
    void deactivated() override;
    // While the page is shown the help is the full one, for service engineers.
    QString helpFile() const override;

    // --- Handlers, named as the console's events.
    void TSdebShow();
    void TSdebHide();
    void CBCdClick(const QString& clickedText);
    void CBcmdChange();
    void SGcmdKeyPress();
    void SGcmdDragDrop(const QString& source, const QPoint& viewportPos);
    void SGcmdDblClick();
    void LcodDragDrop();
    void LdecDragDrop();
    void Label1DblClick();
    void LBqDblClick();
    void cbASCIIClick();
    void MEMODDblClick();
    void LBhistClick(QListWidgetItem* item);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void fillTableList();
    void showAnswer(const QByteArray& text);
    // Writes a frame on the port as it is; false (with the failure shown) when the port does
    // not open or an exchange holds it.
    bool sendRaw(const Tab& frame);
    void addHistory(FrameHistory::Direction direction, const Tab& frame);
    void addLines(const QStringList& lines);
    // The grid of SGcmd loaded from a table file into a scratch grid; the error text.
    QString loadScratch(const QString& fileName, TextGrid& grid) const;
    // The full name of the table chosen in CBcmd; empty when there is none.
    QString chosenTable() const;
    void fitTableWidth();
    // A table label holds the file's name; its full name is kept with it.
    void setTableLabel(QLabel* label, const QString& fileName);
    static QString tableFile(const QLabel* label);

    QLabel* LDstate;
    QComboBox* CBCd;
    QComboBox* CBBd;
    QSpinBox* SEtu;
    QSpinBox* SEnou;
    ConsoleList* CBcmd;
    ConsoleList* CBfmt;
    ConsoleList* CBv;
    QLabel* Label1;
    QLabel* Lcod;
    QLabel* Label2;
    QLabel* Ldec;
    QPushButton* Button2;
    QCheckBox* CBp;
    QCheckBox* CBdec;
    QCheckBox* CBant;
    QCheckBox* cbASCII;
    TSGSL* SGcmd;
    QListWidget* LBq;
    QPlainTextEdit* MEMOD;
    QListWidget* LBhist;
    QSplitter* splitter_;

    // SGcmdMouseDown: the cell and the Ctrl key of the last press in the grid.
    int mouseRow_ = -1;
    int mouseColumn_ = -1;
    bool mouseCtrl_ = false;
    FrameHistory history_;
};

} // namespace fots
