#include "ui/shop_handoff_view.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileInfo>
#include <QProgressDialog>
#include <QSettings>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>

#include "app/program_starter.h"
#include "ui/main_window.h"
#include "ui/app_start.h"
#include "ui/script_dialog.h"
#include "ui/slip_dialog.h"
#include "ui/submission_dialog.h"
#include "ui/syndicate_tab.h"
#include "ui/update_controller.h"
#include "ui/widgets.h"

namespace quintor::ui {

ShopHandOffView::ShopHandOffView(Application& app, QObject* parent)
    : QObject(parent), app_(app), scriptDialog_(new ScriptDialog(nullptr)) {
    automationSettings = [] {
        return std::make_unique<QSettings>(kClickScriptOrganisation, kClickScriptApplication);
    };
    scriptDialog_->setScriptFolder(qs(app_.workspace.home + kScriptFolderName));
    scriptDialog_->setBeforeAccept(
        [this](const std::string& path) { updateClickScriptTemplate(app_.workspace, *this, client_, path); });
}

void ShopHandOffView::toBasket() {
    SyndicateBooks& books = *app_.books;
    if (!books.db.isOpen() && !books.open(*app_.prompts)) return;
    beginRoute("Die Tipps gehen Schein für Schein in den Warenkorb …");
    handOffToBasket(app_.workspace, books, *this, client_, *app_.prompts,
                    [this](const AmountDialogTexts& t, const std::string& p) { return app_.syndicateTab->askAmount(t, p); });
    endRoute();
    app_.syndicateTab->refresh();
}

void ShopHandOffView::toClickScript() {
    SyndicateBooks& books = *app_.books;
    if (!books.db.isOpen() && !books.open(*app_.prompts)) return;
    auto settings = automationSettings();
    ClickScriptSettings values = loadClickScriptSettings(*settings, *app_.secrets);
    beginRoute("Die Tipps gehen Schein für Schein an den Klickläufer …");
    handOffToClickScript(app_.workspace, books, *this, client_, *app_.prompts, values,
                         [&](const ClickScriptSettings& s) { saveClickScriptSettings(*settings, *app_.secrets, s); });
    endRoute();
    app_.syndicateTab->refresh();
}

QProgressDialog* ShopHandOffView::progressDialog() const { return progress_.data(); }

void ShopHandOffView::beginRoute(const QString& text) {
    endRoute();
    progress_ = new QProgressDialog(text, "Abbrechen", 0, 0, app_.mainWindow);
    progress_->setObjectName("RouteProgress");
    progress_->setWindowTitle("Onlineabgabe");
    progress_->setWindowModality(Qt::ApplicationModal);
    progress_->setAutoClose(false);
    progress_->setAutoReset(false);
    progress_->setMinimumDuration(0);
    progress_->show();
}

void ShopHandOffView::endRoute() {
    if (!progress_) return;
    progress_->hide();
    progress_->deleteLater();
    progress_ = nullptr;
}

void ShopHandOffView::progress(int done, int total) {
    if (!progress_) return;
    progress_->setMaximum(total);
    progress_->setValue(done);
    progress_->setLabelText(qs("Schein " + std::to_string(done) + " von " + std::to_string(total) + " übergeben."));
}

bool ShopHandOffView::cancelled() { return progress_ && progress_->wasCanceled(); }

HttpResponse ShopHandOffView::fetch(HttpClient& client, const std::string& url) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    HttpResponse r = fetchWhilePainting(client, url);
    QApplication::restoreOverrideCursor();
    return r;
}

bool ShopHandOffView::open(const std::string& what) {
    if (openWith) return openWith(what);
    const QString text = qs(what);
    const QUrl url = QFileInfo(text).isAbsolute() ? QUrl::fromLocalFile(text) : QUrl::fromEncoded(text.toUtf8(), QUrl::StrictMode);
    if (!url.isValid() || !QDesktopServices::openUrl(url)) {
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

void ShopHandOffView::setStatus(const std::string& text) { app_.mainWindow->setPanel(1, qs(text)); }

void ShopHandOffView::showSyndicatePage(int page) {
    MainWindow* f = app_.mainWindow;
    f->raise();
    f->activateWindow();
    f->tabs()->setCurrentWidget(app_.syndicateTab);
    app_.syndicateTab->pages()->setCurrentIndex(page);
}

void ShopHandOffView::showSlipPage() { showSyndicatePage(0); }
void ShopHandOffView::showPlayerPage() { showSyndicatePage(1); }

bool ShopHandOffView::runSlipDialog(SlipForm& form) { return app_.syndicateTab->runSlipDialog(form); }

void ShopHandOffView::slipRecorded() {
    app_.syndicateTab->refresh();
    emit app_.syndicateTab->tipListChanged();
}

bool ShopHandOffView::showSubmissionDialog() {
    app_.mainWindow->raise();
    app_.submissionDialog->refresh();
    return app_.submissionDialog->showModal() != SubmissionRoute::None;
}

void ShopHandOffView::wait(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    if (progress_) connect(progress_, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
    loop.exec();
}

std::optional<ClickScriptSettings> ShopHandOffView::runScriptDialog(const ClickScriptSettings& settings) {
    return scriptDialog_->run(settings);
}

}  // namespace quintor::ui
