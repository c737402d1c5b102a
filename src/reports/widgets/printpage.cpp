/*
 * Edits the archive report templates and page settings, and starts printing. The variable entries
 * sit in the editable combo box cbd, and the header, body and footer texts sit in the three plain
 * text editors of a vertical splitter. setTemplates and templates() move a whole ReportTemplates
 * in and out of these widgets. loadTemplates merges the current job's template files into what the
 * editors already hold, and refreshValues then shows each variable's first-row value beside its
 * entry. Session signals drive both when an archive is shown, loaded or read. While the help
 * button is down, mH holds the help text and the header waits in the hidden editor MR, so every
 * reader of the header must look at SBhe first. Printing hands the editors' templates, the current
 * job and the shown archive to the ReportPrinter member printer_.
 */
#include "reports/widgets/printpage.h"

#include "app/help.h"
#include "app/program.h"
#include "app/session.h"
#include "app/widgets/dialogs.h"
#include "app/widgets/icons.h"
#include "base/textfile.h"
#include "devices/registry.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

namespace fots {
namespace {

// The value of an entry in the first row is its tool tip in the list.
constexpr int kValueDataRole = Qt::ToolTipRole;

// The drop-down list of cbd shows each entry with the value it gives in the first row.
class EntryWithValueDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The value is appended to the displayed text only, so the item's own text (the entry that
    // templates() saves) stays unchanged. An item with no value under the tool tip role shows its
    // entry alone.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const QString value = index.data(kValueDataRole).toString();
        if (!value.isEmpty())
            option->text += QStringLiteral("   =   ") + value;
    }
};

// The accessible name falls back to the hint when no caption is given. The widget is returned so
// that it can be created, set up and assigned in one expression.
template <class W> W* control(W* widget, const char* name, const QString& hint, const QString& caption = {}) {
    widget->setObjectName(QString::fromUtf8(name));
    widget->setToolTip(hint);
    widget->setAccessibleName(caption.isEmpty() ? hint : caption);
    return widget;
}

// The box shows its value after the prefix, for example "лев 15". page_ takes its values through
// SEtopChange.
QSpinBox* settingBox(const char* name, const QString& hint, int value, const QString& prefix,
                     QWidget* parent) {
    auto* box = control(new QSpinBox(parent), name, hint);
    box->setPrefix(prefix);
    // The page settings have no limits of their own; these only keep the box a sane width.
    box->setRange(-999, 999);
    box->setValue(value);
    return box;
}

// A size of zero or below becomes 1 point, so setPointSize always gets a positive value.
QFont qfontOf(const ReportFont& f) {
    QFont font(f.name);
    font.setPointSize(std::max(1, f.size));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    return font;
}

// A QFont sized in pixels reports pointSize() -1. That case gives 8 points, the ReportFont
// default.
ReportFont reportFontOf(const QFont& f) {
    return {f.family(), f.pointSize() > 0 ? f.pointSize() : 8, f.bold(), f.italic()};
}

// An empty editor gives an empty list rather than one empty line, because splitting an empty
// string yields [""].
QStringList linesOf(const QPlainTextEdit* memo) {
    const QString text = memo->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

// The lines are joined with newlines, so linesOf on the same editor gives the same list back. The
// font applies to the whole editor.
void setText(QPlainTextEdit* memo, const ReportText& text) {
    memo->setPlainText(text.lines.join(QLatin1Char('\n')));
    memo->setFont(qfontOf(text.font));
}

// Indexed by section_, with the same order as memo(): 0 header, 1 body, 2 footer.
const char* const kSectionNames[] = {"Верхний заголовок отчета", "Данные отчета", "Нижний колонтитул отчета"};

} // namespace

// Built in this order: settings rows, the editors, the status bar, then the default templates,
// then the signal connections.
PrintPage::PrintPage(const PageContext& context)
    : Page(context, QStringLiteral("TSp")), printer_(program(), dialogs(), this) {

    // NoInsert keeps typed text from becoming a new item. Enter instead rewrites the entry chosen
    // last, through eventFilter and cbdKeyDown.
    cbd = control(new QComboBox(this), "cbd", QStringLiteral("вставка параметров в мемо по дв.щ"));
    cbd->setEditable(true);
    cbd->setInsertPolicy(QComboBox::NoInsert);
    cbd->setMaxVisibleItems(150);
    cbd->setItemDelegate(new EntryWithValueDelegate(cbd));
    cbd->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbd->setMinimumContentsLength(24);
    cbd->setEditText(QStringLiteral("переменные значения"));
    // The filter goes on both the combo and its line edit, because key presses of an editable
    // combo reach the line edit.
    cbd->installEventFilter(this);
    cbd->lineEdit()->installEventFilter(this);
    SBhe = control(new QToolButton(this), "SBhe", QStringLiteral("помощь настройки печати"));
    SBhe->setCheckable(true);
    SBhe->setIcon(themeIcon(QStringLiteral("help-contents")));
    SBhe->setText(QStringLiteral("?"));
    SELeft = settingBox("SELeft", QStringLiteral("Левое поле, мм"), 15, QStringLiteral("лев "), this);
    SEtop = settingBox("SEtop", QStringLiteral("Верхнее поле,мм"), 5, QStringLiteral("верх "), this);
    SERight = settingBox("SERight", QStringLiteral("правое поле,мм"), 5, QStringLiteral("прав "), this);
    SEbottom = settingBox("SEbottom", QStringLiteral("нижнее поле,мм"), 5, QStringLiteral("низ "), this);
    cbf = control(new QCheckBox(QStringLiteral("поля"), this), "cbf",
                  QStringLiteral("показывать поля (будут печататься)"), QStringLiteral("поля"));
    cbf->setChecked(true);
    SEint = settingBox("SEint", QStringLiteral("межстрочный интервал=значение+1мм"), 0, QString(), this);
    Button1 = control(new QPushButton(QStringLiteral("ШРИФТ"), this), "Button1",
                      QStringLiteral("выбор шрифта текущей области печати"), QStringLiteral("ШРИФТ"));
    BBsp = control(new QPushButton(QStringLiteral("выбор принтера"), this), "BBsp",
                   QStringLiteral("выбор принтера"));
    BBsp->setIcon(themeIcon(QStringLiteral("printer")));

    auto* settings = new QWidget(this);
    settings->setObjectName(QStringLiteral("Ppr"));
    // Two rows, so that the page fits the window's design width: the variables, help, font and
    // printer; then the page's margins and the line spacing.
    auto* rows = new QVBoxLayout(settings);
    rows->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    top->addWidget(cbd, 1);
    top->addWidget(SBhe);
    top->addSpacing(8);
    top->addWidget(Button1);
    top->addWidget(BBsp);
    auto* page = new QHBoxLayout;
    page->addWidget(new QLabel(QStringLiteral("поля, мм:"), settings));
    for (QSpinBox* box : {SELeft, SEtop, SERight, SEbottom})
        page->addWidget(box);
    page->addWidget(cbf);
    page->addSpacing(8);
    page->addWidget(new QLabel(QStringLiteral("интервал:"), settings));
    page->addWidget(SEint);
    page->addStretch(1);
    rows->addLayout(top);
    rows->addLayout(page);

    splitter_ = new QSplitter(Qt::Vertical, this);
    splitter_->setObjectName(QStringLiteral("SplitterP"));
    const struct {
        QPlainTextEdit** memo;
        const char* name;
        QString hint;
    } memos[] = {{&mH, "mH", QStringLiteral("Верхний колонтитул документа")},
                 {&mB, "mB", QStringLiteral("основная часть")},
                 {&mF, "mF", QStringLiteral("нижний колонтитул документа")}};
    // Each editor gets filters on itself, for focus, and on its viewport, because mouse double
    // clicks arrive at the viewport.
    for (const auto& m : memos) {
        *m.memo = control(new QPlainTextEdit(splitter_), m.name, m.hint);
        (*m.memo)->setLineWrapMode(QPlainTextEdit::NoWrap);
        (*m.memo)->installEventFilter(this);
        (*m.memo)->viewport()->installEventFilter(this);
        QPlainTextEdit* memo = *m.memo;
        connect(memo, &QPlainTextEdit::cursorPositionChanged, this, [this, memo] { mHCaretMoved(memo); });
        splitter_->addWidget(memo);
    }
    // With stretch 1, 3, 1, the body gets three fifths of the splitter's height.
    splitter_->setStretchFactor(0, 1);
    splitter_->setStretchFactor(1, 3);
    splitter_->setStretchFactor(2, 1);
    // Hidden. It keeps the header text while the help occupies mH.
    MR = control(new QPlainTextEdit(this), "MR", QStringLiteral("рабочий memo"));
    MR->hide();

    sbm = new QStatusBar(this);
    sbm->setObjectName(QStringLiteral("sbm"));
    sbm->setSizeGripEnabled(false);
    const char* const panelTexts[] = {"строка", "колонка", "мемо"};
    for (int i = 0; i < 3; ++i) {
        sbmPanels[i] = new QLabel(QString::fromUtf8(panelTexts[i]), sbm);
        // Unnamed: a status panel's text is not a setting of ПАМЯТЬ.mem, as a named label's is.
        sbmPanels[i]->setMinimumWidth(i == 2 ? 220 : 110);
        sbm->addWidget(sbmPanels[i], i == 2 ? 1 : 0);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(settings);
    layout->addWidget(splitter_, 1);
    layout->addWidget(MR);
    layout->addWidget(sbm);

    // This runs before SBhe's toggled signal is connected, so unchecking SBhe here reaches no
    // handler.
    setTemplates(defaultReportTemplates());
    connect(cbd, qOverload<int>(&QComboBox::activated), this, &PrintPage::cbdClick);
    connect(Button1, &QPushButton::clicked, this, &PrintPage::Button1Click);
    connect(BBsp, &QPushButton::clicked, this, &PrintPage::BBspClick);
    connect(cbf, &QCheckBox::toggled, this, &PrintPage::cbfClick);
    for (QSpinBox* box : {SELeft, SEtop, SERight, SEbottom, SEint})
        connect(box, &QSpinBox::valueChanged, this, &PrintPage::SEtopChange);
    connect(SBhe, &QToolButton::toggled, this, &PrintPage::SBheClick);
    // Called once so that page_ matches the initial box values (15, 5, 5, 5 and 0) before any
    // change.
    SEtopChange();
    // The archive page offers the line spacing and the printer as well.
    connect(SEint, &QSpinBox::valueChanged, &session(), &Session::announceLineSpacing);
    connect(&session(), &Session::lineSpacingStepWanted, this, &PrintPage::BintClick);
    connect(&session(), &Session::printerChoiceWanted, this, &PrintPage::BBspClick);

    bind(ActionKey::AArhPrint, [this] { AArhPrintExecute(); });
    // Stays disabled until refreshValues finds a job with a type, a non-empty shown archive and no
    // archive read in progress.
    action(ActionKey::AArhPrint)->setEnabled(false);
    // The tab must be stored before loadTemplates, because currentJob builds the job from tab_.
    connect(&session(), &Session::archiveShown, this, [this](int tab) {
        tab_ = tab;
        loadTemplates();
    });
    connect(&session(), &Session::archiveLoaded, this, &PrintPage::loadTemplates);
    connect(&session(), &Session::archiveRead, this, &PrintPage::refreshValues);
    connect(&session(), &Session::deviceCleared, this, &PrintPage::refreshValues);
}

PrintPage::~PrintPage() = default;

void PrintPage::activated() {
    session().showLinkState();
}

// Any section other than 0 or 1 gives the footer.
QPlainTextEdit* PrintPage::memo(int section) const {
    return section == 0 ? mH : section == 1 ? mB : mF;
}

// The variables are read in item order, so item n stays variable @n, the number that mHDblClick
// inserts.
ReportTemplates PrintPage::templates() const {
    ReportTemplates t;
    for (int i = 0; i < cbd->count(); ++i)
        t.variables << cbd->itemText(i);
    // While the help is shown in mH, the header is kept in MR.
    t.header = {linesOf(SBhe->isChecked() ? MR : mH), reportFontOf(mH->font())};
    t.body = {linesOf(mB), reportFontOf(mB->font())};
    t.footer = {linesOf(mF), reportFontOf(mF->font())};
    return t;
}

// Unchecking SBhe ends help mode, whose handler copies MR back into mH; setText then overwrites
// mH. entry_ goes back to the first entry.
void PrintPage::setTemplates(const ReportTemplates& templates) {
    SBhe->setChecked(false);
    cbd->clear();
    cbd->addItems(templates.variables);
    cbd->setCurrentIndex(-1);
    cbd->setEditText(QStringLiteral("переменные значения"));
    entry_ = 0;
    // The caret's line and column show what the user does, not the filling.
    const QSignalBlocker blockH(mH), blockB(mB), blockF(mF);
    setText(mH, templates.header);
    setText(mB, templates.body);
    setText(mF, templates.footer);
}

// The current editor contents are the starting point, because LoadReportTemplates keeps a text
// whose file is missing. A job with a negative type leaves the editors as they are.
void PrintPage::loadTemplates() {
    const ReportJob job = currentJob();
    if (job.type >= 0) {
        ReportTemplates t = templates();
        LoadReportTemplates(program(), job.type, job.kind, t);
        setTemplates(t);
    }
    refreshValues();
}

// On a ReportError, every entry shows the error message as its value. With a negative type the
// list stays empty, and values.value(i) then clears every item's value.
void PrintPage::refreshValues() {
    const ReportJob job = currentJob();
    const std::vector<ArhRecord> view = shownArchive(program());
    QStringList values;
    if (job.type >= 0) {
        try {
            values = firstRowValues(templates().variables, job, view);
        } catch (const ReportError& e) {
            values = QStringList(cbd->count(), e.message());
        }
    }
    for (int i = 0; i < cbd->count(); ++i)
        cbd->setItemData(i, values.value(i), kValueDataRole);
    action(ActionKey::AArhPrint)->setEnabled(job.type >= 0 && !view.empty() && !program().ArhReading);
}

// Built fresh on each call from tab_, the session's archive file, the current device type's name
// and number, and the page settings in page_.
ReportJob PrintPage::currentJob(bool fromFile) const {
    const ReportSource source{tab_, fromFile, session().archiveFile(), TuName(program().CurType),
                              QString::number(program().CurNo)};
    return archiveReportJob(program(), source, page_);
}

// The report names the archive file only when the page shown is "TSW" and a file is open.
// Otherwise fromFile stays false.
void PrintPage::AArhPrintExecute() {
    // The device page shows an opened archive file: printed there, the report names the file.
    const Page* shown = host().currentPage();
    const bool fromFile =
        shown && shown->objectName() == QLatin1String("TSW") && !session().archiveFile().isEmpty();
    const ReportJob job = currentJob(fromFile);
    if (job.type < 0) {
        dialogs().message(this, QStringLiteral("TFfots.RVsPrint:НЕСОВПАДЕНИЕ ТИПА УСТРОЙСТВА"));
        return;
    }
    printer_.AArhPrintExecute(templates(), job, shownArchive(program()));
}

// blockNumber and positionInBlock count from zero, so the first character of the first line shows
// строка=0, столбец=0.
void PrintPage::mHCaretMoved(QPlainTextEdit* memo) {
    const QTextCursor caret = memo->textCursor();
    sbmPanels[0]->setText(QStringLiteral("строка=%1").arg(caret.blockNumber()));
    sbmPanels[1]->setText(QStringLiteral("столбец=%1").arg(caret.positionInBlock()));
}

// section_ decides which editor Button1Click changes.
void PrintPage::mHEnter(QPlainTextEdit* memo) {
    if (!program().UiReady)
        return;
    section_ = memo == mH ? 0 : memo == mB ? 1 : 2;
    sbmPanels[2]->setText(QString::fromUtf8(kSectionNames[section_]));
}

// The index is written with at least two digits: entry 3 gives "@03", and entry 120 gives "@120".
void PrintPage::mHDblClick(QPlainTextEdit* memo, const QPoint& at) {
    if (!program().UiReady || cbd->currentIndex() < 0)
        return;
    // The mark goes where the double click put the caret, not over the word under it.
    QTextCursor caret = memo->cursorForPosition(at);
    caret.insertText(QStringLiteral("@%1").arg(cbd->currentIndex(), 2, 10, QLatin1Char('0')));
    memo->setTextCursor(caret);
}

// Remembered so that Enter rewrites this item, even after typing has changed the combo's current
// text.
void PrintPage::cbdClick(int index) {
    entry_ = index;
}

// The values are refreshed because the edited entry may carry a different format.
void PrintPage::cbdKeyDown() {
    if (entry_ < 0 || entry_ >= cbd->count())
        return;
    const QString text = cbd->currentText();
    cbd->setItemText(entry_, text);
    refreshValues();
}

// The font applies to the whole editor of the current section, and templates() reads it back from
// there.
void PrintPage::Button1Click() {
    QPlainTextEdit* target = memo(section_);
    QFontDialog dialog(target->font(), this);
    dialog.setObjectName(QStringLiteral("fd"));
    if (dialogs().exec(dialog) == QDialog::Accepted)
        target->setFont(dialog.currentFont());
}

void PrintPage::cbfClick() {
    page_.margins = cbf->isChecked();
}

// All five settings are read on every change, whichever box changed, so page_ always matches the
// boxes.
void PrintPage::SEtopChange() {
    page_.left = SELeft->value();
    page_.top = SEtop->value();
    page_.right = SERight->value();
    page_.bottom = SEbottom->value();
    page_.spacing = SEint->value();
}

// The new spacing is returned to whoever asked through the session's lineSpacingStepWanted signal.
int PrintPage::BintClick() {
    SEint->setValue(nextLineSpacing(SEint->value()));
    return SEint->value();
}

void PrintPage::BBspClick() {
    printer_.BBspClick();
}

// The order matters: the header is copied to MR before the help overwrites mH. Raising the button
// copies it back.
void PrintPage::SBheClick(bool down) {
    if (!down) {
        mH->setPlainText(MR->toPlainText());
        return;
    }
    MR->setPlainText(mH->toPlainText());
    const QString file = helpFilePath(program().home, HelpFile::Print);
    const TextReadResult help = readTextLines(file);
    // A help file that cannot be read gives the text from missingHelpText instead, so mH never
    // keeps the header while the button is down.
    mH->setPlainText(help.ok ? help.lines.join(QLatin1Char('\n')) : missingHelpText(file));
    host().showHelp();
}

// Enter in the combo is consumed after cbdKeyDown, so the combo does not handle it itself. Focus
// events pass through after mHEnter.
bool PrintPage::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == cbd || watched == cbd->lineEdit()) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cbdKeyDown();
            return true;
        }
    }
    for (QPlainTextEdit* m : {mH, mB, mF}) {
        if (!m) // events while the page is being built
            continue;
        if (watched == m && event->type() == QEvent::FocusIn)
            mHEnter(m);
        // These are the same checks mHDblClick makes, so a double click is consumed only when a
        // mark is inserted. Otherwise the editor's own word selection runs.
        if (watched == m->viewport() && event->type() == QEvent::MouseButtonDblClick && program().UiReady &&
            cbd->currentIndex() >= 0) {
            mHDblClick(m, static_cast<QMouseEvent*>(event)->position().toPoint());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace fots
