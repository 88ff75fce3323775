/*
 * Turns the text of a reduced system's definition into row masks and position lists, and keeps
 * each result in a cache keyed by code. A look-up takes the lock, returns the cached entry when
 * there is one, and otherwise reads and parses the file with the lock still held. Failures are
 * cached too, as a system with an error text and no rows, so a missing file is not tried again
 * until `put` replaces the entry.
 */
#include "tips/reduced_system.h"

#include "base/textfile.h"
#include "tips/tip_line.h"

namespace quintor {

namespace {
constexpr size_t kMaxRows = 1000;
}

ReducedSystem parseReducedSystem(const std::string& code, const std::vector<std::string>& lines) {
    ReducedSystem s;
    s.code = code;
    s.size = reducedSystemSize(code);
    if (s.size == 0) {
        s.error = "Unbekanntes Spielsystem \"" + code + "\".";
        return s;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (trimBlanks(line).empty()) continue;
        std::string where = "Systemdatei " + code + ".txt, Zeile " + std::to_string(i + 1) + ": ";
        if (s.masks.size() == kMaxRows) {
            s.masks.clear();
            s.rows.clear();
            s.error = "Systemdatei " + code + ".txt hat mehr als 1000 Reihen.";
            return s;
        }
        std::uint32_t mask = 0;
        std::array<std::uint8_t, 6> positions{};
        int marks = 0;
        for (size_t c = 0; c < line.size(); ++c) {
            if (line[c] != 'x') continue;
            if (static_cast<int>(c) >= s.size) {
                s.masks.clear();
                s.rows.clear();
                s.error = where + "Markierung hinter Spalte " + std::to_string(s.size) + ".";
                return s;
            }
            // Column c, counted from 0, becomes bit c: marks in columns 0 to 5 give mask 63. The
            // check above keeps c below the size, at most 26, so the shift fits 32 bits.
            mask |= 1u << c;
            // Marks after the sixth are counted but not stored, so the array cannot overflow and
            // the message gives the full count.
            if (marks < 6) positions[static_cast<size_t>(marks)] = static_cast<std::uint8_t>(c);
            ++marks;
        }
        if (marks != 6) {
            s.masks.clear();
            s.rows.clear();
            s.error = where + std::to_string(marks) + " statt 6 Zahlen markiert.";
            return s;
        }
        s.masks.push_back(mask);
        s.rows.push_back(positions);
    }
    if (s.masks.empty()) s.error = "Systemdatei " + code + ".txt enthält keine Reihen.";
    return s;
}

const ReducedSystem& ReducedSystemLibrary::system(const std::string& code) const {
    std::lock_guard lock(mutex_);
    auto it = cache_.find(code);
    if (it != cache_.end()) return it->second;
    ReducedSystem s;
    // Only the nine known codes name a file: a code read from a tip line never becomes a path.
    if (!isReducedSystemCode(code)) {
        s.code = code;
        s.error = "Unbekanntes Spielsystem \"" + code + "\".";
    } else {
        std::string path = folder_ + code + ".txt";
        auto lines = readTextLines(path);
        if (!lines) {
            s.code = code;
            s.size = reducedSystemSize(code);
            s.error = fileExists(path) ? "Systemdatei " + path + " kann nicht gelesen werden."
                                       : "Systemdatei " + path + " fehlt.";
        } else {
            s = parseReducedSystem(code, *lines);
        }
    }
    return cache_.emplace(code, std::move(s)).first->second;
}

void ReducedSystemLibrary::put(ReducedSystem system) {
    std::lock_guard lock(mutex_);
    // Copied first because the next call moves `system` away.
    std::string code = system.code;
    cache_.insert_or_assign(code, std::move(system));
}

}  // namespace quintor
