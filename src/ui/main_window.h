#pragma once
// The main window: tabs, the tip list, the current draw, options and the status bar.
#include <QMainWindow>
#include <QPointer>
#include <QWindow>
#include <map>

#include "app/settings_model.h"
#include "app/workspace.h"
#include "app/workspace_model.h"
#include "draws/update.h"
#include "base/prompts.h"
#include "online/submission.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QTabWidget;

namespace quintor {
class SecretStore;
}

namespace quintor::ui {

class DiagramTab;
class InternetTab;
class LotNumberTab;
class OptionControls;
class OptionPage;
class OptionsTab;
class SoundPlayer;
class StatsPanel;
class SyndicateTab;
class TipListControls;
class TipListTab;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // The window shows `state` and changes it only through it.
    MainWindow(WorkspaceModel& state, SettingsStore& store, SecretStore& secrets, Prompts& prompts,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    WorkspaceModel& state() { return state_; }
    Workspace& workspace() { return ws_; }
    Prompts& prompts() { return prompts_; }

    // Lifecycle
    void loadAtStart();
    // Why the activation sequence runs: the start of the program (with the steps that belong to
    // the start only) or the return to the main window from another window of the program.
    enum class Activation { Start, Return };
    void runActivationSequence(Activation why = Activation::Return);
    // Shows the window and runs the activation sequence of the start once it is on screen.
    void showAtStart();
    // A window of the program (living as long as it) whose closing or leaving for the main
    // window runs the activation sequence. Message boxes, questions and file dialogs are not.
    void addProgramWindow(QWidget* window);
    // "Ziehungen importieren …": the file dialog, then the import.
    void importDrawsFromFile();
    void saveAtClose();
    void scaleFontsToHeight();
    void fitGridColumns();

    // Current draw and draw data
    void showDrawForChosenDate();
    void showPreviousDraw();
    void showNextDraw();
    void enterDraw();
    void deleteShownDraw();
    void exportChosenDate();
    // While the internet update writes the history: no draw entered, deleted or imported.
    void setDrawEditingEnabled(bool enabled);
    // While the generator searches: nothing that changes the list or the options, only its
    // stop button stays.
    void setCalculationRunning(bool running);

    // System choice and evaluation
    void rebuildSystemBox();
    void applyChosenSystem();
    void evaluateTipList();      // evaluates the list; the result comes back as a signal

    // The internet update started (true) or ended: no activation sequence meanwhile, and no draw
    // entered, deleted or imported.
    void setUpdateRunning(bool running);

    // "Tipp abgeben": the preparation, then submissionPrepared(); the submission dialog and the
    // route the user takes out of it are wired where the windows are created.
    void submitTips();
    // The submission dialog closed with `route`: the workspace takes it, "Lottotipp" comes to the
    // front, and submissionRouteChosen() hands the slips on.
    void submissionClosed(SubmissionRoute route);

    void openProductPage();
    void openLink(QLabel* link);

    // The page of "Spielschein/Mitspieler", put before "Internet-Optionen": a blank page until the
    // tab is built, which then takes its place and the controls of the syndicate that the main
    // window keeps with the settings. True when the page was the one shown.
    void addSyndicateTab(QWidget* placeholder);
    bool replaceSyndicatePage(SyndicateTab* tab);
    QPushButton* mailButton() const { return mailButton_; }  // "Email senden"

    // The stored settings into the controls at the start, the controls into them at the close
    void settingsToControls();
    void controlsToSettings();
    void showUpdatedDraw(const ParsedDrawLine& draw);  // the labels of a draw the update reads
    void connectionToSettings();  // proxy and update-server fields -> workspace settings
    void setPanel(int index, const QString& text);  // a status text, through the workspace
    // Once per start, when a password was asked of a system without a keyring: panel 1 says that
    // passwords last only until the program ends.
    void noteKeyring();
    // The password of "Internet-Optionen" from the keyring, when its tab is first shown.
    void readStoredPassword();
    // The rules that follow a spin control's value, however it changed: the coupled bounds, the
    // system box for "Zahlen pro Tipp", the note of the percentages.
    void valueChanged(Value option);

    QTabWidget* tabs() const { return tabs_; }

signals:
    // The steps of the activation sequence that belong to other windows, in its order.
    void databaseNeeded();          // step 1: open the database
    void submissionBoxesDue();      // step 6: "Spiel 77", "Super 6", "Glücksspirale" of the submission dialog
    void activeSlipsDue();          // step 7, at the start only: the slips still running
    void updateDue();               // step 8: draws and quotas from the update service
    // After every list evaluation: its class counts for the evaluation window.
    void listEvaluated(const PrizeClassCounts& counts);
    // "Tipp abgeben" is prepared: the submission dialog is due.
    void submissionPrepared();
    // The route out of the submission dialog: "Warenkorb" or "&Klickläufer".
    void submissionRouteChosen(SubmissionRoute route);

public:
    // The control of an option, on whichever tab it is.
    QCheckBox* checkBox(Switch option) const;
    QSpinBox* spinBox(Value option) const;
    TipListTab* tipListTab() const { return tipListTab_; }
    OptionsTab* optionsTab() const { return optionsTab_; }
    DiagramTab* diagramTab() const { return diagramTab_; }
    InternetTab* internetTab() const { return internetTab_; }
    int activationCount() const { return activations_; }
    StatsPanel* statsPanel() const { return statsPanel_; }
    TipListControls* tipListControls() const { return tipListControls_; }

public slots:
    // What the workspace announces reaches the screen here (the lists follow their models).
    void showCurrentDraw();   // header labels, the outdated-draws notice and the chosen date
    void showStatus();        // the two status panels
    void showEvaluation();    // lot-number result, system box, sound, the evaluation window

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildTabs();
    // The controls under `root` disabled until the calculation ends.
    void holdControls(QWidget* root);
    void focusMoved(QWindow* window);
    bool isProgramWindow(const QWindow* window) const;
    bool busy() const;
    void reportMissingHistory();
    void bindControls();
    void addOptions(const OptionPage& page);
    void showDrawLabels(const std::string& draw, const std::string& crossSum, const std::string& super6,
                        const std::string& spiel77);

    WorkspaceModel& state_;
    Workspace& ws_;  // state_'s core: read here; a change others see goes through state_
    SettingsStore& store_;
    SecretStore& secrets_;
    Prompts& prompts_;
    QTabWidget* tabs_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    QLabel* panel0_ = nullptr;
    QLabel* panel1_ = nullptr;
    TipListTab* tipListTab_ = nullptr;
    OptionsTab* optionsTab_ = nullptr;
    DiagramTab* diagramTab_ = nullptr;
    LotNumberTab* super6Tab_ = nullptr;
    LotNumberTab* spiel77Tab_ = nullptr;
    InternetTab* internetTab_ = nullptr;
    // The syndicate's options, kept hidden until its tab takes them.
    OptionPage* syndicateOptions_ = nullptr;
    QPushButton* mailButton_ = nullptr;
    QPointer<SyndicateTab> syndicateTab_;
    QPointer<QWidget> syndicatePage_;
    std::map<Switch, QCheckBox*> boxes_;  // every tab's option controls, for the rules across tabs
    std::map<Value, QSpinBox*> spins_;
    int scaledHeight_ = 0;
    double basePointSize_ = 0;
    bool settingControls_ = false;  // the settings are being copied into the controls
    bool coupling_ = false;         // the rules move other controls
    bool inActivate_ = false;
    bool updateRunning_ = false;
    bool created_ = false;
    // What the main window returns from: the window of the program that had the focus last,
    // and whether the focus left the program since.
    QPointer<QWindow> lastFocus_;
    bool leftApplication_ = false;
    std::vector<QPointer<QWidget>> programWindows_;
    std::vector<QPointer<QWidget>> heldDuringCalculation_;
    bool historyMissingReported_ = false;  // once per start
    int activations_ = 0;
    bool passwordWarned_ = false;
    bool passwordRead_ = false;
    bool keyringNoted_ = false;
    SoundPlayer* sound_ = nullptr;  // a child of the window once a win played the sound
    QString soundError_;            // why the sound module cannot be opened
    StatsPanel* statsPanel_ = nullptr;
    TipListControls* tipListControls_ = nullptr;
};

}  // namespace quintor::ui
