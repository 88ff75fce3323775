#pragma once
// The e-mail that every active player of the syndicate receives: the tips of the current tip list
// for the next draw and the player's balance.
#include <string>
#include <vector>

#include "base/dates.h"
#include "syndicate/database.h"

namespace quintor {

inline constexpr const char* kPlayerMailSubject = "Lotto-Quintor - aktueller Stand";

// The draw after the shown one: the Saturday after a Wednesday draw (+3 days), the Wednesday after
// a Saturday draw (+4 days, +3 when the Saturday draw carries the Sunday's date).
DayNumber nextDrawAfter(DayNumber shownDraw);

// "15,20": two decimals with decimal comma, the amount rounded to 7 significant digits first.
std::string formatBalance(double amount);

struct PlayerMailInput {
    DayNumber shownDraw = 0;             // the draw shown in the main window
    std::vector<std::string> tips;       // the tip list, one line per tip
    int tipsTotal = 12;                  // "Tipps Gesamt"
    int tipsPerSlip = 12;                // "Tipps pro Schein"
    std::string outOfDateNotice;         // follows the line naming the draw when not empty
};

// The lines of the plain text for one player.
std::vector<std::string> playerMailLines(const PlayerRecord& player, const PlayerMailInput& in);
// The same joined by LF (no line end after the last line).
std::string playerMailBody(const PlayerRecord& player, const PlayerMailInput& in);

// The HTML text made from a plain text: "<html><body>" + text + "</body></html>", each line feed
// followed by "<br>", each blank written as " &nbsp;".
std::string htmlFromPlainText(const std::string& text);

struct PlayerMail {
    std::string address;  // the player's Email
    std::string name;
    std::string subject;
    std::string body;
};

// One mail per active player, in the order given.
std::vector<PlayerMail> playerMails(const std::vector<PlayerRecord>& players, const PlayerMailInput& in);

// Every player of the database in name order.
std::vector<PlayerRecord> playersByName(Database& db);

}  // namespace quintor
