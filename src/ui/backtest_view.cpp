/*
 * Runs one back-test at a time in three legs: runTest asks the questions and locks the controls on
 * the window's thread, the job's work runs on a worker thread, and testEnded comes back by a
 * queued call to apply the result and unlock everything. The worker sees the window through
 * WorkerHost, which forwards progress and messages as queued calls to the ProgressHost that owns
 * the dialog. The flag stop_ is shared by both sides: the "Stoppen" button and the destructor set
 * it, the worker reads it.
 */
#include "ui/backtest_view.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDesktopServices>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "ui/diagram_tab.h"
#include "ui/draw_data_page.h"
#include "ui/main_window.h"
#include "ui/options_tab.h"
#include "ui/tip_list_tab.h"
#include "ui/widgets.h"

namespace quintor::ui {

namespace {

// The window as a running back-test sees it.
class ProgressHost : public BacktestHost {
public:
    ProgressHost(MainWindow& window, const QString& title, std::atomic<bool>& stop)
        : window_(&window), title_(title), stop_(stop) {}
    // The dialog is also a child of the main window; the QPointer is null if the window deleted it
    // first, so this never deletes twice.
    ~ProgressHost() override { delete dialog_; }

    void progress(const BacktestProgress& p) override {
        if (!dialog_) {
            dialog_ = new QProgressDialog(window_);
            dialog_->setObjectName("BacktestProgress");
            dialog_->setWindowTitle(title_);
            // Equal ends make the bar a busy indicator, since the reports carry a pass and a date
            // but no total.
            dialog_->setRange(0, 0);
            dialog_->setMinimumDuration(0);
            dialog_->setWindowModality(Qt::WindowModal);
            auto* stop = new QPushButton("Stoppen", dialog_);
            stop->setObjectName("BacktestStop");
            dialog_->setCancelButton(stop);
            // The dialog is the context object, so the connection ends with it and the captured
            // host is not used after its destruction.
            QObject::connect(dialog_, &QProgressDialog::canceled, dialog_, [this] { stop_ = true; });
            dialog_->show();
        }
        dialog_->setLabelText(QString("Durchgang %1 – Ziehung vom %2").arg(p.pass).arg(qs(formatDate(p.drawDate))));
    }
    bool stopRequested() override {
        // A closed main window ends the test as well.
        return stop_ || !window_ || !window_->isVisible() || (dialog_ && dialog_->wasCanceled());
    }
    void message(const std::string& text) override {
        if (window_) window_->prompts().message(text);
    }

private:
    QPointer<MainWindow> window_;
    QString title_;
    std::atomic<bool>& stop_;
    QPointer<QProgressDialog> dialog_;
};

// The window as the test on the worker thread sees it. A message (a hit of the tip search) is
// shown on the window's thread, and the test waits until it is closed, as it would at a box.
class WorkerHost : public BacktestHost {
public:
    // Lives on the worker's stack for one test. The QObject passed as window is the controller,
    // the same receiver testEnded is posted to.
    WorkerHost(QObject& window, BacktestHost& host, const std::atomic<bool>& stop)
        : window_(window), host_(host), stop_(stop) {}

    // Posts a copy of p and does not wait. Queued calls to one receiver run in order of posting
    // and testEnded is posted last, so the raw host pointer still exists when a report starts.
    void progress(const BacktestProgress& p) override {
        QMetaObject::invokeMethod(&window_, [h = &host_, p] { h->progress(p); }, Qt::QueuedConnection);
    }
    bool stopRequested() override { return stop_; }
    void message(const std::string& text) override {
        struct Answer {
            std::mutex mutex;
            std::condition_variable closed;
            bool done = false;
        };
        // Shared with the queued call, because the worker stops waiting once stop_ is set, and the
        // call may run after this function has returned.
        auto answer = std::make_shared<Answer>();
        QMetaObject::invokeMethod(
            &window_,
            [h = &host_, text, answer] {
                h->message(text);
                std::lock_guard lock(answer->mutex);
                answer->done = true;
                answer->closed.notify_all();
            },
            Qt::QueuedConnection);
        // Setting stop_ does not notify the condition, so the wait wakes every 50 ms to read it.
        // Without this the destructor, which blocks the window's thread in join, would wait for a
        // message that thread can no longer show.
        std::unique_lock lock(answer->mutex);
        // The window may close meanwhile and never show it.
        while (!answer->done && !stop_) answer->closed.wait_for(lock, std::chrono::milliseconds(50));
    }

private:
    QObject& window_;
    BacktestHost& host_;
    const std::atomic<bool>& stop_;
};

}  // namespace

BacktestController::BacktestController(MainWindow& window) : QObject(&window), window_(&window) {
    setObjectName("BacktestController");
    openReport = [](const std::string& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(qs(path))); };

    // Above "Nur neu berechnen wenn mindestens ein 3er gefunden wurde".
    QCheckBox* onlyAfterHit = window.optionsTab()->drawDataPage->onlyAfterHitBox;
    QWidget* page = onlyAfterHit->parentWidget();
    struct Def {
        const char* name;
        const char* caption;
        int offset;  // 0: the historical analysis
    } defs[] = {
        {"BitBtn9", "Historische Analyse der Parameter beginnenden mit oben gewähltem Datum", 0},
        {"Tippmitletzten", "Test wieviele Richtige mit Zahler der letzten Ziehung", 1},
        {"Testvorletzte", "Test wieviele Richtige mit Zahler der vorletzten Ziehung", 2},
        {"testvorvorletzte", "Test wieviele Richtige mit Zahler der vorvorletzten Ziehung", 3},
    };
    int index = 0;
    // Each insertion at index++ pushes the check box down one place and keeps the order of defs:
    // with the box at 4, the buttons take 4 to 7 and the box ends at 8.
    QBoxLayout* lay = layoutHolding(page->layout(), onlyAfterHit, &index);
    for (const auto& d : defs) {
        auto* b = new QPushButton(d.caption, page);
        b->setObjectName(d.name);
        if (lay) lay->insertWidget(index++, b);
        // Copied by value, since defs is gone by the time a button is clicked.
        const int offset = d.offset;
        connect(b, &QPushButton::clicked, this, [this, offset] {
            if (offset == 0) runHistoricalAnalysis();
            else repeatTest(offset);
        });
        buttons_ << b;
    }

    // The search of the tip list in the history, below the lucky number on the tab "Lottotipp".
    QToolButton* search = window.tipListTab()->searchButton;
    connect(search, &QToolButton::clicked, this, [this] { searchTipsInHistory(); });
    buttons_ << search;
}

BacktestController* BacktestController::of(MainWindow& window) {
    // Finding the existing child first keeps a second call from inserting the buttons again.
    if (auto* c = window.findChild<BacktestController*>(QString(), Qt::FindDirectChildrenOnly)) return c;
    return new BacktestController(window);
}

BacktestController::~BacktestController() {
    // The flag goes first, or join would last until the test ends by itself. A testEnded call
    // still queued is discarded with the QObject.
    stop_ = true;
    if (worker_.joinable()) worker_.join();
}

void BacktestController::runTest(const QString& title, bool reviewOff,
                                 const std::function<std::optional<BacktestJob>()>& prepare) {
    if (running_ || !window_) return;
    if (worker_.joinable()) worker_.join();  // the last test has reported its end already
    running_ = true;
    stop_ = false;
    MainWindow* window = window_;
    for (QWidget* b : buttons_) b->setEnabled(false);
    // The old state is kept before the box is cleared, and both happen before prepare takes its
    // job from the workspace. testEnded puts it back.
    QCheckBox* review = window->checkBox(Switch::ReviewNumberPool);
    reviewWas_ = review->isChecked();
    reviewOff_ = reviewOff;
    if (reviewOff) review->setChecked(false);
    Workspace& ws = window->workspace();
    window->state().setChosenDrawDate(window->optionsTab()->drawDataPage->chosenDate->day());

    // An empty job means there is nothing to run. testEnded then serves as the common way out, so
    // the buttons and the review box are restored and finished() is emitted here too.
    std::optional<BacktestJob> job = prepare();
    if (!job) {
        testEnded(std::nullopt);
        return;
    }
    // Must exist before the thread starts, because the worker dereferences host_ at once.
    host_ = std::make_unique<ProgressHost>(*window, title, stop_);
    ws.calculationRunning = true;
    window->setCalculationRunning(true);
    // The worker owns the job and leaves its results in it; finish, which needs the workspace and
    // the prompts, waits for the window's thread.
    worker_ = std::thread([this, job = std::move(*job)]() mutable {
        WorkerHost host(*this, *host_, stop_);
        job.work(host);
        QMetaObject::invokeMethod(this, [this, job]() mutable { testEnded(std::move(job)); }, Qt::QueuedConnection);
    });
}

void BacktestController::testEnded(std::optional<BacktestJob> job) {
    // Posting this call was the worker's last step, so the join is short. When no job was prepared
    // there is no thread to join.
    if (worker_.joinable()) worker_.join();
    MainWindow* window = window_;
    if (!window) return;
    Workspace& ws = window->workspace();
    BacktestOutcome outcome = job ? job->finish(ws, window->prompts()) : BacktestOutcome{};
    host_.reset();  // the progress display goes
    ws.calculationRunning = false;
    window->setCalculationRunning(false);
    // Restored only if this test cleared it: the tip search passes false and leaves the box alone.
    if (reviewOff_) window->checkBox(Switch::ReviewNumberPool)->setChecked(reviewWas_);
    window->state().publish();  // the tests leave the current draw, the list and the status behind
    window->showEvaluation();
    window->diagramTab()->statisticsStart->setDay(ws.settings.statisticsStart);
    for (QWidget* b : buttons_) b->setEnabled(true);
    // The outcome is stored and running_ cleared before the report opens and the signal goes out,
    // so a slot on finished() can read lastOutcome() or start the next test.
    last_ = outcome;
    running_ = false;
    if (outcome.reportPath && openReport) openReport(*outcome.reportPath);
    emit finished();
}

void BacktestController::runHistoricalAnalysis() {
    // The lambda is called inside runTest, after its check that the window exists, so window_ is
    // not tested again.
    runTest("Historische Analyse", true, [this] {
        return prepareHistoricalAnalysis(window_->workspace(), window_->prompts(), programRandom());
    });
}

// The offset counts draws back from the newest: 1 is the last, 2 the second-last, 3 the
// third-last.
void BacktestController::repeatTest(int offset) {
    runTest("Wiederholungstest", true, [this, offset] {
        return prepareRepeatTest(window_->workspace(), offset, window_->prompts());
    });
}

void BacktestController::searchTipsInHistory() {
    runTest("Tipps in DB suchen", false, [this] { return prepareTipSearch(window_->workspace(), window_->prompts()); });
}

}  // namespace quintor::ui
