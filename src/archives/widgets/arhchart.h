#pragma once
// The chart under the archive table: the chosen columns (heat, volumes, temperatures,
// pressures) over the shown records, oldest on the left; bars for difference kinds, lines
// for cumulative kinds. It follows the table at most once a second, so that a read
// does not redraw it for every record.

#include "archives/arhview.h"

#include <QStringList>
#include <QTimer>
#include <QWidget>

class QCategoryAxis;
class QChartView;
class QValueAxis;
class QToolButton;
class QMenu;

namespace fots {

class ArhChart : public QWidget {
    Q_OBJECT
public:
    explicit ArhChart(QWidget* parent = nullptr);

    // The table to draw from and the kind of its tab; the chart is redrawn shortly after.
    void follow(const ArhTable* table, int kind);
    // Redraws now (tests, the end of a read).
    void refresh();

    // The chosen columns by name ("ТЕПЛО Гкал" ...); columns the table lacks are kept for
    // tables that have them.
    QStringList chosen() const { return chosen_; }
    void setChosen(const QStringList& names);

signals:
    void chosenChanged(const QStringList& names);

protected:
    bool event(QEvent* e) override;

private:
    void fillMenu();

    QChartView* CHa;
    QCategoryAxis* x_;
    QValueAxis* y_;
    QToolButton* TBchartColumns;
    QMenu* menu_;
    QTimer redraw_;
    const ArhTable* table_ = nullptr;
    int kind_ = -1;
    QStringList chosen_;
    QStringList menuNames_; // the columns the menu offers
};

} // namespace fots
