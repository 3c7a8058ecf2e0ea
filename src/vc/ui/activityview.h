#pragma once
// The activity view of the History tab: a bar per frequency or talkgroup, as long as its
// number of calls in the last hour, most active on top. The counting is `Activity`'s; this
// only draws it.

#include <QWidget>

#include <vector>

#include "vc/activity.h"

class QChart;
class QChartView;
class QBarSet;
class QHorizontalBarSeries;
class QBarCategoryAxis;
class QValueAxis;
class QLabel;

namespace zyr::vc {

class ActivityView final : public QWidget {
public:
    explicit ActivityView(QWidget* parent = nullptr);
    void showCounts(const std::vector<ActivityCount>& counts);
    const std::vector<ActivityCount>& counts() const { return m_counts; }

private:
    std::vector<ActivityCount> m_counts;
    QChart* m_chart = nullptr;
    QChartView* m_view = nullptr;
    QLabel* m_empty = nullptr;
};

} // namespace zyr::vc
