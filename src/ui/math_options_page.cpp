/*
 * Builds the options page for conditions on the numbers of a tip: cross sum, primes, even and odd
 * numbers, pairs and runs. The constructor does all the work, adding rows from top to bottom, so
 * the order of its statements is the order on screen. Option controls are requested from options_
 * by their Switch or Value key, and no option value is read or set here. Widgets that stand for a
 * draw statistic are collected in chartTriggers_, each paired with its DrawStatistic; nothing is
 * connected to them here.
 */
#include "ui/math_options_page.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/widgets.h"

namespace quintor::ui {

MathOptionsPage::MathOptionsPage(QWidget* parent) : OptionPage(parent) {
    auto* lay = new QVBoxLayout(this);
    QLabel* title = heading("Diese Bedingungen werden in jeder Tippreihe berücksichtigt", this);
    lay->addWidget(title);
    // Created without a parent; addLayout() below hands the row to the page's layout, which then
    // owns it.
    auto* crossSum = new QHBoxLayout;
    QSpinBox* from = options_.spin(Value::CrossSumMin, this);
    QSpinBox* to = options_.spin(Value::CrossSumMax, this);
    QLabel* crossSumCaption = textLabel("Quersumme von", this);
    crossSumCaption->setToolTip("Quersumme von                   bis                        im Tipp zulassen");
    crossSum->addWidget(crossSumCaption);
    crossSum->addWidget(from);
    crossSum->addWidget(new QLabel("bis", this));
    crossSum->addWidget(to);
    crossSum->addWidget(new QLabel("im Tipp zulassen", this));
    crossSum->addStretch(1);
    lay->addLayout(crossSum);
    // The two examples are the extremes a limit can cut off: 1-2-3-4-5-6 sums to 21,
    // 39-41-43-46-47-49 to 265.
    QLabel* crossSumHint = textLabel("Durch das Begrenzen der Quersummer können Sie Tipps wie 1-2-3-4-5-6 oder 39-41-43-46-47-49", this);
    crossSumHint->setWordWrap(true);
    lay->addWidget(crossSumHint);
    QLabel* crossSumChart = textLabel("Die Quersummerverteilung der vergangenen Ziehungen sehen Sie im Diagramm unter QS  ", this);
    crossSumChart->setCursor(Qt::PointingHandCursor);
    // Puts a widget and its chart button in one row and registers the button for the statistic.
    // The lambda captures locals by reference, so it must not outlive the constructor.
    auto withChart = [&](QWidget* item, const char* name, const char* hint, DrawStatistic statistic) {
        auto* h = new QHBoxLayout;
        // Stretch 1 gives the item all spare width, which keeps the chart buttons aligned at the
        // right edge.
        h->addWidget(item, 1);
        QToolButton* chart = flatButton("▤", this, hint);
        chart->setObjectName(name);
        chartTriggers_ << ChartTrigger{chart, statistic};
        h->addWidget(chart);
        lay->addLayout(h);
    };
    withChart(crossSumChart, "SpeedButton25", "Diagramm der Quersummen", DrawStatistic::CrossSums);
    lay->addWidget(options_.gapBox(Switch::RequirePrimes, {Value::MinPrimes}, this));
    withChart(options_.gapBox(Switch::RequireEven, {Value::MinEven}, this), "SpeedButton31", "Diagramm - gerade Zahlen pro Ziehung",
              DrawStatistic::EvenPerDraw);
    withChart(options_.gapBox(Switch::RequireOdd, {Value::MinOdd}, this), "SpeedButton29", "Diagramm - ungerade Zahlen pro Ziehung",
              DrawStatistic::OddPerDraw);
    withChart(options_.box(Switch::ForcePair, this), "SpeedButton26", "Diagramm wie viele Paare gezogen wurden",
              DrawStatistic::Pairs);
    QLabel* pairsHint = textLabel("Paare entstehen meist automatisch, aber hier können Sie auch erzwungen werden.", this);
    pairsHint->setCursor(Qt::PointingHandCursor);
    lay->addWidget(pairsHint);
    withChart(options_.box(Switch::NoRunOfThree, this), "SpeedButton27", "Diagramm - wieviele Dreier gezogen wurden",
              DrawStatistic::Triples);
    // Built without withChart because one row serves two statistics: the first label stands for
    // triples, the second label and the button for quadruples.
    auto* groups = new QHBoxLayout;
    QLabel* triples = textLabel("Dreier, ", this);
    triples->setCursor(Qt::PointingHandCursor);
    QLabel* groupsHint = textLabel("Vierer ... (3-4-5  oder 28-29-30-31) entstehen relativ sellten, können hier ganz verhindert werden", this);
    groupsHint->setCursor(Qt::PointingHandCursor);
    groupsHint->setWordWrap(true);
    groups->addWidget(triples);
    groups->addWidget(groupsHint, 1);
    QToolButton* quadruplesChart = flatButton("▤", this, "Diagramm - wieviele Vierer gezogen wurden");
    groups->addWidget(quadruplesChart);
    lay->addLayout(groups);
    // Takes up the leftover height so the rows stay together at the top.
    lay->addStretch(1);
    // The labels lead to the same charts as the buttons. The button for quadruples is added here
    // too, since it did not go through withChart.
    chartTriggers_ << ChartTrigger{crossSumChart, DrawStatistic::CrossSums} << ChartTrigger{pairsHint, DrawStatistic::Pairs}
                   << ChartTrigger{triples, DrawStatistic::Triples} << ChartTrigger{groupsHint, DrawStatistic::Quadruples}
                   << ChartTrigger{quadruplesChart, DrawStatistic::Quadruples};
    // Buttons made by withChart already have their object names; the rest are named here.
    setObjectNames({{this, "TabSheet9"},
                    {title, "Label65"},
                    {crossSumCaption, "Label42"},
                    {crossSumHint, "Label70"},
                    {crossSumChart, "Label74"},
                    {pairsHint, "Label66"},
                    {triples, "Label75"},
                    {groupsHint, "Label69"},
                    {quadruplesChart, "SpeedButton28"}});
}

}  // namespace quintor::ui
