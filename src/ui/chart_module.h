#pragma once
// What the program asks of the chart module: a bar chart of one statistic series, drawn with
// Qt Charts. The module exports one entry point, kCreateBarChart, of type CreateBarChart.
#include <QColor>
#include <QString>
#include <QStringList>

#include "stats/statistic_series.h"

class QWidget;

namespace quintor::ui {

class BarChart {
public:
    virtual ~BarChart() = default;
    virtual QWidget* widget() = 0;  // belongs to the parent given at creation

    // Replaces bars, range and caption completely.
    virtual void showSeries(const StatisticSeries& series) = 0;
    // Fixed title lines above the chart.
    virtual void setTitleLines(const QStringList& lines) = 0;

    // What is drawn.
    virtual double valueAxisMin() const = 0;
    virtual double valueAxisMax() const = 0;
    virtual QString axisTitle() const = 0;    // the caption as written, line breaks taken out
    virtual QStringList xLabels() const = 0;  // the x values written under the bars, left to right
    virtual QColor barColour(int index) const = 0;
    virtual double barValue(int index) const = 0;
};

using CreateBarChart = BarChart* (*)(QWidget* parent);
inline constexpr char kCreateBarChart[] = "quintor_create_bar_chart";
inline constexpr char kChartModule[] = "quintor_charts";

// "21: 345": the x value and the height of bar `index`, shown while the pointer rests on it.
inline QString barToolTipText(const StatisticSeries& series, int index) {
    if (index < 0 || index >= static_cast<int>(series.points.size())) return {};
    const auto& p = series.points[static_cast<size_t>(index)];
    return QString("%1: %2").arg(p.x).arg(p.y);
}

}  // namespace quintor::ui
