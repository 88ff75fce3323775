/*
 * Fetches missing lottery draws from the update service one draw date at a time and appends them
 * to the history file, and separately downloads the stake and quotas of a single draw into a
 * store. Both downloads go through sendRequest, which sets the proxy and writes into a
 * StatusReport that the caller then completes and shows. The draw update loads the history first,
 * since the last stored record decides where the requests begin. Each reply is checked as a whole
 * by replyProblem and then field by field by parseDrawLine before its record is appended. Replies
 * are consumed from the left in a working string: before() reads a field, dropThrough() removes
 * it.
 */
#include "draws/update.h"

#include <cmath>

#include "base/numbers.h"
#include "base/textfile.h"
#include "draws/current_draw.h"
#include "draws/history_file.h"

namespace quintor {
namespace {

// Text before the next `sep`; empty when there is none.
std::string before(const std::string& w, char sep) {
    // A last field with no separator after it therefore reads as empty, so callers that must tell
    // the two apart look for the separator first.
    auto p = w.find(sep);
    return p == std::string::npos ? std::string() : w.substr(0, p);
}

// Removes everything up to and including the next `sep`; nothing when there is none.
void dropThrough(std::string& w, char sep) {
    auto p = w.find(sep);
    if (p != std::string::npos) w.erase(0, p + 1);
}

// Strips thousands dots from the left, at most `most` of them: "45.678.901" becomes "45678901".
std::string removeDots(std::string s, int most) {
    for (int i = 0; i < most; ++i) {
        auto p = s.find('.');
        if (p == std::string::npos) break;
        s.erase(p, 1);
    }
    return s;
}

// Digit values of the first `count` characters; all 0 when one of them is not a digit.
template <size_t N>
std::array<std::uint8_t, N> digitsOf(const std::string& text) {
    std::array<std::uint8_t, N> out{};
    // Text shorter than N counts as unreadable and gives all zeros; characters beyond N are
    // ignored.
    if (text.size() < N) return out;
    for (size_t i = 0; i < N; ++i) {
        char c = text[i];
        // Returns a fresh array so that digits already stored are discarded, not mixed with zeros.
        if (c < '0' || c > '9') return {};
        out[i] = static_cast<std::uint8_t>(c - '0');
    }
    return out;
}

// Zero and the limit itself are accepted; both the stake and the quotas are held to this range.
bool isQuotaAmount(double v) { return std::isfinite(v) && v >= 0 && v <= kQuotaAmountLimit; }

std::string receivedText(const HttpResponse& r) { return "Received " + std::to_string(r.bytes.size()) + " bytes"; }

std::string failedText(const HttpResponse& r) {
    return "Failed : " + std::to_string(r.status) + " " + r.statusText;
}

// Sets the proxy, shows "Loading" and sends the request; on success the summary tells the bytes
// received. Nothing is sent, and the detail tells why, when the proxy port is unusable.
std::optional<HttpResponse> sendRequest(const std::string& url, const ServiceConnection& c, HttpClient& client,
                                        UpdateProgress& progress, StatusReport& status) {
    // Returns nullopt only for an unusable proxy port. A request that failed still comes back as a
    // response with `success` false, and the caller words its summary. The texts set after the
    // reply aren't shown here, so the caller has to show the status again.
    std::string why;
    auto proxy = proxyOf(c, &why);
    if (!proxy) {
        status.detail = why;
        progress.status(status);
        return std::nullopt;
    }
    client.setProxy(*proxy);
    status.summary = "Loading";
    progress.status(status);
    HttpResponse resp = progress.fetch(client, url);
    if (resp.success) {
        status.summary = receivedText(resp);
        status.detail = kNoWarrantyText;
    }
    return resp;
}

// Why a draw reply for `date` cannot be taken (German), empty when it can: it holds at most one
// draw line (none: no draw yet), and a line that names its date (its leading field) names `date`.
std::string replyProblem(const std::string& body, DayNumber date) {
    // Blank lines are left out before counting, so a trailing line break doesn't make one draw
    // look like two.
    std::vector<std::string> lines;
    for (const auto& line : splitLines(body))
        if (!trimBlanks(line).empty()) lines.push_back(line);
    const std::string refused = " Es wurde nichts übernommen.";
    if (lines.empty()) return {};  // no draw yet: the date is passed over
    if (lines.size() > 1)
        return "Die Antwort des Update-Servers für den " + formatDate(date) + " enthält " +
               std::to_string(lines.size()) + " Zeilen statt genau einer Ziehung dieses Tages." + refused;
    // The leading field may be written as dd.mm.yyyy or as yyyymmdd. One that is neither is
    // accepted, because it names no date that could contradict the request.
    const std::string lead = trimBlanks(before(lines.front(), ','));
    auto named = parseDate(lead);
    if (!named) named = parseDateYmd(lead);
    if (named && std::floor(*named) != std::floor(date))
        return "Die Antwort des Update-Servers für den " + formatDate(date) + " nennt die Ziehung vom " +
               formatDate(*named) + "." + refused;
    return {};
}

}  // namespace

std::string formatDateShortYear(DayNumber d) {
    std::string s = formatDate(d);  // dd.mm.yyyy
    // "05.04.2025" becomes "05.04." plus "25"; text of another length is returned unchanged.
    return s.size() == 10 ? s.substr(0, 6) + s.substr(8) : s;
}

std::string drawRequestUrl(const std::string& base, DayNumber date, const char* program) {
    return buildUrl(base, kDrawRequestPath, {{"Programm", program}, {"Datum", formatDateYmd(date)}});
}

DayNumber nextDrawDate(DayNumber date) {
    // The result is at least one day later than `date`, which is what lets the loop in updateDraws
    // come to an end. Saturday 05.04.2025 gives Wednesday 09.04.2025, and that gives Saturday
    // 12.04.2025.
    double d = std::floor(date);
    switch (weekdayOf(d)) {
        case 1: return d + 3;  // Sunday
        case 2: return d + 2;  // Monday
        case 3: return d + 1;  // Tuesday
        case 4: return d + 3;  // Wednesday
        case 5: return d + 2;  // Thursday
        case 6: return d + 1;  // Friday
        default: return d + 4; // Saturday
    }
}

std::optional<HttpProxy> proxyOf(const ServiceConnection& c, std::string* why) {
    auto port = parseInt(c.proxyPortText);
    // The port text must be a whole number even for a direct connection, but its range matters
    // only when a proxy host is set: "0" passes with an empty host and is refused with one.
    bool usable = port && (c.proxyHost.empty() || (*port >= 1 && *port <= 65535));
    if (!usable) {
        if (why) *why = "Der Proxy-Port \"" + c.proxyPortText + "\" ist keine gültige Portnummer (ganze Zahl von 1 bis 65535).";
        return std::nullopt;
    }
    return HttpProxy{c.proxyHost, *port};
}

std::optional<ParsedDrawLine> parseDrawLine(const std::string& line, DayNumber date, std::string* rest) {
    std::string w = line;
    dropThrough(w, ',');
    // Hands back `w` as it stands, so `rest` begins with the field that was refused:
    // "x,3,11,99,..." leaves "99,...".
    auto fail = [&]() -> std::optional<ParsedDrawLine> {
        if (rest) *rest = w;
        return std::nullopt;
    };
    ParsedDrawLine p;
    DrawRecord& r = p.record;
    r.date = std::floor(date);
    // Fields 0 to 5 are the six numbers and field 6 is the Zusatzzahl; all seven must end with a
    // comma.
    for (size_t i = 0; i < 7; ++i) {
        if (w.find(',') == std::string::npos) return fail();
        auto v = parseInt(before(w, ','));
        if (!v) return fail();
        if (i < 6) {
            if (*v < 1 || *v > 49) return fail();
            // Compares with the numbers read so far, so a repeated number is refused at its second
            // appearance.
            for (size_t j = 0; j < i; ++j)
                if (r.numbers[j] == *v) return fail();
            r.numbers[i] = static_cast<std::uint8_t>(*v);
        } else {
            if (*v < 0 || *v > 49) return fail();
            // A Zusatzzahl is drawn after the six and is never one of them.
            for (auto n : r.numbers)
                if (*v != 0 && n == *v) return fail();
            r.zusatz = static_cast<std::uint8_t>(*v);
        }
        dropThrough(w, ',');
    }
    // The Superzahl closes the comma-separated part and must be followed by a semicolon.
    if (w.find(';') == std::string::npos) return fail();
    auto s = parseInt(before(w, ';'));
    if (!s || *s < 0 || *s > 9) return fail();
    r.superzahl = static_cast<std::uint8_t>(*s);

    // These two fields are optional and don't make the line fail. Each counts only when a
    // semicolon follows it: "1234567;654321" gives Spiel 77 but leaves Super 6 at its zeros.
    std::string spiel77 = "0000000", super6 = "000000";
    dropThrough(w, ';');
    if (w.find(';') != std::string::npos) {
        spiel77 = before(w, ';');
        dropThrough(w, ';');
        if (w.find(';') != std::string::npos) super6 = before(w, ';');
    }
    // The record gets checked digits while the texts and labels keep what was received, so a field
    // with a letter in it shows as sent but is stored as zeros.
    r.super6 = digitsOf<6>(super6);
    r.spiel77 = digitsOf<7>(spiel77);
    std::string day = formatDateShortLabel(r.date);
    p.super6Text = super6;
    p.spiel77Text = spiel77;
    p.super6Label = day + "   " + super6;
    p.spiel77Label = day + "   " + spiel77;
    p.drawLabel = drawLabel(r);
    p.crossSum = crossSumLabel(r);
    return p;
}

DrawUpdateResult updateDraws(const DrawUpdateInput& in, HttpClient& client, UpdateProgress& progress,
                             Prompts& prompts) {
    DrawUpdateResult out;
    out.picker = in.picker;
    out.status = in.status;
    auto show = [&] { progress.status(out.status); };
    // Returns a copy of `out`, so the requests and appended records gathered before the failure
    // still reach the caller.
    auto fail = [&](DayNumber date, const std::string& message) {
        out.end = DrawUpdateResult::End::Failed;
        out.failureDate = date;
        out.failureMessage = message;
        return out;
    };

    if (in.connection.server.empty()) {
        out.end = DrawUpdateResult::End::NoServer;
        out.status.summary = kNoServerText;
        show();
        return out;
    }

    HistoryLoad h = loadHistory(in.historyPath);
    if (h.missing) {
        std::string err;
        // Creating the empty history up front makes an unusable path fail before anything is sent.
        if (!atomicReplace(in.historyPath, std::string(), &err)) {
            prompts.message(err);
            return fail(in.picker, err);
        }
    } else if (!h.ok()) {
        // Appending to a damaged file would bury the damage under new records.
        prompts.message(h.error);
        return fail(in.picker, h.error);
    }

    double picker = std::floor(in.picker);
    // Relies on the last record being the newest. The chosen date counts only when the history is
    // empty or its last date isn't positive.
    if (!h.records.empty() && h.records.back().date > 0) picker = std::floor(h.records.back().date);
    // The search starts after that date, so the date itself isn't requested.
    picker = nextDrawDate(picker);
    out.picker = picker;
    progress.pickerChanged(picker);

    const double today = std::floor(in.today);
    while (picker <= today) {
        if (progress.stopRequested()) {
            out.end = DrawUpdateResult::End::Stopped;
            return out;
        }
        UpdateRequest req;
        req.date = picker;
        req.url = drawRequestUrl(in.connection.server, picker, kDrawProgram);
        auto sent = sendRequest(req.url, in.connection, client, progress, out.status);
        if (!sent) return fail(picker, out.status.detail);
        const HttpResponse& resp = *sent;
        // Status 500 is read as "no draw yet" for this date, not as a failed transfer.
        if (!resp.success)
            out.status.summary = resp.status == 500 ? formatDate(picker) + " noch nicht da!" : failedText(resp);
        show();
        // Copied after the summary is final, so the request keeps the texts that were shown for
        // it.
        req.status = out.status;
        out.requests.push_back(req);

        // Such a failure is only noted on the request; the loop goes on with the next date.
        if (!resp.success && resp.status != 500)
            out.requests.back().problem = "Die Anfrage für den " + formatDate(picker) +
                                          " ist fehlgeschlagen (" + failedText(resp) + ").";
        if (resp.success) {
            // Runs before anything is appended, so a refused reply leaves the history as it was.
            if (std::string why = replyProblem(resp.text, picker); !why.empty()) {
                out.requests.back().problem = why;
                prompts.message(why);
                return fail(picker, why);
            }
            const std::vector<std::string> lines = splitLines(resp.text);
            // Counts blank lines too, so the number in the message matches the line in the reply.
            for (size_t lineNumber = 1; lineNumber <= lines.size(); ++lineNumber) {
                const std::string& line = lines[lineNumber - 1];
                if (trimBlanks(line).empty()) continue;
                std::string rest;
                auto parsed = parseDrawLine(line, picker, &rest);
                if (!parsed) {
                    // A web page in place of a draw: a short excerpt and its line, not the page.
                    const std::string why = "Zeile " + std::to_string(lineNumber) +
                                            " der Antwort ist keine gültige Ziehung: \"" +
                                            excerpt(rest.empty() ? line : rest) + "\"";
                    prompts.message(why);
                    return fail(picker, why);
                }
                std::string err;
                if (!appendRecord(in.historyPath, parsed->record, &err)) {
                    prompts.message(err);
                    return fail(picker, err);
                }
                // Reported only once the record is in the file, so `appended` and the window don't
                // list a draw that failed to be written.
                out.appended.push_back(parsed->record);
                progress.drawRead(*parsed);
            }
        }
        picker = nextDrawDate(picker);
        out.picker = picker;
        progress.pickerChanged(picker);
    }
    out.end = DrawUpdateResult::End::Finished;
    return out;
}

QuotaDownload downloadQuotas(DayNumber date, const ServiceConnection& connection, HttpClient& client,
                             QuotaStore& store, UpdateProgress& progress) {
    QuotaDownload out;
    const double day = std::floor(date);
    auto show = [&] { progress.status(out.status); };
    if (connection.server.empty()) {
        out.status.summary = kNoServerText;
        out.status.detail = kQuotaFailedText;
        show();
        return out;
    }
    out.url = drawRequestUrl(connection.server, day, kQuotaProgram);
    auto sent = sendRequest(out.url, connection, client, progress, out.status);
    // The reason is already in the detail text and has been shown by sendRequest.
    if (!sent) return out;
    const HttpResponse& resp = *sent;
    if (!resp.success) out.status.summary = failedText(resp);
    // A reply without a semicolon can't hold quotas and is treated like a failed request.
    if (!resp.success || resp.text.find(';') == std::string::npos) {
        out.status.detail = kQuotaFailedText;
        show();
        return out;
    }

    QuotaRow row;
    row.date = day;
    std::string w = resp.text;
    // Skips the leading field, then the rest of the numbers up to the Superzahl, Spiel 77 and
    // Super 6, which leaves the stake in front.
    dropThrough(w, ',');
    for (int i = 0; i < 3; ++i) dropThrough(w, ';');

    std::string stake = trimBlanks(before(w, ';'));
    // Built before the dots are removed, so the caption keeps the amount as it was received.
    std::string caption = "Spieleinsatz: " + stake + " EUR";
    stake = removeDots(stake, 3);
    dropThrough(w, ';');
    // Three outcomes: a number out of range refuses the whole reply, a valid one is taken, and
    // text that is no number means the stake isn't known yet and is stored as 0.
    if (auto v = parseNumber(stake); v && !isQuotaAmount(*v)) {
        out.status.detail = kQuotaFailedText;
        out.problem = "Der Spieleinsatz vom " + formatDate(day) + " (" + stake +
                      ") ist kein gültiger Betrag. Die Quoten wurden nicht gespeichert.";
        show();
        return out;
    } else if (v) {
        row.einsatz = *v;
    } else {
        row.einsatz = 0;
        caption = "Spieleinsatz: noch nicht verfügbar!";
    }

    std::array<std::string, 9> edits;
    for (size_t k = 0; k < 9; ++k) {
        std::string t = removeDots(trimBlanks(before(w, ';')), 3);
        // Cuts everything from the first blank, such as a currency after the amount: "1.234,50
        // EUR" ends up as "1234,50".
        auto blank = t.find(' ');
        if (blank != std::string::npos) t.erase(blank);
        double value = 0;
        if (t == "unbesetzt") {
            edits[k] = "0";
        } else if (auto v = parseNumber(t); v && !isQuotaAmount(*v)) {
            out.status.detail = kQuotaFailedText;
            out.problem = "Die Quote der Klasse " + std::to_string(k + 1) + " vom " + formatDate(day) + " (" + t +
                          ") ist kein gültiger Betrag (0 bis 100.000.000 EUR). Die Quoten wurden nicht gespeichert.";
            show();
            return out;
        } else if (v) {
            // A quota equal to the stake is taken as 0, both in the field and in the row.
            value = *v == row.einsatz ? 0 : *v;
            edits[k] = formatGeneral(value);
        } else {
            // Text that is no number stays visible in the first three fields and becomes "0" in
            // the others; the row gets 0 either way.
            edits[k] = k < 3 ? t : "0";
        }
        // The row holds eight classes, so the ninth value goes only into `edits`.
        if (k < 8) row.klasse[k] = value;
        dropThrough(w, ';');
    }
    // Filled only after all nine fields were accepted, so a refused reply leaves caption, edits
    // and row unset.
    out.caption = caption;
    out.edits = edits;
    out.row = row;
    // Whether the row was stored is told by `saved` alone; the status texts that follow don't
    // depend on it.
    out.saved = store.save(row);
    out.status.summary = "Angabe ohne Gewähr";
    out.status.detail = "Quote für den " + formatDateShortYear(day) + " geladen";
    show();
    return out;
}

}  // namespace quintor
