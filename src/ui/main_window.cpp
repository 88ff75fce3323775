/*
 * Builds the main window from its tabs and carries data between the controls, the workspace and
 * the stored settings. Control signals go to state_, whose own signals come back to the methods
 * that show a draw, the status or an evaluation; ws_ is the core of the same model. loadAtStart()
 * fills the controls and sets created_, then showAtStart() queues the activation sequence, which
 * runs again when the user returns from another window of the program. Flags such as
 * settingControls_, coupling_ and inActivate_ keep writes by the program from being handled as the
 * user's and keep sequences from nesting. Closing reads the controls back and stores them.
 */
#include "ui/main_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWindow>
#include <QVBoxLayout>
#include <algorithm>

#include "app/column_widths.h"
#include "app/qsettings_store.h"
#include "app/secret_store.h"
#include "base/dates.h"
#include "base/random.h"
#include "generator/option_rules.h"
#include "tips/vew_guarantee.h"
#include "ui/diagram_tab.h"
#include "ui/draw_data_page.h"
#include "ui/draw_entry_dialog.h"
#include "ui/internet_tab.h"
#include "ui/module_loader.h"
#include "ui/options_tab.h"
#include "ui/sound_module.h"
#include "ui/statistic_options_page.h"
#include "ui/stats_panel.h"
#include "ui/syndicate_tab.h"
#include "ui/tip_list_controls.h"
#include "ui/tip_list_tab.h"
#include "ui/widgets.h"

namespace quintor::ui {

// The order counts: buildTabs() collects the option controls in boxes_ and spins_, bindControls()
// connects what it finds there, and the helpers built afterwards take pointers to finished
// widgets.
MainWindow::MainWindow(WorkspaceModel& state, SettingsStore& store, SecretStore& secrets, Prompts& prompts,
                       QWidget* parent)
    : QMainWindow(parent), state_(state), ws_(state.core()), store_(store), secrets_(secrets), prompts_(prompts) {
    setWindowTitle(QString::fromUtf8("Lotto-Quintor für SpielGemeinschaften - 6aus49 für Normal/VEW/Vollsystem"));
    resize(kDesignWidth, kDesignHeight);
    setMinimumSize(kMinWindowWidth, kMinWindowHeight);
    buildTabs();
    const StatusPanels status = makeStatusPanels(this);
    statusBar_ = status.bar;
    panel0_ = status.first;
    panel1_ = status.second;
    setStatusBar(statusBar_);
    bindControls();
    {
        TipListTab* t = tipListTab_;
        tipListControls_ = new TipListControls(
            state_, prompts_,
            {t->tipList, t->hitList, t->slipNumbersLabel, t->numbersPerTip, t->tipsPerSlip, t->tipsTotal, t->printButton,
             internetTab_->printProgram},
            t->tipListBars);
    }
    {
        // The hooks are functions rather than values, so the statistics panel gets the history,
        // date, days and tips as they are when it asks, not as they were at construction.
        StatsHooks h;
        h.history = [this] { return ws_.readHistory(prompts_, false); };
        h.referenceDate = [this] { return optionsTab_->drawDataPage->chosenDate->day(); };
        h.days = [this] { return ws_.days; };
        h.tipLines = [this] { return ws_.tipList; };
        h.showDiagramTab = [this] { tabs_->setCurrentWidget(diagramTab_); };
        statsPanel_ = new StatsPanel(diagramTab_->body, super6Tab_->body, spiel77Tab_->body, diagramTab_->statisticsStart,
                                     h, this);
        // The triggers of the tip list and of the option pages are gathered first and bound in one
        // call.
        ChartTriggers triggers = tipListTab_->chartTriggers();
        for (OptionPage* page : optionsTab_->optionPages()) triggers += page->chartTriggers();
        statsPanel_->bindTriggers(triggers);
    }
    // Both are the starting point of scaleFontsToHeight(): the height already dealt with, and the
    // unscaled font size that its factors apply to. The size is -1 when the font is given in
    // pixels; the scaling then leaves the font alone.
    scaledHeight_ = height();
    basePointSize_ = tabs_->font().pointSizeF();
    connect(&state_, &WorkspaceModel::currentDrawChanged, this, &MainWindow::showCurrentDraw);
    connect(&state_, &WorkspaceModel::statusChanged, this, &MainWindow::showStatus);
    connect(&state_, &WorkspaceModel::evaluated, this, &MainWindow::showEvaluation);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &MainWindow::focusMoved);
    // Besides a null focus window this is the second sign that the user went to another
    // application; focusMoved() clears the flag when a window gets the focus again.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive) leftApplication_ = true;
    });
    setObjectNames({{this, "Form1"},
                    {statusBar_, "StatusBar1"},
                    {panel0_, "Panel0"},
                    {panel1_, "Panel1"},
                    {tabs_, "PageControl1"},
                    {mailButton_, "BitBtn18"}});
}

MainWindow::~MainWindow() {
    // The controls outlive this part of the window by a moment: a focus leaving a spin control
    // while they are torn down must not reach the rules.
    disconnect(qApp, nullptr, this, nullptr);
    // Qt drops these connections by itself only in the base class's destructor, when members such
    // as spins_ and boxes_ no longer exist.
    disconnect(&state_, nullptr, this, nullptr);
    for (auto& [option, sb] : spins_) disconnect(sb, nullptr, this, nullptr);
    for (auto& [option, cb] : boxes_) disconnect(cb, nullptr, this, nullptr);
}

// An option for which no page has supplied a control makes at() throw std::out_of_range; the same
// holds for spinBox().
QCheckBox* MainWindow::checkBox(Switch option) const { return boxes_.at(option); }
QSpinBox* MainWindow::spinBox(Value option) const { return spins_.at(option); }

// Index 0 is the summary, any other index the detail. The text goes to the workspace, and the
// label follows through showStatus(), so model and panel can't differ.
void MainWindow::setPanel(int index, const QString& text) {
    if (index == 0)
        state_.setStatusSummary(ss(text));
    else
        state_.setStatusDetail(ss(text));
}

// Told once per run, and not at all when the store keeps its secrets beyond the program's end.
void MainWindow::noteKeyring() {
    if (keyringNoted_ || secrets_.persistent()) return;
    keyringNoted_ = true;
    setPanel(1, "Kein Schlüsselbund verfügbar: Passwörter gelten nur bis zum Programmende.");
}

void MainWindow::readStoredPassword() {
    if (passwordRead_) return;
    // Set before the keyring is asked, so it is asked once at most. Typing a password sets the
    // flag too, which keeps a stored one from replacing it.
    passwordRead_ = true;
    internetTab_->password->setText(secrets_.read("Passwort"));
    noteKeyring();
}

void MainWindow::showStatus() {
    panel0_->setText(qs(ws_.status.summary));
    panel1_->setText(qs(ws_.status.detail));
}

// ---------------------------------------------------------------------------------------- layout

void MainWindow::buildTabs() {
    tabs_ = new QTabWidget(this);
    setCentralWidget(tabs_);
    tipListTab_ = new TipListTab;
    optionsTab_ = new OptionsTab;
    diagramTab_ = new DiagramTab;
    super6Tab_ = new LotNumberTab({"TabSheet12", "Label77", "SpeedButton30", "SpeedButton22"});
    spiel77Tab_ = new LotNumberTab({"TabSheet13", "Label79", "SpeedButton23", "SpeedButton24"});
    internetTab_ = new InternetTab;
    tabs_->addTab(tipListTab_, "Lottotipp");
    tabs_->addTab(optionsTab_, "Optionen");
    tabs_->addTab(diagramTab_, "Diagramm");
    tabs_->addTab(super6Tab_, "Super 6");
    tabs_->addTab(spiel77Tab_, "Spiel 77");
    tabs_->addTab(internetTab_, "Internet-Optionen");

    // The syndicate's tab shows them once it exists.
    syndicateOptions_ = new OptionPage(this);
    // The page exists from the start although it is hidden, so its switches are loaded, saved and
    // bound together with those of the visible tabs.
    syndicateOptions_->hide();
    auto* lay = new QVBoxLayout(syndicateOptions_);
    lay->addWidget(syndicateOptions_->options().box(Switch::LoadActiveSlipsAtStart, syndicateOptions_));
    mailButton_ = new QPushButton("Email senden", syndicateOptions_);
    lay->addWidget(mailButton_);
    lay->addWidget(syndicateOptions_->options().box(Switch::SendDirectly, syndicateOptions_));

    addOptions(*tipListTab_);
    for (OptionPage* page : optionsTab_->optionPages()) addOptions(*page);
    addOptions(*internetTab_);
    addOptions(*syndicateOptions_);
}

// insert() leaves an existing key alone: if two pages offered the same option, the control of the
// page added first would stay.
void MainWindow::addOptions(const OptionPage& page) {
    boxes_.insert(page.options().boxes().begin(), page.options().boxes().end());
    spins_.insert(page.options().spins().begin(), page.options().spins().end());
}

void MainWindow::addSyndicateTab(QWidget* placeholder) {
    syndicatePage_ = placeholder;
    tabs_->insertTab(tabs_->indexOf(internetTab_), placeholder, "Spielschein/Mitspieler");
}

// Returns whether the replaced page was the one in front. Without a placeholder in the tab bar the
// new tab goes before the internet tab.
bool MainWindow::replaceSyndicatePage(SyndicateTab* tab) {
    syndicateTab_ = tab;
    const int at = tabs_->indexOf(syndicatePage_);
    // Asked before the removal, which makes another tab the current one.
    const bool shown = at >= 0 && tabs_->currentIndex() == at;
    {
        // The exchange is no change of the page shown.
        QSignalBlocker block(tabs_);
        if (at >= 0) tabs_->removeTab(at);
        tabs_->insertTab(at >= 0 ? at : tabs_->indexOf(internetTab_), tab, "Spielschein/Mitspieler");
        if (shown) tabs_->setCurrentWidget(tab);
    }
    // removeTab() takes the page out without deleting it. deleteLater() waits for the event loop,
    // so the exchange may be started from an event of the placeholder itself.
    if (syndicatePage_) syndicatePage_->deleteLater();
    if (ws_.calculationRunning) holdControls(tab);  // as those of the other tabs
    return shown;
}

// ---------------------------------------------------------------------------------------- binding

void MainWindow::bindControls() {
    TipListTab* t = tipListTab_;
    DrawDataPage* d = optionsTab_->drawDataPage;
    connect(d->evaluateButton, &QToolButton::clicked, this, [this] { showDrawForChosenDate(); });
    // The same step is offered on three tabs; all of them move the one current draw of the
    // workspace.
    for (QToolButton* b : {t->previousDrawButton, super6Tab_->previousDrawButton, spiel77Tab_->previousDrawButton})
        connect(b, &QToolButton::clicked, this, [this] { showPreviousDraw(); });
    for (QToolButton* b : {t->nextDrawButton, super6Tab_->nextDrawButton, spiel77Tab_->nextDrawButton})
        connect(b, &QToolButton::clicked, this, [this] { showNextDraw(); });
    connect(d->enterButton, &QPushButton::clicked, this, [this] { enterDraw(); });
    connect(d->deleteButton, &QPushButton::clicked, this, [this] { deleteShownDraw(); });
    connect(d->exportButton, &QPushButton::clicked, this, [this] { exportChosenDate(); });
    connect(d->importButton, &QPushButton::clicked, this, [this] { importDrawsFromFile(); });
    connect(t->submitButton, &QToolButton::clicked, this, [this] { submitTips(); });
    // A QLabel has no clicked signal, so clicks on the links are caught in eventFilter().
    for (QLabel* l : {t->productLink, t->syndicateLink}) l->installEventFilter(this);
    for (QLabel* l : internetTab_->links) l->installEventFilter(this);
    // Fires also when showCurrentDraw() writes the date. A date edit signals real changes only, so
    // writing the same day back does not go round in circles.
    connect(d->chosenDate, &QDateEdit::dateChanged, this,
            [this, d] { state_.setChosenDrawDate(d->chosenDate->day()); });
    DatePicker* statisticsStart = diagramTab_->statisticsStart;
    connect(statisticsStart, &QDateEdit::dateChanged, this,
            [this, statisticsStart] { state_.setStatisticsStart(statisticsStart->day()); });
    connect(t->saturdayCheck, &QCheckBox::toggled, this, [this](bool on) {
        // Works on a copy of the present filter, so switching one day leaves the other as it is.
        DrawDayFilter days = ws_.days;
        days.saturday = on;
        state_.setDays(days);
    });
    connect(t->wednesdayCheck, &QCheckBox::toggled, this, [this](bool on) {
        DrawDayFilter days = ws_.days;
        days.wednesday = on;
        state_.setDays(days);
    });
    connect(t->clearBeforeRunCheck, &QCheckBox::toggled, this, [this](bool on) { state_.setClearBeforeRun(on); });
    // The text follows any change of the box, by the user or by the program. `activated` below
    // comes from a user's choice only, so the index is stored and the system applied just then.
    connect(t->systemBox, &QComboBox::currentTextChanged, this, [this](const QString& text) { ws_.systemText = ss(text); });
    connect(t->systemBox, &QComboBox::activated, this, [this](int i) {
        ws_.settings.systemIndex = i;
        applyChosenSystem();
    });
    connect(internetTab_, &InternetTab::connectionEdited, this, [this] { connectionToSettings(); });
    // Every option change reaches the workspace at once, so a running calculation sees it.
    for (auto& [option, cb] : boxes_)
        connect(cb, &QCheckBox::toggled, this, [this, option](bool on) { state_.setFlag(option, on); });
    for (auto& [option, sb] : spins_) {
        connect(sb, &QSpinBox::valueChanged, this, [this, option](int v) {
            // "about to change": the attempts limit takes the position before the change; a run
            // sets it afresh from the current position when it starts.
            if (option == Value::AttemptsInThousands)
                ws_.attemptsPerTip = attemptsPerTipFor(ws_.settings.spin(Value::AttemptsInThousands));
            state_.setSpin(option, v);
            // The workspace gets each new value, also those set by loading or by the coupling. The
            // coupling rules answer only to other changes; otherwise the setValue() calls in
            // valueChanged() would start them again.
            if (!settingControls_ && !coupling_) valueChanged(option);
        });
    }
    // A typed number counts when it is complete (Enter or leaving the field), not digit by digit:
    // "12" must not pass through 1 on its way. "Zahlen pro Tipp" has no such prefix (1 to 5 are
    // no tip sizes), so the system box follows it as it is typed, before any button is pressed.
    spins_.at(Value::TipSize)->setKeyboardTracking(true);
    QLineEdit* password = internetTab_->password;
    // The keyring is asked (over D-Bus, which can take seconds) only when the field is shown.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        if (tabs_->widget(index) == internetTab_) readStoredPassword();
    });
    // Written when the field is left or Enter is pressed, not with each character. The warning
    // comes once per run, and not for an empty password, where nothing is lost.
    connect(password, &QLineEdit::editingFinished, this, [this, password] {
        passwordRead_ = true;  // what the user typed stands
        bool kept = secrets_.write("Passwort", password->text());
        if (!kept && !password->text().isEmpty() && !passwordWarned_) {
            passwordWarned_ = true;
            setPanel(1, "Kein Schlüsselbund verfügbar: das Passwort gilt nur bis zum Programmende.");
        }
    });
}

// Held as a QPointer, so a window deleted later turns into null and is skipped in
// isProgramWindow().
void MainWindow::addProgramWindow(QWidget* window) { programWindows_.push_back(window); }

bool MainWindow::isProgramWindow(const QWindow* window) const {
    // Needed for more than speed: a widget not shown yet has no window handle, and its null would
    // match a null `window`.
    if (!window) return false;
    for (const QPointer<QWidget>& w : programWindows_)
        if (w && w->windowHandle() == window) return true;
    return false;
}

bool MainWindow::busy() const {
    // Not while a calculation runs: the sequence would rebuild the system box and rewrite the
    // list the run is appending to. Nor while the internet update is reading into the history.
    return inActivate_ || ws_.calculationRunning || updateRunning_;
}

// The activation sequence runs when the user comes back to the main window from another window
// of the program. A switch from another application, or the close of a message box, question or
// file dialog (the handler that showed it carries on by itself), starts no work.
void MainWindow::focusMoved(QWindow* window) {
    // Qt reports null when no window of the program has the focus.
    if (!window) {
        leftApplication_ = true;
        return;
    }
    // Worked out before the next two lines overwrite what it reads. Coming from a registered
    // window gives true; coming from a message box gives false, since the box is not registered;
    // coming from another application gives false because leftApplication_ is set.
    const bool returned = window == windowHandle() && !leftApplication_ && isProgramWindow(lastFocus_);
    leftApplication_ = false;
    lastFocus_ = window;
    if (!returned || !created_) return;
    // Deferred until the focus change has been handled. The conditions are asked when the timer
    // fires, because a calculation, an update or a dialog may have started in between.
    QTimer::singleShot(0, this, [this] {
        // A modal dialog opened meanwhile belongs to a handler that is still running.
        if (busy() || QApplication::activeModalWidget()) return;
        runActivationSequence(Activation::Return);
    });
}

// The sequence is queued, so it starts from the event loop with the window already shown and not
// inside this call.
void MainWindow::showAtStart() {
    show();
    QTimer::singleShot(0, this, [this] { runActivationSequence(Activation::Start); });
}

// Gives the coupling rules a snapshot of position and range of the spin controls, lets them alter
// it, and writes back the controls they name.
void MainWindow::valueChanged(Value value) {
    SpinControls controls{};
    for (auto& [option, sb] : spins_) controls[index(option)] = {sb->value(), sb->minimum(), sb->maximum()};
    const std::vector<Value> changed = applyValueCoupling(controls, value);
    coupling_ = true;
    for (Value v : changed) {
        QSpinBox* sb = spins_.at(v);
        const SpinControl& c = controls[index(v)];
        // The range comes first, since a spin box clamps to the range it has: going from 1-10 to
        // 1-20 with position 15, the other order would leave 10.
        sb->setRange(c.min, c.max);
        sb->setValue(c.position);
    }
    coupling_ = false;
    // Done after the coupled values are written, so the box is built from the final numbers.
    if (value == Value::TipSize) rebuildSystemBox();
    if (value == Value::FrequentPercent || value == Value::OverduePercent || value == Value::RarePercent)
        optionsTab_->statisticPage->percentHint->setText(qs(percentNoteText(value, spins_.at(value)->value())));
}

// Acts on the release of the button and passes the event on, so the labels still handle it
// themselves. The two links of the tip list share one fixed page; those of the internet tab open
// their own text.
bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseButtonRelease) {
        if (watched == tipListTab_->productLink || watched == tipListTab_->syndicateLink) openProductPage();
        else if (std::find(internetTab_->links.begin(), internetTab_->links.end(), watched) != internetTab_->links.end())
            openLink(static_cast<QLabel*>(watched));
    }
    return QMainWindow::eventFilter(watched, e);
}

void MainWindow::settingsToControls() {
    const AppSettings& s = ws_.settings;
    // The pages are filled one after the other. Without the flag the coupling would run on a mix
    // of old and new values and change settings that are still to be loaded.
    settingControls_ = true;
    tipListTab_->load(s);
    optionsTab_->load(s);
    diagramTab_->load(s);
    internetTab_->load(s);
    syndicateOptions_->load(s);
    optionsTab_->drawDataPage->chosenDate->setDay(ws_.chosenDrawDate);
    settingControls_ = false;
    resize(s.width, s.height);
    // The stored position, when it still lies on one of the screens (a screen may be gone).
    if (s.left && s.top) {
        // The tested point lies 40 to the right of the corner and 10 below it, so a window
        // slightly over the left edge still counts: a stored -8, 0 is tested as 32, 10. If no
        // screen contains the point, the window is not moved.
        const QPoint at(*s.left, *s.top);
        for (const QScreen* screen : QGuiApplication::screens())
            if (screen->availableGeometry().contains(at + QPoint(40, 10))) {
                move(at);
                break;
            }
    }
}

void MainWindow::controlsToSettings() {
    AppSettings& s = ws_.settings;
    tipListTab_->save(s);
    optionsTab_->save(s);
    diagramTab_->save(s);
    internetTab_->save(s);
    syndicateOptions_->save(s);
    // Size and position are taken in the normal state only, so after closing a maximized window
    // the settings still hold the size to go back to. The position is read only while the window
    // is visible.
    s.windowNormal = !(isMaximized() || isMinimized() || isFullScreen());
    if (s.windowNormal) {
        s.height = height();
        s.width = width();
        if (isVisible()) {
            s.left = x();
            s.top = y();
        }
    }
}

// The settings are brought up to date first, because the preparation works on the workspace. A
// chart it delivers is shown even if the submission was not prepared.
void MainWindow::submitTips() {
    controlsToSettings();
    std::optional<StatisticSeries> chart;
    const bool prepared = ws_.prepareSubmission(prompts_, &chart);
    if (chart && statsPanel_) statsPanel_->showOnDiagram(*chart);
    if (prepared) emit submissionPrepared();
}

// The workspace is told of any route and the tip list comes to the front; listeners hear only of
// the basket and the click script.
void MainWindow::submissionClosed(SubmissionRoute route) {
    ws_.submissionClosed(route);
    tabs_->setCurrentWidget(tipListTab_);
    if (route == SubmissionRoute::Basket || route == SubmissionRoute::ClickScript) emit submissionRouteChosen(route);
}

// Takes over the connection alone, so an edit made during an update doesn't carry other
// half-edited fields into the settings.
void MainWindow::connectionToSettings() { internetTab_->saveConnection(ws_.settings); }

void MainWindow::showDrawLabels(const std::string& draw, const std::string& crossSum, const std::string& super6,
                                const std::string& spiel77) {
    optionsTab_->drawDataPage->drawLabel->setText(qs(draw));
    tipListTab_->drawLabel->setText(qs(draw));
    tipListTab_->crossSumLabel->setText(qs(crossSum));
    super6Tab_->drawLabel->setText(qs(super6));
    spiel77Tab_->drawLabel->setText(qs(spiel77));
}

// Writes the labels only; the current draw of the workspace stays as it is.
void MainWindow::showUpdatedDraw(const ParsedDrawLine& d) {
    showDrawLabels(d.drawLabel, d.crossSum, d.super6Label, d.spiel77Label);
}

// Without a valid draw the labels keep their last text, while the out-of-date note and the date
// are refreshed in any case.
void MainWindow::showCurrentDraw() {
    const CurrentDraw& c = ws_.current;
    if (c.valid()) showDrawLabels(c.drawLabel, c.crossSum, c.super6Label, c.spiel77Label);
    tipListTab_->showDrawsOutOfDate(qs(ws_.drawsOutOfDate));
    optionsTab_->drawDataPage->chosenDate->setDay(ws_.chosenDrawDate);
}

// ---------------------------------------------------------------------------------------- lifecycle

void MainWindow::loadAtStart() {
    programRandom().seedFromClock();
    // Returns the names of stored settings that were replaced; they are listed in the detail panel
    // after the controls have been filled.
    auto bad = ws_.loadAtStart(store_);
    state_.publish();  // the tip list of the last run
    settingsToControls();
    if (!bad.empty()) {
        QString names;
        for (const auto& b : bad) names += (names.isEmpty() ? "" : ", ") + qs(b);
        setPanel(1, "Ungültige gespeicherte Einstellungen ersetzt durch Vorgaben: " + names);
    }
    scaleFontsToHeight();  // the stored height, not only after the first resize by hand
    // Set last: until then focusMoved() starts no activation sequence, which would work on
    // settings not loaded yet.
    created_ = true;
}

// The order matters: the database is asked for before the history is checked, the system box is
// rebuilt before its stored entry is chosen, and the update is announced after the evaluation.
void MainWindow::runActivationSequence(Activation why) {
    // Message boxes shown by the steps run their own event loop, in which another start could be
    // asked for; it is dropped, not queued.
    if (inActivate_) return;
    inActivate_ = true;
    ++activations_;
    emit databaseNeeded();
    rebuildSystemBox();
    if (ws_.historyMissing()) reportMissingHistory();
    else showDrawForChosenDate();
    statsPanel_->showNumberFrequency();
    QComboBox* combo = tipListTab_->systemBox;
    // The rebuild has selected the first entry, so the stored one is put back; an index outside
    // the list leaves the first. setCurrentIndex() does not emit `activated`, which is why the
    // system is applied explicitly below.
    if (ws_.settings.systemIndex >= 0 && ws_.settings.systemIndex < combo->count()) combo->setCurrentIndex(ws_.settings.systemIndex);
    applyChosenSystem();
    // Restoring the system clears panel 0; the best hit of the evaluation just done stays visible.
    if (ws_.status.summary.empty() && ws_.lastEvaluation.evaluated) setPanel(0, qs(ws_.lastEvaluation.bestHitText));
    emit submissionBoxesDue();
    // As its caption says: at the start only, never over the list the user has worked on since.
    if (why == Activation::Start && ws_.settings.flag(Switch::LoadActiveSlipsAtStart)) emit activeSlipsDue();
    emit updateDue();
    // Shown in the first run only, and late in it, so the messages of the earlier steps don't
    // cover it.
    if (activations_ == 1 && !ws_.startNotice.empty()) setPanel(1, qs(ws_.startNotice));
    inActivate_ = false;
}

// Once per start: a new user is told where the draws come from and can import them at once.
void MainWindow::reportMissingHistory() {
    if (historyMissingReported_) return;
    historyMissingReported_ = true;
    if (prompts_.messageOffering(kReadDrawsFirstText, kImportDrawsAction)) importDrawsFromFile();
}

void MainWindow::saveAtClose() {
    controlsToSettings();
    std::string err;
    ws_.saveAtClose(store_, &err);
    // sync() belongs to the QSettings store; a store of another kind is left as it is.
    if (auto* q = dynamic_cast<QSettingsStore*>(&store_)) q->sync();
}

void MainWindow::closeEvent(QCloseEvent* e) {
    // Saved before the other windows are closed, while the tabs and their controls are still
    // complete.
    saveAtClose();
    e->accept();
    QApplication::closeAllWindows();
}

void MainWindow::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    // The fonts come before the columns, as the titles' widths depend on the font.
    scaleFontsToHeight();
    fitGridColumns();
}

void MainWindow::scaleFontsToHeight() {
    // A resize that changes only the width ends here and costs nothing.
    if (!tabs_ || height() == scaledHeight_) return;
    // Fonts grow and shrink with the window height; the layouts scale positions and sizes.
    double ratio = static_cast<double>(height()) / kDesignHeight;
    QFont f = tabs_->font();
    if (basePointSize_ > 0) {
        // The factor refers to the design height and the unscaled size, not to the last result, so
        // repeated resizing adds up no rounding errors. With a base of 10 points the font stays
        // between 8.5 and 18: half the height gives 8.5, one and a half times gives 15.
        f.setPointSizeF(std::clamp(basePointSize_ * ratio, basePointSize_ * 0.85, basePointSize_ * 1.8));
        tabs_->setFont(f);
    }
    scaledHeight_ = height();
}

// The grids exist once the real syndicate tab is in place. Both take the width of the slip grid as
// their base.
void MainWindow::fitGridColumns() {
    if (!syndicateTab_) return;
    QTableView* g1 = syndicateTab_->slipGrid();
    QTableView* g2 = syndicateTab_->playerGrid();
    const int base = g1->width();
    // A column is never narrower than its title and its values need, whatever the window's size.
    auto apply = [](QTableView* g, const std::vector<int>& widths) {
        // sizeHintForColumn() is public in QAbstractItemView but protected in QTableView, hence
        // the base class pointer.
        const QAbstractItemView* view = g;
        for (size_t i = 0; i < widths.size(); ++i) {
            const int c = static_cast<int>(i);
            // With a share of 60, a title needing 75 and values needing 70 the column gets 75. The
            // sum can therefore exceed the grid's width.
            g->setColumnWidth(c, std::max({widths[i], g->horizontalHeader()->sectionSizeHint(c), view->sizeHintForColumn(c)}));
        }
    };
    apply(g1, columnWidths(base, slipGridFractions()));
    apply(g2, columnWidths(base, playerGridFractions()));
}

// ---------------------------------------------------------------------------------------- draws

void MainWindow::showDrawForChosenDate() {
    // The picker's date is handed over first, since the workspace looks up the draw for its own
    // chosen date.
    state_.setChosenDrawDate(optionsTab_->drawDataPage->chosenDate->day());
    state_.showDrawForChosenDate(prompts_);
}

void MainWindow::showPreviousDraw() { state_.showPreviousDraw(prompts_); }

void MainWindow::showNextDraw() { state_.showNextDraw(prompts_); }

void MainWindow::enterDraw() {
    // The dialog is passed in as a function, so the workspace model decides when to ask and with
    // what prefilled values without knowing the widget.
    state_.enterDraw(prompts_, [this](const DrawEntry& prefill) { return DrawEntryDialog::ask(this, prefill); });
}

void MainWindow::deleteShownDraw() {
    // Override cursors form a stack; this one stays in force until the matching restore below.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    state_.deleteShownDraw(prompts_);
    QApplication::restoreOverrideCursor();
}

void MainWindow::exportChosenDate() {
    state_.setChosenDrawDate(optionsTab_->drawDataPage->chosenDate->day());
    state_.exportChosenDate(prompts_);
}

// The flag keeps the activation sequence away through busy(), and the disabled buttons keep the
// user from changing the history meanwhile.
void MainWindow::setUpdateRunning(bool running) {
    updateRunning_ = running;
    setDrawEditingEnabled(!running);
}

// Entering, deleting and importing are covered; the export button stays as it is.
void MainWindow::setDrawEditingEnabled(bool enabled) {
    DrawDataPage* d = optionsTab_->drawDataPage;
    for (QPushButton* b : {d->enterButton, d->deleteButton, d->importButton}) b->setEnabled(enabled);
}

// The end gives back exactly the controls that were taken, so one disabled before the run stays
// disabled. A control deleted meanwhile is null in the list and skipped.
void MainWindow::setCalculationRunning(bool running) {
    if (!running) {
        for (const QPointer<QWidget>& w : heldDuringCalculation_)
            if (w) w->setEnabled(true);
        heldDuringCalculation_.clear();
        return;
    }
    holdControls(tabs_);
}

// Disables the input controls below `root` and remembers them for setCalculationRunning(false). It
// may be called again during a run, as for a syndicate tab that arrives late, because it adds to
// the list.
void MainWindow::holdControls(QWidget* root) {
    const QList<QWidget*> controls = root->findChildren<QWidget*>();
    for (QWidget* w : controls) {
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                             qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w);
        // The calculate button stays usable during the run. Controls already disabled are not
        // noted, or the end of the run would enable them.
        if (!control || w == tipListTab_->calculateButton || !w->isEnabled()) continue;
        // The line edit inside a spin box follows the box; treated separately it would be disabled
        // and noted a second time.
        if (qobject_cast<QLineEdit*>(w) && qobject_cast<QAbstractSpinBox*>(w->parentWidget())) continue;
        w->setEnabled(false);
        heldDuringCalculation_.push_back(w);
    }
}

void MainWindow::importDrawsFromFile() {
    // Asked here and not left to the button, because reportMissingHistory() calls this method
    // directly.
    if (!optionsTab_->drawDataPage->importButton->isEnabled()) return;  // the update is writing the history
    FileDialogSpec dialogSpec{kImportDrawsTitle, ws_.home, "json",
                        "Ziehungsarchiv|*.json *.csv *.txt"};
    auto file = prompts_.openFile(dialogSpec);
    if (!file) return;
    state_.setChosenDrawDate(optionsTab_->drawDataPage->chosenDate->day());
    state_.importDraws(prompts_, *file);
}

// The workspace works out entries, limits and start date; this method transfers them to the
// controls and then shows what went wrong.
void MainWindow::rebuildSystemBox() {
    SystemBoxState st = state_.rebuildSystemBox();
    QComboBox* combo = tipListTab_->systemBox;
    {
        // clear() and addItem() would otherwise signal passing texts, which would end up in
        // ws_.systemText.
        QSignalBlocker block(combo);
        combo->clear();
        // Each reduced system shows its guarantee; the box shows all of them for this size.
        QStringList guarantees;
        for (const auto& e : st.entries) {
            combo->addItem(qs(e));
            // The part after the first colon is the code that the guarantee is looked up by:
            // "abc:12" gives "12". An entry without a colon gets no tooltip of its own.
            auto colon = e.find(':');
            if (colon == std::string::npos) continue;
            QString tip = qs(vewTooltipForCode(reducedSystemFolder(ws_.home), e.substr(colon + 1)));
            combo->setItemData(combo->count() - 1, tip, Qt::ToolTipRole);
            guarantees << tip;
        }
        combo->setToolTip(guarantees.isEmpty() ? QString("Normal: ein Tipp je Zeile; Vollsystem: alle Reihen der Zahlen")
                                               : guarantees.join("\n\n"));
        combo->setCurrentIndex(st.entries.empty() ? -1 : 0);
        combo->setEnabled(st.enabled);
    }
    QSpinBox* u8 = tipListTab_->tipsPerSlip;
    // Maximum before value, or the value would be cut to the old limit. The signals are not
    // blocked here, so a change reaches the workspace through the usual connection.
    u8->setMaximum(st.tipsPerSlipMax);
    u8->setValue(st.tipsPerSlip);
    tipListTab_->printButton->setEnabled(st.printEnabled);
    if (st.startDate) diagramTab_->statisticsStart->setDay(*st.startDate);
    // Comes after the controls are set, since a message box lets events through and the user would
    // see a half-built state.
    if (!st.choice.loadError.empty()) prompts_.message(st.choice.loadError);
    if (st.choice.evaluateList) evaluateTipList();
}

// The system is chosen by the text of the box, not by its index.
void MainWindow::applyChosenSystem() {
    SystemChoice c = state_.chooseSystem(ss(tipListTab_->systemBox->currentText()));
    if (!c.loadError.empty()) prompts_.message(c.loadError);
}

// The result arrives through the evaluated signal in showEvaluation(), so evaluations started
// elsewhere are shown the same way.
void MainWindow::evaluateTipList() { state_.evaluate(); }

void MainWindow::showEvaluation() {
    const KomplettcheckResult& r = ws_.lastEvaluation;
    // The counters are passed on even when nothing was evaluated, so listeners can follow an
    // emptied list.
    emit listEvaluated(r.counters);
    if (!r.evaluated) return;
    QLabel* gs = tipListTab_->lotResultLabel;
    gs->setText(qs(r.lotText));
    // A result with neither colour keeps the style of the one before.
    if (r.lotColour == LotColour::Red) gs->setStyleSheet("color: red;");
    else if (r.lotColour == LotColour::Black) gs->setStyleSheet("color: black;");
    QComboBox* combo = tipListTab_->systemBox;
    if (combo->currentText() != qs(r.systemBoxText)) {
        // The box merely follows the result here, so its signals are held back. A text missing
        // from the list can be shown only if the box is editable.
        QSignalBlocker block(combo);
        int i = combo->findText(qs(r.systemBoxText));
        if (i >= 0) combo->setCurrentIndex(i);
        else if (combo->isEditable()) combo->setEditText(qs(r.systemBoxText));
    }
    if (r.playSound && !ws_.soundName.empty()) {
        // The sound module is opened at the first win that plays the sound.
        if (!sound_ && soundError_.isEmpty()) {
            const ModuleEntry entry = openModule(kSoundModule, kCreateSoundPlayer);
            // The module hands out a bare address; it has to be cast to the function type
            // CreateSoundPlayer before it can be called.
            if (entry.address) sound_ = reinterpret_cast<CreateSoundPlayer>(entry.address)(this);
            else soundError_ = "Gewinn-Sound nicht verfügbar: " + entry.error;
        }
        if (sound_) sound_->play(qs(ws_.soundName));
        else setPanel(1, soundError_);
    }
}

void MainWindow::openProductPage() { QDesktopServices::openUrl(QUrl(kProductUrl)); }

// The visible text of the label is itself the address that is opened.
void MainWindow::openLink(QLabel* link) { QDesktopServices::openUrl(QUrl(link->text())); }

}  // namespace quintor::ui
