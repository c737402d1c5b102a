#pragma once
// The archive table `SGa` on the screen: grid lines, range selection, the two header rows in
// the fixed colour as the header (so that they stay in view), columns that only grow to fit
// their texts, and the last row kept in view while a read adds rows.

#include <QTableView>

namespace fots {

class ArhTableModel;

class ArhTableView : public QTableView {
    Q_OBJECT
public:
    ArhTableView(ArhTableModel* model, QWidget* parent = nullptr);

    // Widens the columns to the texts of model rows first..last and of the header.
    void widenColumns(int first, int last);
    // Selects the last row and scrolls it into view.
    void showLastRow();

private:
    ArhTableModel* model_;
};

} // namespace fots
