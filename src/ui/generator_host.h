#pragma once
// "Tipps berechnen" on the main window: the button starts a generator run and, pressed again while
// the run searches (its caption then reads "Stoppen"), sets the stop flag the run polls; "Glückszahl"
// sets the lucky number. While the run searches, a progress bar under the button shows the tip
// being searched, the tips wanted and the attempts of this tip. The first call of
// GeneratorController::of wires both buttons.
//
// The preparation (statistics, pool, the pool review) runs on the window's thread; the search runs
// on a worker thread and reports to the window by queued calls, while the window keeps what
// would change the list or the options disabled. The options are the ones at the start of the
// search, so the same lucky number gives the same tips.
#include <QObject>
#include <QPointer>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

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
    GeneratorHost(MainWindow& window, QProgressBar* progress, const std::atomic<bool>& stopPressed);
    ~GeneratorHost() override;

    GeneratorOptions options() override;
    bool stopRequested() override;
    void showTestedRows(const std::string& text) override;  // panel 0
    void showRunMessage(const std::string& text) override;  // panel 1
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
    const std::atomic<bool>& stopPressed_;
    bool wasVisible_ = false;
    bool busy_ = false;
};

class GeneratorController : public QObject {
    Q_OBJECT

public:
    // The window's controller; created, and its buttons wired, on the first call.
    static GeneratorController* of(MainWindow& window);

    ~GeneratorController() override;
    // Starts a run, or asks the running one to stop. The run ends later; finished() says when.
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

signals:
    void finished();

private:
    struct Running;
    explicit GeneratorController(MainWindow& window);
    QPushButton* button() const;
    void searchEnded(RunResult result);

    QPointer<MainWindow> window_;
    QPointer<QProgressBar> progress_;
    std::unique_ptr<NumberChoiceDialog> ownReview_;
    NumberChoiceDialog* review_ = nullptr;
    bool running_ = false;
    std::atomic<bool> stopPressed_{false};  // the user asked the running calculation to stop
    RunResult last_;
    std::unique_ptr<Running> run_;  // the run whose search is on the worker thread
    std::thread worker_;
};

}  // namespace quintor::ui
