/*
 * Keeps a label showing a census of the current options, draw dates and history, counted on a
 * worker thread. Changes of the options or the history file restart a timer; when it fires,
 * start() collects the inputs on the window's thread and hands them to the worker, and finished()
 * stores and shows the result. Each result is kept with a fingerprint of its inputs, so
 * confirmRunStart can tell whether it still fits or must be counted anew. A generation number
 * discards a worker's result that such a direct count has overtaken.
 */
#include "ui/census_view.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QTimer>
#include <algorithm>

#include "ui/main_window.h"
#include "ui/options_tab.h"
#include "ui/widgets.h"

namespace quintor::ui {

namespace {

// FNV-1a over everything a census depends on.
struct Fingerprint {
    std::size_t h = 1469598103934665603ull;
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    // Hashes the raw bytes of the object, so T must be a plain value without padding or pointers;
    // otherwise equal values could give different keys.
    template <class T>
    void value(const T& v) {
        bytes(&v, sizeof v);
    }
    // The length goes in first so that neighbouring texts cannot run together: "ab" then "c"
    // differs from "a" then "bc".
    void text(const std::string& s) {
        value(s.size());
        bytes(s.data(), s.size());
    }
};

// Threads and cache stay out of the key, so a count on one thread and one on two threads match
// when their inputs are the same.
std::size_t fingerprint(const CensusRequest& r) {
    Fingerprint f;
    for (bool b : r.options.switches) f.value(b);
    for (int v : r.options.values) f.value(v);
    f.text(r.options.systemText);
    f.value(r.referenceDate);
    f.value(r.statisticsStart);
    f.value(r.history.missing);
    f.text(r.history.error);
    f.text(encodeHistory(r.history.records));
    return f.h;
}

}  // namespace

CensusView::CensusView(QLabel* label, CensusSources sources, QObject* parent)
    : QObject(parent), label_(label), sources_(std::move(sources)), timer_(new QTimer(this)) {
    setObjectName("CensusView");
    timer_->setSingleShot(true);
    // The changes of one pass of the event loop are counted once; a count that is running when the
    // next change comes is followed by one more, so the line follows a spin arrow that is held.
    timer_->setInterval(0);
    connect(timer_, &QTimer::timeout, this, &CensusView::start);
    // The first count is scheduled here, so the label fills once the event loop runs, without
    // waiting for a change.
    scheduleUpdate();
}

// A count has no stop flag, so closing waits until the running one is done. Its queued finished()
// call is then dropped with the QObject.
CensusView::~CensusView() {
    timer_->stop();
    if (worker_.joinable()) worker_.join();
}

CensusView* CensusView::of(MainWindow& window) {
    if (auto* v = window.findChild<CensusView*>(QString(), Qt::FindDirectChildrenOnly)) return v;
    Workspace& ws = window.workspace();
    // The sources read the workspace anew for each job, not once here, so the workspace must
    // outlive the view. The history is loaded from its file each time.
    CensusSources sources{[&ws] { return ws.settings; },
                          [&ws] { return ws.chosenDrawDate; },
                          [&ws] { return static_cast<DayNumber>(ws.settings.statisticsStart); },
                          [&ws] { return ws.days; },
                          [&ws] { return loadHistory(ws.historyPath()); },
                          takeCensus};
    auto* view = new CensusView(window.optionsTab()->censusLabel, std::move(sources), &window);
    view->follow(window.state());
    view->watchFile(ws.historyPath());
    return view;
}

void CensusView::watchFile(const std::string& path) {
    if (!files_) {
        files_ = new QFileSystemWatcher(this);
        auto changed = [this] {
            // A file replaced by renaming drops out of the watch list.
            if (!watchedFile_.isEmpty() && QFileInfo::exists(watchedFile_) && !files_->files().contains(watchedFile_))
                files_->addPath(watchedFile_);
            scheduleUpdate();
        };
        connect(files_, &QFileSystemWatcher::fileChanged, this, changed);
        connect(files_, &QFileSystemWatcher::directoryChanged, this, changed);
    }
    watchedFile_ = qs(path);
    QString dir = QFileInfo(watchedFile_).absolutePath();
    // The directory is watched too, so that a history file created or replaced later is noticed
    // even though it cannot be watched itself yet.
    if (QFileInfo::exists(dir)) files_->addPath(dir);
    if (QFileInfo::exists(watchedFile_)) files_->addPath(watchedFile_);
}

void CensusView::setDebounce(int ms) { timer_->setInterval(std::max(0, ms)); }

// Starting an active timer begins its interval again: with a debounce of 200 ms, changes at 0 and
// 150 ms lead to one count at 350 ms.
void CensusView::scheduleUpdate() { timer_->start(); }

bool CensusView::scheduled() const { return timer_->isActive(); }

void CensusView::follow(const WorkspaceModel& state) {
    connect(&state, &WorkspaceModel::optionsChanged, this, &CensusView::scheduleUpdate);
}

// Runs on the window's thread and gathers everything into the job, so the worker does not touch
// the sources. An unset source gives a default value, and an unset history counts as missing.
CensusView::Job CensusView::currentJob() const {
    Job job;
    DrawDayFilter days = sources_.weekdays ? sources_.weekdays() : DrawDayFilter{};
    AppSettings settings = sources_.settings ? sources_.settings() : AppSettings{};
    job.request.options = GeneratorOptions::from(settings, days.saturday, days.wednesday);
    job.request.referenceDate = sources_.referenceDate ? sources_.referenceDate() : 0;
    job.request.statisticsStart = sources_.statisticsStart ? sources_.statisticsStart() : 0;
    if (sources_.history) job.request.history = sources_.history();
    else job.request.history.missing = true;
    job.key = fingerprint(job.request);
    job.request.cache = cache_;
    return job;
}

// At most one worker runs. However many timeouts arrive during a count, pending_ holds them as a
// single follow-up, which reads the values as they are then.
void CensusView::start() {
    if (worker_.joinable()) {
        pending_ = true;  // counted again when the running count is done
        return;
    }
    Job job = currentJob();
    // One thread: the other core stays with the window.
    job.request.threads = 1;
    // The generation is captured at the start, so finished() can see whether a direct count
    // happened in between.
    worker_ = std::thread([this, job = std::move(job), generation = generation_, count = sources_.count]() mutable {
        const std::size_t key = job.key;
        Census census = count ? count(std::move(job.request)) : takeCensus(std::move(job.request));
        QMetaObject::invokeMethod(
            this, [this, generation, key, census = std::move(census)] { finished(generation, key, census); },
            Qt::QueuedConnection);
    });
}

void CensusView::finished(std::uint64_t generation, std::size_t key, const Census& census) {
    // Joining also makes worker_ free again; without it the start() calls below would only set
    // pending_ and return.
    if (worker_.joinable()) worker_.join();
    if (generation != generation_) {
        // Counted on the spot meanwhile; that census is newer.
        if (pending_) {
            pending_ = false;
            start();
        }
        return;
    }
    // Stored even when another count follows. If the values have gone back to what they were, the
    // key fits and confirmRunStart can use this census.
    latest_ = census;
    latestKey_ = key;
    if (pending_) {
        // The values changed while counting: this census is already out of date.
        pending_ = false;
        start();
        return;
    }
    show(census);
}

// Without a label the texts are skipped, but updated() is still emitted.
void CensusView::show(const Census& census) {
    if (label_) {
        label_->setText(qs(censusLine(census)));
        label_->setToolTip(qs(censusTooltip(census)));
    }
    emit updated();
}

bool CensusView::confirmRunStart(int tipsTotal, int linesKept, Prompts& ask) {
    Job job = currentJob();
    if (!latest_ || latestKey_ != job.key) {
        // The values changed since the last count (or it is still running): count now, on both cores.
        job.request.threads = 2;
        // Makes a count still running on the worker stale: started under generation 0, it returns
        // to find 1 and is not stored or shown over this newer census.
        ++generation_;
        latest_ = sources_.count ? sources_.count(std::move(job.request)) : takeCensus(std::move(job.request));
        latestKey_ = job.key;
        show(*latest_);
    }
    // Only the tips still to be made are passed on: 100 in total with 30 kept gives 70, and more
    // kept than wanted gives 0 instead of a negative number.
    return quintor::confirmRunStart(*latest_, std::max(0, tipsTotal - linesKept), ask);
}

}  // namespace quintor::ui
