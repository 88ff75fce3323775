/*
 * Books stakes, wins and deposits on player accounts and writes the protocol file of these
 * bookings. Money is converted to whole cents before it is added or divided and goes back to euros
 * only for the result. The booking functions compute the new values and report problems as German
 * texts; they store nothing themselves. Protocol lines are either appended directly by
 * appendProtocol or taken from the database by writePendingProtocol, which marks them as written
 * only after the file has been synced and closed.
 */
#include "syndicate/accounts.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "base/numbers.h"
#include "base/textfile.h"
#include "online/costs.h"
#include "syndicate/shares.h"
#include "syndicate/slip_register.h"

namespace quintor {

std::string PlayerTotals::sharesText() const { return formatScaled(shareUnitsTotal, kShareDecimals); }

std::string PlayerTotals::balanceText() const { return formatCurrency(balance); }

// Balances are summed in cents so that binary fractions do not pile up rounding errors. A balance
// that centsOf refuses is added as a plain double at the end.
PlayerTotals playerTotals(const std::vector<PlayerRecord>& players) {
    PlayerTotals t;
    std::int64_t cents = 0;
    double beyond = 0;  // balances that no booking of this program can have made
    for (const auto& p : players) {
        // Shares an earlier version let through (0 or below) count as they are; beyond the bound, not at all.
        if (std::isfinite(p.Anteile) && std::fabs(p.Anteile) <= kSharesLimit)
            t.shareUnitsTotal += std::llround(p.Anteile * static_cast<double>(kShareUnit));
        if (auto c = centsOf(p.Guthaben, 1e13)) cents += *c;
        else beyond += p.Guthaben;
    }
    t.balance = eurosOf(cents) + beyond;
    return t;
}

namespace {

std::string notMoney(double amount) {
    return "Der Betrag " + formatGeneral(amount) + " kann nicht verteilt werden: er muss größer als 0 und höchstens " +
           amountLimitText() + " sein. Es wurde nichts gebucht.";
}

std::string accountOutOfBounds(const PlayerRecord& p, const char* field) {
    return std::string("Das Feld \"") + field + "\" von \"" + p.Name + "\" läge nach der Buchung außerhalb von -" +
           amountLimitText() + " bis " + amountLimitText() + ". Es wurde nichts gebucht.";
}

// old + change in cents; nullopt when the old value or the result is no money.
std::optional<double> plusCents(double old, std::int64_t change) {
    // Both ends are checked: an old value within bounds can still leave them through the change.
    auto c = centsOf(old);
    if (!c) return std::nullopt;
    const double after = eurosOf(*c + change);
    if (!centsOf(after)) return std::nullopt;
    return after;
}

}  // namespace

// Splits the amount over the shares of all players, but books only the parts of the active ones;
// the part of the inactive ones stays unbooked. The result is all or nothing: with an error set,
// it holds no bookings.
ShareResult distributeShares(const std::vector<PlayerRecord>& players, Distribution kind, double amount) {
    ShareResult r;
    const auto cents = centsOf(amount);
    if (!cents || *cents <= 0) {
        r.error = notMoney(amount);
        return r;
    }
    // Shares in 1/10000: at most 10^10 per player, so the sums and the products with an amount of
    // at most 10^9 cents fit easily in 128 bits.
    using Wide = __int128;
    // Indexed like players, as are part and lost below, so inactive players keep a slot too.
    std::vector<std::int64_t> units(players.size(), 0);
    Wide total = 0, activeShares = 0;
    for (size_t i = 0; i < players.size(); ++i) {
        const auto& p = players[i];
        const auto u = shareUnits(p.Anteile);
        if (!u) {
            r.error = "Der Mitspieler \"" + p.Name + "\" hat " + sharesText(p.Anteile) + " Anteile; " +
                      sharesProblem(p.Anteile) + " Es wurde nichts gebucht.";
            return r;
        }
        units[i] = *u;
        total += *u;
        if (p.Aktiv) activeShares += *u;
    }
    // An empty player list also ends here, before anything is divided by total.
    if (activeShares == 0) {
        r.error = kNoActivePlayerMessage;
        return r;
    }
    const Wide a = *cents;
    // The active players' part of the amount, rounded half up to a cent. With 1000 cents and three
    // players of 10000 units each, one of them inactive, the exact value is 666.67 and 667 is
    // booked.
    const std::int64_t booked = static_cast<std::int64_t>((2 * a * activeShares + total) / (2 * total));
    std::vector<std::int64_t> part(players.size(), 0);
    std::vector<Wide> lost(players.size(), 0);
    std::vector<size_t> active;
    std::int64_t given = 0;
    for (size_t i = 0; i < players.size(); ++i) {
        if (!players[i].Aktiv) continue;
        const Wide exact = a * units[i];
        // Rounded down, with the remainder kept in lost. In the example above both active players
        // get 333 with equal remainders, so given is 666 and one cent is left over.
        part[i] = static_cast<std::int64_t>(exact / total);
        lost[i] = exact % total;
        given += part[i];
        active.push_back(i);
    }
    // The leftover cents go one each to the largest remainders. The sort is stable, so on a tie
    // the player earlier in the list gets the cent: 334 and 333 in the example.
    std::stable_sort(active.begin(), active.end(), [&](size_t x, size_t y) { return lost[x] > lost[y]; });
    for (size_t k = 0; given < booked && k < active.size(); ++k, ++given) ++part[active[k]];
    // Back to list order, so that the bookings follow the order of the players.
    std::sort(active.begin(), active.end());

    for (size_t i : active) {
        const auto& p = players[i];
        ShareBooking b;
        b.player = i;
        b.share = eurosOf(part[i]);
        b.after = p;
        // A stake lowers the balance and raises Einsatz; a win raises both the balance and Gewinn.
        const std::int64_t sign = kind == Distribution::Stake ? -1 : 1;
        auto balance = plusCents(p.Guthaben, sign * part[i]);
        auto sum = plusCents(kind == Distribution::Stake ? p.Einsatz : p.Gewinn, part[i]);
        if (!balance || !sum) {
            r.error = accountOutOfBounds(p, !balance ? "Guthaben" : kind == Distribution::Stake ? "Einsatz" : "Gewinn");
            // Players handled before this one may already have bookings; dropping them keeps a
            // partial distribution from reaching the caller.
            r.bookings.clear();
            return r;
        }
        b.after.Guthaben = *balance;
        (kind == Distribution::Stake ? b.after.Einsatz : b.after.Gewinn) = *sum;
        r.bookings.push_back(std::move(b));
    }
    r.booked = eurosOf(booked);
    return r;
}

// Suggests paying out the whole balance when it is above 10, e.g. -25 for 25; a balance of exactly
// 10 or less gets a deposit of 10.
double defaultDeposit(double balance) { return balance > 10 ? -balance : 10; }

// An empty result means the booking is possible. The amount is checked before the balance, and the
// sum last, since it needs both in cents.
std::string depositProblem(double balance, double amount) {
    const auto a = centsOf(amount);
    if (!a)
        return std::isfinite(amount) ? "Der Betrag " + formatGeneral(amount) + " liegt außerhalb von -" +
                                           amountLimitText() + " bis " + amountLimitText() + ". Es wurde nichts gebucht."
                                     : std::string("Der Betrag ist kein gültiger Betrag. Es wurde nichts gebucht.");
    const auto b = centsOf(balance);
    if (!b)
        return "Das Guthaben " + formatGeneral(balance) + " ist kein gültiger Geldbetrag; bitte korrigieren Sie es. "
               "Es wurde nichts gebucht.";
    const std::int64_t after = *a + *b;
    // Only a withdrawal is refused for ending below zero. A deposit of 5 on a balance of -20
    // passes, although -15 remains.
    if (*a < 0 && after < 0) return kBalanceTooLow;
    if (!centsOf(eurosOf(after)))
        return "Das neue Guthaben läge außerhalb von -" + amountLimitText() + " bis " + amountLimitText() +
               ". Es wurde nichts gebucht.";
    return {};
}

std::optional<double> balanceAfterDeposit(double balance, double amount) {
    if (!depositProblem(balance, amount).empty()) return std::nullopt;
    // Both values exist here, because depositProblem has already refused any that centsOf cannot
    // convert.
    return eurosOf(*centsOf(balance) + *centsOf(amount));
}

// Changes the texts for a win only; finish with the same kind puts the stake texts back, so the
// two calls belong together.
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

// The way through whole cents and back drops any fraction of a cent from the typed amount.
std::optional<double> readAmount(const std::string& text) {
    auto v = parseNumber(text);
    if (!v) return std::nullopt;
    auto cents = centsOf(*v);
    if (!cents) return std::nullopt;
    return eurosOf(*cents);
}

// Tells apart two reasons for a refused input: a finite number is reported as out of bounds,
// anything else as no valid amount.
std::string notANumberMessage(const std::string& text) {
    if (auto v = parseNumber(text); v && std::isfinite(*v))
        return "Der Betrag \"" + text + "\" liegt außerhalb von -" + amountLimitText() + " bis " + amountLimitText() +
               ". Es wurde nichts gebucht.";
    return "\"" + text + "\" ist kein gültiger Betrag (z. B. 12,50). Es wurde nichts gebucht.";
}

std::string protocolTimestamp(DayNumber moment) {
    double day = std::floor(moment);
    long seconds = std::lround((moment - day) * 86400.0);
    // Rounding can reach the full day: 0.999999 of a day is 86399.9 seconds, rounds to 86400 and
    // becomes midnight of the next day. Midnight is written as the date alone.
    if (seconds >= 86400) {
        day += 1;
        seconds -= 86400;
    }
    std::string s = formatDate(day);
    if (seconds == 0) return s;
    auto two = [](long v) { return std::string(1, static_cast<char>('0' + v / 10)) + static_cast<char>('0' + v % 10); };
    return s + " " + two(seconds / 3600) + ":" + two(seconds / 60 % 60) + ":" + two(seconds % 60);
}

namespace {

// A name as one field of a protocol line: a name stored by an earlier version with a line break or
// a tab would otherwise forge a line or a field.
std::string protocolField(std::string name) {
    // Without the cast, umlauts and other bytes from 0x80 up would be negative where char is
    // signed, and would be replaced as control characters.
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    return name;
}

}  // namespace

std::string shareLine(DayNumber moment, const std::string& name, double share, double newBalance) {
    return protocolTimestamp(moment) + "\t" + protocolField(name) + "\tEinsatz: " + formatGeneral(share) + "\tneues Guthaben:" +
           formatGeneral(newBalance);
}

std::string depositLine(DayNumber moment, const std::string& name, double amount, double newBalance) {
    return protocolTimestamp(moment) + "\t" + protocolField(name) + "\tEinzahlung: " + formatFixedWidth7_5(amount) +
           "\tneues Guthaben:" + formatGeneral(newBalance);
}

std::string formatFixedWidth7_5(double x) {
    std::string s = formatFixed(x, 5);
    if (s.size() < 7) s.insert(0, 7 - s.size(), ' ');
    return s;
}

bool appendProtocol(const std::string& path, const std::vector<std::string>& lines, std::string* error) {
    if (lines.empty()) return true;
    // O_APPEND puts each write at the end of the file; read access is needed for the look at the
    // last byte below.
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
    // write may take only part of the bytes, so the rest is offered again; an interrupted call is
    // repeated.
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
    // fsync and close stand first in their expressions so that both run even after a failed write.
    // Their results count because a write error may only show up there.
    ok = (::fsync(fd) == 0) && ok;
    ok = (::close(fd) == 0) && ok;
    if (!ok && error) *error = std::string(kProtocolWriteFailed) + " (" + path + ")";
    return ok;
}

namespace {

bool writeAll(int fd, const std::string& bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

// Returns true when nothing was pending or everything pending reached the file. After a failed
// write the lines stay unmarked, so a later call takes them up again.
bool writePendingProtocol(Database& db, const std::string& path, std::string* error) {
    bool ok = true;
    auto fail = [&](const std::string& why) {
        ok = false;
        if (error) *error = std::string(kProtocolWriteFailed) + " (" + path + (why.empty() ? "" : ": " + why) + ")";
    };
    try {
        // Most calls find nothing to write, and then take no write lock.
        if (unwrittenBookingLines(db).empty()) return true;
        // The end of the file before the first append is kept first, in a transaction of its own:
        // an append that a crash then keeps from being recorded is recognised by it.
        if (!recordedProtocolSize(db))
            inTransaction(db, [&] {
                // Asked again inside the transaction, as another process may have recorded a size
                // since the check above.
                if (recordedProtocolSize(db)) return;
                std::error_code ec;
                const auto size = std::filesystem::file_size(path, ec);
                // A file that does not exist yet counts as size 0.
                recordProtocolSize(db, ec ? 0 : static_cast<std::int64_t>(size));
            });
        inTransaction(db, [&] {
            // Read anew under the transaction, since the lines seen by the first check may have
            // been written by another process meanwhile.
            const auto pending = unwrittenBookingLines(db);
            if (pending.empty()) return;
            std::vector<std::string> texts;
            for (const auto& l : pending) texts.push_back(l.text);
            std::string bytes = joinCrLf(texts);  // Windows-1252, CR LF
            const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
            if (fd < 0) {
                fail(std::strerror(errno));
                return;
            }
            const off_t size = ::lseek(fd, 0, SEEK_END);
            // An append that a crash cut off after the last recorded end left a beginning of these
            // very lines: only the rest is written. Anything else there (an edit, another program)
            // stays, and the lines start on a line of their own.
            size_t written = 0;
            const auto recorded = recordedProtocolSize(db);
            // With 1000 recorded, a size of 1040 and 100 bytes to write, the 40 bytes after 1000
            // are compared with the first 40 of the text; if equal, only the last 60 are written.
            // A tail longer than the text cannot be a beginning of it.
            if (recorded && *recorded < size && static_cast<size_t>(size - *recorded) <= bytes.size()) {
                std::string tail(static_cast<size_t>(size - *recorded), '\0');
                if (::pread(fd, tail.data(), tail.size(), *recorded) == static_cast<ssize_t>(tail.size()) &&
                    bytes.compare(0, tail.size(), tail) == 0)
                    written = tail.size();
            }
            // With written above 0 the text continues where it was cut off, so a line break there
            // would split a line.
            char last = '\n';
            if (size > 0 && written == 0 && ::pread(fd, &last, 1, size - 1) == 1 && last != '\n')
                bytes.insert(0, "\r\n");
            bool wrote = writeAll(fd, bytes.substr(written));
            wrote = (::fsync(fd) == 0) && wrote;
            const off_t end = ::lseek(fd, 0, SEEK_END);
            wrote = (::close(fd) == 0) && wrote;
            if (!wrote) {
                fail("");
                return;
            }
            // Marked only after the sync: a crash before this point leaves the lines pending, and
            // the size recorded earlier lets the next call find what is already in the file.
            markBookingLinesWritten(db, pending.back().id);
            recordProtocolSize(db, end);
        });
    } catch (const DatabaseError& e) {
        ok = false;
        if (error) *error = std::string(kProtocolWriteFailed) + " (" + e.what() + ")";
    }
    return ok;
}

// Local time as a day number plus the fraction of the day, so 18:00 adds 64800 / 86400 = 0.75. tm
// counts years from 1900 and months from 0, hence the two corrections.
DayNumber currentMoment() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    double day = dayFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return day + (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) / 86400.0;
}

}  // namespace quintor
