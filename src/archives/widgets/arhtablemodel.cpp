/*
 * Presents an archive table to Qt views: either one the builder assembles for a tab, or a fixed
 * table shown from a file, whose kind is then -1. Rows 0 and 1 of the table are the two header
 * lines; model row r is table row r + 2. shownRows_ is the row count the views have been told of,
 * and follow moves it toward the builder's table with insert, change or reset notices.
 */
#include "archives/widgets/arhtablemodel.h"

namespace fots {

ArhTableModel::ArhTableModel(QObject* parent) : QAbstractTableModel(parent) {}

const ArhTable& ArhTableModel::table() const {
    return builder_ ? builder_->table() : loaded_;
}

int ArhTableModel::kind() const {
    return builder_ ? builder_->kind() : -1;
}

int ArhTableModel::tableRows() const {
    // Fewer than two rows, as in an empty table, give zero rather than a negative count.
    return std::max(0, int(table().rows.size()) - 2);
}

void ArhTableModel::rebuild(Program& program, int tab) {
    beginResetModel();
    builder_.emplace(program, tab);
    loaded_ = {};
    shownRows_ = tableRows();
    endResetModel();
}

void ArhTableModel::show(const ArhTable& table) {
    beginResetModel();
    builder_.reset();
    loaded_ = table;
    shownRows_ = tableRows();
    endResetModel();
}

void ArhTableModel::clear() {
    show({});
}

bool ArhTableModel::follow() {
    if (!builder_)
        return false;
    // The builder changes the rows first; the views learn of the insertion with the row count
    // they knew, then of the rows that changed.
    const int first = builder_->follow() - 2;
    const int rows = tableRows();
    if (rows < shownRows_) { // a new read started over
        beginResetModel();
        shownRows_ = rows;
        endResetModel();
        emit rowsFollowed(0, rows - 1);
        return true;
    }
    if (first >= rows)
        return false;
    // Example: known 5, rows 7, first 3: rows 5 and 6 are inserted, rows 3 and 4 are reported
    // changed, and rowsFollowed gets 3..6.
    const int known = shownRows_;
    if (rows > known) {
        beginInsertRows({}, known, rows - 1);
        shownRows_ = rows;
        endInsertRows();
    }
    if (first < known)
        emit dataChanged(index(first, 0), index(known - 1, columnCount() - 1));
    emit rowsFollowed(first, rows - 1);
    return true;
}

int ArhTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shownRows_;
}

int ArhTableModel::columnCount(const QModelIndex& parent) const {
    // The column count is the length of the first header row.
    return parent.isValid() || table().rows.isEmpty() ? 0 : int(table().rows[0].size());
}

QVariant ArhTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= shownRows_)
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return table().rows[2 + index.row()].value(index.column());
    return {};
}

QVariant ArhTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || table().rows.size() < 2)
        return QAbstractTableModel::headerData(section, orientation, role);
    const QString top = table().rows[0].value(section);
    const QString bottom = table().rows[1].value(section);
    if (role == Qt::DisplayRole)
        return top + QLatin1Char('\n') + bottom;
    if (role == Qt::AccessibleTextRole || role == Qt::ToolTipRole)
        return arhColumnName(table(), section);
    return {};
}

} // namespace fots
