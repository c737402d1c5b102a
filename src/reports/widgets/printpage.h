#pragma once
// The page "настройка печати": the variable list `cbd` with the values of the shown archive's
// first row, the page settings (margins, frame, line spacing), the font and printer buttons,
// the help button, the three memos of the report's header, body and footer with their
// splitters, and the status bar `sbm` with the caret's line and column. It keeps the template
// set of the archive tab on view and prints its report through the window's report engine.

#include "app/widgets/page.h"
#include "reports/reportjob.h"
#include "reports/widgets/reportprinter.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QSplitter;
class QStatusBar;
class QToolButton;

namespace fots {

class PrintPage : public Page {
    Q_OBJECT
public:
    explicit PrintPage(const PageContext& context);
    ~PrintPage() override;

    // Shows the device's link state, as the device page does.
    void activated() override;

    // The template set in the page's controls, and back.
    ReportTemplates templates() const;
    void setTemplates(const ReportTemplates& templates);

    // The page settings of the spin boxes and the frame check box.
    ReportPage reportPage() const { return page_; }

    // The report of the archive on view: output dialog, then preview or printer.
    void AArhPrintExecute();

    // The handlers of the page, named as the program's other pages name theirs.
    void mHCaretMoved(QPlainTextEdit* memo); // mHClick, mHKeyDown, mHKeyUp
    void mHEnter(QPlainTextEdit* memo);
    void mHDblClick(QPlainTextEdit* memo, const QPoint& at);
    void cbdClick(int index);
    void cbdKeyDown();
    void Button1Click();
    void cbfClick();
    void SEtopChange();
    // The spacing button of the archive page: SEint grows by 1, 3 becomes -1; the new value
    // is the button's caption.
    int BintClick();
    void BBspClick();
    void SBheClick(bool down);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The archive on view changed (a tab chosen, a file opened): its template set is loaded.
    void loadTemplates();
    // The list shows the values of the first row, and "печать архива" is offered exactly
    // when the table holds records.
    void refreshValues();
    QPlainTextEdit* memo(int section) const;
    // The report of the archive on view; `fromFile` when it is started on the device page,
    // where an opened archive file is shown.
    ReportJob currentJob(bool fromFile = false) const;

    ReportPrinter printer_;
    int tab_ = -1; // the archive tab on view
    ReportPage page_;
    int entry_ = 0;   // the entry of cbd remembered by cbdClick
    int section_ = 0; // the text the font button acts on: 0 header, 1 body, 2 footer

    QComboBox* cbd = nullptr;
    QToolButton* SBhe = nullptr;
    QSpinBox* SELeft = nullptr;
    QSpinBox* SEtop = nullptr;
    QSpinBox* SERight = nullptr;
    QSpinBox* SEbottom = nullptr;
    QCheckBox* cbf = nullptr;
    QSpinBox* SEint = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* BBsp = nullptr;
    QSplitter* splitter_ = nullptr;
    QPlainTextEdit* mH = nullptr;
    QPlainTextEdit* mB = nullptr;
    QPlainTextEdit* mF = nullptr;
    QPlainTextEdit* MR = nullptr;
    QStatusBar* sbm = nullptr;
    QLabel* sbmPanels[3] = {};
};

} // namespace fots
