#pragma once
// Player accounts without storage: shares of a stake or a win, deposits, the totals, the amount
// dialog's texts and the booking protocol "Protokoll.txt".
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/dates.h"
#include "syndicate/database.h"

namespace quintor {

inline constexpr const char* kProtocolFileName = "Protokoll.txt";
inline constexpr const char* kProtocolWriteFailed =
    "Stellen Sie sicher das Sie die Zugriffsrechte zum Anlegen von Dateien haben";
inline constexpr const char* kNoPlayerChosen =
    "Sie haben noch keinen Namen gewählt! Wollen Sie einen Neuen Namen eingeben, klicken Sie in die List und "
    "Tragen Sie diesen in die erste Spalte ein und anschließen die Anteile (z.B. 1) und das Guthaben...";
inline constexpr const char* kBalanceTooLow = "Guthaben recht nicht aus für diese Auszahlung!!";
inline constexpr const char* kDepositPrompt = "Ein-/Auszahlung (Auszahlung z.B.-10):";
inline constexpr const char* kDepositCaption = "Guthaben Einzahlung/Auszahlung für ";

enum class Distribution { Stake, Win };

// The totals pass: shares and balances of all players, active or not. The share total is the
// exact sum of the shares (in 1/10000 of a share), the balance total that of the balances in cents.
struct PlayerTotals {
    std::int64_t shareUnitsTotal = 0;
    double balance = 0;
    std::string sharesText() const;   // "4,5"
    std::string balanceText() const;  // currency with 2 decimals, to the cent
};
PlayerTotals playerTotals(const std::vector<PlayerRecord>& players);

// One booking of a distribution: the player after it and the amount moved.
struct ShareBooking {
    size_t player = 0;  // index into the players passed in
    double share = 0;   // whole cents
    PlayerRecord after;
};

// The shares of `amount` for the active players: Anteile * (amount / total shares of all players),
// in whole cents, computed exactly on shares counted in 1/10000. The active players together move
// the amount times their part of all shares, rounded to the cent (the whole amount when every
// player is active); the cents that the rounding of each share leaves over go to the players whose
// exact shares lost most, ties in name order.
// Inactive players get nothing. A German `error` and no bookings when the amount cannot be
// distributed: not a positive amount of money, no active player, a player whose shares are no
// shares (see sharesProblem), or an account that would leave the bounds of kAmountLimit.
struct ShareResult {
    std::vector<ShareBooking> bookings;
    std::string error;
    double booked = 0;  // the sum of the shares
};
ShareResult distributeShares(const std::vector<PlayerRecord>& players, Distribution kind, double amount);

// The deposit offered for a balance: everything withdrawn above 10, otherwise 10.
double defaultDeposit(double balance);
// The balance after a deposit (negative: withdrawal), in whole cents; nullopt when a withdrawal
// would take the balance below 0. A deposit is always possible (within kAmountLimit, see
// depositProblem).
std::optional<double> balanceAfterDeposit(double balance, double amount);
// Why a deposit cannot be booked on that balance (German), empty when it can.
std::string depositProblem(double balance, double amount);

// The amount dialog: its caption and label change for a win and stay changed afterwards.
struct AmountDialogTexts {
    std::string caption = "Einsatz bei den Mitspielern eintragen";
    std::string label = "Spieleinsatz: ";
    void prepare(Distribution kind);  // before showing
    void finish(Distribution kind);   // after a win distribution, whatever its outcome
};

// Reads an amount, answer or total the user typed, rounded to the cent; nullopt when it is no
// number or beyond +-kAmountLimit.
std::optional<double> readAmount(const std::string& text);
// Why the text is no amount (German): no number, or beyond the bound.
std::string notANumberMessage(const std::string& text);
inline constexpr const char* kNoActivePlayerMessage =
    "Es ist kein Mitspieler aktiv; der Betrag kann nicht verteilt werden. Es wurde nichts gebucht.";

// Protocol lines (UTF-8; written as Windows-1252 with CR LF).
std::string protocolTimestamp(DayNumber moment);  // "13.06.2020 18:05:09", date alone at midnight
std::string shareLine(DayNumber moment, const std::string& name, double share, double newBalance);
std::string depositLine(DayNumber moment, const std::string& name, double amount, double newBalance);
std::string formatFixedWidth7_5(double x);  // "%7.5f" with a decimal comma

// Appends lines to the protocol, creating it when missing; false with a German text when it
// cannot be written. Lines already written stay.
bool appendProtocol(const std::string& path, const std::vector<std::string>& lines, std::string* error = nullptr);

// Writes the booking lines of the database that have not reached the protocol file yet, in the
// order of their bookings, and marks them written. Safe after a crash at any moment: a line that
// reached the file before the crash is not written again, and a line cut short is completed.
// Holds the database's write lock meanwhile, so two processes never write the same line.
// False with a German text when the file cannot be written (the lines stay for the next time).
bool writePendingProtocol(Database& db, const std::string& path, std::string* error = nullptr);

// The moment now as a day number with the time of day as fraction.
DayNumber currentMoment();

}  // namespace quintor
