/*
 * Assembles the program at start and ties the main window's signals to windows that are built only
 * when needed. startApplication() creates settings, secrets, prompts and the workspace model
 * before the main window that refers to them, then adds quota handling, the update controller and
 * a blank page for the syndicate tab. The getters build a window once, remember it and hand it to
 * adopt(). Handlers that merely update a window ask built() first, so that a signal does not
 * create it. Workspace and database belong to the Application and are shared by these parts.
 */
#include "ui/app_start.h"
#include "ui/backtest_view.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "app/home.h"
#include "ui/main_window.h"
#include "ui/qt_prompts.h"
#include "ui/diagram_tab.h"
#include "ui/draw_data_page.h"
#include "ui/options_tab.h"
#include "ui/tip_list_tab.h"
#include "app/secret_store.h"
#include "ui/submission_dialog.h"
#include "ui/evaluation_window.h"
#include "ui/number_choice_window.h"
#include "ui/generator_host.h"
#include "ui/census_view.h"
#include "ui/stats_panel.h"
#include "ui/tip_list_controls.h"
#include "app/quota_source.h"
#include "ui/update_controller.h"
#include "ui/widgets.h"
#include <QPushButton>
#include <QCheckBox>
#include <QLabel>
#include <QListView>
#include <QSpinBox>
#include <QPushButton>
#include <QTabWidget>

#include "app/mail_settings.h"
#include "syndicate/player_mail.h"
#include "ui/amount_dialog.h"
#include "ui/mail_window.h"
#include "ui/slip_dialog.h"
#include "ui/script_dialog.h"
#include "online/click_script.h"
#include "ui/shop_handoff_view.h"
#include "ui/syndicate_tab.h"
#include <QToolButton>

namespace quintor::ui {
namespace {

// The evaluation window in the update's quota check: the main window's copies, the stored quotas
// or its own download, then shown modally.
class EvaluationQuotaWindow : public QuotaWindow {
public:
    explicit EvaluationQuotaWindow(Application& app) : app_(app) {}
    // The quota row passed in is not used: the evaluation window gets the quota source and looks
    // for itself.
    void prepare(DayNumber date, const std::optional<QuotaRow>&) override {
        const Workspace& ws = app_.workspace;
        app_.evaluationWindow()->prepareQuotas(date, app_.quotas.get(), qs(ws.settings.proxyHost),
                                               qs(ws.settings.proxyPort));
    }
    std::optional<QuotaDownload> download(DayNumber date) override {
        // runs on while the window is shown, which then shows its outcome
        EvaluationWindow* window = app_.evaluationWindow();
        // Set first, because downloadQuotas() is given no date.
        window->drawDate = date;
        window->downloadQuotas();
        return std::nullopt;
    }
    // Blocks until the user closes the window, while a download started before goes on through the
    // event loop.
    void showModal() override { app_.evaluationWindow()->exec(); }

private:
    Application& app_;
};

}  // namespace

// Deletes in reverse order of creation, so the main window, entered first, goes last and the
// others can still refer to it. The members, such as prompts, settings and the model, are
// destroyed only after this body and are still alive while the windows go.
Application::~Application() {
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) delete *it;
}

// Hands the window over to the Application: the destructor deletes what is in the list, so a
// window may be adopted only once. The entry also makes it visible to built() and window(). The
// main window must already exist.
void Application::adopt(QWidget* window) {
    windows.push_back(window);
    mainWindow->addProgramWindow(window);
}

namespace {

// The windows built on first use, by their object names, each with the getter that builds it.
struct SecondaryWindow {
    // Must equal the object name the built window really carries; otherwise built() would keep
    // answering false for it.
    const char* objectName;
    QWidget* (*build)(Application&);
};
// Lambdas without captures convert to the plain function pointers of the table. A new secondary
// window needs a getter and an entry here, or window() cannot build it by name.
const SecondaryWindow kSecondaryWindows[] = {
    {"Form8", [](Application& a) -> QWidget* { return a.evaluationWindow(); }},
    {"Form5", [](Application& a) -> QWidget* { return a.submissionDialog(); }},
    {"Form6", [](Application& a) -> QWidget* { return a.numberChoiceWindow(); }},
    {"Form9", [](Application& a) -> QWidget* { return a.amountDialog(); }},
    {"TMailerForm", [](Application& a) -> QWidget* { return a.mailWindow(); }},
    {"VKSForm", [](Application& a) -> QWidget* { return a.scriptDialog(); }},
    {"Scheineintragen", [](Application& a) -> QWidget* { return a.slipDialog(); }},
};

}  // namespace

// The list is made from the table on the first call and kept, so the returned reference stays
// valid for the rest of the program.
const std::vector<QString>& Application::secondaryWindowNames() {
    static const std::vector<QString> names = [] {
        std::vector<QString> out;
        for (const SecondaryWindow& w : kSecondaryWindows) out.push_back(QString::fromLatin1(w.objectName));
        return out;
    }();
    return names;
}

// Only looks through existing windows and never builds one, which is what sets it apart from
// window().
bool Application::built(const QString& objectName) const {
    for (const QWidget* w : windows)
        if (w->objectName() == objectName) return true;
    return false;
}

// Existing windows are searched first, the main window among them. Otherwise the table's getter
// builds the window, and an unknown name gives null.
QWidget* Application::window(const QString& objectName) {
    for (QWidget* w : windows)
        if (w->objectName() == objectName) return w;
    for (const SecondaryWindow& w : kSecondaryWindows)
        if (objectName == QLatin1String(w.objectName)) return w.build(*this);
    return nullptr;
}

EvaluationWindow* Application::evaluationWindow() {
    if (evaluationWindow_) return evaluationWindow_;
    auto* w = new EvaluationWindow(nullptr, prompts.get());
    w->setObjectName("Form8");
    // The store and the server are read when the service is asked for, not now, so a server
    // changed later in the settings takes effect.
    w->setQuotaService([this] { return EvaluationWindow::QuotaService{quotaStore.get(), workspace.settings.updateServer}; });
    // Evaluations made before this window existed were only remembered in lastCounts; the latest
    // is shown now.
    if (lastCounts) w->showEvaluation(*lastCounts);
    evaluationWindow_ = w;
    adopt(w);
    return w;
}

SubmissionDialog* Application::submissionDialog() {
    if (submissionDialog_) return submissionDialog_;
    submissionDialog_ = new SubmissionDialog(workspace, *prompts);
    submissionDialog_->refresh();
    adopt(submissionDialog_);
    return submissionDialog_;
}

NumberChoiceWindow* Application::numberChoiceWindow() {
    if (numberChoiceWindow_) return numberChoiceWindow_;
    numberChoiceWindow_ = new NumberChoiceWindow(nullptr, prompts.get());
    numberChoiceWindow_->setObjectName("Form6");
    adopt(numberChoiceWindow_);
    return numberChoiceWindow_;
}

AmountDialog* Application::amountDialog() {
    if (amountDialog_) return amountDialog_;
    amountDialog_ = new AmountDialog(nullptr);
    adopt(amountDialog_);
    return amountDialog_;
}

MailWindow* Application::mailWindow() {
    if (mailWindow_) return mailWindow_;
    // The cast is unchecked. It holds because startApplication() stores nothing but a
    // QSettingsStore in settings; another kind of store would need a change here.
    auto* mail = new MailWindow(*secrets, *prompts, mailSettingsFile(static_cast<QSettingsStore&>(*settings).settings()));
    mailWindow_ = mail;
    MainWindow* f = mainWindow;
    // Counts end up in the second status panel, for instance "E-Mails gesendet: 3 von 5".
    QObject::connect(mail, &MailWindow::playersMailed, f, [f](int sent, int total) {
        f->setPanel(1, QString("E-Mails gesendet: %1 von %2").arg(sent).arg(total));
    });
    // one walk over the players at a time
    QObject::connect(mail, &MailWindow::busyChanged, f, [f](bool busy) { f->mailButton()->setEnabled(!busy); });
    adopt(mail);
    f->noteKeyring();
    return mail;
}

ScriptDialog* Application::scriptDialog() {
    if (scriptDialog_) return scriptDialog_;
    scriptDialog_ = new ScriptDialog(nullptr);
    scriptDialog_->setScriptFolder(qs(workspace.home + kScriptFolderName));
    adopt(scriptDialog_);
    return scriptDialog_;
}

// Needs books, which installSyndicateTab() creates. The slip and amount dialogs are passed as
// functions, so building the tab does not build them, and some controls of the main window are
// handed over to the tab's pages.
SyndicateTab* Application::syndicateTab() {
    if (syndicateTab_) return syndicateTab_;
    MainWindow* f = mainWindow;
    Application* app = this;
    auto* tab = new SyndicateTab(
        workspace, *books, *prompts, [app]() -> SlipDialog& { return *app->slipDialog(); },
        [app]() -> AmountDialog& { return *app->amountDialog(); });
    // Remembered before the page is replaced below: if that changes the current page, the
    // placeholder's handler calls this getter again and must find the tab instead of building a
    // second one.
    syndicateTab_ = tab;
    QTabWidget* pages = f->tabs();
    tab->addToSlipPage(f->checkBox(Switch::LoadActiveSlipsAtStart));
    tab->addToPlayerPage(f->mailButton());
    tab->addToPlayerPage(f->checkBox(Switch::SendDirectly));
    QListView* tipList = f->tipListTab()->tipList;
    // Gives -1 when no line is selected.
    tab->selectedTipLine = [tipList] { return tipList->currentIndex().row(); };  // of the workspace's list
    // Asking for the quotas builds the evaluation window if it does not exist yet.
    tab->quotasInForce = [app] { return app->evaluationWindow()->sheet(); };
    tab->columnsCreated = [f] { f->fitGridColumns(); };
    // Fires at every change of page, so the handler checks that the new page is this tab. With the
    // tab as context the connection ends when the tab is deleted.
    QObject::connect(pages, &QTabWidget::currentChanged, tab, [tab, pages](int index) {
        if (pages->widget(index) == tab) tab->tabSelected();
    });
    Workspace& ws = workspace;
    WorkspaceModel* model = state.get();
    QObject::connect(tab, &SyndicateTab::tipListChanged, f, [f, app, model, &ws] {
        // The controls take over the settings first, and the evaluation comes last, when the total
        // shown already fits the new list.
        f->tipListTab()->tipsTotal->setValue(ws.settings.spin(Value::TipsTotal));
        f->tipListTab()->slipNumbersLabel->setText(QString::fromStdString(ws.settings.slipLotNumbers));
        // digits and boxes from the workspace; a dialog built later shows them from the start
        if (app->built("Form5")) app->submissionDialog()->refresh();
        model->evaluate();  // the lines the tab put into the workspace, evaluated and shown
    });
    QObject::connect(tab, &SyndicateTab::showLottotipp, f, [pages] { pages->setCurrentIndex(0); });
    // In the place of the blank page; shown at once when that page was the one shown.
    if (f->replaceSyndicatePage(tab)) tab->tabSelected();
    return tab;
}

SlipDialog* Application::slipDialog() {
    if (slipDialog_) return slipDialog_;
    slipDialog_ = new SlipDialog(*prompts, nullptr);
    adopt(slipDialog_);
    return slipDialog_;
}

// Runs its work once; later calls return the first outcome, even a failed one. The application
// object must exist before the first call, as it becomes the translator's parent and keeps it
// alive while installed.
bool installGermanQtTranslations() {
    static const bool installed = [] {
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (!translator->load(QLocale(QLocale::German, QLocale::Germany), "qtbase", "_",
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            // Without the translation file the program goes on, and Qt's own texts stay
            // untranslated.
            delete translator;
            return false;
        }
        return QCoreApplication::installTranslator(translator);
    }();
    return installed;
}

namespace {

// "Email senden": one mail per active player with the tips of the list for the next draw.
void mailThePlayers(Application& a, MainWindow& mainWindow) {
    Workspace& ws = a.workspace;
    // The mails are tied to the date of the draw shown, so without a valid draw nothing is sent.
    if (!ws.current.valid()) {
        a.prompts->message("Lesen Sie zuerst die Daten der Ziehungen ein");
        return;
    }
    std::vector<PlayerRecord> players;
    // Covers opening as well as reading: if either fails the user sees the message and no mail is
    // prepared.
    try {
        a.database.open(databasePath(ws.home));
        players = playersByName(a.database);
    } catch (const DatabaseError& e) {
        a.prompts->message(e.what());
        return;
    }
    PlayerMailInput in;
    in.shownDraw = ws.current.date;
    in.tips = ws.tipList;
    // Both counts are taken from the controls as they stand now, not from the stored settings.
    in.tipsTotal = mainWindow.tipListTab()->tipsTotal->value();
    in.tipsPerSlip = mainWindow.tipListTab()->tipsPerSlip->value();
    in.outOfDateNotice = ws.drawsOutOfDate;
    const auto mails = playerMails(players, in);
    // the count reaches panel 1 when the walk has ended (playersMailed)
    a.mailWindow()->mailPlayers(mails, mainWindow.checkBox(Switch::SendDirectly)->isChecked());
}

// Until the tab "Spielschein/Mitspieler" is needed a blank page holds its place; showing the page,
// recording the list's slip numbers or loading the active slips at the start builds it.
void installSyndicateTab(Application& a) {
    MainWindow* mainWindow = a.mainWindow;
    // Comes before the connections below, because each of them can build the tab, and
    // syndicateTab() dereferences books.
    a.books = std::make_unique<SyndicateBooks>(a.workspace, a.database);
    Application* app = &a;
    auto* placeholder = new QWidget;
    mainWindow->addSyndicateTab(placeholder);
    QTabWidget* pages = mainWindow->tabs();
    // The first switch to the blank page builds the real tab, which then takes its place. The
    // placeholder is the context object, so the connection disappears together with it.
    QObject::connect(pages, &QTabWidget::currentChanged, placeholder, [app, pages, placeholder](int index) {
        if (pages->widget(index) == placeholder) app->syndicateTab();
    });
    // Builds the tab if necessary, so recording works without the page ever having been opened.
    QObject::connect(mainWindow->tipListTab()->recordSlipButton, &QPushButton::clicked, mainWindow,
                     [app] { app->syndicateTab()->recordTipList(); });
    QObject::connect(mainWindow, &MainWindow::activeSlipsDue, mainWindow, [app] { app->syndicateTab()->loadActiveSlips(); });
}

}  // namespace

std::unique_ptr<Application> startApplication(const std::string& home, std::optional<QString> settingsFile,
                                              std::unique_ptr<SecretStore> secrets) {
    QApplication::setApplicationName(kApplicationTitle);
    installGermanQtTranslations();
    auto app = std::make_unique<Application>();
    app->workspace.home = home;
    // A given file replaces the default settings location, and a given secret store likewise
    // replaces the keychain one.
    if (settingsFile) app->settings = std::make_unique<QSettingsStore>(*settingsFile);
    else app->settings = std::make_unique<QSettingsStore>();
    app->secrets = secrets ? std::move(secrets) : std::make_unique<KeychainSecretStore>();
    app->prompts = std::make_unique<QtPrompts>();

    // Model, settings, secrets and prompts are passed on by reference to the main window, so they
    // have to exist before it and outlive it.
    app->state = std::make_unique<WorkspaceModel>(app->workspace);
    auto* mainWindow = new MainWindow(*app->state, *app->settings, *app->secrets, *app->prompts);
    app->prompts->setParent(mainWindow);
    app->mainWindow = mainWindow;
    // Entered directly and not through adopt(), which would register the main window as a program
    // window of itself. Being first in the list makes it the last to be deleted.
    app->windows.push_back(mainWindow);
    // Runs before the connections below are made, so signals sent during loading do not reach
    // these handlers.
    mainWindow->loadAtStart();
    // The handlers below capture this raw pointer. It stays valid after the return, since moving
    // the unique_ptr does not move the Application itself.
    Application* a = app.get();
    {
        CensusView::of(*mainWindow);
        BacktestController::of(*mainWindow);
        GeneratorController* gc = GeneratorController::of(*mainWindow);
        gc->showStatistic = [mainWindow](const StatisticSeries& s) {
            // Without a statistics panel the series is dropped.
            if (mainWindow->statsPanel()) mainWindow->statsPanel()->showOnDiagram(s);
        };
    }
    QObject::connect(mainWindow, &MainWindow::databaseNeeded, mainWindow, [a, mainWindow] {
        try {
            a->database.open(databasePath(a->workspace.home));
            // A successful opening forgets the last error, so the same failure is told again if it
            // comes back: error, success, error gives two messages, while error, error gives one.
            a->databaseError.clear();
        } catch (const DatabaseError& e) {
            mainWindow->setPanel(1, QString::fromStdString(e.what()));
            // The rest of the activation overwrites the status bar; a broken or locked database
            // must not look like a good one. Told once until the error changes.
            if (a->databaseError != e.what()) {
                // Remembered before the message is shown, so that an activation arriving while it
                // is open does not tell the same error again.
                a->databaseError = e.what();
                a->prompts->message(a->databaseError);
            }
        }
    });

    app->quotas = std::make_unique<DatabaseQuotaSource>(app->database);
    QObject::connect(mainWindow, &MainWindow::listEvaluated, mainWindow, [a](const PrizeClassCounts& c) {
        // Stored on each evaluation, whether or not the window exists; evaluationWindow() picks
        // the counts up when it builds the window later.
        a->lastCounts = c;
        if (a->built("Form8")) a->evaluationWindow()->showEvaluation(c);
    });
    QObject::connect(mainWindow->tipListTab()->quotaButton, &QPushButton::clicked, mainWindow, [a] {
        Workspace& ws = a->workspace;
        // With no valid draw loaded, the date chosen by the user decides which quotas are shown.
        a->evaluationWindow()->showForDraw(ws.current.valid() ? ws.current.date : ws.chosenDrawDate, a->quotas.get(),
                                           QString::fromStdString(ws.settings.proxyHost),
                                           QString::fromStdString(ws.settings.proxyPort));
    });
    {
        // Store and quota window come before the UpdateController, which receives both by
        // reference.
        app->quotaStore = std::make_unique<DatabaseQuotaStore>(app->database);
        app->quotaWindow = std::make_unique<EvaluationQuotaWindow>(*a);
        UpdateControls controls;
        controls.updateButton = mainWindow->optionsTab()->drawDataPage->updateButton;
        controls.quickButton = mainWindow->tipListTab()->updateButton;
        controls.stopButton = mainWindow->tipListTab()->stopUpdateButton;
        // A full report fills both panels, whereas setMessage below replaces only the second and
        // leaves the summary standing.
        controls.setPanels = [mainWindow](const StatusReport& status) {
            mainWindow->setPanel(0, qs(status.summary));
            mainWindow->setPanel(1, qs(status.detail));
        };
        controls.setMessage = [mainWindow](const std::string& text) { mainWindow->setPanel(1, qs(text)); };
        controls.setPicker = [mainWindow](DayNumber d) { mainWindow->optionsTab()->drawDataPage->chosenDate->setDay(d); };
        controls.showDraw = [mainWindow](const ParsedDrawLine& d) { mainWindow->showUpdatedDraw(d); };
        WorkspaceModel* state = a->state.get();
        controls.showWorkspace = [state] { state->publish(); };
        a->update = new UpdateController(a->workspace, controls, *a->quotaStore, *a->quotaWindow, *a->prompts, mainWindow);
        QObject::connect(a->update, &UpdateController::runningChanged, mainWindow, &MainWindow::setUpdateRunning);
        // The argument tells the controller that the activation of the window asked for this run,
        // not a click.
        QObject::connect(mainWindow, &MainWindow::updateDue, a->update,
                         [a] { a->update->run(UpdateController::Asked::ByActivation); });
    }
    // The submission dialog shows the workspace's boxes whenever it is shown; an existing one
    // follows them at every activation.
    QObject::connect(mainWindow, &MainWindow::submissionBoxesDue, mainWindow, [a] {
        // An unbuilt dialog can be left out here, because submissionDialog() refreshes it when it
        // is built.
        if (a->built("Form5")) a->submissionDialog()->refresh();
    });
    // showModal() returns only after the dialog is closed; its result then goes straight back to
    // the main window.
    QObject::connect(mainWindow, &MainWindow::submissionPrepared, mainWindow,
                     [a, mainWindow] { mainWindow->submissionClosed(a->submissionDialog()->showModal()); });
    // Passed as a function, so the number choice window is built when it is first asked for.
    mainWindow->tipListControls()->numberChoiceForm = [a] { return a->numberChoiceWindow(); };
    QObject::connect(mainWindow->mailButton(), &QPushButton::clicked, mainWindow,
                     [a, mainWindow] { mailThePlayers(*a, *mainWindow); });
    app->handOff = new ShopHandOffView(*app, mainWindow);
    // Every route other than the basket leads to the click script, so a newly added route would
    // end up there too.
    QObject::connect(mainWindow, &MainWindow::submissionRouteChosen, app->handOff, [a](SubmissionRoute route) {
        if (route == SubmissionRoute::Basket) a->handOff->toBasket();
        else a->handOff->toClickScript();
    });
    installSyndicateTab(*app);
    return app;
}

}  // namespace quintor::ui
