#include "syndicate/books.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "base/numbers.h"
#include "base/textfile.h"
#include "syndicate/legacy_players.h"

namespace quintor {

// ---- slips -----------------------------------------------------------------------------------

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
    // Both draw days are always written, or the slip would play one weekday only.
    r.SaMi = form.saturday && form.wednesday ? 2 : withSaMi ? 1 : 0;
    return r;
}

std::string slipStakeRefusal(const SlipForm& form) {
    if (readAmount(form.stake)) return {};
    return "Der Einsatz \"" + form.stake + "\" ist keine Zahl (z. B. 14,90).";
}

bool recordSlip(Database& db, const SlipRecord& slip, Prompts& ask) {
    auto existing = findSlip(db, slip.Datum, slip.Losnummer);
    if (existing && !ask.yesNo(kSlipExistsText, kSlipExistsCaption)) return false;
    SlipRecord fresh = slip;
    fresh.id = 0;
    inTransaction(db, [&] {
        if (existing) deleteSlip(db, existing->id);
        saveSlip(db, fresh);
    });
    return true;
}

namespace {

std::string stakeRefusal(const SlipForm& form) {
    return slipStakeRefusal(form) + " Der Schein wurde nicht eingetragen.";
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
    for (const auto& s : listSlips(db)) {
        stakes += s.Einsatz;
        winnings += s.Gewonnen;
    }
    return smallStatistic(stakes, winnings);
}

// ---- crediting winnings ----------------------------------------------------------------------

CreditResult creditActiveSlips(Database& db, DayNumber drawDate,
                               const std::function<std::optional<double>(const SlipRecord&)>& winningsOf) {
    CreditResult r;
    for (SlipRecord s : listSlips(db)) {
        if (!isSlipActive(s.Datum, s.Spieldauer, s.SaMi, drawDate)) continue;
        auto w = winningsOf(s);
        if (!w || !std::isfinite(*w)) {
            CreditResult refused;
            refused.error = "Der Gewinn des Scheins " + s.Losnummer + " vom " + formatDate(s.Datum) +
                            " ist keine Zahl. Es wurde kein Gewinn gutgeschrieben.";
            return refused;
        }
        const double credit = *w > 0 ? *w : 0;
        s.Gewonnen += credit;
        r.total += credit;
        r.slips.push_back({s, credit});
    }
    inTransaction(db, [&] {
        for (auto& c : r.slips)
            if (c.credit > 0) saveSlip(db, c.slip);
    });
    return r;
}

// ---- players ---------------------------------------------------------------------------------

DistributionResult distributeAmount(Database& db, const std::string& protocolPath, Distribution kind, double amount,
                                    DayNumber moment) {
    DistributionResult r;
    ShareResult shares;
    inTransaction(db, [&] {
        shares = distributeShares(listPlayers(db), kind, amount);
        for (auto& b : shares.bookings) {
            savePlayer(db, b.after);
            r.protocol.push_back(shareLine(moment, b.after.Name, b.share, b.after.Guthaben));
        }
    });
    if (!shares.error.empty()) {
        r.error = shares.error;
        return r;
    }
    r.bookings = std::move(shares.bookings);
    appendProtocol(protocolPath, r.protocol, &r.protocolError);
    return r;
}

namespace {

std::optional<PlayerRecord> playerWithId(Database& db, std::int64_t id) {
    for (auto& p : listPlayers(db))
        if (p.id == id) return p;
    return std::nullopt;
}

}  // namespace

DepositResult bookDeposit(Database& db, const std::string& protocolPath, std::int64_t playerId, double amount,
                          DayNumber moment) {
    DepositResult r;
    std::optional<PlayerRecord> found;
    std::optional<double> after;
    inTransaction(db, [&] {
        found = playerWithId(db, playerId);
        if (!found) return;
        after = balanceAfterDeposit(found->Guthaben, amount);
        if (!after) return;
        found->Guthaben = *after;
        savePlayer(db, *found);
    });
    if (!found) {
        r.message = kNoPlayerChosen;
        return r;
    }
    if (!after) {
        r.message = kBalanceTooLow;
        return r;
    }
    const PlayerRecord& p = *found;
    r.booked = true;
    r.newBalance = *after;
    r.protocolLine = depositLine(moment, p.Name, amount, *after);
    appendProtocol(protocolPath, {r.protocolLine}, &r.protocolError);
    return r;
}

bool depositWithPrompt(Database& db, const std::string& protocolPath, std::int64_t playerId, Prompts& ask) {
    auto chosen = playerId != 0 ? playerWithId(db, playerId) : std::nullopt;
    if (!chosen) {
        ask.message(kNoPlayerChosen);
        return false;
    }
    const PlayerRecord& p = *chosen;
    // Cancel books nothing (not the preset) and ends a run over all players.
    std::optional<std::string> asked =
        ask.askInput(kDepositCaption + p.Name, kDepositPrompt, formatGeneral(defaultDeposit(p.Guthaben)));
    if (!asked) return false;
    const std::string& answer = *asked;
    auto amount = readAmount(answer);
    if (!amount) {
        ask.message(notANumberMessage(answer));
        return false;
    }
    if (*amount == 0) return true;
    DepositResult r = bookDeposit(db, protocolPath, playerId, *amount, currentMoment());
    if (!r.message.empty()) ask.message(r.message);
    if (!r.protocolError.empty()) ask.message(kProtocolWriteFailed);
    return true;
}

void depositForAll(Database& db, const std::string& protocolPath, Prompts& ask) {
    for (const auto& p : listPlayers(db))
        if (!depositWithPrompt(db, protocolPath, p.id, ask)) return;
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
    inTransaction(db, [&] {
        if (wasImported(db, fingerprint)) {
            r.alreadyImported = true;
            return;
        }
        for (PlayerRecord p : parsed.players) savePlayer(db, p);
        recordImport(db, fingerprint, path, currentMoment());
        r.imported = true;
        r.players = static_cast<int>(parsed.players.size());
    });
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
