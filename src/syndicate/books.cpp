/*
 * Turns confirmed slip forms, stakes, winnings and deposits into database records and keeps the
 * protocol file in step with them. A slip travels from SlipForm through slipFromForm and
 * slipProblem to saveSlip. The money functions share one pattern: work inside inTransaction, throw
 * BookingRefused to drop everything done so far, turn that into an error text outside, and call
 * writePendingProtocol once the transaction is over. Old player files are imported record by
 * record, and a fingerprint of their bytes tells whether the same content was taken before.
 */
#include "syndicate/books.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "base/numbers.h"
#include "base/textfile.h"
#include "syndicate/legacy_players.h"
#include "tips/tip_line.h"

namespace quintor {

// ---- slips -----------------------------------------------------------------------------------

std::optional<SlipRecord> slipFromForm(const SlipForm& form, DayNumber now, bool withSaMi) {
    auto stake = readAmount(form.stake);
    if (!stake) return std::nullopt;
    SlipRecord r;
    r.Tipps = joinTipps(form.tips);
    // The start date loses its time of day, because recordSlip looks for an existing slip by this
    // value and the lot number; Abgegeben keeps the full moment.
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

std::string slipProblem(const SlipRecord& slip) {
    const std::string& lot = slip.Losnummer;
    // The length is tested as well as the characters, since an empty string contains no wrong
    // character and would pass the second test alone.
    if (lot.size() != 7 || lot.find_first_not_of("0123456789") != std::string::npos)
        return "Die Losnummer \"" + lot + "\" hat nicht sieben Ziffern. Der Schein wurde nicht eingetragen.";
    // No value means the stake cannot be expressed as an amount, so it must be tested before the
    // comparison reads it. A stake of 0 is accepted.
    const auto stake = centsOf(slip.Einsatz);
    if (!stake || *stake < 0)
        return "Der Einsatz " + formatGeneral(slip.Einsatz) + " ist kein gültiger Betrag (0 bis " + amountLimitText() +
               "). Der Schein wurde nicht eingetragen.";
    const auto lines = splitTipps(slip.Tipps);
    if (lines.empty()) return "Der Schein enthält keinen Tipp. Er wurde nicht eingetragen.";
    for (size_t i = 0; i < lines.size(); ++i) {
        // The first bad line ends the check, and its number is given counting from 1. "Normal" is
        // the system assumed for a line that names none.
        if (std::string why = invalidPlayReason(parseTipLine(lines[i]), "Normal"); !why.empty())
            return "Zeile " + std::to_string(i + 1) + " des Scheins (\"" + excerpt(lines[i]) +
                   "\") ist kein gültiger Tipp: " + why + ". Der Schein wurde nicht eingetragen.";
    }
    return {};
}

std::string slipStakeRefusal(const SlipForm& form) {
    // Two different refusals: text that readAmount cannot take, and a readable but negative amount
    // such as -5. The text says nothing about storing, because stakeRefusal appends that sentence
    // for the case after the dialog.
    const auto amount = readAmount(form.stake);
    if (!amount) return "Der Einsatz \"" + form.stake + "\" ist keine Zahl (z. B. 14,90).";
    if (const auto cents = centsOf(*amount); !cents || *cents < 0)
        return "Der Einsatz \"" + form.stake + "\" ist kein gültiger Betrag (0 bis " + amountLimitText() + ").";
    return {};
}

bool recordSlip(Database& db, const SlipRecord& slip, Prompts& ask) {
    // Checked before the lookup, so the user is never asked to replace a stored slip by one that
    // would then be refused.
    if (std::string why = slipProblem(slip); !why.empty()) {
        ask.message(why);
        return false;
    }
    auto existing = findSlip(db, slip.Datum, slip.Losnummer);
    if (existing && !ask.yesNo(kSlipExistsText, kSlipExistsCaption)) return false;
    SlipRecord fresh = slip;
    // The copy drops any id the caller's slip carried, because a slip it replaces is deleted and
    // not overwritten.
    fresh.id = 0;
    // Deleting and saving belong together: if saving failed after a separate delete, the old slip
    // would be lost and the new one not stored.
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
    // slipFromForm fails for one reason, an unreadable stake, so the message can be built from the
    // stake field alone.
    if (!slip) {
        ask.message(stakeRefusal(form));
        return false;
    }
    return recordSlip(db, *slip, ask);
}

std::vector<std::string> strippedBlock(const std::vector<std::string>& tipList, int perSlip, int k) {
    auto lines = blockLines(tipList, perSlip, k);
    // Lines recorded earlier carry a Superzahl suffix from withSuperzahlSuffix. It is taken off
    // the copy, so the stored tips stay free of it and the tip list itself is unchanged.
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
        // The digits start afresh from the submission for each block, so a lot number edited in
        // one round does not reach the next. The day and game boxes are not reset and carry over
        // from round to round.
        form.digits = submission.digits;
        form.tips = strippedBlock(tipList, perSlip, k);
        // Aborting skips this block alone; the dialog still appears for the blocks after it. A
        // refused slip is treated the same way, and its lines keep their old suffix.
        if (!run(form)) continue;
        if (!recordForm(db, form, false, ask)) continue;
        // Read after the dialog, because the user may have changed the lot number there.
        char digit = lotSuperzahl(form.lotNumber());
        size_t from = static_cast<size_t>(k) * static_cast<size_t>(perSlip);
        for (size_t i = from; i < from + static_cast<size_t>(perSlip) && i < tipList.size(); ++i)
            tipList[i] = withSuperzahlSuffix(tipList[i], digit);
    }
    // Copied back even when rounds were aborted, so the submission shows the boxes as the form
    // last held them. The digits are not copied.
    submission.saturday = form.saturday;
    submission.wednesday = form.wednesday;
    submission.spiel77 = form.spiel77;
    submission.super6 = form.super6;
}

void prepareSlipForm(SlipForm& form, DayNumber date, const SubmissionFields& submission, DayNumber today) {
    form.pickDate(date);
    form.setSaturday(submission.saturday, today);
    form.setWednesday(submission.wednesday, today);
    form.spiel77 = submission.spiel77;
    form.super6 = submission.super6;
    form.duration = 1;
    if (!form.saturday && !form.wednesday) form.setSaturday(true, today);
}

void recordOneSlip(Database& db, const std::vector<std::string>& tipList, int perSlip, int selectedLine,
                   const SubmissionFields& submission, SlipForm& form, DayNumber today, const SlipDialogRun& run,
                   Prompts& ask) {
    // The form keeps the date it already holds, whereas recordTipList starts from today.
    prepareSlipForm(form, form.date, submission, today);
    form.tips = strippedBlock(tipList, perSlip, blockOfLine(selectedLine, perSlip));
    // With true, a slip with one ticked day is stored with SaMi 1, where recordTipList stores 0;
    // both days give 2 on either path.
    if (run(form)) recordForm(db, form, true, ask);
}

namespace {

void addSlipToList(LoadedSlips& out, const SlipRecord& slip) {
    // The tip lines and lot numbers pile up over the calls, while the other fields are overwritten
    // and so describe the last slip. After slips of 12 and 6 lines, tipList has 18 entries,
    // tippsGesamt is 6 and count is 2.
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

// ---- bookings --------------------------------------------------------------------------------

namespace {

// A booking that cannot be made: thrown inside its transaction so that nothing of it stays.
struct BookingRefused {
    // The German text that the catching function hands on as its error or message.
    std::string why;
};

// The shares of `amount` saved for the players with their protocol lines; throws BookingRefused.
DistributionResult bookShares(Database& db, Distribution kind, double amount, DayNumber moment) {
    DistributionResult r;
    // Must run inside the caller's transaction: the players are read here and saved one by one
    // below, and the balances written are computed from this reading.
    ShareResult shares = distributeShares(listPlayers(db), kind, amount);
    // The refusal comes before the first save here, but creditAndDistribute may already have saved
    // credits in the same transaction, which the exception takes back too.
    if (!shares.error.empty()) throw BookingRefused{shares.error};
    for (auto& b : shares.bookings) {
        savePlayer(db, b.after);
        r.protocol.push_back(shareLine(moment, b.after.Name, b.share, b.after.Guthaben));
    }
    addBookingLines(db, r.protocol);
    // Moved out after the loop has read the bookings for saving and for the protocol lines.
    r.bookings = std::move(shares.bookings);
    r.total = shares.booked;
    return r;
}

}  // namespace

DistributionResult distributeAmount(Database& db, const std::string& protocolPath, Distribution kind, double amount,
                                    DayNumber moment) {
    DistributionResult r;
    // The catch stands outside inTransaction, so the exception leaves the transaction before it
    // becomes an error text.
    try {
        inTransaction(db, [&] { r = bookShares(db, kind, amount, moment); });
    } catch (const BookingRefused& refused) {
        r = {};
        r.error = refused.why;
        return r;
    }
    // A failure here lands in protocolError and leaves error empty, so booked() stays true: the
    // money has moved even if the file could not be written.
    writePendingProtocol(db, protocolPath, &r.protocolError);
    return r;
}

// ---- crediting winnings ----------------------------------------------------------------------

CreditResult planSlipCredits(Database& db, DayNumber drawDate, const WinningsOf& winningsOf) {
    CreditResult r;
    // Summed in whole cents, so many small wins add up without rounding drift.
    std::int64_t total = 0;
    // Each slip is a copy. Gewonnen is raised in the copy, and the stored slip changes when
    // creditAndDistribute saves it.
    for (SlipRecord s : listSlips(db)) {
        if (!isSlipActive(s.Datum, s.Spieldauer, s.SaMi, drawDate)) continue;
        // The credit is looked up by start date, lot number and draw, so a slip running over
        // several draws can be credited once for each of them.
        if (wasCredited(db, s.Datum, s.Losnummer, drawDate)) {
            r.creditedBefore.push_back(s);
            continue;
        }
        const auto w = winningsOf(s);
        const auto cents = w ? centsOf(*w) : std::nullopt;
        const auto before = centsOf(s.Gewonnen);
        // One unusable win refuses the whole plan. A fresh result is returned so that no slips
        // planned before it remain in the list. A win of 0 is valid and gives a credit of 0.
        if (!cents || *cents < 0 || !before) {
            CreditResult refused;
            refused.error = "Der Gewinn des Scheins " + s.Losnummer + " vom " + formatDate(s.Datum) + " (" +
                            (w ? formatGeneral(*w) : std::string("keine Zahl")) + ") ist kein gültiger Betrag bis " +
                            amountLimitText() + ". Es wurde kein Gewinn gutgeschrieben.";
            return refused;
        }
        // A slip with 12.50 won so far and a new win of 7.30 becomes 1250 + 730 = 1980 cents, that
        // is 19.80.
        s.Gewonnen = eurosOf(*before + *cents);
        total += *cents;
        r.slips.push_back({s, eurosOf(*cents)});
    }
    r.total = eurosOf(total);
    // An error arises when nothing new is left to credit. If one of three active slips was
    // credited before, the other two are still planned; with no active slip at all the result is
    // empty and without error.
    if (r.slips.empty() && !r.creditedBefore.empty()) {
        std::string lots;
        for (const auto& s : r.creditedBefore) lots += (lots.empty() ? "" : ", ") + s.Losnummer;
        r.error = "Die Gewinne der Scheine für die Ziehung vom " + formatDate(std::floor(drawDate)) +
                  " wurden schon gutgeschrieben (" + lots + "). Es wurde nichts gebucht.";
    }
    return r;
}

CreditResult creditAndDistribute(Database& db, const std::string& protocolPath, DayNumber drawDate,
                                 const WinningsOf& winningsOf, const WinDistribution& win, DayNumber moment) {
    CreditResult r;
    try {
        inTransaction(db, [&] {
            // Planned again inside the transaction: what another process credited meanwhile counts.
            r = planSlipCredits(db, drawDate, winningsOf);
            if (!r.error.empty()) throw BookingRefused{r.error};
            for (auto& c : r.slips) {
                // A slip that won nothing need not be saved, but its credit of 0 is still
                // recorded, so the next run counts it as done for this draw.
                if (c.credit > 0) saveSlip(db, c.slip);
                recordCredit(db, c.slip.Datum, c.slip.Losnummer, drawDate, c.credit);
            }
            const double amount = win.amount.value_or(r.total);
            // An amount of 0 is passed over, because distributeShares would refuse it and the
            // exception would undo the credits. A negative amount does reach it and cancels the
            // whole booking.
            if (win.distribute && amount != 0) r.distribution = bookShares(db, Distribution::Win, amount, moment);
        });
    } catch (const BookingRefused& refused) {
        CreditResult none;
        // r may already hold slips planned or saved inside the abandoned transaction, so the error
        // goes out in an empty result.
        none.error = refused.why;
        return none;
    }
    writePendingProtocol(db, protocolPath, &r.distribution.protocolError);
    return r;
}

// ---- players ---------------------------------------------------------------------------------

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
    try {
        inTransaction(db, [&] {
            // The player is read again inside the transaction, so the deposit builds on the stored
            // balance and not on the one shown while the user was typing.
            auto found = playerWithId(db, playerId);
            if (!found) throw BookingRefused{kNoPlayerChosen};
            // This check must come first: the two values read below without a test exist because
            // depositProblem found nothing wrong.
            if (std::string why = depositProblem(found->Guthaben, amount); !why.empty()) throw BookingRefused{why};
            // The protocol line shows the amount in whole cents, as it was booked, and not the raw
            // argument.
            const double booked = eurosOf(*centsOf(amount));
            found->Guthaben = *balanceAfterDeposit(found->Guthaben, amount);
            savePlayer(db, *found);
            r.newBalance = found->Guthaben;
            r.protocolLine = depositLine(moment, found->Name, booked, found->Guthaben);
            addBookingLines(db, {r.protocolLine});
        });
    } catch (const BookingRefused& refused) {
        DepositResult none;
        none.message = refused.why;
        return none;
    }
    // Set after inTransaction has returned, so it is never true for a booking that was taken back.
    r.booked = true;
    writePendingProtocol(db, protocolPath, &r.protocolError);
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
    // An answer of 0 books nothing but counts as done, so depositForAll goes on to the next
    // player.
    if (*amount == 0) return true;
    DepositResult r = bookDeposit(db, protocolPath, playerId, *amount, currentMoment());
    // A refused deposit is reported, yet the function still returns true: in a run over all
    // players, one balance that is too low does not stop the rest.
    if (!r.message.empty()) ask.message(r.message);
    if (!r.protocolError.empty()) ask.message(kProtocolWriteFailed);
    return true;
}

void depositForAll(Database& db, const std::string& protocolPath, Prompts& ask) {
    // The list fixes which players are asked and in what order; depositWithPrompt reads each one
    // again by id.
    for (const auto& p : listPlayers(db))
        if (!depositWithPrompt(db, protocolPath, p.id, ask)) return;
}

// ---- legacy player file ----------------------------------------------------------------------

namespace {

// Size and FNV-1a hash of the bytes: the same file content always gives the same text.
std::string contentFingerprint(const std::string& bytes) {
    std::uint64_t h = 14695981039346656037ull;
    // Unsigned bytes keep characters above 127 from being sign-extended into the upper bits, and
    // the multiplication is meant to wrap at 64 bits.
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    static const char* hex = "0123456789abcdef";
    std::string s = std::to_string(bytes.size()) + "-";
    // Sixteen digits, highest first, with leading zeros kept. An empty file skips the hash loop
    // and gives "0-cbf29ce484222325".
    for (int i = 15; i >= 0; --i) s += hex[(h >> (4 * i)) & 0xF];
    return s;
}

}  // namespace

LegacyImportResult importLegacyPlayers(Database& db, const std::string& home) {
    // The file name is appended as it stands, so home must end with a path separator.
    return importLegacyPlayerFile(db, home + kLegacyPlayerFile, true);
}

LegacyImportResult importLegacyPlayerFile(Database& db, const std::string& path, bool rename) {
    LegacyImportResult r;
    // No file is the normal case: found stays false and the message empty.
    if (!fileExists(path)) return r;
    r.found = true;
    auto bytes = readFileBytes(path);
    if (!bytes) {
        r.message = "Die Spielerdatei " + path + " kann nicht gelesen werden.";
        return r;
    }
    LegacyPlayers parsed = parseLegacyPlayers(*bytes);
    r.leftoverBytes = parsed.leftoverBytes;
    // Taken from the content and not the path, so a renamed copy is recognised while an edited
    // file counts as new.
    const std::string fingerprint = contentFingerprint(*bytes);
    inTransaction(db, [&] {
        if (wasImported(db, fingerprint)) {
            r.alreadyImported = true;
            // Leaves the lambda alone. The renaming below still runs, which gives a file that
            // could not be renamed last time another chance.
            return;
        }
        for (size_t i = 0; i < parsed.players.size(); ++i) {
            PlayerRecord p = parsed.players[i];
            // Trimmed before the checks and the comparison, so blanks around a name neither hide a
            // player who is already there nor get stored.
            p.Name = trimBlanks(p.Name);
            const std::string which = "Spieler " + std::to_string(i + 1) + " (\"" + excerpt(p.Name) + "\")";
            std::string why = playerNameProblem(p.Name);
            // The first problem found is kept; later checks are skipped once why is filled.
            if (why.empty() && !shareUnits(p.Anteile)) why = sharesProblem(p.Anteile);
            for (double amount : {p.Guthaben, p.Gewinn, p.Einsatz})
                if (why.empty() && !centsOf(amount))
                    why = "Betrag " + formatGeneral(amount) + " außerhalb von -" + amountLimitText() + " bis " +
                          amountLimitText() + ".";
            if (!why.empty()) {
                r.refused.push_back(which + ": " + why);
                continue;
            }
            // Read again for each record, so a name that occurs twice in the file is found the
            // second time and counted as present.
            const auto players = listPlayers(db);
            if (std::any_of(players.begin(), players.end(), [&](const PlayerRecord& q) { return sameName(q.Name, p.Name); })) {
                ++r.present;
                continue;
            }
            savePlayer(db, p);
            ++r.players;
        }
        // A file with refused records is not done: once mended, it can be imported again, and the
        // players it added now are then found by name.
        if (r.refused.empty()) recordImport(db, fingerprint, path, currentMoment());
        // True also when every player was there already and players is 0; it says that the content
        // is dealt with.
        r.imported = r.refused.empty();
    });
    if (!r.refused.empty()) {
        r.message = "Die Spielerdatei " + path + " enthält Einträge, die nicht übernommen wurden:";
        for (const auto& why : r.refused) r.message += "\n" + why;
        r.message += "\nBitte korrigieren Sie die Datei und übernehmen Sie sie noch einmal.";
        if (r.players > 0) r.message += " " + std::to_string(r.players) + " Mitspieler wurden übernommen.";
        // Returning here leaves the file under its old name, ready to be corrected and imported
        // again.
        return r;
    }
    if (rename) {
        std::filesystem::path from(path);
        std::filesystem::path to = from.parent_path() / kLegacyPlayerFileDone;
        std::error_code ec;
        // An existing target is not overwritten; renamed then stays false and the note below tells
        // the user. The error_code forms report a failure through ec instead of throwing.
        if (!std::filesystem::exists(to, ec)) {
            std::filesystem::rename(from, to, ec);
            r.renamed = !ec;
        }
    }
    std::vector<std::string> notes;
    if (r.imported && r.leftoverBytes > 0)
        notes.push_back("Am Ende der Spielerdatei standen " + std::to_string(r.leftoverBytes) +
                        " Byte, die keinen ganzen Spieler ergeben; sie wurden nicht übernommen.");
    if (r.present > 0)
        notes.push_back(std::to_string(r.present) +
                        " Mitspieler der Spielerdatei gab es schon (gleicher Name); sie wurden nicht noch einmal angelegt.");
    // Tied to imported, so the note appears in the run that took the content and is not repeated
    // when the same file is met again.
    if (rename && !r.renamed && r.imported)
        notes.push_back(std::string("Die Spielerdatei konnte nicht in ") + kLegacyPlayerFileDone +
                        " umbenannt werden; sie wird nicht noch einmal übernommen.");
    for (const auto& n : notes) r.message += (r.message.empty() ? "" : "\n") + n;
    return r;
}

}  // namespace quintor
