/*
 * Hands slips over on a background task while the dialogs stay on the window's thread. toBasket
 * and toClickScript open the books if needed, then startRoute shows the progress dialog and starts
 * a worker that builds a RouteHost. The hand-off function receives that one object as its host and
 * as its prompts; its questions go through onWindow, which queues a call on the view and blocks
 * the worker until the answer arrives. The worker stops through two polled flags, the task's stop
 * request and closing_. A closing closure stores the result, removes the progress dialog and emits
 * routeEnded.
 */
#include "ui/shop_handoff_view.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProgressDialog>
#include <QSettings>
#include <QTabWidget>
#include <QUrl>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "app/program_starter.h"
#include "app/secret_store.h"
#include "ui/app_start.h"
#include "ui/background_task.h"
#include "ui/main_window.h"
#include "ui/script_dialog.h"
#include "ui/slip_dialog.h"
#include "ui/submission_dialog.h"
#include "ui/syndicate_tab.h"
#include "ui/widgets.h"

namespace quintor::ui {

// The route's side on its worker thread: requests and pauses run here; everything the route
// shows or asks runs on the window's thread while the route waits for the answer.
class RouteHost : public HandOffHost, public Prompts {
public:
    RouteHost(ShopHandOffView& view, const Workspace& ws, HttpClient& client)
        : view_(view), ws_(ws), client_(client) {}

    // HandOffHost
    HttpResponse fetch(HttpClient& client, const std::string& url) override { return client.get(url); }
    bool open(const std::string& what) override {
        return onWindow([&] { return view_.open(what); });
    }
    bool start(const std::string& program, const std::vector<std::string>& arguments) override {
        return onWindow([&] { return view_.start(program, arguments); });
    }
    void showHint(const std::string& hint) override {
        // The comma expression supplies a value where the view's method returns nothing: onWindow
        // keeps its result in a std::optional, which cannot hold void.
        onWindow([&] { return view_.showHint(hint), true; });
    }
    void showSlipPage() override {
        onWindow([&] { return view_.showSyndicatePage(0), true; });
    }
    void showPlayerPage() override {
        onWindow([&] { return view_.showSyndicatePage(1), true; });
    }
    bool runSlipDialog(SlipForm& form) override {
        return onWindow([&] { return view_.runSlipDialog(form); });
    }
    void slipRecorded() override {
        onWindow([&] { return view_.slipRecorded(), true; });
    }
    bool showSubmissionDialog() override {
        return onWindow([&] { return view_.showSubmissionDialog(); });
    }
    void wait(int milliseconds) override {
        // Sleeps in slices of 20 ms instead of once, so a pause of several seconds still ends soon
        // after a cancel. The steady clock keeps the length right when the system time is changed.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (!cancelled() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    void progress(int done, int total) override {
        // Posted without waiting, so reporting progress does not hold up the route. The numbers
        // are captured by value because this call has usually returned by the time the post runs.
        view_.task_->post([v = &view_, done, total] { v->progress(done, total); });
    }
    // True for the user's "Abbrechen" as well as for a view that is being destroyed.
    bool cancelled() override { return view_.task_->stopRequested() || view_.closing_; }
    std::optional<ClickScriptSettings> runScriptDialog(const ClickScriptSettings& settings) override {
        // Only the dialog runs on the window's thread; the template update after it makes its
        // requests here on the worker, so the windows keep responding.
        auto chosen = onWindow([&] { return view_.runScriptDialog(settings); });
        // its OK: a newer template from the service replaces the chosen one before it is read
        if (chosen) updateClickScriptTemplate(ws_, *this, client_, chosen->script);
        return chosen;
    }

    // Prompts
    void message(const std::string& text) override {
        onWindow([&] { return view_.app_.prompts->message(text), true; });
    }
    bool yesNo(const std::string& text, const std::string& title) override {
        return onWindow([&] { return view_.app_.prompts->yesNo(text, title); });
    }
    std::string input(const std::string& title, const std::string& prompt, const std::string& preset) override {
        return onWindow([&] { return view_.app_.prompts->input(title, prompt, preset); });
    }
    std::optional<std::string> askInput(const std::string& title, const std::string& prompt,
                                        const std::string& preset) override {
        return onWindow([&] { return view_.app_.prompts->askInput(title, prompt, preset); });
    }
    std::optional<std::string> saveFile(const FileDialogSpec& dialog) override {
        return onWindow([&] { return view_.app_.prompts->saveFile(dialog); });
    }
    std::optional<std::string> openFile(const FileDialogSpec& dialog) override {
        return onWindow([&] { return view_.app_.prompts->openFile(dialog); });
    }
    bool messageOffering(const std::string& text, const std::string& action) override {
        return onWindow([&] { return view_.app_.prompts->messageOffering(text, action); });
    }

    // Belongs to neither interface; startRoute wraps it into the callback through which a route
    // asks for amounts.
    std::optional<std::string> askAmount(const AmountDialogTexts& texts, const std::string& preset) {
        return onWindow([&] { return view_.app_.syndicateTab()->askAmount(texts, preset); });
    }

    // Runs `f` on the window's thread and waits for its result. The route's references stay valid
    // meanwhile; when the view goes first, the route gets the empty answer and ends.
    template <class F>
    auto onWindow(F f) -> decltype(f()) {
        using R = decltype(f());
        struct Call {
            std::mutex mutex;
            std::condition_variable answered;
            std::optional<R> value;
        };
        // Shared ownership keeps the mutex and the answer alive for whichever side finishes last,
        // as the worker may give up before the queued call has run.
        auto call = std::make_shared<Call>();
        QMetaObject::invokeMethod(
            &view_,
            [call, f]() mutable {
                // Runs before the lock is taken: f may keep a dialog open for minutes, and
                // meanwhile the worker has to get the mutex back to look at closing_.
                R r = f();
                std::lock_guard<std::mutex> lock(call->mutex);
                call->value = std::move(r);
                call->answered.notify_all();
            },
            Qt::QueuedConnection);
        // Must be reached from the worker only. On the window's thread the queued call could not
        // run while this loop waits for it.
        std::unique_lock<std::mutex> lock(call->mutex);
        while (!call->value) {
            // The wait ends at least every 50 ms to check this flag, so destroying the view does
            // not leave the worker stuck. R{} reads as a refusal: false, an empty text or an empty
            // optional.
            if (view_.closing_) return R{};
            call->answered.wait_for(lock, std::chrono::milliseconds(50));
        }
        return std::move(*call->value);
    }

private:
    ShopHandOffView& view_;
    const Workspace& ws_;
    HttpClient& client_;
};

ShopHandOffView::ShopHandOffView(Application& app, QObject* parent)
    : QObject(parent), app_(app), task_(new BackgroundTask(this)) {
    // A factory rather than a settings object: it is called at the start of each click-script
    // route, so a replacement set after construction still takes effect.
    automationSettings = [] {
        return std::make_unique<QSettings>(kClickScriptOrganisation, kClickScriptApplication);
    };
    client_.setCancelFlag(&task_->stopFlag());  // "Abbrechen" ends a running request at once
}

ShopHandOffView::~ShopHandOffView() {
    task_->stop();    // no further slip starts, a running request ends
    closing_ = true;  // a question the route waits for gets no answer
    delete task_;     // waits for the worker, before the client goes
}

bool ShopHandOffView::running() const { return task_->running(); }

void ShopHandOffView::startRoute(const QString& text, Route route) {
    // Shown before the worker starts, so the modal dialog already blocks the main window when the
    // first slip is processed.
    beginRoute(text);
    task_->start([this, route = std::move(route)]() -> BackgroundTask::Then {
        // Lives on the worker's stack for the length of the route; the amount callback may
        // therefore hold it by reference.
        RouteHost host(*this, app_.workspace, client_);
        HandOffResult r = route(host, host, [&host](const AmountDialogTexts& t, const std::string& p) {
            return host.askAmount(t, p);
        });
        // The worker touches none of this itself; it returns the steps as a closure because they
        // change widgets and the view's members. The result is stored and the dialog removed
        // before routeEnded, so a receiver finds lastResult() up to date and progressDialog()
        // null.
        return [this, r] {
            last_ = r;
            routeSettings_.reset();
            endRoute();
            app_.syndicateTab()->refresh();
            emit routeEnded();
        };
    });
}

void ShopHandOffView::toBasket() {
    if (running()) return;
    SyndicateBooks& books = *app_.books;
    // Opened here, before the worker exists, since opening may ask questions through the window's
    // prompts. If it fails, no route starts and routeEnded is not emitted.
    if (!books.db.isOpen() && !books.open(*app_.prompts)) return;
    startRoute("Die Tipps gehen Schein für Schein in den Warenkorb …",
               [this, &books](HandOffHost& host, Prompts& ask, const AmountDialogRun& amount) {
                   return handOffToBasket(app_.workspace, books, host, client_, ask, amount);
               });
}

void ShopHandOffView::toClickScript() {
    if (running()) return;
    SyndicateBooks& books = *app_.books;
    if (!books.db.isOpen() && !books.open(*app_.prompts)) return;
    // Kept as a member because the save callback below writes to it during the route; the closure
    // at the route's end releases it.
    routeSettings_ = automationSettings();
    const ClickScriptSettings values = loadClickScriptSettings(*routeSettings_, *app_.secrets);
    startRoute("Die Tipps gehen Schein für Schein an den Klickläufer …",
               [this, &books, values](HandOffHost& host, Prompts& ask, const AmountDialogRun&) {
                   // The captured values are const inside this lambda, so the route gets a copy of
                   // its own to change.
                   ClickScriptSettings settings = values;
                   // Holds because startRoute passes a RouteHost to every route; the cast is
                   // needed to reach onWindow, which the host interface lacks.
                   auto& route = static_cast<RouteHost&>(host);
                   return handOffToClickScript(app_.workspace, books, host, client_, ask, settings,
                                               [this, &route](const ClickScriptSettings& s) {
                                                   // the settings file and the keyring belong to the window's thread
                                                   route.onWindow([&] {
                                                       saveClickScriptSettings(*routeSettings_, *app_.secrets, s);
                                                       return true;
                                                   });
                                               });
               });
}

QProgressDialog* ShopHandOffView::progressDialog() const { return progress_.data(); }

void ShopHandOffView::beginRoute(const QString& text) {
    // Removes a dialog that is still there, so at most one exists.
    endRoute();
    // Minimum and maximum 0 show a busy bar until the first progress call brings the real total.
    progress_ = new QProgressDialog(text, "Abbrechen", 0, 0, app_.mainWindow);
    progress_->setObjectName("RouteProgress");
    progress_->setWindowTitle("Onlineabgabe");
    progress_->setWindowModality(Qt::ApplicationModal);
    // Without these two, reaching the maximum would reset and hide the dialog at the last slip,
    // although the route may still have work or questions left.
    progress_->setAutoClose(false);
    progress_->setAutoReset(false);
    // Qt would otherwise hold the dialog back for some seconds, and the main window would take
    // input in that time.
    progress_->setMinimumDuration(0);
    // Only requests the stop; the dialog is disposed of in endRoute when the worker has finished.
    connect(progress_, &QProgressDialog::canceled, task_, [this] { task_->stop(); });
    progress_->show();
}

void ShopHandOffView::endRoute() {
    if (!progress_) return;
    progress_->hide();
    // Deleted later rather than at once, as one of the dialog's own signals may still be on the
    // call stack.
    progress_->deleteLater();
    progress_ = nullptr;
}

void ShopHandOffView::progress(int done, int total) {
    // An update posted by the worker can arrive when the dialog is already gone; the QPointer is
    // null then.
    if (!progress_) return;
    progress_->setMaximum(total);
    progress_->setValue(done);
    progress_->setLabelText(qs("Schein " + std::to_string(done) + " von " + std::to_string(total) + " übergeben."));
}

bool ShopHandOffView::open(const std::string& what) {
    if (openWith) return openWith(what);
    const QString text = qs(what);
    // An absolute path such as "/tmp/a.html" becomes a file URL; anything else is parsed strictly,
    // so a malformed address counts as invalid instead of being repaired.
    const QUrl url = QFileInfo(text).isAbsolute() ? QUrl::fromLocalFile(text) : QUrl::fromEncoded(text.toUtf8(), QUrl::StrictMode);
    if (!url.isValid() || !QDesktopServices::openUrl(url)) {
        // Cut to 200 bytes, because an address carrying slip data could make the message box
        // unreadably long.
        app_.prompts->message("Der Browser konnte nicht geöffnet werden: " + what.substr(0, 200));
        return false;
    }
    return true;
}

bool ShopHandOffView::start(const std::string& program, const std::vector<std::string>& arguments) {
    if (startWith) return startWith(program, arguments);
    DetachedProgramStarter starter;
    return starter.start(program, arguments);
}

void ShopHandOffView::showHint(const std::string& hint) { app_.mainWindow->setPanel(1, qs(hint)); }

// Page 0 is the slip page and page 1 the player page, as RouteHost calls it.
void ShopHandOffView::showSyndicatePage(int page) {
    MainWindow* f = app_.mainWindow;
    f->raise();
    f->activateWindow();
    f->tabs()->setCurrentWidget(app_.syndicateTab());
    app_.syndicateTab()->pages()->setCurrentIndex(page);
}

bool ShopHandOffView::runSlipDialog(SlipForm& form) { return app_.syndicateTab()->runSlipDialog(form); }

void ShopHandOffView::slipRecorded() {
    // Refreshed first, so receivers of the signal find the tab already showing the new slip.
    app_.syndicateTab()->refresh();
    emit app_.syndicateTab()->tipListChanged();
}

bool ShopHandOffView::showSubmissionDialog() {
    app_.mainWindow->raise();
    SubmissionDialog* dialog = app_.submissionDialog();
    // Brought up to date before each showing, as the application hands out the dialog and the
    // route may have recorded slips since.
    dialog->refresh();
    return dialog->showModal() != SubmissionRoute::None;
}

std::optional<ClickScriptSettings> ShopHandOffView::runScriptDialog(const ClickScriptSettings& settings) {
    return app_.scriptDialog()->run(settings);
}

}  // namespace quintor::ui
