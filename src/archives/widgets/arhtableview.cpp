#include "archives/widgets/arhtableview.h"

#include "archives/widgets/arhtablemodel.h"

#include <QColor>
#include <QHeaderView>

#include <algorithm>

namespace fots {

namespace {
// The fixed rows' colour of the table ("money green").
const QColor kMoneyGreen(192, 220, 192);
// Texts measured per column: the longest by length.
constexpr int kMeasured = 3;
// Room around a cell's text: the grid's own 5 pixels and the view's margins.
constexpr int kCellRoom = 5 + 6;
constexpr int kHeadRoom = 12;
} // namespace

ArhTableView::ArhTableView(ArhTableModel* model, QWidget* parent) : QTableView(parent), model_(model) {
    setModel(model);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setStyleSheet(
        QStringLiteral(
            "QHeaderView::section { background-color: %1; border: 1px solid gray; padding: 1px 3px; }")
            .arg(kMoneyGreen.name()));
}

// Widths only grow. The widest text is sought by length and only the longest few are
// measured, so that a long table costs little more than its rows.
void ArhTableView::widenColumns(int first, int last) {
    const ArhTable& t = model_->table();
    if (t.rows.size() < 2)
        return;
    const QFontMetrics cells = fontMetrics();
    const QFontMetrics heads = horizontalHeader()->fontMetrics();
    const int columns = int(t.rows[0].size());
    for (int c = 0; c < columns; ++c) {
        int width = std::max(heads.horizontalAdvance(t.rows[0][c]), heads.horizontalAdvance(t.rows[1][c])) +
                    kHeadRoom;
        QList<const QString*> longest;
        for (int r = std::max(0, first); r <= last && 2 + r < t.rows.size(); ++r) {
            const QString& text = t.rows[2 + r][c];
            if (longest.size() == kMeasured && text.size() <= longest.last()->size())
                continue;
            const auto at = std::find_if(longest.begin(), longest.end(),
                                         [&](const QString* s) { return s->size() < text.size(); });
            longest.insert(at, &text);
            if (longest.size() > kMeasured)
                longest.removeLast();
        }
        for (const QString* text : longest)
            width = std::max(width, cells.horizontalAdvance(*text) + kCellRoom);
        if (width > columnWidth(c))
            setColumnWidth(c, width);
    }
}

void ArhTableView::showLastRow() {
    const int last = model_->rowCount() - 1;
    if (last < 0)
        return;
    // The selection model directly: selectRow() works through the selection mode and costs
    // more the longer the table is.
    const QModelIndex cell = model_->index(last, 0);
    selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(cell);
}

} // namespace fots
