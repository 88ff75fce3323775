#pragma once
// A control on one of the main window's tabs that shows a statistic of the past draws on the tab
// "Diagramm" when it is clicked.
#include <QList>
#include <optional>

#include "stats/draw_statistics.h"

class QWidget;

namespace quintor::ui {

struct ChartTrigger {
    QWidget* control;
    // None: the distribution of the numbers in the tip list instead of a statistic of the draws.
    std::optional<DrawStatistic> statistic;
};
using ChartTriggers = QList<ChartTrigger>;

}  // namespace quintor::ui
