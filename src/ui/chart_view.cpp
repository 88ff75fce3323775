/*
 * Keeps a statistic series and its title lines and lets a chart object from a separately loaded
 * module draw them. showSeries() and setTitleLines() store their values first and pass them on if
 * the chart exists; drawn() makes the chart on first need and hands over what was stored. Showing
 * the widget or asking for a drawn value triggers that step, and opened_ makes it happen once,
 * whether it succeeds or leaves a label with the error.
 */
#include "ui/chart_view.h"

#include <QLabel>
#include <QVBoxLayout>

#include "ui/chart_module.h"
#include "ui/module_loader.h"

namespace quintor::ui {

StatisticChart::StatisticChart(QWidget* parent) : QWidget(parent) {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    setMinimumSize(200, 150);
}

BarChart* StatisticChart::drawn() const {
    if (opened_) return chart_;
    // Set before the attempt, so a failed load is not tried again: later calls return the null
    // chart_ and no second label is added.
    opened_ = true;
    auto* self = const_cast<StatisticChart*>(this);
    const ModuleEntry entry = openModule(kChartModule, kCreateBarChart);
    QWidget* shown = nullptr;
    if (entry.address) {
        chart_ = reinterpret_cast<CreateBarChart>(entry.address)(self);
        chart_->setTitleLines(titleLines_);
        chart_->showSeries(series_);
        shown = chart_->widget();
    } else {
        unavailable_ = new QLabel("Diagramme nicht verfügbar: " + entry.error, self);
        unavailable_->setObjectName("ChartUnavailable");
        unavailable_->setWordWrap(true);
        unavailable_->setAlignment(Qt::AlignCenter);
        shown = unavailable_;
    }
    layout()->addWidget(shown);
    shown->show();  // at once when the chart is visible, else together with it
    return chart_;
}

void StatisticChart::showEvent(QShowEvent* event) {
    drawn();
    QWidget::showEvent(event);
}

void StatisticChart::showSeries(const quintor::StatisticSeries& series) {
    series_ = series;
    if (chart_) chart_->showSeries(series_);
}

void StatisticChart::setTitleLines(const QStringList& lines) {
    titleLines_ = lines;
    if (chart_) chart_->setTitleLines(titleLines_);
}

// Answered from the stored series, so it works without the module and does not open it.
QString StatisticChart::barToolTip(int index) const { return barToolTipText(series_, index); }

// drawn() has to run before chart_ is read, since it sets the pointer; without the module these
// readers give 0 or an empty value.
double StatisticChart::valueAxisMin() const { return drawn() ? chart_->valueAxisMin() : 0; }
double StatisticChart::valueAxisMax() const { return drawn() ? chart_->valueAxisMax() : 0; }
QString StatisticChart::axisTitle() const { return drawn() ? chart_->axisTitle() : QString(); }
QStringList StatisticChart::xLabels() const { return drawn() ? chart_->xLabels() : QStringList(); }
QColor StatisticChart::barColour(int index) const { return drawn() ? chart_->barColour(index) : QColor(); }
double StatisticChart::barValue(int index) const { return drawn() ? chart_->barValue(index) : 0; }

QString StatisticChart::unavailableText() const {
    drawn();
    return unavailable_ ? unavailable_->text() : QString();
}

}  // namespace quintor::ui
