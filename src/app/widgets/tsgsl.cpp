/*
 * A QTableWidget with fixed rows and columns. Fixed cells paint bold on their own colour and can
 * be neither edited nor selected. Once the view scrolls down, the fixed rows stay at the top:
 * visualRect, indexAt, scrollTo and painting all account for that band. The grid converts to and
 * from TextGrid, loads and saves files through it, and copies reordered columns into another grid
 * with a progress bar.
 */
#include "app/widgets/tsgsl.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <stdexcept>

namespace fots {

// Cells without an item are left at the TextGrid's default.
TextGrid textGridFromTable(const QTableWidget& table) {
    TextGrid grid(table.rowCount(), table.columnCount());
    for (int r = 0; r < table.rowCount(); ++r)
        for (int c = 0; c < table.columnCount(); ++c)
            if (const QTableWidgetItem* item = table.item(r, c))
                grid.setCell(r, c, item->text());
    return grid;
}

void fillTableFromTextGrid(QTableWidget& table, const TextGrid& grid) {
    // Repaints are switched off during the fill and then set back to what they were.
    const bool updates = table.updatesEnabled();
    table.setUpdatesEnabled(false);
    table.setRowCount(grid.rowCount());
    table.setColumnCount(grid.columnCount());
    for (int r = 0; r < grid.rowCount(); ++r) {
        for (int c = 0; c < grid.columnCount(); ++c) {
            const QString text = grid.cell(r, c);
            // Empty text overwrites an existing item but creates no new one.
            if (QTableWidgetItem* item = table.item(r, c))
                item->setText(text);
            else if (!text.isEmpty())
                table.setItem(r, c, new QTableWidgetItem(text));
        }
    }
    table.setUpdatesEnabled(updates);
}

namespace {

// Paints the fixed cells bold on the fixed colour, whether or not they hold an item.
class FixedLookDelegate : public QStyledItemDelegate {
public:
    explicit FixedLookDelegate(TSGSL* grid) : QStyledItemDelegate(grid), grid_(grid) {}

protected:
    // The delegate paints every index, so a fixed cell gets this look with or without an item.
    // Dropping Selected keeps it from ever looking selected.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!grid_->isFixedCell(index.row(), index.column()))
            return;
        option->font.setBold(true);
        option->backgroundBrush = grid_->fixedColor();
        option->state &= ~QStyle::State_Selected;
    }

private:
    TSGSL* grid_;
};

} // namespace

TSGSL::TSGSL(QWidget* parent) : TSGSL(0, 0, parent) {}

TSGSL::TSGSL(int rows, int columns, QWidget* parent)
    : QTableWidget(rows, columns, parent), fixedColor_(0xF0, 0xF0, 0xF0) {
    // The headers are hidden, so the fixed rows and columns serve in their place.
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // Rows as tall as their text needs, so that a log shows as many of them as it can.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setItemDelegate(new FixedLookDelegate(this));
}

void TSGSL::setFixedRowCount(int n) {
    // A negative count becomes 0; the repaint shows the cells in their new look.
    fixedRows_ = n < 0 ? 0 : n;
    viewport()->update();
}

void TSGSL::setFixedColumnCount(int n) {
    fixedColumns_ = n < 0 ? 0 : n;
    viewport()->update();
}

void TSGSL::setFixedColor(const QColor& color) {
    fixedColor_ = color;
    viewport()->update();
}

bool TSGSL::isFixedCell(int row, int column) const {
    // Out-of-range cells are never fixed. Example: with 2 fixed rows and no fixed columns, (1,5)
    // is fixed and (2,0) is not.
    return row >= 0 && column >= 0 && row < rowCount() && column < columnCount() &&
           (row < fixedRows_ || column < fixedColumns_);
}

QString TSGSL::cell(int row, int column) const {
    const QTableWidgetItem* it = item(row, column);
    return it ? it->text() : QString();
}

void TSGSL::setCell(int row, int column, const QString& text) {
    // Writes outside the table are ignored, and empty text on an empty cell creates no item.
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return;
    if (QTableWidgetItem* it = item(row, column))
        it->setText(text);
    else if (!text.isEmpty())
        setItem(row, column, new QTableWidgetItem(text));
}

TextGrid TSGSL::toTextGrid() const {
    TextGrid grid = textGridFromTable(*this);
    grid.setFixedRows(fixedRows_);
    grid.setFixedColumns(fixedColumns_);
    return grid;
}

void TSGSL::setTextGrid(const TextGrid& grid) {
    fillTableFromTextGrid(*this, grid);
    setFixedRowCount(grid.fixedRows());
    setFixedColumnCount(grid.fixedColumns());
}

bool TSGSL::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // Returning false means a fixed cell never opens an editor.
    if (isFixedCell(index.row(), index.column()))
        return false;
    return QTableWidget::edit(index, trigger, event);
}

QItemSelectionModel::SelectionFlags TSGSL::selectionCommand(const QModelIndex& index,
                                                            const QEvent* event) const {
    // A click on a fixed cell leaves the selection unchanged.
    if (index.isValid() && isFixedCell(index.row(), index.column()))
        return QItemSelectionModel::NoUpdate;
    return QTableWidget::selectionCommand(index, event);
}

int TSGSL::frozenHeight() const {
    // The height is zero while nothing is scrolled off, because the fixed rows then sit in their
    // own place and need no overdraw. Example: two fixed rows of 20 px in a scrolled view give 40.
    if (fixedRows_ == 0 || verticalOffset() <= 0)
        return 0;
    int height = 0;
    for (int r = 0; r < fixedRows_ && r < rowCount(); ++r)
        height += rowHeight(r);
    return height;
}

QRect TSGSL::visualRect(const QModelIndex& index) const {
    QRect rect = QTableWidget::visualRect(index);
    // A fixed row is moved down by the scroll offset to the top of the viewport. Example: with an
    // offset of 100, row 0 at y -100 is drawn at 0.
    if (index.isValid() && index.row() < fixedRows_ && frozenHeight() > 0)
        rect.translate(0, verticalOffset());
    return rect;
}

QModelIndex TSGSL::indexAt(const QPoint& point) const {
    // Points inside the band map to the fixed rows, counted down by row height; a point beyond the
    // last column gives an invalid index.
    if (point.y() >= 0 && point.y() < frozenHeight()) {
        const int column = columnAt(point.x());
        int bottom = 0;
        for (int r = 0; r < fixedRows_ && column >= 0; ++r) {
            bottom += rowHeight(r);
            if (point.y() < bottom)
                return model()->index(r, column);
        }
        return {};
    }
    return QTableWidget::indexAt(point);
}

void TSGSL::scrollTo(const QModelIndex& index, ScrollHint hint) {
    QScrollBar* vertical = verticalScrollBar();
    if (index.isValid() && index.row() < fixedRows_) {
        // A fixed row is always in view: only the columns scroll to it.
        const int kept = vertical->value();
        // The base scroll may move the vertical bar, so its value is put back afterwards.
        QTableWidget::scrollTo(index, hint);
        vertical->setValue(kept);
        return;
    }
    QTableWidget::scrollTo(index, hint);
    if (!index.isValid())
        return;
    // A row that came to rest under the fixed rows is brought down below them.
    while (vertical->value() > vertical->minimum()) {
        const int band = frozenHeight();
        // The base visualRect gives the row's true place, not the place shifted for frozen rows.
        const int top = QTableWidget::visualRect(index).top();
        if (top >= band)
            break;
        // Per pixel, the whole gap goes at once (band 40, top 10: up by 30). Per item, one row
        // goes per pass, with the band recomputed each time.
        const int step = verticalScrollMode() == ScrollPerPixel ? band - top : 1;
        vertical->setValue(std::max(vertical->minimum(), vertical->value() - step));
    }
}

void TSGSL::scrollContentsBy(int dx, int dy) {
    QTableWidget::scrollContentsBy(dx, dy);
    // The view moves its pixels on a vertical scroll, the fixed rows with them: paint anew.
    if (dy != 0 && fixedRows_ > 0)
        viewport()->update();
}

void TSGSL::paintEvent(QPaintEvent* event) {
    QTableWidget::paintEvent(event);
    if (frozenHeight() == 0)
        return;
    // The frozen rows are drawn over what the base paint put there.
    QPainter painter(viewport());
    paintFrozenRows(painter);
}

void TSGSL::paintFrozenRows(QPainter& painter) {
    const int band = frozenHeight();
    // The band is filled with the base colour so rows scrolled under it do not show through.
    painter.fillRect(QRect(0, 0, viewport()->width(), band), viewport()->palette().base());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QColor lineColor(
        static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    for (int r = 0; r < fixedRows_ && r < rowCount(); ++r) {
        for (int c = 0; c < columnCount(); ++c) {
            if (isColumnHidden(c))
                continue;
            const QModelIndex index = model()->index(r, c);
            const QRect cell = visualRect(index);
            // Cells horizontally outside the viewport are skipped.
            if (cell.right() < 0 || cell.left() > viewport()->width())
                continue;
            QStyleOptionViewItem cellOption = option;
            cellOption.rect = cell; // without its grid lines, as the view paints a cell
            itemDelegateForIndex(index)->paint(&painter, cellOption, index);
            if (showGrid()) {
                painter.setPen(lineColor);
                // Only the right and bottom lines are drawn, matching how the table draws its own
                // grid.
                const int right = cell.right() + 1, bottom = cell.bottom() + 1;
                painter.drawLine(right, cell.top(), right, bottom);
                painter.drawLine(cell.left(), bottom, right, bottom);
            }
        }
    }
}

QString TSGSL::LoadFromFile(const QString& fileName, QChar separator) {
    TextGrid grid;
    // An empty message means success; on an error the table is left untouched.
    const QString error = LoadGridFile(grid, fileName, separator);
    if (!error.isEmpty())
        return error;
    // Every cell is replaced, so a column that the file adds starts empty; the fixed
    // numbers stay as they were.
    clearContents();
    fillTableFromTextGrid(*this, grid);
    return {};
}

QString TSGSL::SaveToFile(const QString& fileName, QChar separator) const {
    try {
        SaveGridFile(toTextGrid(), fileName, separator);
    } catch (const std::runtime_error&) {
        return QStringLiteral("НЕ МОГУ СОЗДАТЬ ФАЙЛ: ") + fileName;
    }
    return {};
}

bool TSGSL::CopyTo(TSGSL& target, const QString& order, QWidget* owner) {
    // processEvents below can start another copy from this grid, so copying_ refuses one with
    // false.
    if (copying_)
        return false;
    const TextGrid source = textGridFromTable(*this);
    // sources[m] is the source column for target column m. A negative entry leaves that column
    // empty after clearContents, and setCell ignores a column beyond the target's count.
    const QVector<int> sources = columnOrderSources(order, source.columnCount());

    // QPointers are used because processEvents can delete either grid.
    QPointer<TSGSL> self(this);
    QPointer<TSGSL> to(&target);
    copying_ = true;
    to->setRowCount(source.rowCount());
    to->setColumnCount(source.columnCount());
    to->clearContents();

    QPointer<QProgressBar> bar;
    if (owner) {
        // The bar lies along the owner's bottom edge and advances one step per target column.
        bar = new QProgressBar(owner);
        bar->setRange(0, int(sources.size()));
        bar->setValue(0);
        bar->setTextVisible(false);
        const int h = bar->sizeHint().height();
        bar->setGeometry(0, owner->height() - h, owner->width(), h);
        bar->show();
        bar->raise();
    }
    bool finished = true;
    for (int m = 0; m < sources.size(); ++m) {
        if (sources[m] >= 0) {
            const bool updates = to->updatesEnabled();
            to->setUpdatesEnabled(false);
            for (int r = 0; r < source.rowCount(); ++r)
                to->setCell(r, m, source.cell(r, sources[m]));
            to->setUpdatesEnabled(updates);
        }
        if (bar) {
            bar->setValue(m + 1);
            // Events are processed only when a bar is shown; if they delete the target, the copy
            // stops and returns false.
            QCoreApplication::processEvents();
            if (!to) {
                finished = false;
                break;
            }
        }
    }
    delete bar.data();
    // copying_ is reset only if this grid survived the event processing.
    if (self)
        copying_ = false;
    return finished;
}

} // namespace fots
