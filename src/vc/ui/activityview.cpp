/*
 * Draws the per-key call counts from `Activity` as a horizontal bar chart, with a centred label
 * laid over it for when there are no counts. `showCounts` keeps the last counts it drew and
 * rebuilds the whole series and both axes only when they change. The bar set, category axis and
 * value axis are made new on each rebuild and attached to the chart, which holds them until the
 * next rebuild removes them.
 */
#include "vc/ui/activityview.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QStackedLayout>
#include <QValueAxis>

#include <algorithm>

namespace zyr::vc {

ActivityView::ActivityView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("activityView"));
    m_chart = new QChart;
    m_chart->setTitle(QStringLiteral("Calls in the last hour"));
    m_chart->legend()->hide();
    m_chart->setMargins(QMargins(2, 2, 2, 2));
    m_chart->setBackgroundRoundness(0);
    m_view = new QChartView(m_chart, this);
    m_view->setObjectName(QStringLiteral("activityChart"));
    m_view->setRenderHint(QPainter::Antialiasing);
    m_empty = new QLabel(QStringLiteral("No calls in the last hour."), this);
    m_empty->setAlignment(Qt::AlignCenter);
    auto* stack = new QStackedLayout(this);
    stack->setStackingMode(QStackedLayout::StackAll);
    stack->addWidget(m_empty);
    stack->addWidget(m_view);
    // At this point `m_counts` is empty too, but the chart has no series yet, so the early return
    // does not fire: this builds an empty series and axes and shows the label instead of the
    // chart.
    showCounts({});
}

void ActivityView::showCounts(const std::vector<ActivityCount>& counts) {
    // Equal counts skip the rebuild only once a series exists, so the first call always draws.
    if (counts == m_counts && !m_chart->series().isEmpty()) return;
    m_counts = counts;
    m_chart->removeAllSeries();
    // Removing an axis hands it back to the caller, so each one is deleted here before the new
    // pair is made.
    for (QAbstractAxis* a : m_chart->axes()) {
        m_chart->removeAxis(a);
        delete a;
    }
    m_view->setVisible(!counts.empty());
    m_empty->setVisible(counts.empty());

    auto* set = new QBarSet(QStringLiteral("Calls"));
    set->setColor(QColor(0, 170, 200));
    set->setLabelColor(Qt::black);
    QStringList names;
    // Starting at 1 keeps the value axis range above zero when the list is empty or every count is
    // 0.
    int most = 1;
    // the busiest on top: a horizontal bar chart draws its first category at the bottom
    for (auto it = counts.rbegin(); it != counts.rend(); ++it) {
        *set << it->hits;
        names << QString::fromStdString(it->key);
        most = std::max(most, it->hits);
    }
    auto* series = new QHorizontalBarSeries;
    series->append(set);
    // With fewer than 4 categories each band is tall, so the bar is drawn at half the usual width.
    series->setBarWidth(counts.size() < 4 ? 0.35 : 0.7); // a lone bar stays a bar
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsInsideEnd);
    m_chart->addSeries(series);
    auto* axisY = new QBarCategoryAxis;
    axisY->append(names);
    m_chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisY);
    // whole calls on the axis: a step of 1, 2, 3 ... so that about five steps fit
    const int stepSize = std::max(1, (most + 4) / 5);
    auto* axisX = new QValueAxis;
    axisX->setRange(0, (most + stepSize - 1) / stepSize * stepSize);
    axisX->setTickType(QValueAxis::TicksDynamic);
    axisX->setTickAnchor(0);
    axisX->setTickInterval(stepSize);
    axisX->setLabelFormat(QStringLiteral("%d"));
    m_chart->addAxis(axisX, Qt::AlignBottom);
    series->attachAxis(axisX);
}

} // namespace zyr::vc
