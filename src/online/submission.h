#pragma once
// The submission of the tip list ("Tipp abgeben"): the fields of the submission dialog and the
// preparation that fills them before the dialog is shown. The two routes out of the dialog (the
// web shop's basket and the click-script program) read this state afterwards.
#include <optional>
#include <string>
#include <vector>

#include "base/random.h"
#include "draws/draw_record.h"
#include "online/costs.h"
#include "online/lot_number.h"
#include "online/superzahl_choice.h"
#include "stats/statistic_series.h"

namespace quintor {

// How the dialog was closed.
enum class SubmissionRoute {
    None,         // aborted: nothing further happens
    Basket,       // "Warenkorb": the web shop's basket
    ClickScript,  // "&Klickläufer": the click-script program
};

struct SubmissionState {
    LotDigits digits{};      // the seven digit editors; digit 7 is the slip's Superzahl
    SubmissionBoxes boxes;   // draw days and additional lotteries
    Fees fees;
    int superzahl = 0;       // the chosen Superzahl; new lot numbers end with it
    int lotMode = 0;         // "Super6 und Spiel77 Option"; a generation may lower it
    int slips = 1;           // n
    double rowAmount = 0;    // R
    double price = 0;        // C, the cost shown
    std::string losNr;       // the digits joined, after a generation and when closed with a route

    // The cost rule; sets `price`.
    Cost recost();
    // New lot number with the current mode and Superzahl; the mode stays lowered when the
    // generation had to lower it.
    void generateLotNumber(const std::vector<DrawRecord>& history, RandomGenerator& random);
    // The dialog closed through a route: LosNr = the seven digits.
    void closeWith(SubmissionRoute route);
};

// What the preparation reads from the main window.
struct SubmissionInput {
    std::vector<std::string> tipLines;
    int tipsTotal = 12;                    // "Tipps Gesamt"
    int tipsPerSlip = 12;                  // "Tipps pro Schein"
    std::string feeOneDay = "0,50";        // "Sa.od.Mi."
    std::string feeBothDays = "1,00";      // "Sa u.Mi"
    SuperzahlRule superzahl;               // "Superzahl Option" with its recent-draws rule
    int lotMode = 3;                       // "Super6 und Spiel77 Option"
    StatsContext window;                   // the statistics window of the Superzahl statistics
    DayNumber today = 0;                   // presets the draw days
};

// Whether the preparation reads the draw history (the Superzahl statistics or the lot-number
// comparison need it).
bool submissionNeedsHistory(const SuperzahlRule& rule, int lotMode);

// Fees, Superzahl, lot number, draw days, R, n and the cost: everything "Tipp abgeben" does
// before it shows the dialog. Returns the last Superzahl statistic computed, for the chart.
std::optional<StatisticSeries> prepareSubmission(SubmissionState& state, const SubmissionInput& in,
                                                 const std::vector<DrawRecord>& history, RandomGenerator& random);

}  // namespace quintor
