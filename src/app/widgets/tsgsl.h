#pragma once
// TSGSL: the string grid that loads, saves and copies itself. A grid of text cells whose first
// fixedRowCount rows and fixedColumnCount columns are headers: not editable, not selectable,
// painted bold on the fixed colour (by position, so the look follows any change of sizes).
// Qt's own header sections are hidden; the fixed cells take their place. The fixed rows stay
// at the top of the view while the other rows scroll beneath them: they are drawn, hit and
// reported (visualRect, indexAt) there, and a row scrolled to is never left under them. The
// file and copy rules live in app/gridfile.h; this class converts and shows.

#include "base/gridfile.h"

#include <QColor>
#include <QTableWidget>

class QPainter;
class QWidget;

namespace fots {

// A QTableWidget as a TextGrid (texts of its items; missing items are empty) and back
// (sizes and every cell; items are created only for non-empty cells, existing ones reused).
TextGrid textGridFromTable(const QTableWidget& table);
void fillTableFromTextGrid(QTableWidget& table, const TextGrid& grid);

class TSGSL : public QTableWidget {
    Q_OBJECT
    Q_PROPERTY(int fixedRowCount READ fixedRowCount WRITE setFixedRowCount)
    Q_PROPERTY(int fixedColumnCount READ fixedColumnCount WRITE setFixedColumnCount)
    Q_PROPERTY(QColor fixedColor READ fixedColor WRITE setFixedColor)

public:
    explicit TSGSL(QWidget* parent = nullptr);
    TSGSL(int rows, int columns, QWidget* parent = nullptr);

    int fixedRowCount() const { return fixedRows_; }
    int fixedColumnCount() const { return fixedColumns_; }
    void setFixedRowCount(int n);
    void setFixedColumnCount(int n);
    QColor fixedColor() const { return fixedColor_; }
    void setFixedColor(const QColor& color);

    // Cell text; empty outside the grid or where no item exists. Writing outside the grid is
    // ignored; a new item takes the fixed look when it falls in a fixed row or column.
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    bool isFixedCell(int row, int column) const;
    using QAbstractItemView::edit; // edit(index), not hidden by the override below
    // Sizes, cells and fixed numbers as a TextGrid, and back.
    TextGrid toTextGrid() const;
    void setTextGrid(const TextGrid& grid);

    // Loads a grid file (LoadGridFile). Error text, empty on success; on an error the grid
    // keeps its content. The fixed numbers are kept.
    QString LoadFromFile(const QString& fileName, QChar separator);
    // Saves the grid as a grid file. Error text, empty on success:
    // "НЕ МОГУ СОЗДАТЬ ФАЙЛ: " + the file name when it cannot be written.
    QString SaveToFile(const QString& fileName, QChar separator) const;
    // Copies this grid into target by the column order (comma text; empty: every column to
    // itself; see columnOrderSources). With an owner, a progress bar at the owner's bottom
    // counts the columns and pending events are dispatched between columns. The grid is
    // copied as it was at the call. Returns false when the copy did not finish: a copy from
    // this grid was already running, or the target was destroyed meanwhile.
    bool CopyTo(TSGSL& target, const QString& order, QWidget* owner = nullptr);

    // The fixed rows where they are shown: at the top of the view, whatever the scrolling.
    QRect visualRect(const QModelIndex& index) const override;
    QModelIndex indexAt(const QPoint& point) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    // The height the fixed rows take at the top of the view; 0 while the view is not
    // scrolled down (the fixed rows are then where they belong anyway).
    int frozenHeight() const;
    void paintFrozenRows(QPainter& painter);

    int fixedRows_ = 0;
    int fixedColumns_ = 0;
    QColor fixedColor_;
    bool copying_ = false;
};

} // namespace fots
