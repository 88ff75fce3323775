#include "syndicate/books.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "base/numbers.h"
#include "base/textfile.h"
#include "syndicate/legacy_players.h"

namespace quintor {

namespace {

// Every row of the table in index order.
template <class Record>
std::vector<Record> readAll(Table t, Record (*read)(Table&)) {
    t.open();
    std::vector<Record> out;
    for (t.first(); !t.eof(); t.next()) out.push_back(read(t));
    return out;
}

}  // namespace

// ---- slips -----------------------------------------------------------------------------------

std::vector<SlipRecord> loadSlips(Database& db) { return readAll(slipTable(db), readSlip); }

std::optional<SlipRecord> slipFromForm(const SlipForm& form, DayNumber now, bool withSaMi) {
    auto stake = readAmount(form.stake);
    if (!stake) return std::nullopt;
    SlipRecord r;
    r.Tipps = joinTipps(form.tips);
    r.Datum = std::floor(form.date);
    r.Abgegeben = now;
    r.Losnummer = form.lotNumber();
    r.Einsatz = *stake;
    r.Spiel77 = form.spiel77;
    r.Super6 = form.super6;
    r.Glueck = form.glueck;
    r.Spieldauer = form.duration;
    r.SaMi = withSaMi ? form.saMi() : 0;
    return r;
}

bool recordSlip(Database& db, const SlipRecord& slip, Prompts& ask) {
    Table t = slipTable(db);
    t.open();
    bool exists = t.findKey({FieldValue{slip.Datum}, FieldValue{slip.Losnummer}});
    if (exists && !ask.yesNo(kSlipExistsText, kSlipExistsCaption)) return false;
    Database::Transaction tx(db);
    if (exists) t.remove();
    t.append();
    writeSlip(t, slip);
    t.post();
    tx.commit();
    return true;
}

namespace {

std::string stakeRefusal(const SlipForm& form) {
    return "Der Einsatz \"" + form.stake + "\" ist keine Zahl (z. B. 14,90). Der Schein wurde nicht eingetragen.";
}

// Records the confirmed form; false when nothing was stored.
bool recordForm(Database& db, const SlipForm& form, bool withSaMi, Prompts& ask) {
    auto slip = slipFromForm(form, currentMoment(), withSaMi);
    if (!slip) {
        ask.message(stakeRefusal(form));
        return false;
    }
    return recordSlip(db, *slip, ask);
}

std::vector<std::string> strippedBlock(const std::vector<std::string>& tipList, int perSlip, int k) {
    auto lines = blockLines(tipList, perSlip, k);
    for (auto& l : lines) l = stripSuperzahlSuffix(l);
    return lines;
}

}  // namespace

void recordTipList(Database& db, std::vector<std::string>& tipList, int perSlip, int total,
                   SubmissionFields& submission, SlipForm& form, DayNumber today, const SlipDialogRun& run,
                   Prompts& ask) {
    form.pickDate(today);
    form.spiel77 = submission.spiel77;
    form.super6 = submission.super6;
    form.duration = 1;
    if (!form.saturday && !form.wednesday) form.setSaturday(true, today);
    for (int k = 0; k < blockCount(total, perSlip); ++k) {
        form.digits = submission.digits;
        form.tips = strippedBlock(tipList, perSlip, k);
        if (!run(form)) continue;
        if (!recordForm(db, form, false, ask)) continue;
        char digit = lotSuperzahl(form.lotNumber());
        size_t from = static_cast<size_t>(k) * static_cast<size_t>(perSlip);
        for (size_t i = from; i < from + static_cast<size_t>(perSlip) && i < tipList.size(); ++i)
            tipList[i] = withSuperzahlSuffix(tipList[i], digit);
    }
    submission.saturday = form.saturday;
    submission.wednesday = form.wednesday;
    submission.spiel77 = form.spiel77;
    submission.super6 = form.super6;
}

void recordOneSlip(Database& db, const std::vector<std::string>& tipList, int perSlip, int selectedLine,
                   const SubmissionFields& submission, SlipForm& form, DayNumber today, const SlipDialogRun& run,
                   Prompts& ask) {
    form.pickDate(form.date);
    form.setSaturday(submission.saturday, today);
    form.setWednesday(submission.wednesday, today);
    form.spiel77 = submission.spiel77;
    form.super6 = submission.super6;
    form.duration = 1;
    if (!form.saturday && !form.wednesday) form.setSaturday(true, today);
    form.tips = strippedBlock(tipList, perSlip, blockOfLine(selectedLine, perSlip));
    if (run(form)) recordForm(db, form, true, ask);
}

namespace {

void addSlipToList(LoadedSlips& out, const SlipRecord& slip) {
    auto lines = splitTipps(slip.Tipps);
    for (const auto& l : lines) out.tipList.push_back(lineForTipList(l, slip.Losnummer));
    if (!out.scheinnummer.empty()) out.scheinnummer += ";";
    out.scheinnummer += slip.Losnummer;
    out.tippsGesamt = static_cast<int>(lines.size());
    out.lastLot = slip.Losnummer;
    out.spiel77 = slip.Spiel77;
    out.super6 = slip.Super6;
    out.glueck = slip.Glueck;
    ++out.count;
}

}  // namespace

LoadedSlips loadSlip(const SlipRecord& slip) {
    LoadedSlips out;
    addSlipToList(out, slip);
    return out;
}

LoadedSlips loadActiveSlips(const std::vector<SlipRecord>& slips, DayNumber drawDate) {
    LoadedSlips out;
    for (const auto& s : slips)
        if (isSlipActive(s.Datum, s.Spieldauer, s.SaMi, drawDate)) addSlipToList(out, s);
    return out;
}

SmallStatistic slipStatistic(Database& db) {
    double stakes = 0, winnings = 0;
    for (const auto& s : loadSlips(db)) {
        stakes += s.Einsatz;
        winnings += s.Gewonnen;
    }
    return smallStatistic(stakes, winnings);
}

// ---- crediting winnings ----------------------------------------------------------------------

CreditResult creditActiveSlips(Database& db, DayNumber drawDate,
                               const std::function<std::optional<double>(const SlipRecord&)>& winningsOf) {
    CreditResult r;
    Table t = slipTable(db);
    t.open();
    Database::Transaction tx(db);
    for (t.first(); !t.eof(); t.next()) {
        SlipRecord s = readSlip(t);
        if (!isSlipActive(s.Datum, s.Spieldauer, s.SaMi, drawDate)) continue;
        auto w = winningsOf(s);
        if (!w || !std::isfinite(*w)) {
            r.slips.clear();
            r.total = 0;
            r.error = "Der Gewinn des Scheins " + s.Losnummer + " vom " + formatDate(s.Datum) +
                      " ist keine Zahl. Es wurde kein Gewinn gutgeschrieben.";
            return r;  // the transaction undoes the credits so far
        }
        if (*w > 0) {
            s.Gewonnen += *w;
            t.edit();
            t.setFloat("Gewonnen", s.Gewonnen);
            t.post();
            r.total += *w;
        }
        r.slips.push_back({s, *w > 0 ? *w : 0});
    }
    tx.commit();
    return r;
}

// ---- players ---------------------------------------------------------------------------------

std::vector<PlayerRecord> loadPlayers(Database& db) { return readAll(playerTable(db), readPlayer); }

void addPlayer(Database& db, const PlayerRecord& player) {
    Table t = playerTable(db);
    t.open();
    t.append();
    writePlayer(t, player);
    t.post();
}

std::optional<int> findPlayer(Database& db, const std::string& name) {
    auto players = loadPlayers(db);
    for (size_t i = 0; i < players.size(); ++i)
        if (players[i].Name == name) return static_cast<int>(i);
    return std::nullopt;
}

DistributionResult distributeAmount(Database& db, const std::string& protocolPath, Distribution kind, double amount,
                                    DayNumber moment) {
    DistributionResult r;
    Table t = playerTable(db);
    t.open();
    Database::Transaction tx(db);
    std::vector<PlayerRecord> players;
    for (t.first(); !t.eof(); t.next()) players.push_back(readPlayer(t));
    ShareResult shares = distributeShares(players, kind, amount);
    if (!shares.error.empty()) {
        r.error = shares.error;
        return r;
    }
    for (const auto& b : shares.bookings) {
        t.moveTo(static_cast<int>(b.player));
        t.edit();
        t.setFloat("Einsatz", b.after.Einsatz);
        t.setFloat("Gewinn", b.after.Gewinn);
        t.setFloat("Guthaben", b.after.Guthaben);
        t.post();
        r.protocol.push_back(shareLine(moment, b.after.Name, b.share, b.after.Guthaben));
    }
    tx.commit();
    r.bookings = std::move(shares.bookings);
    appendProtocol(protocolPath, r.protocol, &r.protocolError);
    return r;
}

DepositResult bookDeposit(Database& db, const std::string& protocolPath, int position, double amount,
                          DayNumber moment) {
    DepositResult r;
    Table t = playerTable(db);
    t.open();
    Database::Transaction tx(db);
    if (position < 0 || position >= t.rowCount()) {
        r.message = kNoPlayerChosen;
        return r;
    }
    t.moveTo(position);
    PlayerRecord p = readPlayer(t);
    auto after = balanceAfterDeposit(p.Guthaben, amount);
    if (!after) {
        r.message = kBalanceTooLow;
        return r;
    }
    t.edit();
    t.setFloat("Guthaben", *after);
    t.post();
    tx.commit();
    r.booked = true;
    r.newBalance = *after;
    r.protocolLine = depositLine(moment, p.Name, amount, *after);
    appendProtocol(protocolPath, {r.protocolLine}, &r.protocolError);
    return r;
}

bool depositWithPrompt(Database& db, const std::string& protocolPath, int position, Prompts& ask) {
    auto players = loadPlayers(db);
    if (position < 0 || position >= static_cast<int>(players.size())) {
        ask.message(kNoPlayerChosen);
        return false;
    }
    const PlayerRecord& p = players[static_cast<size_t>(position)];
    std::string answer =
        ask.input(kDepositCaption + p.Name, kDepositPrompt, formatGeneral(defaultDeposit(p.Guthaben)));
    auto amount = readAmount(answer);
    if (!amount) {
        ask.message(notANumberMessage(answer));
        return false;
    }
    if (*amount == 0) return true;
    DepositResult r = bookDeposit(db, protocolPath, position, *amount, currentMoment());
    if (!r.message.empty()) ask.message(r.message);
    if (!r.protocolError.empty()) ask.message(kProtocolWriteFailed);
    return true;
}

void depositForAll(Database& db, const std::string& protocolPath, Prompts& ask) {
    int count = static_cast<int>(loadPlayers(db).size());
    for (int i = 0; i < count; ++i)
        if (!depositWithPrompt(db, protocolPath, i, ask)) return;
}

// ---- legacy player file ----------------------------------------------------------------------

namespace {

// Size and FNV-1a hash of the bytes: the same file content always gives the same text.
std::string contentFingerprint(const std::string& bytes) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    static const char* hex = "0123456789abcdef";
    std::string s = std::to_string(bytes.size()) + "-";
    for (int i = 15; i >= 0; --i) s += hex[(h >> (4 * i)) & 0xF];
    return s;
}

}  // namespace

LegacyImportResult importLegacyPlayers(Database& db, const std::string& home) {
    return importLegacyPlayerFile(db, home + kLegacyPlayerFile, true);
}

LegacyImportResult importLegacyPlayerFile(Database& db, const std::string& path, bool rename) {
    LegacyImportResult r;
    if (!fileExists(path)) return r;
    r.found = true;
    auto bytes = readFileBytes(path);
    if (!bytes) {
        r.message = "Die Spielerdatei " + path + " kann nicht gelesen werden.";
        return r;
    }
    LegacyPlayers parsed = parseLegacyPlayers(*bytes);
    for (const auto& p : parsed.players) {
        if (!std::isfinite(p.Guthaben) || !std::isfinite(p.Gewinn) || !std::isfinite(p.Einsatz)) {
            r.message = "Die Spielerdatei " + path +
                        " enthält Beträge, die keine Zahlen sind; sie wurde nicht übernommen.";
            return r;
        }
    }
    r.leftoverBytes = parsed.leftoverBytes;
    const std::string fingerprint = contentFingerprint(*bytes);
    {
        Table imports = importTable(db);
        imports.open();
        Table t = playerTable(db);
        t.open();
        Database::Transaction tx(db);
        if (imports.findKey({FieldValue{fingerprint}})) {
            r.alreadyImported = true;
        } else {
            for (const auto& p : parsed.players) {
                t.append();
                writePlayer(t, p);
                t.post();
            }
            imports.append();
            imports.setText("Kennung", fingerprint);
            imports.setText("Datei", path);
            imports.setDate("Importiert", currentMoment());
            imports.post();
            tx.commit();
            r.imported = true;
            r.players = static_cast<int>(parsed.players.size());
        }
    }
    if (rename) {
        std::filesystem::path from(path);
        std::filesystem::path to = from.parent_path() / kLegacyPlayerFileDone;
        std::error_code ec;
        if (!std::filesystem::exists(to, ec)) {
            std::filesystem::rename(from, to, ec);
            r.renamed = !ec;
        }
    }
    std::vector<std::string> notes;
    if (r.imported && r.leftoverBytes > 0)
        notes.push_back("Am Ende der Spielerdatei standen " + std::to_string(r.leftoverBytes) +
                        " Byte, die keinen ganzen Spieler ergeben; sie wurden nicht übernommen.");
    if (rename && !r.renamed && r.imported)
        notes.push_back(std::string("Die Spielerdatei konnte nicht in ") + kLegacyPlayerFileDone +
                        " umbenannt werden; sie wird nicht noch einmal übernommen.");
    for (const auto& n : notes) r.message += (r.message.empty() ? "" : "\n") + n;
    return r;
}

}  // namespace quintor
