#include "ui/app_start.h"
#include "ui/backtest_view.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "app/home.h"
#include "ui/LottoZahlen.h"
#include "ui/qt_prompts.h"
#include "ui/secondary_windows.h"
#include "app/secret_store.h"
#include "ui/submission_dialog.h"
#include "ui/auswert.h"
#include "ui/Zahlenwahl.h"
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
#include <QListWidget>
#include <QSpinBox>
#include <QPushButton>
#include <QTabWidget>

#include "app/mail_settings.h"
#include "syndicate/player_mail.h"
#include "ui/amount_dialog.h"
#include "ui/mail_window.h"
#include "ui/slip_dialog.h"
#include "ui/script_dialog.h"
#include "ui/shop_handoff_view.h"
#include "ui/syndicate_tab.h"
#include <QToolButton>

namespace quintor::ui {
namespace {

// The evaluation window in the update's quota check: the main window's copies, the stored quotas
// or its own download, then shown modally.
class EvaluationQuotaWindow : public QuotaWindow {
public:
    EvaluationQuotaWindow(EvaluationWindow& window, Application& app) : window_(window), app_(app) {}
    void prepare(DayNumber date, const std::optional<QuotaRow>&) override {
        const Workspace& ws = app_.workspace;
        window_.prepareQuotas(date, app_.quotas.get(), qs(ws.settings.proxyHost), qs(ws.settings.proxyPort),
                              qs(ws.home));
    }
    QuotaDownload download(DayNumber date) override {
        window_.Datum = date;
        return window_.downloadQuotas();
    }
    void showModal() override { window_.exec(); }

private:
    EvaluationWindow& window_;
    Application& app_;
};

}  // namespace

Application::~Application() {
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) delete *it;
}

bool installGermanQtTranslations() {
    static const bool installed = [] {
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (!translator->load(QLocale(QLocale::German, QLocale::Germany), "qtbase", "_",
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            delete translator;
            return false;
        }
        return QCoreApplication::installTranslator(translator);
    }();
    return installed;
}

namespace {

// "Email senden": one mail per active player with the tips of the list for the next draw.
void mailThePlayers(Application& a, MainWindow& form1, MailWindow& mail) {
    Workspace& ws = a.workspace;
    if (!ws.current.valid()) {
        a.prompts->message("Lesen Sie zuerst die Daten der Ziehungen ein");
        return;
    }
    std::vector<PlayerRecord> players;
    try {
        a.database.open(databasePath(ws.home));
        players = playersByName(a.database);
    } catch (const DatabaseError& e) {
        a.prompts->message(e.what());
        return;
    }
    PlayerMailInput in;
    in.shownDraw = ws.current.datum1;
    in.tips = ws.tipList;
    in.tipsTotal = form1.upDown(9)->value();
    in.tipsPerSlip = form1.upDown(8)->value();
    const auto mails = playerMails(players, in);
    const int sent = mail.mailPlayers(mails, form1.checkBox(35)->isChecked());
    form1.setPanel(1, QString("E-Mails gesendet: %1 von %2").arg(sent).arg(mails.size()));
}

// The tab "Spielschein/Mitspieler" takes the place of the main window's placeholder page.
void installSyndicateTab(Application& a) {
    MainWindow* form1 = a.form1;
    a.books = std::make_unique<SyndicateBooks>(a.workspace, a.database);
    auto* tab = new SyndicateTab(a.workspace, *a.books, *a.prompts, *a.slipDialog, *a.amountDialog);
    a.syndicateTab = tab;
    QTabWidget* pages = form1->pageControl1();
    QWidget* placeholder = form1->tab("TabSheet4");
    const int at = pages->indexOf(placeholder);
    tab->addToSlipPage(form1->checkBox(39));
    tab->addToPlayerPage(form1->findChild<QPushButton*>("BitBtn18"));
    tab->addToPlayerPage(form1->checkBox(35));
    pages->removeTab(at);
    pages->insertTab(at, tab, "Spielschein/Mitspieler");
    delete placeholder;
    auto* tipList = pages->findChild<QListWidget*>("ListBox1");
    tab->selectedTipLine = [tipList, form1] {
        form1->listToWorkspace();  // the block is taken from the workspace's list
        return tipList->currentRow();
    };
    EvaluationWindow* form8 = a.form8;
    tab->quotasInForce = [form8] { return form8->sheet(); };
    QObject::connect(pages, &QTabWidget::currentChanged, tab, [tab, pages](int index) {
        if (pages->widget(index) == tab) tab->tabSelected();
    });
    Workspace& ws = a.workspace;
    SubmissionDialog* form5 = a.form5;
    QObject::connect(tab, &SyndicateTab::tipListChanged, form1, [form1, form5, &ws] {
        form1->upDown(9)->setValue(ws.settings.spin(Value::TipsTotal));
        form1->findChild<QLabel*>("Scheinnummer")->setText(QString::fromStdString(ws.settings.scheinnummer));
        form5->refresh();  // digits and boxes from the workspace
        form1->showLists();
        form1->Komplettcheck();
    });
    QObject::connect(tab, &SyndicateTab::showLottotipp, form1, [pages] { pages->setCurrentIndex(0); });
    QObject::connect(pages->findChild<QPushButton*>("Button12"), &QPushButton::clicked, tab,
                     [tab, form1] {
                         form1->listToWorkspace();
                         tab->recordTipList();
                     });
    form1->loadActiveSlips = [tab] { tab->loadActiveSlips(); };
    tab->columnsCreated = [form1] { form1->fitGridColumns(); };
}

}  // namespace

std::unique_ptr<Application> startApplication(const std::string& home, std::optional<QString> settingsFile,
                                              std::unique_ptr<SecretStore> secrets) {
    QApplication::setApplicationName(kApplicationTitle);
    installGermanQtTranslations();
    auto app = std::make_unique<Application>();
    app->workspace.home = home;
    if (settingsFile) app->settings = std::make_unique<QSettingsStore>(*settingsFile);
    else app->settings = std::make_unique<QSettingsStore>();
    app->secrets = secrets ? std::move(secrets) : std::make_unique<KeychainSecretStore>();
    app->prompts = std::make_unique<QtPrompts>();

    auto* form1 = new MainWindow(app->workspace, *app->settings, *app->secrets, *app->prompts);
    app->prompts->setParent(form1);
    app->form1 = form1;
    app->windows.push_back(form1);
    form1->loadAtStart();
    Application* a = app.get();
    {
        CensusView::of(*form1);
        BacktestController::of(*form1);
        GeneratorController* gc = GeneratorController::of(*form1);
        gc->showStatistic = [form1](const StatisticSeries& s) {
            if (form1->statsPanel()) form1->statsPanel()->showOnChart1(s);
        };
    }
    form1->openDatabase = [a, form1] {
        try {
            a->database.open(databasePath(a->workspace.home));
            a->databaseError.clear();
        } catch (const DatabaseError& e) {
            form1->setPanel(1, QString::fromStdString(e.what()));
            // The rest of the activation overwrites the status bar; a broken or locked database
            // must not look like a good one. Told once until the error changes.
            if (a->databaseError != e.what()) {
                a->databaseError = e.what();
                a->prompts->message(a->databaseError);
            }
        }
    };

    auto add = [&](QWidget* w) { app->windows.push_back(w); };
    auto* form8 = new EvaluationWindow(nullptr, app->prompts.get());
    form8->setObjectName("Form8");
    app->form8 = form8;
    add(form8);
    app->quotas = std::make_unique<DatabaseQuotaSource>(app->database);
    form1->showEvaluationWindowCounts = [form8](const PrizeClassCounts& c) { form8->showEvaluation(c); };
    QObject::connect(form1->findChild<QPushButton*>("auswertung"), &QPushButton::clicked, form1, [a, form1, form8] {
        Workspace& ws = a->workspace;
        form8->showForDraw(ws.current.valid() ? ws.current.datum1 : ws.picker1, a->quotas.get(),
                               QString::fromStdString(ws.settings.proxyHost),
                               QString::fromStdString(ws.settings.proxyPort), QString::fromStdString(ws.home));
        (void)form1;
    });
    {
        app->quotaStore = std::make_unique<DatabaseQuotaStore>(app->database);
        app->quotaWindow = std::make_unique<EvaluationQuotaWindow>(*form8, *a);
        UpdateControls controls;
        controls.updateButton = form1->findChild<QPushButton*>("BitBtn1");
        controls.quickButton = form1->findChild<QToolButton*>("SpeedButton10");
        controls.stopButton = form1->findChild<QToolButton*>("SpeedButton8");
        controls.setPanels = [form1](const std::string& p0, const std::string& p1) {
            form1->setPanel(0, qs(p0));
            form1->setPanel(1, qs(p1));
        };
        controls.setPicker = [form1](DayNumber d) { form1->findChild<DatePicker*>("DateTimePicker1")->setDay(d); };
        controls.showDraw = [form1](const ParsedDrawLine& d) { form1->showUpdatedDraw(d); };
        controls.showWorkspace = [form1] {
            form1->showCurrentDraw();
            form1->showLists();
        };
        a->update = new UpdateController(a->workspace, controls, *a->quotaStore, *a->quotaWindow, *a->prompts, form1);
        form1->updateFromService = [a] { a->update->run(); };
        form1->updateRunning = [a] { return a->update->running(); };
        form8->setQuotaService([a] {
            return EvaluationWindow::QuotaService{&a->update->client(), a->quotaStore.get(), a->workspace.settings.updateServer};
        });
    }
    add(new ShellWindow("Form3", "Zahlen der Ziehung eingeben", nullptr));
    app->form5 = new SubmissionDialog(app->workspace, *app->prompts);
    add(app->form5);
    {
        SubmissionDialog* f5 = app->form5;
        form1->setSubmissionBoxes = [f5] { f5->refresh(); };
        form1->showSubmissionDialog = [f5] { return f5->showModal(); };
    }
    {
        auto* form6 = new NumberChoiceWindow(nullptr, app->prompts.get());
        form6->setObjectName("Form6");
        add(form6);
        form1->tipListControls()->numberChoiceForm = [form6] { return form6; };
    }
    add(new ShellWindow("Form7", "Berechnung läuft", nullptr));
    app->amountDialog = new AmountDialog(nullptr);
    add(app->amountDialog);
    add(new ShellWindow("Form10", "Positionierung des Scheindruckes", nullptr));
    {
        auto* mail = new MailWindow(*app->secrets, *app->prompts,
                                    mailSettingsFile(static_cast<QSettingsStore&>(*app->settings).settings()));
        app->mailWindow = mail;
        add(mail);
        form1->sendPlayerMails = [a, form1, mail] { mailThePlayers(*a, *form1, *mail); };
    }
    app->handOff = new ShopHandOffView(*app, form1);
    add(app->handOff->scriptDialog());
    form1->submitToBasket = [a] { a->handOff->toBasket(); };
    form1->submitByClickScript = [a] { a->handOff->toClickScript(); };
    app->slipDialog = new SlipDialog(*app->prompts, nullptr);
    add(app->slipDialog);
    installSyndicateTab(*app);
    return app;
}

}  // namespace quintor::ui
