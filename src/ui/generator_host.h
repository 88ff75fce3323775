#pragma once
// "Tipps berechnen" on the main window: the button starts a generator run and, pressed again while
// the run searches (its caption then reads "Stoppen"), sets the stop flag the run polls; "Glückszahl"
// sets the lucky number. While the run searches, a progress bar under the button shows the tip
// being searched, the tips wanted and the attempts of this tip. The first call of
// GeneratorController::of wires both buttons.
//
// The run reads the option controls through the workspace, which the window keeps current.
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "generator/number_choice.h"
#include "generator/run.h"

class QProgressBar;
class QPushButton;

namespace quintor::ui {

class MainWindow;

// The main window as a generator run sees it.
class GeneratorHost : public RunHost {
public:
    // `stopPressed` turns true when the user asks the run to stop.
    GeneratorHost(MainWindow& window, QProgressBar* progress, const bool& stopPressed);
    ~GeneratorHost() override;

    GeneratorOptions options() override;
    void pump() override;
    bool stopRequested() override;
    void setStatus(int panel, const std::string& text) override;
    void progress(const RunProgress& p) override;
    void clearTipList() override;
    void appendTip(const std::string& line) override;
    void setPairRule(bool on) override;
    void setAttemptsPerTip(long value) override;
    void restoreOptions(bool pairRule, int currentDrawHits, int previousDrawHits, int windowHits) override;
    void message(const std::string& text) override;
    void showStatistic(const StatisticSeries& series) override;
    void setStatisticsStart(DayNumber start) override;
    void setBusy(bool busy) override;
    void showPage(RunPage page) override;

    std::function<void(const StatisticSeries&)> onStatistic;

private:
    QPointer<MainWindow> window_;
    QPointer<QProgressBar> progress_;
    const bool& stopPressed_;
    bool wasVisible_ = false;
    bool busy_ = false;
};

class GeneratorController : public QObject {
    Q_OBJECT

public:
    // The window's controller; created, and its buttons wired, on the first call.
    static GeneratorController* of(MainWindow& window);

    // Starts a run, or asks the running one to stop.
    void startOrStopCalculation();
    // "Ihre Glückszahl (1-99999999)?": seeds the random generator for the next run.
    void calculateWithLuckyNumber();

    bool running() const { return running_; }
    bool stopPressed() const { return stopPressed_; }
    const RunResult& lastResult() const { return last_; }
    // The pool review of "Liste bearbeiten"; NumberChoiceWindow unless replaced (tests).
    void setReview(NumberChoiceDialog* review) { review_ = review; }
    // Where the statistics the pool reads are shown (the chart of the tab "Diagramm").
    std::function<void(const StatisticSeries&)> showStatistic;

private:
    explicit GeneratorController(MainWindow& window);
    QPushButton* button() const;

    QPointer<MainWindow> window_;
    QPointer<QProgressBar> progress_;
    std::unique_ptr<NumberChoiceDialog> ownReview_;
    NumberChoiceDialog* review_ = nullptr;
    bool running_ = false;
    bool stopPressed_ = false;  // the user asked the running calculation to stop
    RunResult last_;
};

}  // namespace quintor::ui
