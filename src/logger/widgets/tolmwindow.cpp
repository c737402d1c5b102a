/*
 * Implements the logger file-manager dialog. A folder tree over a file-system model shows only
 * chosen root folders and the folders that lead to them. Picking a folder lists its logger files
 * with their details. Ticking a file rebuilds the column of new names. Copying sends the ticked
 * files with new names into the logger archive folder. Each toolbar action runs through
 * runShowingErrors, and every status line goes through say(), which also lets pending events run.
 * The window's layout is loaded from per-form settings at creation and saved at destruction.
 */
#include "logger/widgets/tolmwindow.h"

#include "app/help.h"
#include "app/program.h"
#include "app/widgets/actions.h"
#include "app/widgets/dialogs.h"
#include "app/widgets/helpwindow.h"
#include "app/widgets/icons.h"
#include "base/gridfile.h"
#include "base/paths.h"
#include "logger/loggerfile.h"
#include "logger/widgets/formwidgets.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace fots {

const QString TFTOLM::kSettingsName = QStringLiteral("память ТОЛМ-1");

namespace {

const QString kNoFiles = QStringLiteral("ТОЛМ: файлов не найдено");
const QString kReady = QStringLiteral("готово!");
const QString kNotCopied = QStringLiteral("- - - - - ");
const QColor kStatusColour(225, 247, 231);

// A folder the tree shows: a root, a folder below one, or a folder on the way to one.
bool leadsToRoot(const QString& path, const QStringList& roots) {
    // The file-system root is the tree's own root index, so it must never be hidden.
    if (path == QLatin1String("/"))
        return true;
    for (const QString& root : roots)
        if (path == root || path.startsWith(root + QLatin1Char('/')) ||
            root.startsWith(path + QLatin1Char('/')))
            return true;
    return false;
}

} // namespace

TFTOLM::TFTOLM(Program& program, Dialogs& dialogs, QWidget* parent, std::function<QDateTime()> clock)
    : QDialog(parent), program_(program), dialogs_(dialogs), clock_(std::move(clock)) {
    setObjectName(QStringLiteral("FTOLM"));
    setWindowTitle(QStringLiteral("ТОЛМ-1"));
    setAccessibleName(QStringLiteral("ТОЛМ-1"));
    setSizeGripEnabled(true);
    resize(969, 560);

    LAind = new QLabel(QStringLiteral("Состояние программы и ее процессов"), this);
    LAind->setObjectName(QStringLiteral("LAind"));
    LAind->setToolTip(LAind->text());
    LAind->setAccessibleName(LAind->text());
    LAind->setAutoFillBackground(true);
    QFont bold = LAind->font();
    bold.setBold(true);
    bold.setPixelSize(13);
    LAind->setFont(bold);
    LAind->setMargin(3);

    ATB = new QToolBar(this);
    ATB->setObjectName(QStringLiteral("ATB"));
    ATB->setAccessibleName(QStringLiteral("панель действий"));
    ATB->setLayoutDirection(Qt::RightToLeft);
    ATB->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    AFileList = makeAction("AFileList", QStringLiteral("список файлов"), {}, &TFTOLM::AFileListExecute);
    ATOLMRENAME = makeAction("ATOLMRENAME", QStringLiteral("переименовать"), {}, &TFTOLM::ATOLMRENAMEExecute);
    AfileDLOpen = makeAction("AfileDLOpen", QStringLiteral("открыть файл"),
                             QStringLiteral("открыть выбранный файл"), &TFTOLM::AfileDLOpenExecute);
    ATOLMCopy =
        makeAction("ATOLMCopy", QStringLiteral("копировать файлы"),
                   QStringLiteral("копировать отмеченные файлы с новыми именами"), &TFTOLM::ATOLMCopyExecute);
    AHelpTOLM = makeAction("AHelpTOLM", QStringLiteral("помощь"), {}, &TFTOLM::AHelpTOLMExecute);
    // The main window's F1 does not reach past this window while it is shown modally.
    AHelpTOLM->setShortcut(QKeySequence(Qt::Key_F1));
    AfileDLOpen->setIcon(themeIcon(QStringLiteral("document-open")));
    ATOLMCopy->setIcon(themeIcon(QStringLiteral("edit-copy")));
    AHelpTOLM->setIcon(themeIcon(QStringLiteral("help-browser")));
    ATB->addActions({AHelpTOLM, ATOLMCopy, AfileDLOpen});
    AfileDLOpen->setEnabled(false);
    ATOLMCopy->setEnabled(false);

    // Left column: the folders.
    GBpc = new QGroupBox(QStringLiteral("Мой компьютер"));
    GBpc->setObjectName(QStringLiteral("GBpc"));
    GBpc->setAccessibleName(GBpc->title());
    auto* Panel1 = new QFrame;
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAccessibleName(QStringLiteral("панель перехода"));
    BitBtn1 = new QPushButton(QStringLiteral("Перейти в папку с программой"), Panel1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAccessibleName(BitBtn1->text());
    BitBtn1->setIcon(themeIcon(QStringLiteral("go-home")));
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(BitBtn1);
    folders_ = new QFileSystemModel(this);
    // Only folders and drives are listed, never files; the files of a folder appear in the middle
    // list instead.
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    folders_->setRootPath(QStringLiteral("/"));
    // These are the starting roots; goToFolder adds every folder it is sent to, so the tree can
    // show it.
    roots_ << QDir::homePath() << QStringLiteral("/media") << QStringLiteral("/run/media")
           << QDir::cleanPath(program_.home);
    ShellTreeView1 = new QTreeView;
    ShellTreeView1->setObjectName(QStringLiteral("ShellTreeView1"));
    ShellTreeView1->setAccessibleName(QStringLiteral("папки"));
    ShellTreeView1->setModel(folders_);
    // The tree starts at "/" and relies on hidden rows, not on a narrower root index, so that
    // several separate roots can be shown at once.
    ShellTreeView1->setRootIndex(folders_->index(QStringLiteral("/")));
    // The tree shows the user's home, the mounted removable disks and the program's folder
    // (with the folders that lead to them): the rest is hidden as the model reads it.
    connect(folders_, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex& parent, int first, int last) {
                // Each row the model inserts is hidden at once unless it is a root, lies below
                // one, or lies on the path to one.
                for (int row = first; row <= last; ++row)
                    ShellTreeView1->setRowHidden(
                        row, parent,
                        !leadsToRoot(folders_->filePath(folders_->index(row, 0, parent)), roots_));
            });
    // Only the name column stays; the model's other columns are hidden.
    for (int column = 1; column < folders_->columnCount(); ++column)
        ShellTreeView1->hideColumn(column);
    ShellTreeView1->setHeaderHidden(true);
    auto* pcLayout = new QVBoxLayout(GBpc);
    pcLayout->addWidget(Panel1);
    pcLayout->addWidget(ShellTreeView1);

    // Middle column: the logger files.
    GBtolm = new QGroupBox(QStringLiteral("ТОЛМ файлы"));
    GBtolm->setObjectName(QStringLiteral("GBtolm"));
    GBtolm->setAccessibleName(GBtolm->title());
    LVc = new QTreeWidget;
    LVc->setObjectName(QStringLiteral("LVc"));
    LVc->setAccessibleName(QStringLiteral("ТОЛМ файлы"));
    LVc->setRootIsDecorated(false);
    LVc->setSelectionBehavior(QAbstractItemView::SelectRows);
    LVc->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LVc->setColumnCount(2);
    LVc->setHeaderLabels({QString(), QStringLiteral("Подробно")});
    (new QVBoxLayout(GBtolm))->addWidget(LVc);

    // Right column: the new names.
    GBNewName = new QGroupBox(QStringLiteral("новое имя"));
    GBNewName->setObjectName(QStringLiteral("GBNewName"));
    GBNewName->setAccessibleName(GBNewName->title());
    REName = new QTextEdit;
    REName->setObjectName(QStringLiteral("REName"));
    REName->setAccessibleName(QStringLiteral("новое имя"));
    REName->setReadOnly(true);
    REName->setLineWrapMode(QTextEdit::NoWrap);
    QFont names = REName->font();
    names.setPixelSize(15);
    REName->setFont(names);
    REName->setPlainText(QStringLiteral("REName"));
    (new QVBoxLayout(GBNewName))->addWidget(REName);

    Splitter1 = new QSplitter(Qt::Horizontal);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setAccessibleName(QStringLiteral("разделитель столбцов"));
    Splitter1->setChildrenCollapsible(false);
    Splitter1->addWidget(GBpc);
    Splitter1->addWidget(GBtolm);
    Splitter1->addWidget(GBNewName);
    // These are the starting widths, in pixels, of the folder, file and new-name columns;
    // FormCreate may replace them with saved widths.
    Splitter1->setSizes({240, 420, 300});
    // A wider window widens the list and the new names, not the folder tree.
    Splitter1->setStretchFactor(1, 2);
    Splitter1->setStretchFactor(2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(LAind);
    layout->addWidget(ATB);
    layout->addWidget(Splitter1, 1);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(ShellTreeView1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        // While the window is hidden (for example during FormCreate's goToFolder), a change only
        // moves the tree; showEvent lists the folder when the window is first shown.
        if (isVisible())
            ShellTreeView1Change();
    });
    connect(LVc, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        runShowingErrors(this, dialogs_, [this, item] { LVcClick(item); });
    });
    // The space bar ticks the current file too, for those who work without a mouse.
    auto* tick = new QAction(LVc);
    // WidgetShortcut limits Space to the file list when it has focus, so Space still presses
    // buttons elsewhere.
    tick->setShortcut(Qt::Key_Space);
    tick->setShortcutContext(Qt::WidgetShortcut);
    LVc->addAction(tick);
    connect(tick, &QAction::triggered, this,
            [this] { runShowingErrors(this, dialogs_, [this] { LVcClick(LVc->currentItem()); }); });
    // This runs last, because formComponents finds controls by object name and every control must
    // exist by then.
    FormCreate();
}

TFTOLM::~TFTOLM() {
    // The child widgets still exist inside this destructor body, so their state can still be read
    // and saved.
    FormDestroy();
}

QAction* TFTOLM::makeAction(const char* name, const QString& caption, const QString& hint,
                            void (TFTOLM::*handler)()) {
    auto* action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    // An empty hint falls back to the caption as the tooltip, while the status tip stays empty.
    action->setToolTip(hint.isEmpty() ? caption : hint);
    action->setStatusTip(hint);
    addAction(action);
    connect(action, &QAction::triggered, this,
            [this, handler] { runShowingErrors(this, dialogs_, [this, handler] { (this->*handler)(); }); });
    return action;
}

// --- Creation, activation, end ----------------------------------------------------------------

void TFTOLM::FormCreate() {
    FormActivate();
    std::vector<FormComponent> components = formComponents(*this);
    // The older name where it is a file of its own; never the main window's settings.
    const QString main =
        MakePath(program_.home, {kDataFolder}, QStringLiteral("ПАМЯТЬ"), QStringLiteral("mem"));
    const QString older = formSettingsPath(program_.home, QStringLiteral("память"));
    // The older settings are used only when this window has no settings file of its own, the older
    // file exists, and it is not the same file as the main window's ПАМЯТЬ.mem (as it is where
    // letter case is ignored).
    const bool useOlder = !QFileInfo::exists(formSettingsPath(program_.home, kSettingsName)) &&
                          QFileInfo::exists(older) && !isSameFile(older, main);
    LoadFormSettings(program_.home, useOlder ? QStringLiteral("память") : kSettingsName, components, {main});
    applyFormComponents(*this, components);
    // The columns keep their widths through the splitter, which lays the group boxes out.
    QList<int> widths;
    for (const QString& name :
         {QStringLiteral("GBpc"), QStringLiteral("GBtolm"), QStringLiteral("GBNewName")})
        for (const FormComponent& c : components)
            if (c.name == name && c.width > 0)
                widths << c.width;
    if (widths.size() == 3) {
        // The window takes the width of its columns, so that each gets its own width back.
        const QMargins margins = layout()->contentsMargins();
        // Example: saved widths 240, 420 and 300, a handle width of 5 and margins of 4 and 4 give
        // 240+420+300+10+8 = 978 pixels.
        resize(widths[0] + widths[1] + widths[2] + 2 * Splitter1->handleWidth() + margins.left() +
                   margins.right(),
               height());
        Splitter1->setSizes(widths);
    }
    // The tree starts at the user's home folder. The files are listed only at the first showing,
    // as described in showEvent.
    goToFolder(QDir::homePath());
}

void TFTOLM::FormActivate() {
    QPalette palette = LAind->palette();
    palette.setColor(QPalette::Window, kStatusColour);
    LAind->setPalette(palette);
}

void TFTOLM::FormDestroy() {
    const QString error = SaveFormSettings(program_.home, kSettingsName, formComponents(*this));
    if (!error.isEmpty())
        qWarning("%s", qPrintable(error.trimmed()));
}

void TFTOLM::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
    // The folder the tree went to while the window was hidden is listed at the first showing.
    if (listedFolder_.isEmpty() && ShellTreeView1->currentIndex().isValid())
        ShellTreeView1Change();
}

std::optional<QString> TFTOLM::chooseFile() {
    // This is cleared first, so that a result from an earlier showing is never returned again.
    chosen_.clear();
    if (dialogs_.exec(*this) != QDialog::Accepted)
        return std::nullopt;
    return chosen_;
}

// --- The folder -------------------------------------------------------------------------------

void TFTOLM::goToFolder(const QString& path) {
    const QString clean = QDir::cleanPath(path);
    // The target is added to the roots before the model reads it, so rows inserted later along its
    // path are not hidden.
    if (!roots_.contains(clean))
        roots_ << clean;
    // Persistent: the model reads the disk in a thread of its own and moves rows meanwhile.
    const QPersistentModelIndex index = folders_->index(clean);
    if (!index.isValid())
        return;
    // The target and every ancestor the model has loaded are unhidden, in case they were hidden
    // before the target became a root.
    for (QModelIndex shown = index; shown.isValid(); shown = shown.parent())
        ShellTreeView1->setRowHidden(shown.row(), shown.parent(), false);
    ShellTreeView1->scrollTo(index);
    ShellTreeView1->expand(index);
    // Last: the change lists the files, and the events it lets run may move the model's rows.
    if (index.isValid())
        ShellTreeView1->setCurrentIndex(index);
}

QString TFTOLM::treePath() const {
    return folders_->filePath(ShellTreeView1->currentIndex());
}

void TFTOLM::ShellTreeView1Change() {
    const QString path = QDir::toNativeSeparators(treePath());
    // The model reports the same folder again when it has read more of the disk: the list
    // and its ticks stay.
    if (path == listedFolder_)
        return;
    listedFolder_ = path;
    setWindowTitle(path);
    const QString separator = QDir::separator();
    // Example: "/media/u/disk" becomes "\"/media/u/disk/\"", while "/" already ends with the
    // separator and becomes "\"/\"".
    folderText_ =
        QLatin1Char('"') + path + (path.endsWith(separator) ? QString() : separator) + QLatin1Char('"');
    // The list is made through its action, so errors are shown by the action's handler.
    AFileList->trigger();
}

void TFTOLM::BitBtn1Click() {
    const QString target = loggerArchiveFolder(program_.home);
    setWindowTitle(QDir::toNativeSeparators(target));
    // When the archive folder is not an existing folder, the tree goes to the program folder
    // instead, and the title keeps the archive path.
    goToFolder(QFileInfo(target).isDir() ? target : program_.home);
    ShellTreeView1->setFocus();
}

void TFTOLM::say(const QString& text) {
    LAind->setText(text);
    // Running pending events repaints the label before the work that follows. Those events may
    // also run other handlers.
    QApplication::processEvents();
}

// --- The list -----------------------------------------------------------------------------------

void TFTOLM::AFileListExecute() {
    say(QStringLiteral("определяю список файлов..."));
    LVc->clear();
    files_.clear();
    // The list, the entries and the new names are cleared together, so that row k of each always
    // refers to the same file.
    newNames_.clear();
    const QString folder = splitCommaText(folderText_).value(0);
    files_ = listLoggerFiles(folder, archiveDescription(program_));
    // The first column's header shows the quoted folder, and its width is based on that text.
    LVc->setHeaderLabels({folderText_, QStringLiteral("Подробно")});
    const QFontMetrics metrics(LVc->font());
    int widths[2] = {metrics.horizontalAdvance(folderText_) + 15,
                     metrics.horizontalAdvance(QStringLiteral("Подробно")) + 15};
    say(kReady);
    if (files_.empty()) {
        // The message row has no check state; LVcClick ignores it because its row index is not
        // below files_.size().
        auto* item = new QTreeWidgetItem(LVc, {kNoFiles});
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        widths[0] = std::max(widths[0], metrics.horizontalAdvance(kNoFiles) + 55);
        REName->clear();
        say(kNoFiles);
        AfileDLOpen->setEnabled(false);
        ATOLMCopy->setEnabled(false);
    } else {
        AfileDLOpen->setEnabled(true);
        ATOLMCopy->setEnabled(true);
        for (const LoggerFileEntry& entry : files_) {
            auto* item = new QTreeWidgetItem(LVc, {entry.fileName, entry.detail});
            // Not user-checkable: a click anywhere on the row toggles the tick (LVcClick).
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->setCheckState(0, Qt::Unchecked);
            // The detail of an entry that is not usable is drawn in the disabled text colour. The
            // entry can still be ticked, but it gets no new name.
            if (!entry.usable)
                item->setForeground(1, palette().color(QPalette::Disabled, QPalette::Text));
            // The file-name column gets 24 more pixels than the padding of the detail column, to
            // make room for the check box that each item shows in column 0.
            widths[0] = std::max(widths[0], metrics.horizontalAdvance(entry.fileName) + 15 + 24);
            widths[1] = std::max(widths[1], metrics.horizontalAdvance(entry.detail) + 15);
        }
        // There is one optional name per file, and each stays empty until ATOLMRENAMEExecute fills
        // it in.
        newNames_.resize(files_.size());
    }
    LVc->setColumnWidth(0, widths[0]);
    LVc->setColumnWidth(1, widths[1]);
}

void TFTOLM::LVcClick(QTreeWidgetItem* item) {
    // Only a selected item toggles. A Space press on a current item that is not selected does
    // nothing.
    if (!item || !item->isSelected())
        return;
    const int row = LVc->indexOfTopLevelItem(item);
    if (row < 0 || std::size_t(row) >= files_.size())
        return; // "ТОЛМ: файлов не найдено"
    item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    say(files_[std::size_t(row)].detail);
    // Every tick or untick rebuilds the whole column of new names, so the names always follow the
    // current ticks.
    ATOLMRENAME->trigger();
}

bool TFTOLM::ensureFolder(const QString& path) {
    if (fots::ensureFolder(path))
        return true;
    dialogs_.message(this, QStringLiteral("НЕ МОГУ СОЗДАТЬ ДИР"));
    return false;
}

void TFTOLM::ATOLMRENAMEExecute() {
    REName->clear();
    const QString base = loggerArchiveFolder(program_.home);
    // The folders are created from the outermost inward: the data folder, then the archives
    // folder, then the logger archive folder itself.
    ensureFolder(MakePath(program_.home, {kDataFolder}));
    ensureFolder(MakePath(program_.home, {kDataFolder, QStringLiteral("АРХИВЫ")}));
    ensureFolder(base);
    QTextCursor cursor(REName->document());
    QTextCharFormat heading;
    heading.setFontWeight(QFont::Bold);
    cursor.insertText(QDir::toNativeSeparators(base) + QStringLiteral("..."), heading);
    // The clock is read once, so every name made in one pass carries the same moment.
    const QDateTime now = clock_();
    // The bound covers both the items and the entries. The single message row of an empty folder
    // therefore gives no lines.
    for (int row = 0; row < LVc->topLevelItemCount() && std::size_t(row) < files_.size(); ++row) {
        const LoggerFileEntry& entry = files_[std::size_t(row)];
        std::optional<QString>& name = newNames_[std::size_t(row)];
        // The name is reset for every row, so a file that is no longer ticked, or not usable, is
        // left out of copying.
        name.reset();
        QString line = kNotCopied;
        if (LVc->topLevelItem(row)->checkState(0) == Qt::Checked) {
            if (!entry.usable) {
                say(entry.detail);
                line = kNotCopied + QStringLiteral("не файл ТОЛМ: ") + entry.detail;
            } else {
                name = loggerNewName(entry, now);
                // A new name may contain subfolders below the archive folder, so its own folder is
                // created here.
                ensureFolder(QFileInfo(base + *name).absolutePath());
                line = QStringLiteral("...") + QDir::toNativeSeparators(*name);
            }
        }
        // Each row adds one line after the bold heading, so line k+1 of the text belongs to row k
        // of the list.
        cursor.insertBlock();
        cursor.insertText(line, QTextCharFormat());
    }
}

// --- Copying and opening -------------------------------------------------------------------------

void TFTOLM::ATOLMCopyExecute() {
    const QString base = loggerArchiveFolder(program_.home);
    std::vector<LoggerCopyJob> jobs;
    for (std::size_t row = 0; row < files_.size(); ++row)
        if (newNames_[row] && LVc->topLevelItem(int(row))->checkState(0) == Qt::Checked)
            jobs.push_back({files_[row].path, base + *newNames_[row]});
    if (jobs.empty()) {
        say(QStringLiteral("нет файлов для копирования. Поставте галочки в списке"));
        return;
    }
    qint64 total = 0;
    for (const LoggerCopyJob& job : jobs)
        total += QFileInfo(job.source).size();
    const auto progress = dialogs_.progress(this, QStringLiteral("копирую файлы ТОЛМ..."),
                                            int(std::max<qint64>(1, total / 1024)));
    const LoggerCopyResult result = copyLoggerFiles(
        jobs,
        [this](const QString& destination) {
            // freeFileName gives the name under which the existing file is kept; that name appears
            // in the question about replacing the file.
            const QString keep = freeFileName(destination);
            return dialogs_.confirm(
                       this, QStringLiteral("Файл %1 уже есть, и в нем другие данные.\rЗаменить его? "
                                            "Прежний файл останется под именем %2")
                                 .arg(QDir::toNativeSeparators(destination), QFileInfo(keep).fileName()))
                       ? ExistingFile::Replace
                       : ExistingFile::Skip;
        },
        [&progress](qint64 done, qint64) {
            progress->setValue(int(done / 1024));
            // The callback returns whether to continue, which becomes false once the user cancels
            // the progress dialog.
            return !progress->canceled();
        });
    // The status line reports how many files were written, how many were already identical, and
    // how many were skipped; the last two appear only when they are above zero.
    QString details = QStringLiteral("скопировано файлов: %1").arg(result.written.size());
    if (result.identical > 0)
        details += QStringLiteral(", уже были скопированы: %1").arg(result.identical);
    if (result.skipped > 0)
        details += QStringLiteral(", пропущено: %1").arg(result.skipped);
    say(details);
    switch (result.outcome) {
    case LoggerCopyResult::Outcome::Done:
        dialogs_.message(this, QStringLiteral("Операция успешно завершена"));
        break;
    case LoggerCopyResult::Outcome::Aborted:
        dialogs_.message(this, QStringLiteral("Выполнение операции прервано пользователем"));
        break;
    case LoggerCopyResult::Outcome::Failed:
        dialogs_.message(this, QStringLiteral("Ошибка выполнения операции\r") + result.error);
        break;
    }
}

void TFTOLM::AfileDLOpenExecute() {
    QTreeWidgetItem* item = LVc->currentItem();
    const int row = item && item->isSelected() ? LVc->indexOfTopLevelItem(item) : -1;
    // When no file row is selected, chosen_ stays empty and the dialog is still accepted, so
    // chooseFile returns an empty string, not nullopt.
    chosen_ = row >= 0 && std::size_t(row) < files_.size() ? files_[std::size_t(row)].path : QString();
    accept();
}

void TFTOLM::AHelpTOLMExecute() {
    say(QStringLiteral("Вызываю файл справки. Ждите..."));
    QCoreApplication::processEvents();
    // A window of this one, so that it takes input while this window is shown modally.
    if (!help_)
        help_ = new HelpWindow(program_.home, QStringLiteral("FhelpTOLM"), QStringLiteral("помощь: ТОЛМ-1"),
                               this);
    help_->showTopic(helpFilePath(program_.home, HelpFile::Logger), {});
    say(kReady);
}

} // namespace fots
