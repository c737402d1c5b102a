/*
 * Drives the change-journal action of the device page. The action is enabled by journalOffered
 * when a device is identified or a type chosen by hand, disabled when the device is cleared, and
 * unchecked when either other reading action is switched on. AReadChangExecute shows or hides the
 * host's shared grid to match the action and then reads the journal through readJournal.
 * readJournal calls show after each entry, so the grid fills as entries arrive. show rewrites only
 * the newest entry's rows when the grid already holds a journal of the same width, then colours
 * the changed cells.
 */
#include "devices/widgets/changejournal.h"

#include "app/journalreading.h"
#include "app/program.h"
#include "app/session.h"
#include "app/status.h"
#include "app/widgets/page.h"
#include "app/widgets/tsgsl.h"

#include <QAction>

#include <algorithm>

namespace fots {
namespace {

// A property on the shared grid marks journal content, so show can tell its own rows from what
// another page left there.
const char* const kGridContent = "content";
const QString kJournalContent = QStringLiteral("journal");

} // namespace

ChangeJournal::ChangeJournal(Page& page, PageHost& host, Session& session, QAction* journal,
                             QAction* readState, QAction* readFile)
    : QObject(&page), page_(page), host_(host), session_(session), journal_(journal) {
    for (QAction* other : {readState, readFile})
        connect(other, &QAction::toggled, this, [this](bool on) {
            if (on)
                journal_->setChecked(false);
        });
    connect(&session, &Session::deviceIdentified, this,
            [this] { journal_->setEnabled(journalOffered(session_.program().CurType, false)); });
    connect(&session, &Session::deviceCleared, this, [this] { journal_->setEnabled(false); });
    journal_->setEnabled(false);
}

void ChangeJournal::typeChosen(int type) {
    journal_->setEnabled(journalOffered(type, true));
}

void ChangeJournal::AReadChangExecute() {
    Program& program = session_.program();
    if (!program.UiReady)
        return;
    if (!hasJournal(program.CurType))
        return;
    TSGSL& grid = host_.sharedGrid();
    grid.setVisible(journal_->isChecked());
    if (!journal_->isChecked())
        return;
    const Session::BusyScope busy(session_);
    host_.showPage(page_);
    std::vector<JournalRead> read;
    // Showing the empty list first puts up the headings before the first exchange.
    show(read);
    grid.show();
    readJournal(
        program, session_.engine(), session_.status(),
        [this](const QString& line) { session_.log(line + QStringLiteral("\r\n")); }, read,
        [this](const std::vector<JournalRead>& soFar) { show(soFar); });
}

void ChangeJournal::show(const std::vector<JournalRead>& read) {
    const Program& program = session_.program();
    TSGSL& grid = host_.sharedGrid();
    const TextGrid rows = journalGrid(program, read);
    const int systems = journalSystems(program.CurType);
    // The grid grows by the new entry's rows; the rows before them stay as they are.
    const int start = kJournalHeadRows + std::max(0, int(read.size()) - 1) * systems;
    // The partial update needs journal content whose rows end where the new entry starts (at least
    // one past the head) and the same column count; otherwise the whole grid is replaced and
    // marked.
    if (!read.empty() && grid.property(kGridContent).toString() == kJournalContent &&
        grid.rowCount() == std::max(start, kJournalHeadRows + 1) &&
        grid.columnCount() == rows.columnCount()) {
        grid.setRowCount(rows.rowCount());
        for (int r = start; r < rows.rowCount(); ++r)
            for (int c = 0; c < rows.columnCount(); ++c)
                grid.setCell(r, c, rows.cell(r, c));
    } else {
        grid.setTextGrid(rows);
        grid.setProperty(kGridContent, kJournalContent);
    }
    const auto changes = journalChanges(program, read);
    const QColor changed(255, 214, 102); // amber: readable on the light and the fixed colours
    // Changed cells are rewritten even in rows before start, so the mark survives the partial
    // path; each marked item also keeps true under Qt::UserRole.
    for (std::size_t r = kJournalHeadRows; r < changes.size(); ++r)
        for (int c : changes[r]) {
            grid.setCell(int(r), c, rows.cell(int(r), c));
            if (QTableWidgetItem* item = grid.item(int(r), c)) {
                item->setBackground(changed);
                item->setToolTip(QStringLiteral("изменено"));
                item->setData(Qt::UserRole, true);
            }
        }
    grid.resizeColumnsToContents();
}

} // namespace fots
