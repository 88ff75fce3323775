#pragma once
// Start of the desktop program: the windows in their fixed order, the shared state.
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/qsettings_store.h"
#include "app/syndicate_books.h"
#include "app/workspace.h"
#include "syndicate/database.h"
#include "tips/evaluation_sheet.h"
#include "ui/qt_prompts.h"
#include "ui/secret_store.h"

class QWidget;

namespace quintor::ui {

class TForm1;
class SubmissionDialog;
class TForm8;
class AmountDialog;
class SlipDialog;
class SyndicateTab;
class QtPrompts;
class SecretStore;

struct Application {
    Workspace workspace;
    Database database;           // "tessaro.abs"; opened at every activation
    std::unique_ptr<Table> slips;  // table "Spiele"
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<SecretStore> secrets;
    std::unique_ptr<QtPrompts> prompts;
    TForm1* form1 = nullptr;
    SubmissionDialog* form5 = nullptr;
    TForm8* form8 = nullptr;
    std::unique_ptr<QuotaSource> quotas;
    std::unique_ptr<SyndicateBooks> books;  // the tab "Spielschein/Mitspieler" and its dialogs
    AmountDialog* amountDialog = nullptr;
    SlipDialog* slipDialog = nullptr;
    SyndicateTab* syndicateTab = nullptr;
    std::vector<QWidget*> windows;  // in creation order, Form1 first

    ~Application();
};

constexpr const char* kApplicationTitle = "Lotto-Quintor SG";

// Creates the eleven windows in their order and runs FormCreate. `settingsFile` (tests) replaces
// the user's settings by an INI file; `secrets` (tests) replaces the keyring.
std::unique_ptr<Application> startApplication(const std::string& home, std::optional<QString> settingsFile = {},
                                              std::unique_ptr<SecretStore> secrets = nullptr);

}  // namespace quintor::ui
