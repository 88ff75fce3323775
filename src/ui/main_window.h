#pragma once
// The main window: tabs, the tip list, the current draw, options and the status bar.
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <map>

#include "app/settings_model.h"
#include "app/workspace.h"
#include "draws/update.h"
#include "base/prompts.h"
#include "online/submission.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStatusBar;
class QTabWidget;
class QTableWidget;
class QLineEdit;
class QGroupBox;
class QToolButton;
class QSoundEffect;

namespace quintor {
class SecretStore;
}

namespace quintor::ui {

class DatePicker;
class GapCheckBox;
class StatsPanel;
class TipListControls;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(Workspace& ws, SettingsStore& store, SecretStore& secrets, Prompts& prompts, QWidget* parent = nullptr);
    ~MainWindow() override;

    Workspace& workspace() { return ws_; }
    Prompts& prompts() { return prompts_; }

    // Lifecycle
    void loadAtStart();
    void runActivationSequence();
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
    void importDrawsFromFile();

    // System choice and evaluation
    void rebuildSystemBox();
    void applyChosenSystem();
    void evaluateTipList();      // evaluates the list and shows the result
    void showEvaluation();     // lists, panel 0, lot-number result, system box, sound

    // Steps of the activation sequence that other parts of the program fill in.
    std::function<void()> openDatabase;          // step 1
    std::function<void()> drawNumberChart;       // step 4: the number frequency chart
    std::function<void()> setSubmissionBoxes;    // step 6: "Spiel 77", "Super 6", "Glücksspirale"
    std::function<void()> loadActiveSlips;       // step 7: the slips still running
    std::function<void()> updateFromService;     // step 8: draws and quotas from the update service
    // After every list evaluation: its class counts for the evaluation window.
    std::function<void(const PrizeClassCounts&)> showEvaluationWindowCounts;
    std::function<void()> sendPlayerMails;       // "Email senden"
    std::function<bool()> updateRunning;         // the update is reading draws: no activation sequence
    bool updateRunningNow() const { return updateRunning && updateRunning(); }

    // "Tipp abgeben": the preparation, the submission dialog, then the route the user chose.
    void submitTips();
    std::function<SubmissionRoute()> showSubmissionDialog;  // the modal submission dialog
    // The two routes out of the dialog; the slip dialog takes the lot-number digits from
    // Workspace::submission.
    std::function<void()> submitToBasket;       // "Warenkorb": the web shop's basket
    std::function<void()> submitByClickScript;  // "&Klickläufer": the click-script program

    void openProductPage();
    void openLink(QLabel* link);

    // Mirroring between the controls and the workspace
    void settingsToControls();
    void controlsToSettings();
    void showCurrentDraw();   // header labels from the workspace
    void showUpdatedDraw(const ParsedDrawLine& draw);  // the labels of a draw the update reads
    void connectionToSettings();  // proxy and update-server fields -> workspace settings
    void showLists();         // ListBox1/ListBox2 from the workspace
    void listToWorkspace();   // ListBox1 -> workspace
    void setPanel(int index, const QString& text);
    // Press (before the step) and release (after it) of a spin control's arrow.
    void spinArrow(int updown, bool pressed);

    QTabWidget* tabs() const { return tabs_; }
    QWidget* tab(const QString& objectName) const;
    QCheckBox* checkBox(int n) const;
    QSpinBox* upDown(int n) const;
    int activationCount() const { return activations_; }
    StatsPanel* statsPanel() const { return statsPanel_; }
    TipListControls* tipListControls() const { return tipListControls_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildTabs();
    QWidget* buildLottotipp();
    QWidget* buildOptionen();
    QWidget* buildZiehungsdaten();
    QWidget* buildOptionsStatistisch();
    QWidget* buildOptionsSchein();
    QWidget* buildOptionsMathematisch();
    QWidget* buildOptionsAllgemein();
    QWidget* buildDiagramm();
    QWidget* buildLotTab(const QString& name, const QString& caption, const QString& label, const QString& prev,
                         const QString& next);
    QWidget* buildSpielschein();
    QWidget* buildInternet();
    GapCheckBox* gapBox(int box, std::initializer_list<int> spins, QWidget* parent);
    QCheckBox* plainBox(int box, QWidget* parent, const QString& caption = {});
    void bindControls();

    Workspace& ws_;
    SettingsStore& store_;
    SecretStore& secrets_;
    Prompts& prompts_;
    QTabWidget* tabs_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    QLabel* panel0_ = nullptr;
    QLabel* panel1_ = nullptr;
    std::map<int, QCheckBox*> boxes_;
    std::map<int, QSpinBox*> spins_;
    int scaledHeight_ = 0;
    int baseFontPx_ = 0;
    double basePointSize_ = 0;
    bool inActivate_ = false;
    bool suppressActivate_ = false;
    bool created_ = false;
    int activations_ = 0;
    bool passwordWarned_ = false;
    QSoundEffect* sound_ = nullptr;
    StatsPanel* statsPanel_ = nullptr;
    TipListControls* tipListControls_ = nullptr;
};

}  // namespace quintor::ui
