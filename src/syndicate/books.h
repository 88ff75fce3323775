#pragma once
// The syndicate's books on the database: recording slips, the slips that play a draw, crediting
// their winnings, distributing stakes and winnings over the players, deposits, the legacy player
// import. Every booking is one transaction together with its protocol lines (table "Buchungen"):
// all of it or nothing, whoever else writes at the same time. "Protokoll.txt" is appended from
// those lines after the commit (writePendingProtocol) and caught up by the next booking or start
// when a crash came in between.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/prompts.h"
#include "syndicate/accounts.h"
#include "syndicate/database.h"
#include "syndicate/slip_register.h"

namespace quintor {

// ---- slips -----------------------------------------------------------------------------------

// The submission dialog's share of the slip register: its seven digits and its boxes.
struct SubmissionFields {
    std::array<int, 7> digits{};
    bool saturday = false;
    bool wednesday = false;
    bool spiel77 = false;
    bool super6 = false;
    bool glueck = false;
};

// The slip to store for a form the user confirmed. `withSaMi`: the "Tipp eintragen" path.
// nullopt when the stake field is no number.
std::optional<SlipRecord> slipFromForm(const SlipForm& form, DayNumber now, bool withSaMi);

// Why a slip cannot be recorded (German), empty when it can: the lot number is not seven digits,
// the stake is no money, it has no tip, or a line is no valid play of its system (a line without
// a system code is a normal row).
std::string slipProblem(const SlipRecord& slip);
// Why the stake field cannot be recorded (German); empty when it is an amount. The slip dialog
// refuses OK with it, so the user corrects the field without losing the rest.
std::string slipStakeRefusal(const SlipForm& form);

// Stores the slip; a slip with the same start date and lot number is replaced only when the user
// says Yes. A slip that cannot be recorded is refused with a message. Returns whether the slip was
// stored.
bool recordSlip(Database& db, const SlipRecord& slip, Prompts& ask);

// Shows the slip dialog with `form` (changed by the user); false when aborted.
using SlipDialogRun = std::function<bool(SlipForm& form)>;

// "Scheinnr. eintragen": one dialog round per block of the tip list; recorded blocks get the
// slip's Superzahl suffix in `tipList`. Ends by copying the dialog's boxes to `submission`.
void recordTipList(Database& db, std::vector<std::string>& tipList, int perSlip, int total,
                   SubmissionFields& submission, SlipForm& form, DayNumber today, const SlipDialogRun& run,
                   Prompts& ask);

// Prepares the slip dialog for a slip from `date` with the submission's day and game boxes,
// duration 1; Saturday when neither day is ticked.
void prepareSlipForm(SlipForm& form, DayNumber date, const SubmissionFields& submission, DayNumber today);

// "Tipp eintragen": the block that holds `selectedLine` (-1: the first block).
void recordOneSlip(Database& db, const std::vector<std::string>& tipList, int perSlip, int selectedLine,
                   const SubmissionFields& submission, SlipForm& form, DayNumber today, const SlipDialogRun& run,
                   Prompts& ask);

// What loading slips into the tip list leaves.
struct LoadedSlips {
    std::vector<std::string> tipList;
    std::string scheinnummer;        // lot numbers, ";" between them
    int tippsGesamt = 0;             // lines of the last slip loaded
    std::string lastLot;             // lot number of the last slip ("" when none)
    bool spiel77 = false, super6 = false, glueck = false;  // of the last slip
    int count = 0;                   // slips loaded
};
LoadedSlips loadSlip(const SlipRecord& slip);
LoadedSlips loadActiveSlips(const std::vector<SlipRecord>& slips, DayNumber drawDate);

// Sums of "Einsatz" and "Gewonnen" over all slips.
SmallStatistic slipStatistic(Database& db);

// ---- players ---------------------------------------------------------------------------------

struct DistributionResult {
    std::vector<ShareBooking> bookings;  // player = position in name order
    std::vector<std::string> protocol;   // the lines for the protocol, one per booking
    double total = 0;                    // the sum of the shares booked
    std::string error;                   // German; nothing was booked
    std::string protocolError;           // German; the bookings stand, the file misses their lines for now
    bool booked() const { return error.empty() && !bookings.empty(); }
};
// Books the shares of `amount` for every active player in one transaction with their protocol
// lines, then appends the lines to `protocolPath`.
DistributionResult distributeAmount(Database& db, const std::string& protocolPath, Distribution kind, double amount,
                                    DayNumber moment);

// ---- crediting winnings ----------------------------------------------------------------------

struct SlipCredit {
    SlipRecord slip;  // after the credit
    double credit = 0;
};
struct CreditResult {
    std::vector<SlipCredit> slips;           // the active slips credited now, in index order
    std::vector<SlipRecord> creditedBefore;  // active slips credited for this draw already: left alone
    double total = 0;                        // S, of the slips credited now
    std::string error;                       // German; nothing credited, nothing distributed
    DistributionResult distribution;         // of the win, when one was asked for
};
using WinningsOf = std::function<std::optional<double>(const SlipRecord&)>;

// What crediting the slips active on `drawDate` would do, without writing: each slip not yet
// credited for that draw with what `winningsOf` says it won (nullopt or no amount of money: the
// whole crediting is refused). An error when every active slip was credited for the draw already.
CreditResult planSlipCredits(Database& db, DayNumber drawDate, const WinningsOf& winningsOf);

// What to distribute over the players with the credit: nothing, the total S, or an amount the
// user entered.
struct WinDistribution {
    bool distribute = false;
    std::optional<double> amount;  // nullopt: S
};
// Credits the slips as planSlipCredits says, records for each slip that it was credited for this
// draw, distributes the win over the players and stores their protocol lines: one transaction, so
// a crash or a second process never leaves slips credited without the players paid, nor a slip
// credited twice. The protocol file is appended after the commit.
CreditResult creditAndDistribute(Database& db, const std::string& protocolPath, DayNumber drawDate,
                                 const WinningsOf& winningsOf, const WinDistribution& win, DayNumber moment);


struct DepositResult {
    bool booked = false;
    std::string message;  // German, when the deposit was refused
    std::string protocolLine;
    std::string protocolError;
    double newBalance = 0;
};
// A deposit (negative: withdrawal) for the player with that id.
DepositResult bookDeposit(Database& db, const std::string& protocolPath, std::int64_t playerId, double amount,
                          DayNumber moment);

// "Ein-/Auszahlung" for the player with that id (0: no player chosen): asks for the amount.
// Returns false when the operation stopped (no player, the prompt cancelled, an answer that is no number).
bool depositWithPrompt(Database& db, const std::string& protocolPath, std::int64_t playerId, Prompts& ask);
// The same for every player in turn; an answer that is no number skips the remaining players.
void depositForAll(Database& db, const std::string& protocolPath, Prompts& ask);

// ---- legacy player file ----------------------------------------------------------------------

struct LegacyImportResult {
    std::vector<std::string> refused;  // German, one per record that breaks the rules of a player
    int present = 0;         // records of players that are there already (same name): not added again
    bool found = false;      // "lotto.spl" was there
    bool imported = false;   // its players were added now
    bool alreadyImported = false;  // its content was imported before; not added again
    int players = 0;
    size_t leftoverBytes = 0;
    bool renamed = false;
    std::string message;     // German, for the user; empty when all went as expected
};
// Imports "lotto.spl" of `home` once and renames it to "alt_lotto.spl". The import and the record
// that it happened are one transaction, so a file that cannot be renamed is not imported again.
// Records whose name, shares or amounts break the rules of a player are refused and named; the
// others are added, except players that are there by name already. An import that refused records
// is not recorded as done (nor renamed), so the mended file can be imported.
LegacyImportResult importLegacyPlayers(Database& db, const std::string& home);
LegacyImportResult importLegacyPlayerFile(Database& db, const std::string& path, bool rename);

}  // namespace quintor
