#pragma once
// The internet update on the main window: "Datenbank aktualisieren", the small update button of
// "Lottotipp" and the last step of every activation run the same update. Each request runs on a
// worker thread while the windows keep painting; the stop button, read before each request, ends
// the update before the next one.
#include <QObject>
#include <QPointer>
#include <atomic>
#include <functional>

#include "app/internet_update.h"
#include "draws/update.h"
#include "net/http_client.h"

class QAbstractButton;

namespace quintor::ui {

// Runs client.get(url) on a worker thread and keeps the event loop running until it is done.
HttpResponse fetchWhilePainting(HttpClient& client, const std::string& url);

// What the update touches on the main window.
struct UpdateControls {
    QPointer<QAbstractButton> updateButton;  // "Datenbank aktualisieren" on "Ziehungsdaten"
    QPointer<QAbstractButton> quickButton;   // the small update button of "Lottotipp"
    QPointer<QAbstractButton> stopButton;    // visible only while the update runs
    std::function<void(const std::string&, const std::string&)> setPanels;
    std::function<void(DayNumber)> setPicker;             // the date picker of "Lottotipp"
    std::function<void(const ParsedDrawLine&)> showDraw;  // the draw labels while a draw is read
    std::function<void()> showWorkspace;                  // current draw, lists, panels after the update
};

class UpdateController : public QObject, public UpdateProgress {
public:
    UpdateController(Workspace& ws, UpdateControls controls, QuotaStore& quotas, QuotaWindow& quotaWindow,
                     Prompts& prompts, QObject* parent = nullptr);
    ~UpdateController() override;

    // The update with the quota check; does nothing while an update runs already.
    void run();
    bool running() const { return running_; }
    const InternetUpdateResult& lastResult() const { return last_; }
    HttpClient& client() { return client_; }
    // Replaces the clock's today (tests).
    void setToday(std::optional<DayNumber> day) { update_.today = day; }

    // UpdateProgress
    void status(const std::string& panel0, const std::string& panel1) override;
    void pickerChanged(DayNumber date) override;
    void drawRead(const ParsedDrawLine& draw) override;
    bool stopRequested() override;
    HttpResponse fetch(HttpClient& client, const std::string& url) override;

private:
    void setBusy(bool busy);

    Workspace& ws_;
    UpdateControls controls_;
    QuotaStore& quotas_;
    QuotaWindow& quotaWindow_;
    Prompts& prompts_;
    HttpClient client_;
    InternetUpdate update_;
    InternetUpdateResult last_;
    std::atomic<bool> closing_{false};
    bool running_ = false;
    bool stopPressed_ = false;
};

}  // namespace quintor::ui
