#pragma once
// The back-tests on the main window: on the tab "Ziehungsdaten/Test" the historical analysis
// and the three repeat tests with the numbers of the last, the second-last and the third-last
// draw, above "Nur neu berechnen wenn mindestens ein 3er gefunden wurde"; on the tab "Lottotipp"
// the search of the tips in the history ("Tipps in DB suchen"). While a test runs, a progress
// display shows the pass and the date of the draw and offers "Stoppen". The questions before a
// test and what it leaves run on the window's thread; the test itself runs on a worker thread
// while the window holds what would change the list or the options. The first call of
// BacktestController::of adds and wires the buttons.
#include <QObject>
#include <QPointer>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/backtest_actions.h"

class QProgressDialog;
class QPushButton;
class QToolButton;

namespace quintor::ui {

class MainWindow;

class BacktestController : public QObject {
    Q_OBJECT

public:
    // The window's controller; created, and its buttons wired, on the first call.
    static BacktestController* of(MainWindow& window);

    void runHistoricalAnalysis();
    void repeatTest(int offset);
    void searchTipsInHistory();

    bool running() const { return running_; }
    const BacktestOutcome& lastOutcome() const { return last_; }
    // Opens the written report; the desktop's viewer for text files unless replaced (tests).
    std::function<void(const std::string& path)> openReport;
    ~BacktestController() override;

signals:
    void finished();

private:
    explicit BacktestController(MainWindow& window);
    // Runs one test with the buttons disabled, the review of the numbers off when `reviewOff`, and the progress
    // display shown from the first progress report on.
    void runTest(const QString& title, bool reviewOff, const std::function<std::optional<BacktestJob>()>& prepare);
    void testEnded(std::optional<BacktestJob> job);

    QPointer<MainWindow> window_;
    QList<QWidget*> buttons_;
    bool running_ = false;
    bool reviewWas_ = false;
    bool reviewOff_ = false;
    BacktestOutcome last_;
    std::unique_ptr<BacktestHost> host_;  // the progress display of the running test
    std::atomic<bool> stop_{false};       // "Stoppen" pressed, or the window closing
    std::thread worker_;
};

}  // namespace quintor::ui
