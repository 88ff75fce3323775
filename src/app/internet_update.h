#pragma once
// The whole internet update as the main window and quintor-cli run it: the draw update, then
// the refresh of the current draw, the quota check of that draw (once per date) and the
// evaluation of the tip list.
#include <optional>
#include <set>

#include "app/workspace.h"
#include "draws/update.h"
#include "syndicate/database.h"
#include "tips/evaluation_sheet.h"

namespace quintor {

// The table "Quote" of the database as the download stores into it.
class DatabaseQuotaStore : public QuotaStore {
public:
    explicit DatabaseQuotaStore(Database& db) : db_(db) {}
    std::optional<QuotaRow> find(DayNumber date) override;
    bool save(const QuotaRow& row) override;

private:
    Database& db_;
};

// The evaluation window as the quota check uses it.
class QuotaWindow {
public:
    virtual ~QuotaWindow() = default;
    // The window's copies and status texts, the stored quotas of `date` or "keine Daten vorhanden".
    virtual void prepare(DayNumber date, const std::optional<QuotaRow>& stored) = 0;
    // The window's own download of the quotas of `date`; nullopt when the window downloads in
    // the background and shows the outcome itself.
    virtual std::optional<QuotaDownload> download(DayNumber date) = 0;
    virtual void showModal() = 0;
};

// Shows a download in the evaluation window's fields: status texts always, caption and quota
// fields when the reply was used.
void applyQuotaDownload(EvaluationSheet& sheet, const QuotaDownload& download);

// The service connection of the settings.
ServiceConnection serviceConnection(const AppSettings& settings);

struct InternetUpdateResult {
    DrawUpdateResult draws;
    std::optional<DayNumber> quotaCheckDate;  // the quota check ran for this date
    bool quotaFound = false;                  // it found stored quotas
    std::optional<QuotaDownload> quotaDownload;
};

class InternetUpdate {
public:
    // `today` replaces the clock (tests, the CLI's --today).
    std::optional<DayNumber> today;

    // One run: the draw update, the refresh of the current draw and, after a loop that was not
    // ended by a failure, the quota check and the evaluation of the tip list.
    InternetUpdateResult run(Workspace& ws, const ServiceConnection& connection, HttpClient& client,
                             UpdateProgress& progress, QuotaStore& quotas, QuotaWindow& window, Prompts& prompts);

    // The same run in two halves around the draw update, for a caller that runs the draw update
    // (updateDraws with this input) elsewhere, on a worker thread: the input taken from the
    // workspace, then everything after the draw update.
    DrawUpdateInput drawUpdateInput(const Workspace& ws, const ServiceConnection& connection) const;
    InternetUpdateResult finish(Workspace& ws, const DrawUpdateResult& draws, QuotaStore& quotas, QuotaWindow& window,
                                Prompts& prompts);

    bool quotaChecked(DayNumber date) const { return checked_.count(static_cast<long>(date)) > 0; }

private:
    std::set<long> checked_;  // dates whose quota check ran in this run of the program
};

}  // namespace quintor
