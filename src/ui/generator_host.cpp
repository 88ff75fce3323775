/*
 * Runs the tip generator for the main window and keeps the long search off the window's thread.
 * GeneratorController prepares a run on that thread, then starts a worker that searches through a
 * WorkerHost; this answers from its own copy of the options and queues what is to be shown to the
 * GeneratorHost, which touches the widgets. The last queued call is searchEnded(), which joins the
 * worker, frees the run and puts the window back. The threads share the atomic stop flag and run_,
 * which is set before the worker starts and reset after the join.
 */
#include "ui/generator_host.h"
#include "ui/census_view.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

#include "base/numbers.h"
#include "draws/history_file.h"
#include "tips/reduced_system.h"
#include "ui/diagram_tab.h"
#include "ui/main_window.h"
#include "ui/options_tab.h"
#include "ui/statistic_options_page.h"
#include "ui/tip_list_tab.h"
#include "ui/number_choice_window.h"
#include "ui/widgets.h"

namespace quintor::ui {

namespace {

const char* const kRunCaption = "Tipps berechnen";
const char* const kStopCaption = "Stoppen";

}  // namespace

GeneratorHost::GeneratorHost(MainWindow& window, QProgressBar* progress, const std::atomic<bool>& stopPressed)
    : window_(&window), progress_(progress), stopPressed_(stopPressed), wasVisible_(window.isVisible()) {}

GeneratorHost::~GeneratorHost() {
    if (busy_) QApplication::restoreOverrideCursor();
}

// Reads the window's current state at each call. attemptsPerTip is set separately from the
// workspace, where setAttemptsPerTip() writes it.
GeneratorOptions GeneratorHost::options() {
    if (!window_) return GeneratorOptions{};
    const Workspace& ws = window_->workspace();
    GeneratorOptions o = GeneratorOptions::from(ws.settings, ws.days.saturday, ws.days.wednesday,
                                                ws.clearBeforeRun, ws.systemText);
    o.attemptsPerTip = ws.attemptsPerTip;
    return o;
}

bool GeneratorHost::stopRequested() {
    // Being hidden counts as closed only if the window was visible when the host was made, so a
    // run in a window that was not shown is not ended by this test.
    if (!window_ || (wasVisible_ && !window_->isVisible())) return true;  // the window was closed meanwhile
    return stopPressed_;
}

void GeneratorHost::showTestedRows(const std::string& text) {
    if (window_) window_->setPanel(0, qs(text));
}

void GeneratorHost::showRunMessage(const std::string& text) {
    if (window_) window_->setPanel(1, qs(text));
}

void GeneratorHost::progress(const RunProgress& p) {
    if (!progress_) return;
    // The bar takes int, so both numbers are capped at 1 << 30, which is 1073741824. The caption
    // is not capped: at 2000000000 attempts the bar gets 1073741824 while the text shows the full
    // number.
    progress_->setMaximum(static_cast<int>(std::min<long>(p.attemptsPerTip, 1 << 30)));
    progress_->setValue(static_cast<int>(std::min<long>(p.attempts, 1 << 30)));
    progress_->setFormat(QString("Tipp %1 von %2 – %3 Versuche")
                             .arg(p.tip)
                             .arg(p.lastTip)
                             .arg(qs(formatIntThousands(p.attempts))));
}

void GeneratorHost::clearTipList() {
    if (!window_) return;
    window_->state().clearTipList();
}

void GeneratorHost::appendTip(const std::string& line) {
    if (!window_) return;
    window_->state().appendTip(line);
    window_->tipListTab()->tipList->scrollToBottom();
}

void GeneratorHost::setPairRule(bool on) {
    if (!window_) return;
    window_->checkBox(Switch::ForcePair)->setChecked(on);
    window_->state().setFlag(Switch::ForcePair, on);
}

void GeneratorHost::setAttemptsPerTip(long value) {
    if (window_) window_->workspace().attemptsPerTip = static_cast<int>(value);
}

void GeneratorHost::restoreOptions(bool pairRule, int currentDrawHits, int previousDrawHits, int windowHits) {
    if (!window_) return;
    setPairRule(pairRule);
    const std::pair<Value, int> values[] = {{Value::CurrentDrawHits, currentDrawHits},
                                            {Value::PreviousDrawHits, previousDrawHits},
                                            {Value::WindowHits, windowHits}};
    for (const auto& [value, position] : values) {
        window_->spinBox(value)->setValue(position);
        window_->state().setSpin(value, position);
    }
}

void GeneratorHost::message(const std::string& text) {
    if (window_) window_->prompts().message(text);
}

void GeneratorHost::showStatistic(const StatisticSeries& series) {
    if (onStatistic) onStatistic(series);
}

void GeneratorHost::setStatisticsStart(DayNumber start) {
    if (!window_) return;
    window_->state().setStatisticsStart(start);
    window_->diagramTab()->statisticsStart->setDay(start);
}

void GeneratorHost::setBusy(bool busy) {
    // Override cursors form a stack in Qt, so a repeated call with the same value must not push or
    // pop again. busy_ also tells the destructor whether one is left to pop.
    if (busy == busy_) return;
    busy_ = busy;
    if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
}

void GeneratorHost::showPage(RunPage page) {
    if (!window_) return;
    QTabWidget* pc1 = window_->tabs();
    if (page == RunPage::TipList) {
        pc1->setCurrentWidget(window_->tipListTab());
        return;
    }
    OptionsTab* options = window_->optionsTab();
    pc1->setCurrentWidget(options);
    options->pages->setCurrentWidget(options->statisticPage);
}

// The window is the QObject parent, which lets of() find the controller again and deletes it with
// the window.
GeneratorController::GeneratorController(MainWindow& window) : QObject(&window), window_(&window) {
    setObjectName("GeneratorController");
    QPushButton* b = button();
    auto* bar = new QProgressBar(b->parentWidget());
    bar->setObjectName("GeneratorProgress");
    bar->setTextVisible(true);
    bar->hide();
    int index = 0;
    if (QBoxLayout* lay = layoutHolding(b->parentWidget()->layout(), b, &index)) lay->insertWidget(index + 1, bar);
    progress_ = bar;
    ownReview_ = std::make_unique<QtNumberChoiceDialog>(&window, &window.prompts());
    review_ = ownReview_.get();
    connect(b, &QPushButton::clicked, this, [this] { startOrStopCalculation(); });
    connect(window.tipListTab()->luckyNumberButton, &QToolButton::clicked, this, [this] { calculateWithLuckyNumber(); });
}

GeneratorController* GeneratorController::of(MainWindow& window) {
    if (auto* c = window.findChild<GeneratorController*>(QString(), Qt::FindDirectChildrenOnly)) return c;
    return new GeneratorController(window);
}

QPushButton* GeneratorController::button() const {
    return window_ ? window_->tipListTab()->calculateButton : nullptr;
}

namespace {

// The window as the search on the worker thread sees it: the options as they were when the
// search began, with the run's own changes; everything shown goes to the window's thread.
class WorkerHost : public RunHost {
public:
    WorkerHost(QObject& window, GeneratorHost& host, GeneratorOptions options, const std::atomic<bool>& stop)
        : window_(window), host_(host), options_(std::move(options)), stop_(stop) {}

    GeneratorOptions options() override { return options_; }
    bool stopRequested() override { return stop_; }
    void showTestedRows(const std::string& text) override {
        post([h = &host_, text] { h->showTestedRows(text); });
    }
    void showRunMessage(const std::string& text) override {
        post([h = &host_, text] { h->showRunMessage(text); });
    }
    void progress(const RunProgress& p) override {
        post([h = &host_, p] { h->progress(p); });
    }
    void clearTipList() override {
        post([h = &host_] { h->clearTipList(); });
    }
    void appendTip(const std::string& line) override {
        post([h = &host_, line] { h->appendTip(line); });
    }
    void setPairRule(bool on) override {
        // Changes the worker's copy at once, because the queued call reaches the window later and
        // options() here does not read the window.
        options_.setFlag(Switch::ForcePair, on);
        post([h = &host_, on] { h->setPairRule(on); });
    }
    void setAttemptsPerTip(long value) override {
        options_.attemptsPerTip = value;
        post([h = &host_, value] { h->setAttemptsPerTip(value); });
    }
    void restoreOptions(bool pairRule, int current, int previous, int window) override {
        post([h = &host_, pairRule, current, previous, window] { h->restoreOptions(pairRule, current, previous, window); });
    }
    void message(const std::string& text) override {
        post([h = &host_, text] { h->message(text); });
    }
    void showStatistic(const StatisticSeries& series) override {
        post([h = &host_, series] { h->showStatistic(series); });
    }
    void setStatisticsStart(DayNumber start) override {
        post([h = &host_, start] { h->setStatisticsStart(start); });
    }
    void setBusy(bool busy) override {
        post([h = &host_, busy] { h->setBusy(busy); });
    }
    void showPage(RunPage page) override {
        post([h = &host_, page] { h->showPage(page); });
    }

private:
    // Queues f for the thread of window_, which is the controller here. The calls capture their
    // arguments by value, since the references may be gone when they run. Calls posted to one
    // receiver from one thread are delivered in order, so searchEnded(), posted last to the same
    // controller, starts after them and the GeneratorHost behind h still exists when they start.
    template <class F>
    void post(F f) {
        QMetaObject::invokeMethod(&window_, std::move(f), Qt::QueuedConnection);
    }
    QObject& window_;
    GeneratorHost& host_;
    GeneratorOptions options_;
    const std::atomic<bool>& stop_;
};

}  // namespace

// What a run keeps while its search is on the worker thread.
struct GeneratorController::Running {
    // The order matters: members are destroyed from the last up, so the run goes before the host
    // and the systems it refers to.
    std::unique_ptr<ReducedSystemLibrary> systems;
    std::unique_ptr<GeneratorHost> host;
    std::unique_ptr<GeneratorRun> run;
};

GeneratorController::~GeneratorController() {
    stopPressed_ = true;  // the search ends at its next look at the flag
    // The worker uses run_ and stopPressed_, so it must be finished before the members go; a
    // thread still joinable at its own destruction would end the program.
    if (worker_.joinable()) worker_.join();
}

void GeneratorController::startOrStopCalculation() {
    QPushButton* b = button();
    if (!b) return;
    // A press during a run only raises the flag and changes the caption. running_ stays true until
    // searchEnded(), so further presses cannot start a second run beside the first.
    if (running_) {
        stopPressed_ = true;
        b->setText(kRunCaption);
        return;
    }
    {
        // A run of six numbers that no row can pass would only use up its attempts.
        Workspace& ws = window_->workspace();
        // The second number is the count of listed tips that will stay. With 12 tips in the list
        // it is 12, or 0 when the list is cleared first.
        if (!CensusView::of(*window_)->confirmRunStart(
                ws.settings.spin(Value::TipsTotal), ws.clearBeforeRun ? 0 : static_cast<int>(ws.tipList.size()),
                window_->prompts()))
            return;
    }
    if (worker_.joinable()) worker_.join();  // the last search has reported its end already
    running_ = true;
    // Must be cleared before the run looks at it, or the stop of the last run would end this one.
    stopPressed_ = false;
    b->setText(kStopCaption);

    MainWindow* window = window_;
    Workspace& ws = window->workspace();
    auto state = std::make_unique<Running>();
    RunInput in;
    in.history = loadHistory(ws.historyPath());
    in.referenceDate = ws.chosenDrawDate;
    in.statisticsStart = ws.settings.statisticsStart;
    in.tipList = ws.tipList;
    state->systems = std::make_unique<ReducedSystemLibrary>(reducedSystemFolder(ws.home));
    in.systems = state->systems.get();
    in.review = review_;
    state->host = std::make_unique<GeneratorHost>(*window, progress_, stopPressed_);
    state->host->onStatistic = showStatistic;
    // searchEnded() sets these back, after a failed preparation as well as after the search.
    ws.sortieren = false;
    ws.calculationRunning = true;
    window->setCalculationRunning(true);
    if (progress_) {
        progress_->setValue(0);
        progress_->show();
    }
    state->run = std::make_unique<GeneratorRun>(*state->host, std::move(in));
    // On failure no worker exists and run_ is still empty, so searchEnded() is called directly;
    // state lives until the return and is freed there.
    if (!state->run->prepare()) {
        searchEnded(state->run->result());
        return;
    }
    run_ = std::move(state);
    // Taken on the window's thread and after prepare(), so the worker gets a fixed copy and does
    // not read the workspace.
    GeneratorOptions options = run_->host->options();
    worker_ = std::thread([this, options] {
        WorkerHost host(*this, *run_->host, options, stopPressed_);
        RunResult r = run_->run->searchAndFinish(host);
        QMetaObject::invokeMethod(this, [this, r] { searchEnded(r); }, Qt::QueuedConnection);
    });
}

void GeneratorController::searchEnded(RunResult r) {
    // The join comes before the reset, because the worker reads run_. Freeing the run also frees
    // its GeneratorHost, which restores a wait cursor still set.
    if (worker_.joinable()) worker_.join();
    run_.reset();
    running_ = false;
    if (!window_) return;
    Workspace& ws = window_->workspace();
    window_->setCalculationRunning(false);
    // The list is evaluated again even after an early end, so the evaluation never stays off.
    ws.sortieren = true;
    ws.calculationRunning = false;
    // Comes after the two flags above, so the draw is shown with the workspace out of its running
    // state.
    if (r.evaluateList) window_->showDrawForChosenDate();
    if (progress_) progress_->hide();
    if (QPushButton* again = button()) again->setText(kRunCaption);
    // Stored before the signal, so a receiver of finished() finds the new lastResult() and
    // running() already false.
    last_ = r;
    emit finished();
}

void GeneratorController::calculateWithLuckyNumber() {
    if (!window_) return;
    if (auto status = askLuckyNumber(window_->prompts(), programRandom())) window_->setPanel(1, qs(*status));
}

}  // namespace quintor::ui
