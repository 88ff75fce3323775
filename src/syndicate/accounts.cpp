#include "syndicate/accounts.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>

#include "base/numbers.h"
#include "base/textfile.h"
#include "online/costs.h"
#include "syndicate/slip_register.h"

namespace quintor {

std::string PlayerTotals::sharesText() const { return std::to_string(shares); }

std::string PlayerTotals::balanceText() const { return formatCurrency(roundSignificant(balance, 7)); }

PlayerTotals playerTotals(const std::vector<PlayerRecord>& players) {
    PlayerTotals t;
    for (const auto& p : players) {
        t.shares += p.Anteile;
        t.balance += p.Guthaben;
    }
    return t;
}

ShareResult distributeShares(const std::vector<PlayerRecord>& players, Distribution kind, double amount) {
    ShareResult r;
    long long total = playerTotals(players).shares;
    bool anyActive = false;
    for (const auto& p : players) anyActive = anyActive || p.Aktiv;
    if (!anyActive) return r;
    if (total == 0) {
        r.error = kNoSharesMessage;
        return r;
    }
    double perShare = amount / static_cast<double>(total);
    for (size_t i = 0; i < players.size(); ++i) {
        const auto& p = players[i];
        if (!p.Aktiv) continue;
        ShareBooking b;
        b.player = i;
        b.share = p.Anteile * perShare;
        b.after = p;
        if (kind == Distribution::Stake) {
            b.after.Einsatz += b.share;
            b.after.Guthaben -= b.share;
        } else {
            b.after.Gewinn += b.share;
            b.after.Guthaben += b.share;
        }
        r.bookings.push_back(std::move(b));
    }
    return r;
}

double defaultDeposit(double balance) { return balance > 10 ? -balance : 10; }

std::optional<double> balanceAfterDeposit(double balance, double amount) {
    double after = balance + amount;
    if (after < 0) return std::nullopt;
    return after;
}

void AmountDialogTexts::prepare(Distribution kind) {
    if (kind == Distribution::Win) {
        caption = "Gewinnsumme gesamt!";
        label = "Gewinnnsumme:";
    }
}

void AmountDialogTexts::finish(Distribution kind) {
    if (kind == Distribution::Win) {
        caption = "Spieleinsatz!";
        label = "Spieleinsatz:";
    }
}

std::optional<double> readAmount(const std::string& text) {
    auto v = parseNumber(text);
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

std::string notANumberMessage(const std::string& text) {
    return "\"" + text + "\" ist kein gültiger Betrag (z. B. 12,50). Es wurde nichts gebucht.";
}

std::string protocolTimestamp(DayNumber moment) {
    double day = std::floor(moment);
    long seconds = std::lround((moment - day) * 86400.0);
    if (seconds >= 86400) {
        day += 1;
        seconds -= 86400;
    }
    std::string s = formatDate(day);
    if (seconds == 0) return s;
    auto two = [](long v) { return std::string(1, static_cast<char>('0' + v / 10)) + static_cast<char>('0' + v % 10); };
    return s + " " + two(seconds / 3600) + ":" + two(seconds / 60 % 60) + ":" + two(seconds % 60);
}

std::string shareLine(DayNumber moment, const std::string& name, double share, double newBalance) {
    return protocolTimestamp(moment) + "\t" + name + "\tEinsatz: " + formatGeneral(share) + "\tneues Guthaben:" +
           formatGeneral(newBalance);
}

std::string depositLine(DayNumber moment, const std::string& name, double amount, double newBalance) {
    return protocolTimestamp(moment) + "\t" + name + "\tEinzahlung: " + formatFixedWidth7_5(amount) +
           "\tneues Guthaben:" + formatGeneral(newBalance);
}

std::string formatFixedWidth7_5(double x) {
    std::string s = formatFixed(x, 5);
    if (s.size() < 7) s.insert(0, 7 - s.size(), ' ');
    return s;
}

bool appendProtocol(const std::string& path, const std::vector<std::string>& lines, std::string* error) {
    if (lines.empty()) return true;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error) *error = std::string(kProtocolWriteFailed) + " (" + path + ": " + std::strerror(errno) + ")";
        return false;
    }
    std::string bytes = joinCrLf(lines);  // Windows-1252, CR LF
    // A file that does not end a line (a write cut short by a crash, or an edit without a final
    // line end) keeps its content; the new lines start on a line of their own.
    if (const off_t size = ::lseek(fd, 0, SEEK_END); size > 0) {
        char last = '\n';
        if (::pread(fd, &last, 1, size - 1) == 1 && last != '\n') bytes.insert(0, "\r\n");
    }
    const char* p = bytes.data();
    size_t left = bytes.size();
    bool ok = true;
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    ok = (::fsync(fd) == 0) && ok;
    ok = (::close(fd) == 0) && ok;
    if (!ok && error) *error = std::string(kProtocolWriteFailed) + " (" + path + ")";
    return ok;
}

DayNumber currentMoment() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    double day = dayFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return day + (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) / 86400.0;
}

}  // namespace quintor
