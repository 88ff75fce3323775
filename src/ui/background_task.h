#pragma once
// One piece of long work of a window (a download, a mail) on a worker thread, one at a time.
// The work gets a stop flag to read, reports through post() and hands back what the window does
// with its result; that runs on the window's thread by a queued call, after the worker has ended.
// The window never waits for the worker: destroying the task stops the work and drops whatever
// the worker still reports.
#include <QObject>
#include <atomic>
#include <functional>
#include <thread>

namespace quintor::ui {

class BackgroundTask : public QObject {
    Q_OBJECT
public:
    explicit BackgroundTask(QObject* parent = nullptr) : QObject(parent) {}
    ~BackgroundTask() override;

    // What the window does when the work has ended (on the window's thread).
    using Then = std::function<void()>;
    // Starts `work` on a worker thread; false (and nothing started) while another work runs.
    bool start(std::function<Then()> work);
    bool running() const { return running_; }

    // Asks the running work to stop; it reads the flag between its steps, a request ends at once.
    void stop() { stop_ = true; }
    bool stopRequested() const { return stop_; }
    const std::atomic<bool>& stopFlag() const { return stop_; }

    // From the worker: runs `f` on the window's thread (queued, in order of posting).
    void post(std::function<void()> f);

signals:
    // The work started (true) or has ended and its result was shown (false).
    void runningChanged(bool running);

private:
    std::atomic<bool> stop_{false};
    bool running_ = false;
    std::thread worker_;
};

}  // namespace quintor::ui
