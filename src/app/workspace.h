#pragma once
// The shared state of the main window and the operations on it, without Qt. WorkspaceModel
// (workspace_model.h) owns it for the windows and announces its changes.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/settings_model.h"
#include "base/prompts.h"
#include "base/status_report.h"
#include "draws/current_draw.h"
#include "draws/day_filter.h"
#include "draws/draw_record.h"
#include "draws/history_file.h"
#include "online/submission.h"
#include "tips/komplettcheck.h"
#include "tips/reduced_systems.h"
#include "tips/system_choice.h"

namespace quintor {

// The values of the draw-entry dialog.
struct DrawEntry {
    DayNumber date = 0;
    std::array<int, 6> numbers{};
    int zusatz = 0;
    int superzahl = 0;
};

// Asks the user for a draw, prefilled; nullopt when the dialog is aborted.
using DrawEntryDialog = std::function<std::optional<DrawEntry>(const DrawEntry& prefill)>;

class Workspace {
public:
    Workspace() { evaluateList = [this] { evaluateTipList(); }; }
    std::string home;                       // with trailing separator
    std::string zahlenFile = kHistoryFileName;
    std::string soundName;
    AppSettings settings;
    int attemptsPerTip = 100000;
    bool sortieren = false;
    bool calculationRunning = false;

    std::vector<std::string> tipList;  // the tip list
    std::vector<std::string> resultList;  // the result list beside it
    DayNumber chosenDrawDate = 0;  // the chosen draw date
    DayNumber workingDate = 0;  // the draw routines' date; the statistics start at program start
    DrawDayFilter days;  // "Samstag Ziehungen", "Mittwoch Ziehungen"
    bool clearBeforeRun = true;  // "Löschen vor neuer Berechnung"
    std::string systemText = "Normal";  // text of the system box
    CurrentDraw current;
    // Set with the current draw: the notice when the newest stored draw is out of date, else empty.
    std::string drawsOutOfDate;
    // The status bar: the summary (best hit of the list, tested rows, state of a transfer) and
    // the detail (the message of the action that ran last).
    StatusReport status;
    // What the start has to tell (the shipped draws taken, shipped files not copied): shown as
    // the status detail once the first activation has set its own texts.
    std::string startNotice;

    // Called after the current draw changed, to evaluate the tip list against it
    // (evaluateTipList unless a window puts something around it).
    std::function<void()> evaluateList;

    // The reduced-system definitions of Home, each loaded once.
    ReducedSystems& systems();
    // The whole tip list against the current draw; cleans the list, fills the hit column,
    // the counters and the status texts.
    KomplettcheckResult lastEvaluation;
    const KomplettcheckResult& evaluateTipList();
    // "Zahlen pro Tipp" clicked: the system box is rebuilt for that size.
    SystemBoxState systemBoxForSize();
    // A system chosen in the box.
    SystemChoice systemChosen();

    std::string historyPath() const { return home + zahlenFile; }
    bool historyMissing() const;  // no draw-history file at all (a new program folder)
    std::string tipsPath() const { return home + "tipps.txt"; }

    // Start: settings (absent or wrong values keep their defaults), tip list of the last run, dates.
    std::vector<std::string> loadAtStart(SettingsStore& store);
    // Close: settings first, then the tip list, replacing "tipps.txt" atomically.
    bool saveAtClose(SettingsStore& store, std::string* error = nullptr);
    bool loadTipList();
    bool saveTipList(std::string* error = nullptr) const;
    // Call after every change of `tipList` (a run, an edit, a load): writes "tipps.txt"
    // atomically when the list differs from what was last read or written, so a crash never
    // loses it. The list evaluation calls it; a failure is reported in the status detail.
    bool tipListChanged();

    // The draw history as read from disk; damaged files are reported through `prompts`.
    std::optional<std::vector<DrawRecord>> readHistory(Prompts& prompts, bool reportMissing = true) const;

    // Shows the first draw on or after the chosen date (else the last) and evaluates the list.
    void showDrawForChosenDate(Prompts& prompts);
    void showPreviousDraw(Prompts& prompts);
    void showNextDraw(Prompts& prompts);

    // Adds or replaces one draw entered by hand; keeps date order; never loses the old file.
    void enterDraw(Prompts& prompts, const DrawEntryDialog& dialog);
    // Removes every draw of the date currently shown.
    void deleteShownDraw(Prompts& prompts);
    // Writes the draws of the chosen date as text lines to a file the user picks.
    void exportChosenDate(Prompts& prompts);
    // Imports the public archive JSON or a CSV; returns the German summary.
    std::string importDraws(Prompts& prompts, const std::string& file);

    // The submission dialog's fields: lot-number digits, draw days, lotteries (persisted as
    // "Spiel77", "Super6", "Glueck"), fees, cost. The slip register and the two routes out of the
    // dialog read and write them here.
    SubmissionState submission;
    // "Tipp abgeben" up to showing the dialog: fees, Superzahl, lot number, draw days and cost.
    // False (after a message) when the draw history it needs cannot be read. `chart` receives the
    // last Superzahl statistic computed.
    bool prepareSubmission(Prompts& prompts, std::optional<StatisticSeries>* chart = nullptr);
    // The dialog's buttons: a new lot number; the search of its digits in the draw history.
    bool generateSubmissionLotNumber(Prompts& prompts);
    void searchSubmissionLotNumber(Prompts& prompts);
    // The dialog closed: LosNr and the main window's price.
    void submissionClosed(SubmissionRoute route);

private:
    std::unique_ptr<ReducedSystems> systems_;
    std::optional<std::vector<std::string>> storedTipList_;  // the content of "tipps.txt"
    void show(const std::vector<DrawRecord>& records, int position);
    using StepRule = int (*)(const std::vector<DrawRecord>&, int, const DrawDayFilter&);
    void showSteppedDraw(Prompts& prompts, StepRule step);
};

}  // namespace quintor
