/*
 * Builds one options page from a table of rows, each giving a check box and, where the row asks
 * for it, a percentage or second check box and a chart button. The chart buttons are not connected
 * here. They are collected in chartTriggers_ with the statistic they stand for, the form that
 * StatsPanel::bindTriggers takes.
 */
#include "ui/statistic_options_page.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/widgets.h"

namespace quintor::ui {

StatisticOptionsPage::StatisticOptionsPage(QWidget* parent) : OptionPage(parent) {
    auto* lay = new QVBoxLayout(this);
    QLabel* title = heading("Zahlen für die Tipps über Statistik bevorzugen", this);
    lay->addWidget(title);
    auto* grid = new QGridLayout;
    const char* hint = "Die erste X Prozent werden mit einer Höheren Wahrscheinlichkeit versehen";
    // Each row: an option, the percentage it uses or a second option, and the chart it shows.
    struct Chart {
        const char* objectName;
        DrawStatistic statistic;
    };
    // percent and other both go into grid column 1, so a row fills at most one of them; with both
    // set, two controls would lie in the same cell.
    struct Row {
        Switch option;
        std::optional<Value> percent;
        std::optional<Switch> other;
        std::optional<Chart> chart;
    };
    using S = Switch;
    using V = Value;
    using D = DrawStatistic;
    // Empty braces leave an optional unset and its cell blank: PreferRareNumbers has a percentage
    // but no chart, PreferNeighboursOfCurrentDraw only its check box.
    const Row rows[] = {
        {S::PreferFrequentNumbers, V::FrequentPercent, {}, Chart{"SpeedButton20", D::NumberFrequency}},
        {S::PreferRareNumbers, V::RarePercent, {}, {}},
        {S::PreferOverdueNumbers, V::OverduePercent, {}, Chart{"SpeedButton21", D::OverdueNumbers}},
        {S::PreferFrequentPairs, {}, S::RarestPairs, Chart{"SpeedButton17", D::Pairs}},
        {S::PreferFrequentTriples, {}, S::RarestTriples, Chart{"SpeedButton18", D::Triples}},
        {S::PreferFrequentQuadruples, {}, S::RarestQuadruples, Chart{"SpeedButton19", D::Quadruples}},
        {S::PreferNeighboursOfCurrentDraw, {}, {}, {}},
    };
    int r = 0;
    for (const Row& row : rows) {
        grid->addWidget(options_.box(row.option, this), r, 0);
        if (row.percent) {
            QSpinBox* sb = options_.spin(*row.percent, this);
            sb->setToolTip(hint);
            auto* h = new QHBoxLayout;
            h->addWidget(sb);
            h->addWidget(new QLabel("%", this));
            h->addStretch(1);
            grid->addLayout(h, r, 1);
        }
        if (row.other) grid->addWidget(options_.box(*row.other, this), r, 1);
        if (row.chart) {
            QToolButton* chart = flatButton("▤", this, "Diagramm anzeigen");
            chart->setObjectName(row.chart->objectName);
            // The button only announces its statistic here; a click does nothing until the list is
            // bound.
            chartTriggers_ << ChartTrigger{chart, row.chart->statistic};
            grid->addWidget(chart, r, 2);
        }
        ++r;
    }
    // Column 0 takes the spare width, which keeps the percentages and chart buttons together at
    // the right.
    grid->setColumnStretch(0, 1);
    lay->addLayout(grid);
    percentHint = textLabel("Für die Tippberechnung werden die jeweils ersten x% verwendet. (z.B. bis 30% vom Maximum)", this);
    // Without wrapping, the long sentence would set the minimum width of the whole page.
    percentHint->setWordWrap(true);
    lay->addWidget(percentHint);
    QLabel* onlyThese = textLabel("Unter \"Allgemein\" können Sie festlegen, dass nur diese Zahlen für die Tippberechnung verwendet werden", this);
    onlyThese->setWordWrap(true);
    lay->addWidget(onlyThese);
    lay->addStretch(1);
    setObjectNames({{this, "TabSheet7"}, {title, "Label63"}, {percentHint, "Label76"}, {onlyThese, "Label64"}});
}

}  // namespace quintor::ui
