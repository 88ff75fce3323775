#pragma once
// The statistics of the tabs "Diagramm", "Super 6" and "Spiel 77": their charts, buttons and
// view selectors, and the handlers that compute a statistic and show it.
#include <QObject>
#include <QPointer>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "draws/day_filter.h"
#include "draws/draw_record.h"
#include "stats/draw_statistics.h"
#include "stats/lot_statistics.h"
#include "ui/chart_trigger.h"

class QButtonGroup;
class QWidget;

class QLabel;

namespace quintor::ui {

class DatePicker;
class StatisticChart;

// What the statistics read from the main window.
struct StatsHooks {
    // The draw history; nullopt when it cannot be read (the provider has told the user why).
    std::function<std::optional<std::vector<DrawRecord>>()> history;
    std::function<DayNumber()> referenceDate;            // the chosen draw's date
    std::function<DrawDayFilter()> days;                 // "Samstag Ziehungen", "Mittwoch Ziehungen"
    std::function<std::vector<std::string>()> tipLines;  // the tip list
    std::function<void()> showDiagramTab;                // makes "Diagramm" the current tab
};

class StatsPanel : public QObject {
    Q_OBJECT
public:
    // Fills the three given (empty) widgets: `diagramBody` with the statistic buttons and the
    // diagram chart, `super6Body` with its chart, the position buttons and the choice "wie oft" /
    // "ausstehend", `spiel77Body` likewise. `statisticsStartPicker` stays where the main window
    // put it; a statistic that corrects the start date writes it back there.
    StatsPanel(QWidget* diagramBody, QWidget* super6Body, QWidget* spiel77Body, DatePicker* statisticsStartPicker,
               StatsHooks hooks, QObject* parent = nullptr);

    StatisticChart* diagramChart() const { return diagramChart_; }
    StatisticChart* super6Chart() const { return super6Chart_; }
    StatisticChart* spiel77Chart() const { return spiel77Chart_; }

    // Connects the chart buttons and captions of the other tabs to the statistics they show.
    void bindTriggers(const ChartTriggers& triggers);

    // Computes one draw statistic and shows it on the diagram chart. `diagramFirst` shows the tab
    // "Diagramm" before computing (the triggers on other tabs); the statistics that show it when
    // they finish do so anyway. Returns the series shown, nullopt when no history could be read.
    std::optional<StatisticSeries> run(DrawStatistic which, bool diagramFirst = false);
    // Shows a series computed elsewhere (the generator's sources) on the diagram chart.
    void showOnDiagram(const StatisticSeries& series);

    // The handlers by their names.
    void showNumberFrequency() { run(DrawStatistic::NumberFrequency); }
    void showCrossSums() { run(DrawStatistic::CrossSums); }
    void showPairs() { run(DrawStatistic::Pairs); }
    void showTriples() { run(DrawStatistic::Triples); }
    void showQuadruples() { run(DrawStatistic::Quadruples); }
    void showOverdueNumbers() { run(DrawStatistic::OverdueNumbers); }
    void showSuperzahlFrequency() { run(DrawStatistic::SuperzahlFrequency); }
    void showSuperzahlFrequencyOnDiagramTab() { run(DrawStatistic::SuperzahlFrequency, true); }
    void showSuperzahlOverdue() { run(DrawStatistic::SuperzahlOverdue); }
    void showPrimesPerDraw() { run(DrawStatistic::PrimesPerDraw); }
    void showOddPerDraw() { run(DrawStatistic::OddPerDraw); }
    void showEvenPerDraw() { run(DrawStatistic::EvenPerDraw); }
    void showTipDistribution();               // tip distribution of the tip list
    void showSuper6Digits(int position);      // Super 6: 1..6 one position, 7 all
    void showSpiel77Digits(int position);    // Spiel 77: 1..7 one position, 8 all
    // The Super 6 and Spiel 77 tabs say so when the history holds none of their numbers.
    void showLotNumberHints(const std::vector<DrawRecord>& history);
    void refreshLotNumberHints();  // reads the history

    // "wie oft" = 0, "ausstehend" = 1
    int super6View() const;
    int spiel77View() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildDiagram(QWidget* body);
    QButtonGroup* buildLot(QWidget* body, StatisticChart* chart, const QString& radioName, const QStringList& captions,
                           bool spiel77);
    StatsContext context() const;
    void writeBackStart(const StatisticSeries& s);
    void fire(int trigger);  // index into triggers_

    StatsHooks hooks_;
    QPointer<DatePicker> statisticsStartPicker_;
    StatisticChart* diagramChart_ = nullptr;
    StatisticChart* super6Chart_ = nullptr;
    StatisticChart* spiel77Chart_ = nullptr;
    QLabel* super6Hint_ = nullptr;
    QLabel* spiel77Hint_ = nullptr;
    std::array<QWidget*, 2> lotBodies_{};
    QButtonGroup* super6View_ = nullptr;
    QButtonGroup* spiel77View_ = nullptr;
    std::vector<std::optional<DrawStatistic>> triggers_;  // what each bound trigger shows
};

}  // namespace quintor::ui
