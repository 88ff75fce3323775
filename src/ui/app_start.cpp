#include "ui/app_start.h"

#include <QApplication>

#include "app/home.h"
#include "ui/LottoZahlen.h"
#include "ui/qt_prompts.h"
#include "ui/secondary_windows.h"
#include "ui/submission_dialog.h"
#include "ui/secret_store.h"
#include "ui/auswert.h"
#include "ui/Zahlenwahl.h"
#include "ui/generator_host.h"
#include "ui/census_view.h"
#include "ui/stats_panel.h"
#include "app/quota_source.h"
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QPushButton>
#include <QTabWidget>

#include "ui/amount_dialog.h"
#include "ui/slip_dialog.h"
#include "ui/syndicate_tab.h"

namespace quintor::ui {

Application::~Application() {
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) delete *it;
}

namespace {

// The tab "Spielschein/Mitspieler" takes the place of the main window's placeholder page.
void installSyndicateTab(Application& a) {
    TForm1* form1 = a.form1;
    a.books = std::make_unique<SyndicateBooks>(a.workspace, a.database);
    auto* tab = new SyndicateTab(a.workspace, *a.books, *a.prompts, *a.slipDialog, *a.amountDialog);
    a.syndicateTab = tab;
    QTabWidget* pages = form1->pageControl1();
    QWidget* placeholder = form1->tab("TabSheet4");
    const int at = pages->indexOf(placeholder);
    tab->addToSlipPage(form1->checkBox(39));
    tab->addToPlayerPage(form1->checkBox(35));
    pages->removeTab(at);
    pages->insertTab(at, tab, "Spielschein/Mitspieler");
    delete placeholder;
    auto* tipList = pages->findChild<QListWidget*>("ListBox1");
    tab->selectedTipLine = [tipList, form1] {
        form1->listToWorkspace();  // the block is taken from the workspace's list
        return tipList->currentRow();
    };
    TForm8* form8 = a.form8;
    tab->quotasInForce = [form8] { return form8->sheet(); };
    QObject::connect(pages, &QTabWidget::currentChanged, tab, [tab, pages](int index) {
        if (pages->widget(index) == tab) tab->tabSelected();
    });
    Workspace& ws = a.workspace;
    SubmissionDialog* form5 = a.form5;
    QObject::connect(tab, &SyndicateTab::tipListChanged, form1, [form1, form5, &ws] {
        form1->upDown(9)->setValue(ws.settings.spin(9));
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
    form1->TabSheet15Resize();
}

}  // namespace

std::unique_ptr<Application> startApplication(const std::string& home, std::optional<QString> settingsFile,
                                              std::unique_ptr<SecretStore> secrets) {
    QApplication::setApplicationName(kApplicationTitle);
    auto app = std::make_unique<Application>();
    app->workspace.home = home;
    if (settingsFile) app->settings = std::make_unique<QSettingsStore>(*settingsFile);
    else app->settings = std::make_unique<QSettingsStore>();
    app->secrets = secrets ? std::move(secrets) : std::make_unique<KeychainSecretStore>();
    app->prompts = std::make_unique<QtPrompts>();

    auto* form1 = new TForm1(app->workspace, *app->settings, *app->secrets, *app->prompts);
    app->prompts->setParent(form1);
    app->form1 = form1;
    app->windows.push_back(form1);
    form1->FormCreate();
    Application* a = app.get();
    {
        CensusView::of(*form1);
        GeneratorController* gc = GeneratorController::of(*form1);
        gc->showStatistic = [form1](const StatisticSeries& s) {
            if (form1->statsPanel()) form1->statsPanel()->showOnChart1(s);
        };
    }
    form1->openDatabase = [a, form1] {
        try {
            a->database.open(databasePath(a->workspace.home));
            if (!a->slips) a->slips = std::make_unique<Table>(slipTable(a->database));
            a->slips->open();
        } catch (const DatabaseError& e) {
            form1->setPanel(1, QString::fromStdString(e.what()));
        }
    };

    auto add = [&](QWidget* w) { app->windows.push_back(w); };
    auto* form8 = new TForm8(nullptr, app->prompts.get());
    form8->setObjectName("Form8");
    app->form8 = form8;
    add(form8);
    app->quotas = std::make_unique<DatabaseQuotaSource>(app->database);
    form1->showEvaluationWindowCounts = [form8](const PrizeClassCounts& c) { form8->showEvaluation(c); };
    QObject::connect(form1->findChild<QPushButton*>("auswertung"), &QPushButton::clicked, form1, [a, form1, form8] {
        Workspace& ws = a->workspace;
        form8->auswertungClick(ws.current.valid() ? ws.current.datum1 : ws.picker1, a->quotas.get(),
                               QString::fromStdString(ws.settings.proxyHost),
                               QString::fromStdString(ws.settings.proxyPort), QString::fromStdString(ws.home));
        (void)form1;
    });
    add(new ShellWindow("Form3", "Zahlen der Ziehung eingeben", nullptr));
    app->form5 = new SubmissionDialog(app->workspace, *app->prompts);
    add(app->form5);
    {
        SubmissionDialog* f5 = app->form5;
        form1->setSubmissionBoxes = [f5] { f5->refresh(); };
        form1->showSubmissionDialog = [f5] { return f5->showModal(); };
    }
    {
        auto* form6 = new TForm6(nullptr, app->prompts.get());
        form6->setObjectName("Form6");
        add(form6);
    }
    add(new ShellWindow("Form7", "Berechnung läuft", nullptr));
    app->amountDialog = new AmountDialog(nullptr);
    add(app->amountDialog);
    add(new ShellWindow("Form10", "Positionierung des Scheindruckes", nullptr));
    add(new ShellWindow("MailerForm", "Vorndahls Lotto-Quintor Email-Client", nullptr));
    add(new ShellWindow("VKSForm", "Script für Zahlenübergabe auswählen!", nullptr));
    app->slipDialog = new SlipDialog(*app->prompts, nullptr);
    add(app->slipDialog);
    installSyndicateTab(*app);
    return app;
}

}  // namespace quintor::ui
