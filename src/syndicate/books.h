#pragma once
// The syndicate's books on the database: recording slips, the slips that play a draw, crediting
// their winnings, distributing stakes and winnings over the players, deposits, the legacy player
// import. Every operation that books on several rows is one transaction: all of it or nothing.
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

// Why the stake field cannot be recorded (German); empty when it is an amount. The slip dialog
// refuses OK with it, so the user corrects the field without losing the rest.
std::string slipStakeRefusal(const SlipForm& form);

// Stores the slip; a slip with the same start date and lot number is replaced only when the user
// says Yes. Returns whether the slip was stored.
bool recordSlip(Database& db, const SlipRecord& slip, Prompts& ask);

// Shows the slip dialog with `form` (changed by the user); false when aborted.
using SlipDialogRun = std::function<bool(SlipForm& form)>;

// "Scheinnr. eintragen": one dialog round per block of the tip list; recorded blocks get the
// slip's Superzahl suffix in `tipList`. Ends by copying the dialog's boxes to `submission`.
void recordTipList(Database& db, std::vector<std::string>& tipList, int perSlip, int total,
                   SubmissionFields& submission, SlipForm& form, DayNumber today, const SlipDialogRun& run,
                   Prompts& ask);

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

// ---- crediting winnings ----------------------------------------------------------------------

struct SlipCredit {
    SlipRecord slip;  // after the credit
    double credit = 0;
};
struct CreditResult {
    std::vector<SlipCredit> slips;  // every slip active on the date, in index order
    double total = 0;               // S
    std::string error;              // German; nothing credited
};
// Credits each slip active on `drawDate` with what `winningsOf` says it won (nullopt: the
// winnings cannot be read; the whole crediting is refused). One transaction.
CreditResult creditActiveSlips(Database& db, DayNumber drawDate,
                               const std::function<std::optional<double>(const SlipRecord&)>& winningsOf);

// ---- players ---------------------------------------------------------------------------------

struct DistributionResult {
    std::vector<ShareBooking> bookings;  // player = position in name order
    std::vector<std::string> protocol;   // the lines for the protocol, one per booking
    std::string error;                   // German; nothing was booked
    std::string protocolError;           // German; the bookings stand, the lines are missing
    bool booked() const { return error.empty() && !bookings.empty(); }
};
// Books the shares of `amount` for every active player in one transaction, then appends the
// protocol lines to `protocolPath`.
DistributionResult distributeAmount(Database& db, const std::string& protocolPath, Distribution kind, double amount,
                                    DayNumber moment);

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
LegacyImportResult importLegacyPlayers(Database& db, const std::string& home);
LegacyImportResult importLegacyPlayerFile(Database& db, const std::string& path, bool rename);

}  // namespace quintor
