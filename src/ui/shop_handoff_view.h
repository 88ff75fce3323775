#pragma once
// The two routes out of the submission dialog in the windows: the browser, the click-script
// program, the slip dialog, the tab "Spielschein/Mitspieler" and the submission dialog.
//
// A route runs on a worker thread: its requests and its pause between slips keep the windows
// responsive, and the progress dialog's "Abbrechen" ends a running request and the route. Every
// question, dialog and page the route shows runs on the window's thread, the route waiting for
// its answer; the progress dialog, application-modal, keeps the main window from input (and its
// activation sequence from running) until the route ends.
#include <QObject>
#include <QPointer>
#include <atomic>
#include <functional>
#include <memory>

class QProgressDialog;
class QSettings;

#include "app/shop_handoff.h"

namespace quintor::ui {

struct Application;
class BackgroundTask;

class ShopHandOffView : public QObject {
    Q_OBJECT
public:
    ShopHandOffView(Application& app, QObject* parent = nullptr);
    ~ShopHandOffView() override;

    // Start the route; routeEnded follows. Nothing starts while a route runs.
    void toBasket();       // "Warenkorb"
    void toClickScript();  // "&Klickläufer"
    bool running() const;
    const HandOffResult& lastResult() const { return last_; }

    // Replaces the desktop's opening of addresses and files and the start of programs (tests).
    std::function<bool(const std::string&)> openWith;
    std::function<bool(const std::string&, const std::vector<std::string>&)> startWith;
    // The automation settings; organisation "Vorndahl", application "Tastwerk" unless replaced (tests).
    std::function<std::unique_ptr<QSettings>()> automationSettings;

    // The progress dialog of the route running now (null between routes).
    QProgressDialog* progressDialog() const;

signals:
    void routeEnded();

private:
    friend class RouteHost;
    using Route = std::function<HandOffResult(HandOffHost& host, Prompts& ask, const AmountDialogRun& amount)>;
    void startRoute(const QString& text, Route route);
    // Shows the route's progress dialog: the main window takes no input until the route ends.
    void beginRoute(const QString& text);
    void endRoute();

    // What the route asks of the windows, on the window's thread.
    bool open(const std::string& addressOrFile);
    bool start(const std::string& program, const std::vector<std::string>& arguments);
    void showHint(const std::string& hint);  // the main window's detail status
    void showSyndicatePage(int page);
    bool runSlipDialog(SlipForm& form);
    void slipRecorded();
    bool showSubmissionDialog();
    void progress(int done, int total);
    std::optional<ClickScriptSettings> runScriptDialog(const ClickScriptSettings& settings);

    Application& app_;
    HttpClient client_;  // used by the route's worker only
    BackgroundTask* task_;
    std::atomic<bool> closing_{false};
    std::unique_ptr<QSettings> routeSettings_;  // the automation settings while the click-script route runs
    QPointer<QProgressDialog> progress_;
    HandOffResult last_;
};

}  // namespace quintor::ui
