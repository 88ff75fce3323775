#include "ui/update_controller.h"

#include <QAbstractButton>
#include <QEventLoop>
#include <QMetaObject>
#include <thread>

namespace quintor::ui {

HttpResponse fetchWhilePainting(HttpClient& client, const std::string& url) {
    HttpResponse response;
    QEventLoop loop;
    std::thread worker([&] {
        response = client.get(url);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    return response;
}

UpdateController::UpdateController(Workspace& ws, UpdateControls controls, QuotaStore& quotas,
                                   QuotaWindow& quotaWindow, Prompts& prompts, QObject* parent)
    : QObject(parent), ws_(ws), controls_(std::move(controls)), quotas_(quotas), quotaWindow_(quotaWindow),
      prompts_(prompts) {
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
    for (QAbstractButton* b : {controls_.updateButton.data(), controls_.quickButton.data()})
        if (b) connect(b, &QAbstractButton::clicked, this, [this] { run(); });
}

UpdateController::~UpdateController() { closing_ = true; }

void UpdateController::setBusy(bool busy) {
    if (controls_.updateButton) controls_.updateButton->setEnabled(!busy);
    if (controls_.quickButton) controls_.quickButton->setEnabled(!busy);
    if (controls_.stopButton) controls_.stopButton->setVisible(busy);
}

void UpdateController::run() {
    if (running_) return;
    running_ = true;
    stopPressed_ = false;
    setBusy(true);
    struct Restore {
        UpdateController* c;
        ~Restore() {
            c->setBusy(false);
            c->running_ = false;
        }
    } restore{this};
    last_ = update_.run(ws_, serviceConnection(ws_.settings), client_, *this, quotas_, quotaWindow_, prompts_);
    if (controls_.showWorkspace) controls_.showWorkspace();
}

void UpdateController::status(const std::string& panel0, const std::string& panel1) {
    if (controls_.setPanels) controls_.setPanels(panel0, panel1);
}

void UpdateController::pickerChanged(DayNumber date) {
    ws_.chosenDrawDate = date;
    if (controls_.setPicker) controls_.setPicker(date);
}

void UpdateController::drawRead(const ParsedDrawLine& draw) {
    ws_.workingDate = draw.record.date;
    if (controls_.showDraw) controls_.showDraw(draw);
}

bool UpdateController::stopRequested() { return closing_ || stopPressed_; }

HttpResponse UpdateController::fetch(HttpClient& client, const std::string& url) {
    return fetchWhilePainting(client, url);
}

}  // namespace quintor::ui
