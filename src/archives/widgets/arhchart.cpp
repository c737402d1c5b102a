/*
 * Draws the chosen columns of an archive table as a chart, under a button whose menu ticks the
 * chosen ones among the table's chartable columns. follow stores the table and kind and arms a
 * one-second single-shot timer, so a burst of records ends in one refresh. The chosen names are
 * mirrored into a dynamic property for the settings file, and a property set from outside reaches
 * setChosen through event. refresh rebuilds the menu, then the series and the x labels, on axes
 * kept for the chart's life.
 */
#include "archives/widgets/arhchart.h"

#include "app/widgets/controlsettings.h"
#include "archives/arhchart.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDynamicPropertyChangeEvent>
#include <QGraphicsLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace fots {

namespace {
// Redraws at most once a second: a read adds a record every few hundred milliseconds at
// 9600 baud, and redrawing the whole chart each time would slow it down.
constexpr int kRedrawMs = 1000;
// At most this many labels on the x axis; longer ranges skip records between labels.
constexpr int kAxisLabels = 10;
} // namespace

ArhChart::ArhChart(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Pchart"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* bar = new QHBoxLayout;
    TBchartColumns = new QToolButton(this);
    TBchartColumns->setObjectName(QStringLiteral("TBchartColumns"));
    TBchartColumns->setText(QStringLiteral("столбцы графика"));
    TBchartColumns->setToolTip(QStringLiteral("какие столбцы таблицы показывать на графике"));
    TBchartColumns->setAccessibleName(TBchartColumns->text());
    TBchartColumns->setPopupMode(QToolButton::InstantPopup);
    menu_ = new QMenu(TBchartColumns);
    menu_->setObjectName(QStringLiteral("PMchart"));
    TBchartColumns->setMenu(menu_);
    bar->addWidget(TBchartColumns);
    bar->addStretch(1);
    layout->addLayout(bar);

    CHa = new QChartView(this);
    CHa->setObjectName(QStringLiteral("CHa"));
    CHa->setAccessibleName(QStringLiteral("график архива"));
    CHa->setRenderHint(QPainter::Antialiasing);
    CHa->chart()->legend()->setAlignment(Qt::AlignTop);
    // Little room around the plot: the chart often shares a small window with the table.
    CHa->chart()->setMargins(QMargins(2, 2, 2, 2));
    CHa->chart()->layout()->setContentsMargins(0, 0, 0, 0);
    CHa->chart()->setBackgroundRoundness(0);
    CHa->setMinimumHeight(160);
    // One pair of axes for the chart's life; each drawing gives them new ranges and labels.
    x_ = new QCategoryAxis(CHa->chart());
    x_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    y_ = new QValueAxis(CHa->chart());
    CHa->chart()->addAxis(x_, Qt::AlignBottom);
    CHa->chart()->addAxis(y_, Qt::AlignLeft);
    layout->addWidget(CHa, 1);

    // The choice is kept in the settings file as the chosen names joined by ";"; the heat at
    // first.
    setChosen({QStringLiteral("ТЕПЛО Гкал")});

    redraw_.setSingleShot(true);
    redraw_.setInterval(kRedrawMs);
    connect(&redraw_, &QTimer::timeout, this, &ArhChart::refresh);
}

void ArhChart::follow(const ArhTable* table, int kind) {
    table_ = table;
    kind_ = kind;
    // A running timer is not restarted, so steady follows during a read still redraw once a second
    // instead of putting the redraw off until the read ends.
    if (!redraw_.isActive())
        redraw_.start();
}

void ArhChart::setChosen(const QStringList& names) {
    // The early return also ends the loop through event: setProperty below sends the change
    // straight back into setChosen, and chosen_ already holds the same names by then.
    if (names == chosen_)
        return;
    chosen_ = names;
    setProperty(kSettingProperty, chosen_.join(QLatin1Char(';')));
    emit chosenChanged(chosen_);
    refresh();
}

bool ArhChart::event(QEvent* e) {
    if (e->type() == QEvent::DynamicPropertyChange &&
        static_cast<QDynamicPropertyChangeEvent*>(e)->propertyName() == kSettingProperty)
        setChosen(property(kSettingProperty).toString().split(QLatin1Char(';'), Qt::SkipEmptyParts));
    return QWidget::event(e);
}

void ArhChart::fillMenu() {
    QStringList names;
    std::vector<int> columns;
    if (table_)
        columns = arhChartColumns(*table_);
    for (int column : columns)
        names << arhColumnName(*table_, column);
    if (names == menuNames_) { // the same columns: only the ticks may differ
        for (QAction* a : menu_->actions()) {
            // Blocking the signal keeps the tick from running the toggled handler, which would
            // call setChosen and refresh again.
            const QSignalBlocker quiet(a);
            a->setChecked(chosen_.contains(a->text()));
        }
        return;
    }
    menuNames_ = names;
    menu_->clear();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const int column = columns[i];
        const QString name = names[qsizetype(i)];
        QAction* a = menu_->addAction(name);
        a->setObjectName(QStringLiteral("Achart_%1").arg(column));
        a->setCheckable(true);
        a->setChecked(chosen_.contains(name));
        // Removing before appending keeps each name once; a newly ticked name goes to the end of
        // the list.
        connect(a, &QAction::toggled, this, [this, name](bool on) {
            QStringList names = chosen_;
            names.removeAll(name);
            if (on)
                names << name;
            setChosen(names);
        });
    }
}

void ArhChart::refresh() {
    redraw_.stop();
    QChart* chart = CHa->chart();
    chart->removeAllSeries();
    QCategoryAxis* x = x_;
    QValueAxis* y = y_;
    for (const QString& label : x->categoriesLabels())
        x->remove(label);
    // The menu is rebuilt before the early returns, so it matches the table even when nothing is
    // drawn.
    fillMenu();
    if (!table_ || kind_ < 0)
        return;
    std::vector<int> columns;
    // Chosen names the table lacks are skipped here but stay in chosen_.
    for (int column : arhChartColumns(*table_))
        if (chosen_.contains(arhColumnName(*table_, column)))
            columns.push_back(column);
    const ArhChartData data = arhChartData(*table_, kind_, columns);
    const int points = int(data.labels.size());
    if (points == 0 || data.series.empty())
        return;

    // Both bounds start at zero, so the value axis always includes zero; values 5..12, for
    // example, give 0..12 before nice rounding.
    double low = 0, high = 0;
    for (const ArhChartSeries& s : data.series)
        for (double v : s.values) {
            low = std::min(low, v);
            high = std::max(high, v);
        }
    // Half a unit on each side centres record i, and its bar, on x = i.
    x->setRange(-0.5, points - 0.5);
    // Example: 25 points give step ceil(2.5) = 3 and labels at 0, 3, ... 24, nine in all; 8 points
    // give step 1.
    const int step = std::max(1, int(std::ceil(points / double(kAxisLabels))));
    for (int i = 0; i < points; i += step)
        if (!x->categoriesLabels().contains(data.labels[i]))
            x->append(data.labels[i], i);
    // Flat data, such as all zeros, would give an empty range; one unit is added then, so 0..0
    // becomes 0..1.
    y->setRange(low, high > low ? high : low + 1);
    y->applyNiceNumbers();

    if (data.bars) {
        auto* bars = new QBarSeries;
        for (const ArhChartSeries& s : data.series) {
            auto* set = new QBarSet(s.name);
            for (double v : s.values)
                set->append(v);
            bars->append(set);
        }
        chart->addSeries(bars);
        bars->attachAxis(x);
        bars->attachAxis(y);
    } else {
        for (const ArhChartSeries& s : data.series) {
            auto* line = new QLineSeries;
            line->setName(s.name);
            QList<QPointF> pts;
            pts.reserve(points);
            // Each series is read at every label index, so it must hold at least as many values as
            // there are labels.
            for (int i = 0; i < points; ++i)
                pts << QPointF(i, s.values[std::size_t(i)]);
            line->replace(pts);
            chart->addSeries(line);
            line->attachAxis(x);
            line->attachAxis(y);
        }
    }
}

} // namespace fots
