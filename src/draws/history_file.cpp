/*
 * Reads, checks, repairs and writes the file of past draws, and edits the list of them in memory.
 * loadHistory and salvageHistory both run validateRecord over the 32-byte blocks, but the first
 * keeps every block and reports one fault, while the second drops the faulty blocks and sorts the
 * rest. checkNewDraw adds date limits for a draw that is about to be stored. Ascending dates are
 * the rule behind it all: insertOrReplace relies on them, and appendRecord leaves them to its
 * caller.
 */
#include "draws/history_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/textfile.h"

namespace quintor {

std::string validateRecord(const DrawRecord& r) {
    // NaN would pass both comparisons, so finiteness is tested first.
    if (!std::isfinite(r.date) || r.date < 0 || r.date > 2958465) return "ungültiges Datum";
    for (int i = 0; i < 6; ++i) {
        int n = r.numbers[static_cast<size_t>(i)];
        if (n < 1 || n > 49) return "Zahl " + std::to_string(i + 1) + " ist " + std::to_string(n) + " (erlaubt 1 bis 49)";
    }
    if (r.zusatz > 49) return "Zusatzzahl " + std::to_string(r.zusatz) + " (erlaubt 0 bis 49)";
    if (r.superzahl > 9) return "Superzahl " + std::to_string(r.superzahl) + " (erlaubt 0 bis 9)";
    for (auto d : r.spiel77)
        if (d > 9) return "Ziffer der Spiel-77-Zahl ist größer als 9";
    for (auto d : r.super6)
        if (d > 9) return "Ziffer der Super-6-Zahl ist größer als 9";
    // The number ranges are already settled here, so a duplicate message names a number from 1 to
    // 49.
    for (size_t i = 0; i < 6; ++i)
        for (size_t j = i + 1; j < 6; ++j)
            if (r.numbers[i] == r.numbers[j])
                return "die Zahl " + std::to_string(r.numbers[i]) + " kommt doppelt vor";
    for (auto n : r.numbers)
        if (r.zusatz != 0 && n == r.zusatz)
            return "die Zusatzzahl " + std::to_string(r.zusatz) + " ist eine der sechs Gewinnzahlen";
    return {};
}

std::string checkNewDraw(const DrawRecord& r, DayNumber todayDate) {
    if (!std::isfinite(r.date)) return "ungültiges Datum";
    if (r.date < kFirstDrawDay)
        return "das Datum " + formatDate(r.date) + " liegt vor der ersten Ziehung am " + formatDate(kFirstDrawDay);
    // Only whole days are compared, so a time of day in either value cannot make a draw of today
    // count as future.
    if (std::floor(r.date) > std::floor(todayDate)) return "das Datum " + formatDate(r.date) + " liegt in der Zukunft";
    return validateRecord(r);
}

bool isUsualDrawDay(DayNumber d) {
    const int w = weekdayOf(d);
    // 1 is Sunday, 4 Wednesday and 7 Saturday, as in DrawDayFilter.
    return w == 1 || w == 4 || w == 7;
}

SalvagedHistory salvageHistory(const std::string& b) {
    SalvagedHistory out;
    const size_t n = b.size() / DrawRecord::kSize;
    for (size_t i = 0; i < n; ++i) {
        DrawRecord r = DrawRecord::decode(reinterpret_cast<const std::uint8_t*>(b.data()) + i * DrawRecord::kSize);
        std::string why = validateRecord(r);
        if (why.empty()) out.records.push_back(r);
        else out.dropped.push_back("Datensatz " + std::to_string(i + 1) + ": " + why);
    }
    if (b.size() % DrawRecord::kSize != 0)
        out.dropped.push_back(std::to_string(b.size() % DrawRecord::kSize) + " überzählige Bytes am Ende der Datei");
    // Only the date is compared, so the stable sort leaves records of one date in file order.
    const auto byDate = [](const DrawRecord& x, const DrawRecord& y) { return x.date < y.date; };
    if (!std::is_sorted(out.records.begin(), out.records.end(), byDate)) {
        std::stable_sort(out.records.begin(), out.records.end(), byDate);
        out.reordered = true;
    }
    return out;
}

namespace {

// Turns the zero-based index into the count a user sees: index 0 is "Datensatz 1". The date is
// added only when it lies within the limits, because a damaged record may hold anything there.
std::string recordName(size_t index, const DrawRecord& r) {
    return "Datensatz " + std::to_string(index + 1) +
           (std::isfinite(r.date) && r.date > 0 && r.date < 2958465 ? " vom " + formatDate(r.date) : "");
}

}  // namespace

HistoryLoad loadHistory(const std::string& path) {
    HistoryLoad out;
    const std::string repairHint = " Ein Import von Ziehungen (\u201eZiehungen importieren \u2026\u201c oder quintor-cli "
                                   "import DATEI) repariert die Datei; die alte bleibt als " +
                                   std::string(kHistoryFileName) + ".beschaedigt erhalten.";
    auto bytes = readFileBytes(path);
    if (!bytes) {
        struct stat st{};
        // errno is read right after the failed stat. Only ENOENT counts as missing, the state
        // before any draws are stored; every other cause becomes an error, so that an existing
        // file is not mistaken for an absent one.
        out.missing = ::stat(path.c_str(), &st) != 0 && errno == ENOENT;
        if (!out.missing) out.error = "Die Ziehungsdatei \"" + path + "\" " + unreadableReason(path) + ".";
        return out;
    }
    const std::string& b = *bytes;
    size_t n = b.size() / DrawRecord::kSize;
    out.records.reserve(n);
    // Records are kept even after a fault, while the error text stays with the first one found. A
    // caller must therefore look at ok() before relying on the records.
    for (size_t i = 0; i < n; ++i) {
        DrawRecord r = DrawRecord::decode(reinterpret_cast<const std::uint8_t*>(b.data()) + i * DrawRecord::kSize);
        if (out.error.empty()) {
            if (std::string why = validateRecord(r); !why.empty()) {
                out.error = "Die Ziehungsdatei ist beschädigt: " + recordName(i, r) + ": " + why + "." + repairHint;
            } else if (i > 0 && r.date < out.records.back().date) {
                out.error = "Die Ziehungsdatei ist nicht nach dem Datum geordnet: " + recordName(i, r) +
                            " steht hinter " + recordName(i - 1, out.records.back()) + "." + repairHint;
            }
        }
        out.records.push_back(r);
    }
    // A length of 70 bytes gives n = 2 and 6 bytes left over. They are reported only when no
    // record was at fault before.
    if (b.size() % DrawRecord::kSize != 0 && out.error.empty()) {
        out.error = "Die Ziehungsdatei ist beschädigt: ihre Länge (" + std::to_string(b.size()) +
                    " Bytes) ist kein Vielfaches von 32; nach Datensatz " + std::to_string(n) +
                    " folgen " + std::to_string(b.size() % DrawRecord::kSize) + " überzählige Bytes." + repairHint;
    }
    return out;
}

std::string encodeHistory(const std::vector<DrawRecord>& records) {
    // The buffer gets its full size first, so that record i can be written straight to offset i *
    // 32.
    std::string out(records.size() * DrawRecord::kSize, '\0');
    for (size_t i = 0; i < records.size(); ++i)
        records[i].encode(reinterpret_cast<std::uint8_t*>(out.data()) + i * DrawRecord::kSize);
    return out;
}

bool writeHistory(const std::string& path, const std::vector<DrawRecord>& records, std::string* error) {
    return atomicReplace(path, encodeHistory(records), error);
}

// Adds one record without reading the others. The date is not compared with the last record, so r
// must not be dated earlier, or loadHistory will report the file as out of order.
bool appendRecord(const std::string& path, const DrawRecord& r, std::string* error) {
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644);
    if (fd < 0) {
        if (error) *error = "Die Ziehungsdatei \"" + path + "\" kann nicht geöffnet werden.";
        return false;
    }
    struct stat st{};
    // On a length that is no multiple of 32 the new record would start in the middle of a block,
    // and decode would read it shifted. The size found here is also what a failed write is cut
    // back to.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size % static_cast<off_t>(DrawRecord::kSize) != 0) {
        ::close(fd);
        if (error) *error = "Die Ziehungsdatei \"" + path + "\" ist beschädigt; es wird nichts angehängt.";
        return false;
    }
    std::uint8_t buf[DrawRecord::kSize];
    r.encode(buf);
    bool ok = ::write(fd, buf, sizeof buf) == static_cast<ssize_t>(sizeof buf) && ::fsync(fd) == 0;
    // A record written only in part (a full disk) is taken back, so the file stays whole.
    if (!ok && ::ftruncate(fd, st.st_size) == 0) ::fsync(fd);
    ::close(fd);
    if (!ok && error) *error = "Die Ziehung konnte nicht an \"" + path + "\" angehängt werden.";
    return ok;
}

// Copies the list and puts r before the first record of the same or a later day, leaving out all
// records of r's own day. Days 10, 20, 20, 30 with a new 20 become 10, new 20, 30. An empty list,
// or one with earlier days only, gets r at the end.
void insertOrReplace(std::vector<DrawRecord>& records, const DrawRecord& r) {
    std::vector<DrawRecord> out;
    out.reserve(records.size() + 1);
    bool written = false;
    for (const auto& rec : records) {
        if (!written && rec.day() >= r.day()) {
            out.push_back(r);
            written = true;
        }
        if (rec.day() != r.day()) out.push_back(rec);
    }
    if (!written) out.push_back(r);
    records.swap(out);
}

int removeDate(std::vector<DrawRecord>& records, DayNumber date) {
    // The fraction of the date is cut off, as day() does, so that a time of day does not prevent a
    // match.
    long d = static_cast<long>(date);
    auto before = records.size();
    std::erase_if(records, [d](const DrawRecord& r) { return r.day() == d; });
    return static_cast<int>(before - records.size());
}

std::vector<std::string> exportDate(const std::vector<DrawRecord>& records, DayNumber date) {
    std::vector<std::string> out;
    long d = static_cast<long>(date);
    for (const auto& r : records)
        if (r.day() == d) out.push_back(exportLine(r));
    return out;
}

// After pass i, n[i] holds the smallest of the values from i on, so the array is ascending after
// the last pass. Equal values are not exchanged.
void sortSix(std::array<std::uint8_t, 6>& n) {
    for (size_t i = 0; i < 6; ++i)
        for (size_t j = i; j < 6; ++j)
            if (n[i] > n[j]) std::swap(n[i], n[j]);
}

}  // namespace quintor
