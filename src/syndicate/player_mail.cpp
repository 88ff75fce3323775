/*
 * Composes the mails for the active players. playerMails walks the players, playerMailBody joins
 * the lines that playerMailLines builds, and the result can go to MailForm::fillForPlayer. The
 * tips are the same for everyone; only the name, the address and the balance differ.
 */
#include "syndicate/player_mail.h"

#include <charconv>
#include <cmath>

#include "base/numbers.h"

namespace quintor {

DayNumber nextDrawAfter(DayNumber shownDraw) {
    constexpr int kSunday = 1, kWednesday = 4;
    // A Saturday draw dated on the Sunday is followed by the Wednesday, like any Saturday draw.
    const int weekday = weekdayOf(shownDraw);
    return shownDraw + (weekday == kWednesday || weekday == kSunday ? 3 : 4);
}

std::string formatBalance(double amount) {
    // An infinite or NaN balance is written as zero.
    if (!std::isfinite(amount)) return formatFixed(0, 2);
    char buf[64];
    // Six decimals in scientific form make seven significant digits: 123456.789 becomes
    // 1.234568e+05, reads back as 123456.8 and is shown with the decimals 80.
    auto r = std::to_chars(buf, buf + sizeof buf, amount, std::chars_format::scientific, 6);
    // Starts as the amount because from_chars leaves its target untouched when it fails.
    double rounded = amount;
    std::from_chars(buf, r.ptr, rounded);
    return formatFixed(rounded, 2);
}

std::vector<std::string> playerMailLines(const PlayerRecord& player, const PlayerMailInput& in) {
    std::vector<std::string> lines = {
        "Hallo " + player.Name + ",",
        " ",
        "die neuen Zahlen für die nächste Ziehung und der aktuelle Stand auf deinem Lotto-Quintor-Konto.",
        " ",
        " ",
        "Lotto-Quintor Tipp für " + formatDateLongLabel(nextDrawAfter(in.shownDraw)),
        std::string(39, '~'),
    };
    // Inserting before the last element puts the notice between the draw line and the tildes.
    if (!in.outOfDateNotice.empty()) lines.insert(lines.end() - 1, in.outOfDateNotice);
    // At least 1, because it is the divisor in the loop below.
    const long perSlip = in.tipsPerSlip < 1 ? 1 : in.tipsPerSlip;
    const long total = in.tipsTotal < 0 ? 0 : in.tipsTotal;
    const long count = static_cast<long>(in.tips.size());
    // The + 1 covers a partly filled last slip. With 12 tips at 12 per slip it also gives a second
    // round that finds no tips and adds just its blank line.
    for (long k = 1; k <= total / perSlip + 1; ++k) {
        const long first = perSlip * (k - 1);
        if (count >= first + 1) lines.push_back(std::to_string(k) + ". Lotto-Schein");
        for (long j = 1; j <= perSlip; ++j) {
            if (count < first + j) continue;
            std::string number = std::to_string(j);
            if (number.size() < 2) number.insert(0, 2 - number.size(), ' ');
            lines.push_back(number + ". Tipp:  " + in.tips[static_cast<size_t>(first + j - 1)]);
        }
        lines.push_back(" ");
    }
    lines.push_back(" ");
    lines.push_back("Du hast ein Guthaben von " + formatBalance(player.Guthaben) + " EUR");
    return lines;
}

std::string playerMailBody(const PlayerRecord& player, const PlayerMailInput& in) {
    std::string body;
    for (const auto& line : playerMailLines(player, in)) {
        // The greeting is never empty, so an empty body means the first line and every later line
        // gets its separator.
        if (!body.empty()) body += '\n';
        body += line;
    }
    return body;
}

std::string htmlFromPlainText(const std::string& text) {
    // The frame holds neither blanks nor line feeds, so it passes through the loop unchanged; "a
    // b" inside it becomes "a &nbsp;b".
    const std::string framed = "<html><body>" + text + "</body></html>";
    std::string out;
    for (char c : framed) {
        if (c == '\n') out += "\n<br>";
        else if (c == ' ') out += " &nbsp;";
        else out += c;
    }
    return out;
}

std::vector<PlayerMail> playerMails(const std::vector<PlayerRecord>& players, const PlayerMailInput& in) {
    std::vector<PlayerMail> mails;
    for (const auto& p : players) {
        if (!p.Aktiv) continue;
        mails.push_back({p.Email, p.Name, kPlayerMailSubject, playerMailBody(p, in)});
    }
    return mails;
}

std::vector<PlayerRecord> playersByName(Database& db) { return listPlayers(db); }

}  // namespace quintor
