/*
 * Runs the internet update and the quota download from the command line. Both commands build their
 * connection from the stored settings, open the database in the home folder and lend references to
 * one client, store and progress object to the code that does the fetching. Results go to standard
 * output, notes and errors to standard error, and the exit code is worked out from the returned
 * result rather than from what was printed.
 */
#include <nlohmann/json.hpp>
#include <ostream>

#include "app/internet_update.h"
#include "app/qsettings_store.h"
#include "app/quota_source.h"
#include "base/dates.h"
#include "cli/cli.h"
#include "cli/settings_args.h"
#include "draws/draw_record.h"
#include "tips/evaluation_sheet.h"

namespace quintor::cli {
namespace {

// The connection of the user's settings; --server replaces the first base address.
ServiceConnection connectionFor(const Args& a) {
    // The settings are read afresh from the user's store on each call. Only the server field is
    // replaced by --server; the rest of the connection stays as configured.
    QSettingsStore store;
    AppSettings settings;
    loadSettings(store, settings);
    ServiceConnection c = serviceConnection(settings);
    if (const auto* s = a.get("server")) c.server = *s;
    return c;
}

// The quota check without a window: what it fetches is stored, nothing is shown.
class StoringQuotaWindow : public QuotaWindow {
public:
    // Keeps references, not copies, so the connection, client, store and progress must outlive
    // this object. runUpdate ensures that by declaring the window after them.
    StoringQuotaWindow(const ServiceConnection& c, HttpClient& client, QuotaStore& store, UpdateProgress& progress)
        : connection_(c), client_(client), store_(store), progress_(progress) {}
    void prepare(DayNumber, const std::optional<QuotaRow>&) override {}
    // The one step with an effect: InternetUpdate reaches the quota download through this
    // override, and the store passed along receives the rows.
    std::optional<QuotaDownload> download(DayNumber date) override {
        return downloadQuotas(date, connection_, client_, store_, progress_);
    }
    void showModal() override {}

private:
    const ServiceConnection& connection_;
    HttpClient& client_;
    QuotaStore& store_;
    UpdateProgress& progress_;
};

// A database that cannot be opened is no reason to stop. The error becomes a note on standard
// error and the caller goes on with the unopened object, so draws and quotas are still fetched.
// Only DatabaseError is caught here.
void openDatabase(Context& ctx, Database& db) {
    try {
        db.open(databasePath(ctx.home));
    } catch (const DatabaseError& e) {
        ctx.err << "Hinweis: " << e.what() << " Die Quoten werden nicht gespeichert.\n";
    }
}

// Returns the stake and fills klassen as a second result. Without a row the stake is null and
// klassen is an empty array, so both JSON keys are present either way.
nlohmann::json quotaRowJson(const std::optional<QuotaRow>& row, nlohmann::json& klassen) {
    klassen = nlohmann::json::array();
    if (!row) return nullptr;
    for (double k : row->klasse) klassen.push_back(k);
    return row->einsatz;
}

}  // namespace

int runUpdate(Context& ctx, const std::vector<std::string>& argv) {
    Args a = Args::parse(argv, {"server", "today"}, {"json"});
    if (!a.error.empty()) return usageError(ctx, "update", a.error);
    if (!a.positional.empty()) return usageError(ctx, "update", "Unerwartetes Argument \"" + a.positional[0] + "\".");
    DayNumber todayDate = today();
    if (!readDateOption(ctx, a, "today", "update", todayDate)) return 2;

    Workspace ws;
    ws.home = ctx.home;
    // The same day serves as chosen draw date here and as the update's own today below, so --today
    // moves both together.
    ws.chosenDrawDate = todayDate;
    ws.sortieren = true;
    ws.evaluateList = nullptr;
    ServiceConnection connection = connectionFor(a);
    // The store refers to the database and the window to the store, so this order of declaration
    // matters: locals are destroyed in reverse, and no object outlives what it uses.
    Database db;
    openDatabase(ctx, db);
    DatabaseQuotaStore store(db);
    HttpClient client;
    UpdateProgress progress;
    StoringQuotaWindow window(connection, client, store, progress);
    RecordingPrompts prompts;
    InternetUpdate update;
    update.today = todayDate;
    InternetUpdateResult r = update.run(ws, connection, client, progress, store, window, prompts);
    const DrawUpdateResult& d = r.draws;

    if (a.has("json")) {
        nlohmann::json j;
        j["requests"] = nlohmann::json::array();
        for (const auto& q : d.requests)
            j["requests"].push_back(
                {{"date", formatDate(q.date)}, {"url", q.url}, {"panel0", q.status.summary}, {"panel1", q.status.detail}});
        j["appended"] = nlohmann::json::array();
        for (const auto& rec : d.appended) j["appended"].push_back(exportLine(rec));
        // The key is present in every case: null when there was no failure, otherwise a date and a
        // message. A missing server has its text in the status summary and takes today's date,
        // while a failed run names its own failure date.
        if (d.end == DrawUpdateResult::End::Failed)
            j["failure"] = {{"date", formatDate(d.failureDate.value_or(0))}, {"message", d.failureMessage}};
        else if (d.end == DrawUpdateResult::End::NoServer)
            j["failure"] = {{"date", formatDate(todayDate)}, {"message", d.status.summary}};
        else
            j["failure"] = nullptr;
        ctx.out << j.dump(2) << "\n";
    } else {
        for (const auto& q : d.requests) ctx.out << formatDate(q.date) << "  " << q.status.summary << "\n";
        if (d.end == DrawUpdateResult::End::NoServer)
            ctx.err << "Fehler: " << d.status.summary << " (--server ADRESSE angeben).\n";
        if (d.end == DrawUpdateResult::End::Failed)
            ctx.err << "Fehler am " << formatDate(d.failureDate.value_or(0)) << ": " << d.failureMessage << "\n";
    }
    // A message equal to the failure message is dropped, because a failed run has already reported
    // it above, as text or inside the JSON object.
    for (const auto& m : prompts.messages)
        if (m != d.failureMessage) ctx.err << "Hinweis: " << m << "\n";
    // Requests are checked one by one because a run can end without Failed and still contain a
    // request that had a problem. The flag is set before the duplicate test, so a problem whose
    // text is not printed again still counts.
    bool requestFailed = false;
    for (const auto& q : d.requests) {
        if (q.problem.empty()) continue;
        requestFailed = true;
        if (q.problem != d.failureMessage) ctx.err << "Fehler: " << q.problem << "\n";
    }
    // The conditional operator binds weaker than ||, so the whole chain is tested. Three appended
    // draws and one request with a problem therefore give 1.
    return d.end == DrawUpdateResult::End::Failed || d.end == DrawUpdateResult::End::NoServer || requestFailed ? 1 : 0;
}

int runQuota(Context& ctx, const std::vector<std::string>& argv) {
    Args a = Args::parse(argv, {"server", "date"}, {"json"});
    if (!a.error.empty()) return usageError(ctx, "quota", a.error);
    if (!a.positional.empty()) return usageError(ctx, "quota", "Unerwartetes Argument \"" + a.positional[0] + "\".");
    if (!a.has("date")) return usageError(ctx, "quota", "Das Datum der Ziehung fehlt (--date TT.MM.JJJJ).");
    // The zero is never used as a date: --date is known to be present, so the next call either
    // overwrites it or ends the command.
    DayNumber date = 0;
    if (!readDateOption(ctx, a, "date", "quota", date)) return 2;

    ServiceConnection connection = connectionFor(a);
    Database db;
    openDatabase(ctx, db);
    DatabaseQuotaStore store(db);
    DatabaseQuotaSource source(db);
    EvaluationSheet sheet;
    // The sheet first takes what the source holds for the date, then applyQuotaDownload lays the
    // download over it. In the reverse order the stored state would be loaded last.
    sheet.loadQuotasFor(date, &source);
    HttpClient client;
    UpdateProgress progress;
    QuotaDownload d = downloadQuotas(date, connection, client, store, progress);
    applyQuotaDownload(sheet, d);
    // Looked up after the download, so that "einsatz" and "klassen" report what the store holds
    // now, while "edits" reports the sheet.
    std::optional<QuotaRow> stored = store.find(date);

    if (a.has("json")) {
        nlohmann::json j;
        j["caption"] = sheet.caption;
        j["edits"] = nlohmann::json::array();
        for (const auto& e : sheet.quota) j["edits"].push_back(e);
        nlohmann::json klassen;
        // This call fills klassen as a side effect, so it has to come before klassen is put into
        // the object.
        j["einsatz"] = quotaRowJson(stored, klassen);
        j["klassen"] = klassen;
        j["panel0"] = sheet.status.summary;
        j["panel1"] = sheet.status.detail;
        ctx.out << j.dump(2) << "\n";
    } else {
        ctx.out << sheet.caption << "\n";
        // The captions are indexed in step with the quota fields, so there must be at least as
        // many captions as fields.
        for (size_t k = 0; k < sheet.quota.size(); ++k)
            ctx.out << kPrizeClassCaptions[k] << ": " << sheet.quota[k] << "\n";
        // The status bar's texts are no result: standard error.
        ctx.err << sheet.status.summary << "  " << sheet.status.detail << "\n";
    }
    if (!d.problem.empty()) ctx.err << "Fehler: " << d.problem << "\n";
    // Success depends on the download having a caption, not on the problem text being empty; the
    // two are judged separately.
    return d.caption ? 0 : 1;
}

}  // namespace quintor::cli
