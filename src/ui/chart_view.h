#pragma once
// A bar chart of one StatisticSeries: coloured bars, the value range [min, max] or automatic
// axes, the caption as the title of the horizontal axis, x values under the bars.
#include <QChartView>
#include <QStringList>

#include "stats/statistic_series.h"

class QBarSet;
class QCategoryAxis;
class QStackedBarSeries;
class QValueAxis;

namespace quintor::ui {

class StatisticChart : public QChartView {
    Q_OBJECT
public:
    explicit StatisticChart(QWidget* parent = nullptr);

    // Replaces bars, range and caption completely.
    void showSeries(const quintor::StatisticSeries& series);
    const quintor::StatisticSeries& series() const { return series_; }

    // Fixed title lines above the chart.
    void setTitleLines(const QStringList& lines);

    // What is drawn, for checks.
    double valueAxisMin() const;
    double valueAxisMax() const;
    QString axisTitle() const;       // the caption as written, line breaks taken out
    QStringList xLabels() const;     // the x values written under the bars, left to right
    QColor barColour(int index) const;
    double barValue(int index) const;
    QString barToolTip(int index) const;  // "21: 345", shown while the pointer rests on the bar

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyFont();  // the chart's texts follow the widget's font, which the window scales
    void relayout();

    quintor::StatisticSeries series_;
    QChart* chart_ = nullptr;
    QStackedBarSeries* bars_ = nullptr;
    QBarSet* red_ = nullptr;
    QBarSet* green_ = nullptr;
    QBarSet* plain_ = nullptr;
    QCategoryAxis* axisX_ = nullptr;
    QValueAxis* axisY_ = nullptr;
    QStringList titleLines_;
    int labelStep_ = 0;
};

}  // namespace quintor::ui
