#pragma once
// Start of the desktop program: the windows in their fixed order, the shared state.
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/internet_update.h"
#include "app/qsettings_store.h"
#include "app/syndicate_books.h"
#include "app/workspace.h"
#include "app/workspace_model.h"
#include "syndicate/database.h"
#include "tips/evaluation_sheet.h"
#include "ui/qt_prompts.h"
#include "app/secret_store.h"

class QWidget;

namespace quintor::ui {

class MainWindow;
class SubmissionDialog;
class EvaluationWindow;
class MailWindow;
class AmountDialog;
class SlipDialog;
class SyndicateTab;
class ShopHandOffView;
class QtPrompts;
class UpdateController;
class ScriptDialog;
}  // namespace quintor::ui

namespace quintor {
class NumberChoiceWindow;
}

namespace quintor::ui {

struct Application {
    Workspace workspace;
    // The one owner of the main window's state: every change of the list, the current draw, the
    // status and the options goes through it, and its signals bring them to the screen.
    std::unique_ptr<WorkspaceModel> state;
    Database database;           // "tessaro.abs"; opened at every activation
    std::string databaseError;     // the last error of opening it, shown once
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<SecretStore> secrets;
    std::unique_ptr<QtPrompts> prompts;
    MainWindow* mainWindow = nullptr;
    std::unique_ptr<QuotaSource> quotas;
    std::unique_ptr<SyndicateBooks> books;  // the tab "Spielschein/Mitspieler" and its dialogs
    ShopHandOffView* handOff = nullptr;        // "Warenkorb" and "&Klickläufer" of the submission dialog
    std::unique_ptr<QuotaStore> quotaStore;    // the quota download stores into "Quote"
    std::unique_ptr<QuotaWindow> quotaWindow;  // the evaluation window as the update's quota check uses it
    UpdateController* update = nullptr;        // the internet update of the main window
    std::vector<QWidget*> windows;  // in creation order, the main window first
    // The class counts of the last list evaluation, for an evaluation window built after it.
    std::optional<PrizeClassCounts> lastCounts;

    // The program's other windows are built the first time they are needed, with their
    // connections; each then lives as long as the program and is one of `windows`.
    EvaluationWindow* evaluationWindow();  // "Auswertung und Gewinnberechnung"
    SubmissionDialog* submissionDialog();  // "Onlineabgabe des Tippscheins"
    NumberChoiceWindow* numberChoiceWindow();
    AmountDialog* amountDialog();
    MailWindow* mailWindow();              // reads the mail password when it is built
    ScriptDialog* scriptDialog();          // the click-script route's choice of script
    SlipDialog* slipDialog();
    // The tab "Spielschein/Mitspieler", built when it is first shown or needed.
    SyndicateTab* syndicateTab();
    // Whether a window has been built yet, by its object name.
    bool built(const QString& objectName) const;
    // The window with this object name, built when it is one of the program's other windows and
    // does not exist yet; null for a name no window has.
    QWidget* window(const QString& objectName);
    // The object names of the program's other windows, in the order the start used to build them.
    static const std::vector<QString>& secondaryWindowNames();
    // A window built on demand joins the program's windows (tests and the hand-off use it too).
    void adopt(QWidget* window);

    ~Application();

private:
    EvaluationWindow* evaluationWindow_ = nullptr;
    SubmissionDialog* submissionDialog_ = nullptr;
    NumberChoiceWindow* numberChoiceWindow_ = nullptr;
    AmountDialog* amountDialog_ = nullptr;
    MailWindow* mailWindow_ = nullptr;
    ScriptDialog* scriptDialog_ = nullptr;
    SlipDialog* slipDialog_ = nullptr;
    SyndicateTab* syndicateTab_ = nullptr;
};

constexpr const char* kApplicationTitle = "Lotto-Quintor SG";

// Qt's own texts (file dialogs, "Abbrechen") in German, whatever the system language; once per
// process. False when the translation files are not installed.
bool installGermanQtTranslations();

// Creates the main window (the others follow on first use) and loads the settings into the main window. `settingsFile` (tests) replaces
// the user's settings by an INI file; `secrets` (tests) replaces the keyring.
std::unique_ptr<Application> startApplication(const std::string& home, std::optional<QString> settingsFile = {},
                                              std::unique_ptr<SecretStore> secrets = nullptr);

}  // namespace quintor::ui
