// The syndicate's books from scripts: players, distributions and deposits, the slip register.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <ostream>

#include "base/dates.h"
#include "base/numbers.h"
#include "base/textfile.h"
#include "cli/cli.h"
#include "draws/current_draw.h"
#include "syndicate/books.h"
#include "syndicate/legacy_players.h"
#include "syndicate/slip_winnings.h"
#include "tips/reduced_system.h"

namespace quintor::cli {

namespace {

using Json = nlohmann::ordered_json;

// Whole shares as a JSON integer, as they always were; decimal ones as a number with a fraction.
Json sharesJson(double shares) {
    // 2.0 is written as 2, while 2.5 has no whole form and stays a fraction.
    if (auto whole = wholeShares(shares)) return *whole;
    return shares;
}

// The ordered JSON type keeps the keys in the order written here, so moving an entry changes the
// output that scripts see.
Json playerJson(const PlayerRecord& p) {
    return Json{{"Name", p.Name},         {"Anteile", sharesJson(p.Anteile)}, {"Einsatz", p.Einsatz}, {"Gewinn", p.Gewinn},
                {"Guthaben", p.Guthaben}, {"Email", p.Email},     {"Aktiv", p.Aktiv}};
}

// The converter is a plain function pointer, so a new record type needs only its own function of
// that form, like playerJson or slipJson. An empty list gives [].
template <class Record>
Json jsonList(const std::vector<Record>& records, Json (*toJson)(const Record&)) {
    Json all = Json::array();
    for (const auto& r : records) all.push_back(toJson(r));
    return all;
}

std::string flagText(bool b) { return b ? "Ja" : "Nein"; }

void printPlayer(std::ostream& out, const PlayerRecord& p) {
    out << p.Name << "\tAnteile: " << sharesText(p.Anteile) << "\tEinsatz: " << formatGeneral(p.Einsatz)
        << "\tGewinn: " << formatGeneral(p.Gewinn) << "\tGuthaben: " << formatGeneral(p.Guthaben)
        << "\tEmail: " << p.Email << "\tAktiv: " << flagText(p.Aktiv) << "\n";
}

// Dates go out as formatted text and the tips as an array with one entry per line, not as the
// single stored field.
Json slipJson(const SlipRecord& s) {
    return Json{{"Datum", formatDate(s.Datum)},
                {"Abgegeben", protocolTimestamp(s.Abgegeben)},
                {"Losnummer", s.Losnummer},
                {"Einsatz", s.Einsatz},
                {"Gewonnen", s.Gewonnen},
                {"Spieldauer", s.Spieldauer},
                {"Spiel77", s.Spiel77},
                {"Super6", s.Super6},
                {"Glueck", s.Glueck},
                {"SaMi", s.SaMi},
                {"Tipps", splitTipps(s.Tipps)}};
}

// Opens the database of Home; false after telling why it cannot be used.
bool openBooks(Context& ctx, Database& db) {
    // The handler covers opening and the pending protocol lines alike, so callers see a database
    // failure here as false and need not catch it. A protocol file that cannot be written is only
    // a warning, and the books stay usable.
    try {
        db.open(databasePath(ctx.home));
        // Lines of bookings that a crash kept from the protocol file are written now.
        std::string error;
        if (!writePendingProtocol(db, ctx.home + kProtocolFileName, &error)) ctx.err << "Warnung: " << error << "\n";
        return true;
    } catch (const DatabaseError& e) {
        ctx.err << "Fehler: " << e.what() << "\n";
        return false;
    }
}

// Writes `*code` only when it returns nullopt. Callers therefore start with 0, test the date and
// return the code if there is none. A missing date and an invalid one get different messages, but
// both are usage errors.
std::optional<DayNumber> dateOption(Context& ctx, const Args& a, const std::string& command, int* code) {
    const auto* d = a.get("date");
    if (!d) {
        *code = usageError(ctx, command, "--date TT.MM.JJJJ fehlt.");
        return std::nullopt;
    }
    auto parsed = parseDate(*d);
    if (!parsed) *code = usageError(ctx, command, "Ungültiges Datum \"" + *d + "\".");
    return parsed;
}

std::string protocolPath(const Context& ctx) { return ctx.home + kProtocolFileName; }

// Shared ending of all bookings in runBook. An error in the result ends with 1 before anything is
// printed to standard output, whereas a protocol problem is only a warning and leaves the exit
// code at 0.
int reportDistribution(Context& ctx, const DistributionResult& r, Database& db, bool json) {
    if (!r.error.empty()) {
        ctx.err << "Fehler: " << r.error << "\n";
        return 1;
    }
    if (!r.protocolError.empty()) ctx.err << "Warnung: " << r.protocolError << "\n";
    // Read again after the booking, so the JSON shows the balances as they stand now. The text
    // form prints only the protocol lines.
    auto players = listPlayers(db);
    if (json) {
        Json shares = Json::array();
        for (const auto& b : r.bookings) shares.push_back(Json{{"Name", b.after.Name}, {"share", b.share}});
        ctx.out << Json{{"shares", shares}, {"players", jsonList(players, playerJson)}, {"protocol", r.protocol}}.dump()
                << "\n";
    } else {
        for (const auto& line : r.protocol) ctx.out << line << "\n";
    }
    return 0;
}

// The text form ends with a line of totals. The JSON form is the bare list of players, without
// totals.
int runPlayerList(Context& ctx, const Args& a) {
    Database db;
    if (!openBooks(ctx, db)) return 1;
    auto players = listPlayers(db);
    if (a.has("json")) {
        ctx.out << jsonList(players, playerJson).dump() << "\n";
        return 0;
    }
    for (const auto& p : players) printPlayer(ctx.out, p);
    PlayerTotals t = playerTotals(players);
    ctx.out << "Anteile: " << t.sharesText() << "\tGuthaben: " << t.balanceText() << "\n";
    return 0;
}

// All options are checked before the database is opened, so a wrong call changes nothing in the
// books. The count of 2 includes the word "add" itself, so a name containing spaces must arrive as
// one argument.
int runPlayerAdd(Context& ctx, const Args& a) {
    if (a.positional.size() != 2) return usageError(ctx, "players", "players add braucht genau einen Namen.");
    PlayerRecord p;
    p.Name = a.positional[1];
    p.Aktiv = !a.has("inactive");
    const auto* shares = a.get("anteile");
    if (!shares) return usageError(ctx, "players", "--anteile N fehlt.");
    std::string why;
    auto n = readShares(*shares, &why);
    if (!n) return usageError(ctx, "players", "--anteile: " + why);
    p.Anteile = *n;
    // Without this option the balance keeps the initial value of PlayerRecord.
    if (const auto* g = a.get("guthaben")) {
        auto v = readAmount(*g);
        if (!v) return usageError(ctx, "players", notANumberMessage(*g));
        p.Guthaben = *v;
    }
    if (const auto* e = a.get("email")) p.Email = *e;
    Database db;
    if (!openBooks(ctx, db)) return 1;
    savePlayer(db, p);
    printPlayer(ctx.out, p);
    return 0;
}

int runPlayerImport(Context& ctx, const Args& a) {
    if (a.positional.size() != 2) return usageError(ctx, "players", "players import braucht genau eine Datei.");
    const std::string& file = a.positional[1];
    // Tested before openBooks, so a mistyped path does not touch the database.
    if (!fileExists(file)) {
        ctx.err << "Fehler: Die Spielerdatei \"" << file << "\" gibt es nicht.\n";
        return 1;
    }
    Database db;
    if (!openBooks(ctx, db)) return 1;
    // Only the file of the earlier version is renamed after its import, as the tab does it.
    bool rename = std::filesystem::path(file).filename() == kLegacyPlayerFile;
    LegacyImportResult r = importLegacyPlayerFile(db, file, rename);
    // The message goes to the error stream in every case, but is marked as an error only if
    // something was refused. It may therefore accompany an import that succeeds.
    if (!r.message.empty()) ctx.err << (r.refused.empty() ? "" : "Fehler: ") << r.message << "\n";
    if (r.alreadyImported) {
        ctx.err << "Fehler: Diese Spielerdatei wurde schon übernommen; es wurde nichts hinzugefügt.\n";
        return 1;
    }
    if (!r.imported) return 1;
    ctx.out << r.players << " Mitspieler übernommen.\n";
    return 0;
}

}  // namespace

// Without a subcommand the players are listed. Database errors that occur after opening are caught
// here, so the subcommands need no handlers of their own.
int runPlayers(Context& ctx, const std::vector<std::string>& argv) {
    Args a = Args::parse(argv, {"anteile", "guthaben", "email"}, {"inactive", "json"});
    if (!a.error.empty()) return usageError(ctx, "players", a.error);
    try {
        if (a.positional.empty()) return runPlayerList(ctx, a);
        if (a.positional[0] == "add") return runPlayerAdd(ctx, a);
        if (a.positional[0] == "import") return runPlayerImport(ctx, a);
    } catch (const DatabaseError& e) {
        ctx.err << "Fehler: " << e.what() << "\n";
        return 1;
    }
    // Reached only with at least one positional argument, since the empty case has returned above.
    // That makes index 0 valid.
    return usageError(ctx, "players", "Unbekannter Unterbefehl \"" + a.positional[0] + "\".");
}

// Books a stake or a win over the syndicate, or a deposit for one player. Both ways end in
// reportDistribution, so their output has the same form. The kind, the number of arguments and the
// amount are checked before the database is opened.
int runBook(Context& ctx, const std::vector<std::string>& argv) {
    Args a = Args::parse(argv, {}, {"json"});
    if (!a.error.empty()) return usageError(ctx, "book", a.error);
    const auto& p = a.positional;
    if (p.empty()) return usageError(ctx, "book", "stake, win oder deposit angeben.");
    const bool deposit = p[0] == "deposit";
    if (!(p[0] == "stake" || p[0] == "win" || deposit))
        return usageError(ctx, "book", "Unbekannte Buchung \"" + p[0] + "\".");
    // The count includes the kind: "deposit NAME BETRAG" has three words, "stake BETRAG" and "win
    // BETRAG" have two.
    if (p.size() != (deposit ? 3u : 2u))
        return usageError(ctx, "book", deposit ? "book deposit NAME BETRAG" : "book " + p[0] + " BETRAG");
    // The amount is the last word in both forms.
    const std::string& text = p.back();
    auto amount = readAmount(text);
    if (!amount) {
        ctx.err << "Fehler: " << notANumberMessage(text) << "\n";
        return 1;
    }
    Database db;
    if (!openBooks(ctx, db)) return 1;
    try {
        if (!deposit) {
            // A zero stake or win books nothing and prints nothing, yet counts as success.
            if (*amount == 0) return 0;
            auto kind = p[0] == "stake" ? Distribution::Stake : Distribution::Win;
            auto r = distributeAmount(db, protocolPath(ctx), kind, *amount, currentMoment());
            return reportDistribution(ctx, r, db, a.has("json"));
        }
        // Looked up before the amount is tested against zero, so an unknown name is an error even
        // for a deposit of 0.
        auto player = findPlayer(db, p[1]);
        if (!player) {
            ctx.err << "Fehler: Einen Mitspieler \"" << p[1] << "\" gibt es nicht.\n";
            return 1;
        }
        // A deposit is dressed as a DistributionResult so that it can share the report. `bookings`
        // stays empty, which makes "shares" an empty array in the JSON. With an amount of 0 the
        // protocol is empty too, but the players are still listed.
        DistributionResult shown;
        if (*amount != 0) {
            DepositResult r = bookDeposit(db, protocolPath(ctx), player->id, *amount, currentMoment());
            if (!r.booked) {
                ctx.err << "Fehler: " << r.message << "\n";
                return 1;
            }
            shown.protocol.push_back(r.protocolLine);
            shown.protocolError = r.protocolError;
        }
        return reportDistribution(ctx, shown, db, a.has("json"));
    } catch (const DatabaseError& e) {
        ctx.err << "Fehler: " << e.what() << "\n";
        return 1;
    }
}

namespace {

// The text form is one line per slip with fields separated by tabs, followed by its tips indented
// by two spaces. A reader can tell the two kinds of line apart by that indent.
int runSlipList(Context& ctx, const Args& a) {
    Database db;
    if (!openBooks(ctx, db)) return 1;
    auto slips = listSlips(db);
    if (a.has("json")) {
        ctx.out << jsonList(slips, slipJson).dump() << "\n";
        return 0;
    }
    for (const auto& s : slips) {
        ctx.out << formatDate(s.Datum) << "\t" << protocolTimestamp(s.Abgegeben) << "\t" << s.Losnummer << "\t"
                << formatGeneral(s.Einsatz) << "\t" << formatGeneral(s.Gewonnen) << "\t" << s.Spieldauer << "\t"
                << flagText(s.Spiel77) << "\t" << flagText(s.Super6) << "\t" << flagText(s.Glueck) << "\t" << s.SaMi
                << "\n";
        for (const auto& line : splitTipps(s.Tipps)) ctx.out << "  " << line << "\n";
    }
    return 0;
}

// Fills a SlipForm from the options and the tip file, lets the form judge itself, turns it into a
// record and only then opens the database. Wrong options end with 2; an unreadable file, a refused
// form or a refused record ends with 1.
int runSlipAdd(Context& ctx, const Args& a) {
    if (a.positional.size() != 2) return usageError(ctx, "slips", "slips add braucht genau eine Tippdatei.");
    int code = 0;
    auto date = dateOption(ctx, a, "slips", &code);
    if (!date) return code;
    SlipForm form;
    form.date = *date;
    int saMi = 1;
    if (const auto* s = a.get("sami")) {
        auto v = parseInt(*s);
        if (!v || (*v != 1 && *v != 2)) return usageError(ctx, "slips", "--sami braucht 1 oder 2.");
        saMi = *v;
    }
    int weekday = weekdayOf(*date);
    // Weekday 7 counts as Saturday and 4 as Wednesday. With --sami 1 only the day of the date is
    // set, so a Saturday gives true and false, while --sami 2 sets both days whatever the date is.
    // With --sami 1 and any other weekday, both stay false.
    form.saturday = weekday == 7 || saMi == 2;
    form.wednesday = weekday == 4 || saMi == 2;
    const auto* lot = a.get("lot");
    // Checked as text and not as a number, so leading zeros count: "0000123" passes and "123" does
    // not.
    if (!lot || lot->size() != 7 || lot->find_first_not_of("0123456789") != std::string::npos)
        return usageError(ctx, "slips", "--lot braucht sieben Ziffern.");
    form.setLotNumber(*lot);
    if (const auto* d = a.get("dauer")) {
        auto v = parseInt(*d);
        if (!v || *v < 0 || *v > 5) return usageError(ctx, "slips", "--dauer braucht 0 (Dauerspiel) bis 5.");
        form.duration = *v;
    }
    form.spiel77 = a.has("spiel77");
    form.super6 = a.has("super6");
    form.glueck = a.has("glueck");
    // Passed on as typed. Whether it is a number shows only when slipFromForm returns nothing
    // below.
    if (const auto* s = a.get("stake")) form.stake = *s;
    auto lines = readTextLines(a.positional[1]);
    if (!lines) {
        ctx.err << "Fehler: Die Tippdatei \"" << a.positional[1] << "\" kann nicht gelesen werden.\n";
        return 1;
    }
    // Lines of only spaces and tabs are dropped, so blank lines in the file do not count as tips.
    for (const auto& l : *lines)
        if (l.find_first_not_of(" \t") != std::string::npos) form.tips.push_back(stripSuperzahlSuffix(l));
    // All refusals are printed before leaving, so the user can correct them in one go.
    auto refusals = form.refusals();
    for (const auto& m : refusals) ctx.err << "Fehler: " << m << "\n";
    if (!refusals.empty()) return 1;
    auto slip = slipFromForm(form, currentMoment(), true);
    if (!slip) {
        ctx.err << "Fehler: " << notANumberMessage(form.stake) << "\n";
        return 1;
    }
    Database db;
    if (!openBooks(ctx, db)) return 1;
    // Stands in for the dialogs: it answers yes only with --replace and collects the messages,
    // which are printed here if the slip is not recorded.
    RecordingPrompts ask;
    ask.yesAnswer = a.has("replace");
    if (!recordSlip(db, *slip, ask)) {
        // The hint about --replace is added only when the existing slip is the sole reason. With
        // other messages present, each is printed as it is.
        if (ask.messages.size() == 1 && ask.messages.front() == kSlipExistsText)
            ctx.err << "Fehler: " << kSlipExistsText << " (--replace ersetzt ihn)\n";
        else
            for (const auto& m : ask.messages) ctx.err << "Fehler: " << m << "\n";
        return 1;
    }
    ctx.out << formatDate(slip->Datum) << "\t" << slip->Losnummer << "\t" << form.tips.size() << " Tipps\n";
    return 0;
}

int runSlipActive(Context& ctx, const Args& a) {
    int code = 0;
    auto date = dateOption(ctx, a, "slips", &code);
    if (!date) return code;
    Database db;
    if (!openBooks(ctx, db)) return 1;
    // Gets every stored slip and the date. The choice of those that are active is made in
    // loadActiveSlips, not by a database query here.
    LoadedSlips loaded = loadActiveSlips(listSlips(db), *date);
    if (a.has("json")) {
        ctx.out << Json{{"tips", loaded.tipList}, {"scheinnummer", loaded.scheinnummer}}.dump() << "\n";
        return 0;
    }
    for (const auto& l : loaded.tipList) ctx.out << l << "\n";
    ctx.out << "Scheinnummer: " << loaded.scheinnummer << "\n";
    return 0;
}

// Credits the winnings of one draw to the slips and, with --distribute, passes them on to the
// players. The history and the draw are settled before the database is opened, so a failure there
// leaves the books alone. Pricing must be complete before creditAndDistribute, which values the
// slips through the callback.
int runSlipCredit(Context& ctx, const Args& a) {
    int code = 0;
    auto date = dateOption(ctx, a, "slips", &code);
    if (!date) return code;
    HistoryLoad h;
    if (!readHistoryFile(ctx, h)) return 1;
    // The date is only used to find a draw. From here on the date of that draw counts, for the
    // quotas as well as for the credit.
    int index = drawIndexForDate(h.records, *date);
    if (index < 0) {
        ctx.err << "Fehler: Die Ziehungsdatei enthält keine Ziehung.\n";
        return 1;
    }
    Database db;
    if (!openBooks(ctx, db)) return 1;
    SlipPricing pricing;
    pricing.draw = h.records[static_cast<size_t>(index)];
    EvaluationSheet estimated;
    // The sheet is reset before it is handed over, since quotasForCredit receives it as the
    // estimate.
    estimated.resetForEvaluation();
    pricing.quotas = quotasForCredit(db, pricing.draw.date, estimated);
    ReducedSystemLibrary systems(reducedSystemFolder(ctx.home));
    pricing.systems = &systems;
    const WinDistribution win{.distribute = a.has("distribute"), .amount = std::nullopt};
    // The callback captures `pricing` by reference, and `pricing` points to `systems`. Both are
    // locals of this function and so live through the call.
    CreditResult r = creditAndDistribute(db, protocolPath(ctx), pricing.draw.date,
                                         [&](const SlipRecord& s) { return slipWinnings(s, pricing); }, win,
                                         currentMoment());
    if (!r.error.empty()) {
        ctx.err << "Fehler: " << r.error << "\n";
        return 1;
    }
    const DistributionResult& distribution = r.distribution;
    if (a.has("json")) {
        Json slips = Json::array();
        for (const auto& c : r.slips)
            slips.push_back(Json{{"Datum", formatDate(c.slip.Datum)}, {"Losnummer", c.slip.Losnummer}, {"credit", c.credit}});
        Json out{{"slips", slips}, {"S", r.total}};
        // The key exists only with --distribute, so a script can tell "not distributed" from an
        // empty protocol.
        if (a.has("distribute")) out["protocol"] = distribution.protocol;
        ctx.out << out.dump() << "\n";
    } else {
        ctx.out << "Ziehung: " << drawLabel(pricing.draw) << "\n";
        for (const auto& c : r.slips)
            ctx.out << formatDate(c.slip.Datum) << "\t" << c.slip.Losnummer << "\t" << formatGeneral(c.credit) << "\n";
        ctx.out << "S: " << formatGeneral(r.total) << "\n";
        for (const auto& line : distribution.protocol) ctx.out << line << "\n";
    }
    // Comes after the results because the credit has gone through by then. It does not change the
    // exit code.
    if (!distribution.protocolError.empty()) ctx.err << "Warnung: " << distribution.protocolError << "\n";
    return 0;
}

int runSlipStatistic(Context& ctx) {
    Database db;
    if (!openBooks(ctx, db)) return 1;
    SmallStatistic s = slipStatistic(db);
    ctx.out << "Einsatz: " << s.einsatz << "\nGewonnen: " << s.gewonnen << "\nQuote: " << s.quote << "\n";
    return 0;
}

}  // namespace

// One option list serves all subcommands, so an option that belongs to another one, such as --lot
// with "active", is parsed and simply not read. The subcommand is the first positional argument,
// and without one the slips are listed.
int runSlips(Context& ctx, const std::vector<std::string>& argv) {
    Args a = Args::parse(argv, {"date", "lot", "dauer", "sami", "stake"},
                         {"spiel77", "super6", "glueck", "json", "distribute", "replace"});
    if (!a.error.empty()) return usageError(ctx, "slips", a.error);
    try {
        if (a.positional.empty()) return runSlipList(ctx, a);
        const std::string& sub = a.positional[0];
        if (sub == "add") return runSlipAdd(ctx, a);
        if (sub == "active") return runSlipActive(ctx, a);
        if (sub == "credit") return runSlipCredit(ctx, a);
        if (sub == "statistic") return runSlipStatistic(ctx);
        return usageError(ctx, "slips", "Unbekannter Unterbefehl \"" + sub + "\".");
    } catch (const DatabaseError& e) {
        ctx.err << "Fehler: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace quintor::cli
