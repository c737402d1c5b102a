#pragma once
// The archive table `SGa` as a model: the rows of the shown view (ArhTableBuilder) with the
// two header rows as a two-line horizontal header, so that they stay in view. While a read
// runs, `follow` adds the new records' rows one insertion at a time.

#include "archives/arhview.h"

#include <QAbstractTableModel>

#include <optional>

namespace fots {

class ArhTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ArhTableModel(QObject* parent = nullptr);

    // Rebuilds the table of a tab from the archive in memory (TCaChange).
    void rebuild(Program& program, int tab);
    // Shows a table built elsewhere (a loaded archive file); `follow` then does nothing.
    void show(const ArhTable& table);
    // Takes the records the tab's archive gained; false when no row changed.
    bool follow();
    // Shows nothing (no device, a type without archives).
    void clear();

    const ArhTable& table() const;
    // The kind of the tab shown; -1 for a loaded file or nothing.
    int kind() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // Rows first..last (of the model) were added or changed by `follow`.
    void rowsFollowed(int first, int last);

private:
    int tableRows() const;

    std::optional<ArhTableBuilder> builder_;
    ArhTable loaded_;
    int shownRows_ = 0; // data rows the views know of
};

} // namespace fots
