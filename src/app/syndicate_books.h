#pragma once
// The tab "Spielschein/Mitspieler" without its widgets: the state the main window keeps for the
// slip register and the player accounts, and each of the tab's operations on the workspace.
#include <functional>
#include <optional>
#include <string>

#include "app/workspace.h"
#include "base/prompts.h"
#include "syndicate/books.h"
#include "tips/evaluation_sheet.h"

namespace quintor {

// Shows the amount dialog with its texts and the preset; the text entered, nullopt when aborted.
using AmountDialogRun = std::function<std::optional<std::string>(const AmountDialogTexts& texts, const std::string& preset)>;

// What "Gewinn berechnen" says when no active slip won (or none is active) on `drawDate`.
std::string noWinningsMessage(const CreditResult& r, DayNumber drawDate);

class SyndicateBooks {
public:
    // The slip dialog starts on today's date, as its calendar does.
    SyndicateBooks(Workspace& ws, Database& database) : db(database), ws_(ws) { slipForm.date = today(); }

    Database& db;                // "tessaro.abs" of Home, shared with the main window
    SlipForm slipForm;           // the slip dialog's fields, kept between uses
    AmountDialogTexts amountTexts;
    double gewinnsumme = 0;      // the win total the win distribution offers
    PlayerTotals totals;         // of the last totals pass
    double guthaben = 0;         // the balance total stored by the tab selection and the refresh button
    SmallStatistic statistic = smallStatistic(0, 0);

    // The submission dialog's digits and boxes, kept in the workspace.
    SubmissionFields submission() const;
    void setSubmission(const SubmissionFields& f);

    // Today for the slip dialog's rules.
    std::function<DayNumber()> today = [] { return quintor::today(); };

    std::string protocolPath() const { return ws_.home + kProtocolFileName; }
    // Opens the database of Home and writes protocol lines a crash kept from the file; false after
    // a message.
    bool open(Prompts& ask);

    // The tab was selected: tables, legacy import, small statistic, totals (stored).
    void tabSelected(Prompts& ask);
    void refreshStatistic();
    void refreshTotals(bool store);

    // "Scheinnr. eintragen" and "Tipp eintragen" (`selectedLine` -1 when none is selected).
    void recordTipList(Prompts& ask, const SlipDialogRun& run);
    void recordSelectedBlock(int selectedLine, Prompts& ask, const SlipDialogRun& run);

    // "in Tippfeld als aktuellen Tipp laden": the slip at `position` in the grid's order.
    bool loadSlipAt(int position);
    // "alle aktiven Tipps für akt.Datum in Tippfeld laden". When no slip plays on the date, says
    // so and leaves the tip list as it is; false then.
    bool loadActiveSlips(Prompts& ask);
    // "Gewinn berechnen": each active slip not yet credited for the chosen draw is credited its own
    // winnings and S is offered for distribution; on OK both are booked in one transaction (abort:
    // nothing is booked); when nothing was won, a message says so. The draw's stored quotas count,
    // else `quotas`, the evaluation window's fields in force. The tip list is left as it is.
    // Returns the crediting.
    CreditResult creditWinnings(const EvaluationSheet& quotas, Prompts& ask, const AmountDialogRun& amount);

    // "Einsatz eintragen" / "Gewinn eintragen".
    DistributionResult distribute(Distribution kind, Prompts& ask, const AmountDialogRun& amount);
    // "Ein-/Auszahlung für akt.Mitspieler" (`playerId` 0: no player chosen) and "Für alle".
    void depositCurrent(std::int64_t playerId, Prompts& ask);
    void depositAll(Prompts& ask);

private:
    // The amount dialog for a distribution; the amount entered, nullopt when aborted or no amount.
    std::optional<double> askAmount(Distribution kind, Prompts& ask, const AmountDialogRun& amount);
    void applyLoaded(const LoadedSlips& loaded);
    Workspace& ws_;
};

}  // namespace quintor
