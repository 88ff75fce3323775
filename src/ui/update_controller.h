#pragma once
// The internet update on the main window: "Datenbank aktualisieren", the small update button of
// "Lottotipp" and the last step of every activation run the same update. The draw update (the
// requests and the appending to the history) runs on a worker thread; the window shows its
// progress from there and keeps what would conflict with it disabled until it ends. The stop
// button, read before each request, ends the update before the next one. The rest (the current
// draw, the quota check, the evaluation) runs on the window's thread when the worker is done.
#include <QObject>
#include <QPointer>
#include <atomic>
#include <functional>
#include <thread>

#include "app/internet_update.h"
#include "draws/update.h"
#include "net/http_client.h"

class QAbstractButton;

namespace quintor::ui {

// What the update touches on the main window.
struct UpdateControls {
    QPointer<QAbstractButton> updateButton;  // "Datenbank aktualisieren" on "Ziehungsdaten"
    QPointer<QAbstractButton> quickButton;   // the small update button of "Lottotipp"
    QPointer<QAbstractButton> stopButton;    // visible only while the update runs
    std::function<void(const StatusReport&)> setPanels;  // summary and detail
    std::function<void(const std::string&)> setMessage;  // panel 1 alone
    std::function<void(DayNumber)> setPicker;             // the date picker of "Lottotipp"
    std::function<void(const ParsedDrawLine&)> showDraw;  // the draw labels while a draw is read
    std::function<void()> showWorkspace;                  // current draw, lists, panels after the update
};

class UpdateController : public QObject, public UpdateProgress {
    Q_OBJECT
public:
    UpdateController(Workspace& ws, UpdateControls controls, QuotaStore& quotas, QuotaWindow& quotaWindow,
                     Prompts& prompts, QObject* parent = nullptr);
    ~UpdateController() override;

    // The update with the quota check; does nothing while an update runs already. Without a
    // server the user who asked is told so in panel 1; the activation sequence passes quietly.
    enum class Asked { ByUser, ByActivation };
    void run(Asked asked = Asked::ByUser);
    bool running() const { return running_; }
    const InternetUpdateResult& lastResult() const { return last_; }
    HttpClient& client() { return client_; }
    // Replaces the clock's today (tests).
    void setToday(std::optional<DayNumber> day) { update_.today = day; }

    // UpdateProgress, on the window's thread (the worker's reports are queued here)
    void status(const StatusReport& status) override;
    void pickerChanged(DayNumber date) override;
    void drawRead(const ParsedDrawLine& draw) override;
    bool stopRequested() override;

signals:
    // An update started (true) or ended (false): the window disables what conflicts with it.
    void runningChanged(bool running);
    // The update has ended and the window shows its outcome.
    void finished();

private:
    void setBusy(bool busy);
    void drawsUpdated(const DrawUpdateResult& draws, const std::vector<std::string>& messages);

    Workspace& ws_;
    UpdateControls controls_;
    QuotaStore& quotas_;
    QuotaWindow& quotaWindow_;
    Prompts& prompts_;
    HttpClient client_;
    InternetUpdate update_;
    InternetUpdateResult last_;
    std::atomic<bool> closing_{false};
    std::atomic<bool> stopPressed_{false};
    bool running_ = false;
    std::thread worker_;
};

}  // namespace quintor::ui
