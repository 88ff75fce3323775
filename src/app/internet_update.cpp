/*
 * Carries an internet update from the workspace through the draw update and back, then checks the
 * quotas of the current draw. The run is split around the draw update: one half gathers its input,
 * the other applies its result, and both share the workspace. The database store and the
 * evaluation window are reached through interfaces, so the same sequence serves different front
 * ends.
 */
#include "app/internet_update.h"

#include <cmath>

namespace quintor {

std::optional<QuotaRow> DatabaseQuotaStore::find(DayNumber date) {
    // A closed database and a failed query both look like a date without stored quotas, so the
    // caller needs no error path.
    if (!db_.isOpen()) return std::nullopt;
    try {
        auto q = findQuota(db_, date);
        if (!q) return std::nullopt;
        QuotaRow row;
        row.date = q->Datum;
        row.einsatz = q->Einsatz;
        row.klasse = q->Klasse;
        return row;
    } catch (const DatabaseError&) {
        return std::nullopt;
    }
}

bool DatabaseQuotaStore::save(const QuotaRow& row) {
    if (!db_.isOpen()) return false;
    try {
        QuotaRecord r;
        // Starts from the stored record, so fields that the download does not supply keep their
        // values when it is saved.
        if (auto existing = findQuota(db_, row.date)) r = *existing;
        r.Datum = std::floor(row.date);
        r.Einsatz = row.einsatz;
        r.Klasse = row.klasse;
        saveQuota(db_, r);
        return true;
    } catch (const DatabaseError&) {
        return false;
    }
}

void applyQuotaDownload(EvaluationSheet& sheet, const QuotaDownload& download) {
    sheet.status = download.status;
    if (download.caption) sheet.caption = *download.caption;
    // Without edits the quota fields keep what they showed, and the recomputation runs on those.
    if (download.edits) sheet.quota = *download.edits;
    sheet.recompute();
}

ServiceConnection serviceConnection(const AppSettings& settings) {
    return {settings.updateServer, settings.proxyHost, settings.proxyPort};
}

InternetUpdateResult InternetUpdate::run(Workspace& ws, const ServiceConnection& connection, HttpClient& client,
                                         UpdateProgress& progress, QuotaStore& quotas, QuotaWindow& window,
                                         Prompts& prompts) {
    return finish(ws, updateDraws(drawUpdateInput(ws, connection), client, progress, prompts), quotas, window,
                  prompts);
}

DrawUpdateInput InternetUpdate::drawUpdateInput(const Workspace& ws, const ServiceConnection& connection) const {
    DrawUpdateInput in;
    in.historyPath = ws.historyPath();
    in.picker = ws.chosenDrawDate;
    in.today = today ? *today : quintor::today();
    in.connection = connection;
    in.status = ws.status;
    return in;
}

InternetUpdateResult InternetUpdate::finish(Workspace& ws, const DrawUpdateResult& draws, QuotaStore& quotas,
                                            QuotaWindow& window, Prompts& prompts) {
    InternetUpdateResult out;
    out.draws = draws;
    const DrawUpdateResult& d = out.draws;
    ws.status = d.status;
    // Without a server only the status text is taken over; the dates and the draw shown stay as
    // they were.
    if (d.end == DrawUpdateResult::End::NoServer) return out;
    if (!d.appended.empty()) ws.workingDate = d.appended.back().date;

    ws.chosenDrawDate = d.picker;
    ws.sortieren = true;
    ws.showDrawForChosenDate(prompts);
    if (!d.quotaCheckDue() || !ws.current.valid()) return out;

    const DayNumber date = std::floor(ws.chosenDrawDate);
    // insert reports true only for a date not yet in the set. The date is marked before the
    // lookup, so a second run for it skips the window even if the first download brought nothing.
    if (checked_.insert(static_cast<long>(date)).second) {
        out.quotaCheckDate = date;
        auto stored = quotas.find(date);
        out.quotaFound = stored.has_value();
        window.prepare(date, stored);
        if (!stored) {
            out.quotaDownload = window.download(date);
            window.showModal();
        }
    }
    // Outside the once-per-date block, so the tip list is evaluated again on a repeated run too.
    if (ws.evaluateList) ws.evaluateList();
    return out;
}

}  // namespace quintor
