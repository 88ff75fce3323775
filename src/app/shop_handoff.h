#pragma once
// The two routes out of the submission dialog, slip by slip: the web shop's basket and the
// click-script program. Each slip is then offered for recording in the slip register and its stake
// for distribution over the players. The windows only show what these steps ask for.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/click_script_settings.h"
#include "app/syndicate_books.h"
#include "app/workspace.h"
#include "base/prompts.h"
#include "net/http_client.h"
#include "online/basket.h"

namespace quintor {

inline constexpr const char* kNoPlayerText = "Noch kein Mitspieler eingetragen";
inline constexpr const char* kStakeAgainText =
    "Dieser Schein wurde schon eingetragen! Soll der aktuelle Einsatz hinzugerechnet werden?";
inline constexpr const char* kStakeAgainCaption = "Erneut spielen?";
inline constexpr const char* kOverwriteText = "Dieser Schein wurde schon eingetragen! Soll der Eintrag überschrieben werden?";
inline constexpr const char* kOverwriteCaption = "Aktualisieren?";
inline constexpr const char* kInstallClickScriptText = "Vorndahls Klickläufer installieren?";
inline constexpr const char* kInstallClickScriptCaption = "Klickläufer jetzt installieren?";
inline constexpr const char* kInstallerPath = "/dateien/klicklaufp.exe";
inline constexpr const char* kInstallerMissingText =
    "Der Installer des Klickläufers liegt auf dem Update-Server nicht bereit. Bitte versuchen Sie es später noch einmal.";

// What the routes need of the windows and the desktop.
class HandOffHost {
public:
    virtual ~HandOffHost() = default;
    // GET while the windows keep painting.
    virtual HttpResponse fetch(HttpClient& client, const std::string& url) = 0;
    // Opens an address or a document with the desktop's program for it; false when that failed.
    virtual bool open(const std::string& addressOrFile) = 0;
    // Starts an outside program with an argument list, without waiting; false when it did not start.
    virtual bool start(const std::string& program, const std::vector<std::string>& arguments) = 0;
    // A hint for the user in the main window's status bar ("Überprüfen Sie die Tipps im Warenkorb!").
    virtual void showHint(const std::string& hint) = 0;
    // The application to the front, showing the slip register's page "Spielschein" or "Mitspieler".
    virtual void showSlipPage() = 0;
    virtual void showPlayerPage() = 0;
    // Shows the slip dialog modally with `form`; false when aborted.
    virtual bool runSlipDialog(SlipForm& form) = 0;
    // After a slip was recorded or its stake booked: the grids, the tip list, the small statistic
    // and the totals shown anew.
    virtual void slipRecorded() = 0;
    // Shows the submission dialog modally before the next slip; false when it was closed with
    // "Abbrechen", which ends the route.
    virtual bool showSubmissionDialog() = 0;
    // Waits, the windows keep painting; ends early when the route is cancelled.
    virtual void wait(int milliseconds) = 0;
    // The route's progress: `done` of `total` slips handed over.
    virtual void progress(int done, int total) { (void)done, (void)total; }
    // The user stopped the route (its progress dialog's "Abbrechen"); no further slip starts.
    virtual bool cancelled() { return false; }
    // The script dialog; the values entered on OK.
    virtual std::optional<ClickScriptSettings> runScriptDialog(const ClickScriptSettings& settings) = 0;
};

struct HandOffResult {
    int slipsHandedOver = 0;
    int slipsRecorded = 0;
    std::string error;  // German; also shown as a message
};

// The basket address's prefix, asked once per hand-off of the service "Update-Server (Skripte,
// Shop)" through `fetch`; without a service the fallback address of the settings.
using Fetch = std::function<HttpResponse(HttpClient& client, const std::string& url)>;
ShopPrefix askShopPrefix(const AppSettings& settings, int tipsPerSlip, HttpClient& client, const Fetch& fetch);

// Fills the slip dialog's fields that the routes set once before their first slip: the start
// date from today's week, the day boxes, "Spiel 77", "Super 6" and the duration. What the user
// chooses in the dialog then stays for the next slip.
void prepareRouteSlipForm(SlipForm& form, const SubmissionBoxes& boxes, DayNumber today);

// "Warenkorb": each slip to the web shop's basket.
HandOffResult handOffToBasket(Workspace& ws, SyndicateBooks& books, HandOffHost& host, HttpClient& client,
                              Prompts& ask, const AmountDialogRun& amount);

// "&Klickläufer": each slip as a filled script to the click-script program. `settings` are the
// automation settings, written back when the script dialog closes with OK.
// Each slip gets its own lot number (a new one from the second slip on) and its own cost. `client`
// checks that the service has the installer before its address is opened.
HandOffResult handOffToClickScript(Workspace& ws, SyndicateBooks& books, HandOffHost& host, HttpClient& client,
                                   Prompts& ask, ClickScriptSettings& settings,
                                   const std::function<void(const ClickScriptSettings&)>& saveSettings);

// The script dialog's OK: a newer version of the template in Home's "Script" folder from the
// service replaces it. Every failure is silent; true when the template was replaced.
bool updateClickScriptTemplate(const Workspace& ws, HandOffHost& host, HttpClient& client,
                               const std::string& templatePath);

// Records the slip of a confirmed form for the basket route: a slip recorded already is either
// played again (its stake plus `stake`), overwritten, or left alone, as the user answers.
bool recordBasketSlip(Database& db, const SlipForm& form, double stake, DayNumber now, Prompts& ask);

}  // namespace quintor
