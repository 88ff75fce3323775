/*
 * Carries one update from the click to the refreshed window. run() gathers the input on the
 * window's thread and starts the worker, whose reports return as queued calls to this object. The
 * worker's last queued call is drawsUpdated, which joins the thread, shows the collected messages,
 * finishes the update and releases the controls. The two threads signal each other through two
 * atomic flags, one for the stop button and one for closing, while running_ belongs to the
 * window's thread.
 */
#include "ui/update_controller.h"

#include <QAbstractButton>
#include <QMetaObject>
#include <thread>

namespace quintor::ui {

UpdateController::UpdateController(Workspace& ws, UpdateControls controls, QuotaStore& quotas,
                                   QuotaWindow& quotaWindow, Prompts& prompts, QObject* parent)
    : QObject(parent), ws_(ws), controls_(std::move(controls)), quotas_(quotas), quotaWindow_(quotaWindow),
      prompts_(prompts) {
    // Only closing_ reaches into a request that is under way. The stop button sets the other flag,
    // which is read between requests.
    client_.setCancelFlag(&closing_);
    if (controls_.stopButton) {
        controls_.stopButton->setToolTip(kStopHint);
        controls_.stopButton->setVisible(false);
        // The stop button hides itself; the update reads that before the next request.
        connect(controls_.stopButton, &QAbstractButton::clicked, this, [this] {
            stopPressed_ = true;
            if (controls_.stopButton) controls_.stopButton->setVisible(false);
        });
    }
    // The lambda drops the signal's checked state and calls run() as the user's request, so a
    // missing server is reported.
    for (QAbstractButton* b : {controls_.updateButton.data(), controls_.quickButton.data()})
        if (b) connect(b, &QAbstractButton::clicked, this, [this] { run(); });
}

UpdateController::~UpdateController() {
    // The flag must be set before the join, or closing would wait for the whole update. The join
    // itself is required: destroying a joinable std::thread terminates the program.
    closing_ = true;  // ends a running request at once; the worker's last reports are dropped
    if (worker_.joinable()) worker_.join();
}

void UpdateController::setBusy(bool busy) {
    if (controls_.updateButton) controls_.updateButton->setEnabled(!busy);
    if (controls_.quickButton) controls_.quickButton->setEnabled(!busy);
    if (controls_.stopButton) controls_.stopButton->setVisible(busy);
    emit runningChanged(busy);
}

namespace {

// The draw update's reports on the worker thread, handed to the window's thread; messages wait
// until the update has ended.
class WorkerProgress : public UpdateProgress, public Prompts {
public:
    WorkerProgress(UpdateController& window, std::atomic<bool>& stop, std::atomic<bool>& closing)
        : window_(window), stop_(stop), closing_(closing) {}
    std::vector<std::string> messages;

    void status(const StatusReport& status) override {
        // The report is captured by value, since the worker's object may be gone when the window's
        // thread gets to it. The two methods below do the same.
        QMetaObject::invokeMethod(&window_, [w = &window_, status] { w->status(status); },
                                  Qt::QueuedConnection);
    }
    void pickerChanged(DayNumber date) override {
        QMetaObject::invokeMethod(&window_, [w = &window_, date] { w->pickerChanged(date); }, Qt::QueuedConnection);
    }
    void drawRead(const ParsedDrawLine& draw) override {
        QMetaObject::invokeMethod(&window_, [w = &window_, draw] { w->drawRead(draw); }, Qt::QueuedConnection);
    }
    bool stopRequested() override { return stop_ || closing_; }

    void message(const std::string& text) override { messages.push_back(text); }
    // The worker cannot open a dialog, so a question is kept as a message and answered no. Input
    // returns its preset, and the file dialogs act as cancelled.
    bool yesNo(const std::string& text, const std::string&) override {
        messages.push_back(text);
        return false;
    }
    std::string input(const std::string&, const std::string&, const std::string& preset) override { return preset; }
    std::optional<std::string> saveFile(const FileDialogSpec&) override { return std::nullopt; }
    std::optional<std::string> openFile(const FileDialogSpec&) override { return std::nullopt; }

private:
    UpdateController& window_;
    std::atomic<bool>& stop_;
    std::atomic<bool>& closing_;
};

}  // namespace

void UpdateController::run(Asked asked) {
    if (running_) return;
    if (ws_.settings.updateServer.empty()) {
        if (asked == Asked::ByUser && controls_.setMessage) controls_.setMessage(kNoServerText);
        return;
    }
    if (worker_.joinable()) worker_.join();  // the last one has reported its end already
    running_ = true;
    // Cleared for each run; a stop left over from the previous one would end this update before
    // its first request.
    stopPressed_ = false;
    setBusy(true);
    // Built before the thread starts and copied into it, so the worker does not read the workspace
    // for it.
    const DrawUpdateInput in = update_.drawUpdateInput(ws_, serviceConnection(ws_.settings));
    worker_ = std::thread([this, in] {
        WorkerProgress progress(*this, stopPressed_, closing_);
        DrawUpdateResult draws = updateDraws(in, client_, progress, progress);
        // Posted after all reports to the same object, so it is handled after them. The messages
        // are copied because `progress` dies with the lambda.
        QMetaObject::invokeMethod(
            this, [this, draws, messages = progress.messages] { drawsUpdated(draws, messages); },
            Qt::QueuedConnection);
    });
}

void UpdateController::drawsUpdated(const DrawUpdateResult& draws, const std::vector<std::string>& messages) {
    if (worker_.joinable()) worker_.join();
    for (const std::string& m : messages) prompts_.message(m);
    // running_ is still true here, so a run() triggered while a message is open returns at once.
    last_ = update_.finish(ws_, draws, quotas_, quotaWindow_, prompts_);
    // Slots of runningChanged(false) still see running() as true; those of finished() see false.
    setBusy(false);
    running_ = false;
    if (controls_.showWorkspace) controls_.showWorkspace();
    emit finished();
}

void UpdateController::status(const StatusReport& status) {
    if (controls_.setPanels) controls_.setPanels(status);
}

void UpdateController::pickerChanged(DayNumber date) {
    // The workspace is written here, on the window's thread, and not by the worker.
    ws_.chosenDrawDate = date;
    if (controls_.setPicker) controls_.setPicker(date);
}

void UpdateController::drawRead(const ParsedDrawLine& draw) {
    ws_.workingDate = draw.record.date;
    if (controls_.showDraw) controls_.showDraw(draw);
}

bool UpdateController::stopRequested() { return closing_ || stopPressed_; }

}  // namespace quintor::ui
