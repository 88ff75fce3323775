#pragma once
// A bar chart of one StatisticSeries: coloured bars, the value range [min, max] or automatic
// axes, the caption as the title of the horizontal axis, x values under the bars. The drawing
// itself comes from the chart module, opened when a chart is first shown or asked what it draws;
// what was given before is handed over then. Without the module the chart's place says why.
#include <QStringList>
#include <QWidget>

#include "stats/statistic_series.h"

class QLabel;

namespace quintor::ui {

class BarChart;

class StatisticChart : public QWidget {
    Q_OBJECT
public:
    explicit StatisticChart(QWidget* parent = nullptr);

    // Replaces bars, range and caption completely.
    void showSeries(const quintor::StatisticSeries& series);
    const quintor::StatisticSeries& series() const { return series_; }

    // Fixed title lines above the chart.
    void setTitleLines(const QStringList& lines);

    // What is drawn, for checks (nothing without the module).
    double valueAxisMin() const;
    double valueAxisMax() const;
    QString axisTitle() const;       // the caption as written, line breaks taken out
    QStringList xLabels() const;     // the x values written under the bars, left to right
    QColor barColour(int index) const;
    double barValue(int index) const;
    QString barToolTip(int index) const;  // "21: 345", shown while the pointer rests on the bar

    // The text shown instead of the chart when the module cannot be opened, else empty.
    QString unavailableText() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    BarChart* drawn() const;  // the module's chart, made on the first call; nullptr without it

    quintor::StatisticSeries series_;
    QStringList titleLines_;
    mutable bool opened_ = false;
    mutable BarChart* chart_ = nullptr;
    mutable QLabel* unavailable_ = nullptr;
};

}  // namespace quintor::ui
