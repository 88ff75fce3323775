#pragma once
// "Tipps berechnen" on the main window. BitBtn4 starts a generator run and, pressed again while the
// run searches, asks it to stop (its caption then reads "Stoppen"); SpeedButton13 sets the lucky
// number. While the run searches, a progress bar under the button shows the tip being searched,
// the tips wanted and the attempts of this tip.
//
//     GeneratorController::of(form1);   // once: wires BitBtn4 and SpeedButton13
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

class TForm1;

// The main window as a generator run sees it.
class GeneratorHost : public RunHost {
public:
    GeneratorHost(TForm1& window, QProgressBar* progress);
    ~GeneratorHost() override;

    GeneratorOptions options() override;
    void pump() override;
    bool stopRequested() override;
    void setStatus(int panel, const std::string& text) override;
    void progress(const RunProgress& p) override;
    void clearTipList() override;
    void appendTip(const std::string& line) override;
    void setPairRule(bool on) override;
    void setLaufMax(long value) override;
    void restoreOptions(bool pairRule, int upDown4, int upDown5, int upDown6) override;
    void message(const std::string& text) override;
    void showStatistic(const StatisticSeries& series) override;
    void setStatisticsStart(DayNumber start) override;
    void setBusy(bool busy) override;
    void showPage(RunPage page) override;

    std::function<void(const StatisticSeries&)> onStatistic;

private:
    QPointer<TForm1> window_;
    QPointer<QProgressBar> progress_;
    bool wasVisible_ = false;
    bool busy_ = false;
};

class GeneratorController : public QObject {
public:
    // The window's controller; created, and its buttons wired, on the first call.
    static GeneratorController* of(TForm1& window);

    // BitBtn19Click: starts a run, or asks the running one to stop.
    void BitBtn19Click();
    // SpeedButton13Click: "Ihre Glückszahl (1-99999999)?"
    void SpeedButton13Click();

    bool running() const { return running_; }
    const RunResult& lastResult() const { return last_; }
    // The pool review of "Liste bearbeiten"; TForm6 unless replaced (tests).
    void setReview(NumberChoiceDialog* review) { review_ = review; }
    // Where the statistics the pool reads are shown (the chart of the tab "Diagramm").
    std::function<void(const StatisticSeries&)> showStatistic;

private:
    explicit GeneratorController(TForm1& window);
    QPushButton* button() const;

    QPointer<TForm1> window_;
    QPointer<QProgressBar> progress_;
    std::unique_ptr<NumberChoiceDialog> ownReview_;
    NumberChoiceDialog* review_ = nullptr;
    bool running_ = false;
    RunResult last_;
};

}  // namespace quintor::ui
