#include "ui/background_task.h"

#include <QMetaObject>

namespace quintor::ui {

BackgroundTask::~BackgroundTask() {
    stop_ = true;  // a running request ends at once; what the worker posts after this is dropped
    if (worker_.joinable()) worker_.join();
}

bool BackgroundTask::start(std::function<Then()> work) {
    if (running_) return false;
    if (worker_.joinable()) worker_.join();  // the last one has reported its end already
    stop_ = false;
    running_ = true;
    emit runningChanged(true);
    worker_ = std::thread([this, work = std::move(work)] {
        Then then = work();
        post([this, then = std::move(then)] {
            if (worker_.joinable()) worker_.join();
            running_ = false;
            if (then) then();
            if (!running_) emit runningChanged(false);  // `then` may have started the next work
        });
    });
    return true;
}

void BackgroundTask::post(std::function<void()> f) {
    QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection);
}

}  // namespace quintor::ui
