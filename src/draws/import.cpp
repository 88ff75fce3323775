/*
 * Reads draws from a JSON or comma-separated text and merges them into the stored history.
 * parseDrawFile picks the reader by the first significant character; both readers pass their
 * values through checkDraw, note a bad entry with its line as a problem and go on with the next,
 * while a JSON text that is unusable as a whole ends in a fatal message. mergeDraws combines the
 * result with the history day by day. importDrawFile runs these steps in order and writes the
 * history last, after a damaged file has been copied aside and unusual weekdays have been dealt
 * with.
 */
#include "draws/import.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <map>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/numbers.h"
#include "base/textfile.h"
#include "draws/history_file.h"

namespace quintor {
namespace {

// Range checks on the raw values before they are narrowed into a record.
std::string checkRanges(const std::vector<long long>& six, long long zusatz, long long superzahl) {
    // The count has to be settled first: makeRecord reads six[0] to six[5] without a test of its
    // own.
    if (six.size() != 6) return "es sind " + std::to_string(six.size()) + " statt 6 Gewinnzahlen";
    for (long long n : six)
        if (n < 1 || n > 49) return "die Zahl " + std::to_string(n) + " liegt nicht zwischen 1 und 49";
    if (zusatz < 0 || zusatz > 49) return "die Zusatzzahl " + std::to_string(zusatz) + " liegt nicht zwischen 0 und 49";
    if (superzahl < 0 || superzahl > 9) return "die Superzahl " + std::to_string(superzahl) + " liegt nicht zwischen 0 und 9";
    return {};
}

// Each value is cut to one byte, so checkRanges must have passed before: 300 would become 44 and
// look like a valid number. Spiel 77 and Super 6 stay all 0, which mergeDraws takes as not
// recorded.
DrawRecord makeRecord(DayNumber date, const std::vector<long long>& six, long long zusatz, long long superzahl) {
    DrawRecord r;
    r.date = date;
    for (size_t i = 0; i < 6; ++i) r.numbers[i] = static_cast<std::uint8_t>(six[i]);
    r.zusatz = static_cast<std::uint8_t>(zusatz);
    r.superzahl = static_cast<std::uint8_t>(superzahl);
    return r;
}

// Empty and `record` set when the values make a draw that may be stored; otherwise why not.
std::string checkDraw(DayNumber date, const std::vector<long long>& six, long long zusatz, long long superzahl,
                      DrawRecord& record) {
    std::string why = checkRanges(six, zusatz, superzahl);
    if (!why.empty()) return why;
    // The record is filled before the date and duplicate checks, so it may hold a refused draw.
    // Callers go by the returned text, not by the record.
    record = makeRecord(date, six, zusatz, superzahl);
    return checkNewDraw(record, today());
}

}  // namespace

namespace {

// A JSON number that is a whole number; nullopt for fractions, texts and values beyond a billion
// (checked before any conversion, which would overflow).
std::optional<long long> wholeNumber(const nlohmann::json& v) {
    constexpr long long kLimit = 1000000000;
    // The unsigned case must come first, because is_number_integer is true for unsigned values as
    // well; a huge one read as signed could turn negative.
    if (v.is_number_unsigned()) {
        auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(kLimit)) return std::nullopt;
        return static_cast<long long>(u);
    }
    if (v.is_number_integer()) {
        auto i = v.get<std::int64_t>();
        if (i < -kLimit || i > kLimit) return std::nullopt;
        return i;
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        // 7.0 passes as 7, while 7.5 differs from its floor and is refused.
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > static_cast<double>(kLimit)) return std::nullopt;
        return static_cast<long long>(d);
    }
    return std::nullopt;
}

}  // namespace

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Every byte-order mark at the start goes: a tool that adds one to a file that has one already
// leaves two, and the JSON reader would skip the second on its own.
std::string_view withoutByteOrderMark(std::string_view text) {
    while (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
    return text;
}

// A draw date is the date alone: "01.08.2026", blanks around allowed, nothing after it.
std::optional<DayNumber> parseDrawDate(const std::string& text) {
    const std::string t = trimmed(text, " \t");
    // The character test runs before parseDate, so "01.08.2026 12:00" fails on its inner blank and
    // its colon.
    if (t.empty() || t.find_first_not_of("0123456789.") != std::string::npos) return std::nullopt;
    return parseDate(t);
}

std::string quotedExcerpt(const std::string& value) { return "\"" + excerpt(value) + "\""; }

// Where the entries of the top-level "data" list of a well-formed JSON text begin, and where the
// values of their keys begin, as byte offsets; used only to name lines in messages.
struct EntryPlace {
    std::size_t start = 0;
    std::map<std::string, std::size_t> values;
};

// Walks the text once with a stack of open objects and lists and notes offsets that the parsed
// document no longer has. The n-th place belongs to the n-th element of doc["data"]. Syntax is not
// checked, so the text must have passed the JSON parser before.
std::vector<EntryPlace> locateEntries(std::string_view text) {
    enum Role { Other, Top, DataList, Entry };
    struct Frame {
        bool object;
        Role role;
        bool expectKey;
        std::string key;
    };
    std::vector<Frame> stack;
    std::vector<EntryPlace> entries;
    auto valueStarts = [&](std::size_t at) {
        if (stack.empty()) return;
        // Every value in the list gets a place, even a bare number or text; otherwise the places
        // after it would shift against the parsed elements.
        if (stack.back().role == DataList) entries.push_back({at, {}});
        else if (stack.back().role == Entry && !entries.empty()) entries.back().values[stack.back().key] = at;
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // The colon can be skipped like a blank, since expectKey already tells a key from a value.
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ':') {
            ++i;
        } else if (c == ',') {
            if (!stack.empty() && stack.back().object) stack.back().expectKey = true;
            ++i;
        } else if (c == '"') {
            // A backslash skips the character after it too, so an escaped quote does not end the
            // string. That jump can pass the end of the text, hence the min below.
            const std::size_t begin = i++;
            while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
            const std::size_t end = std::min(i, text.size());
            ++i;
            if (!stack.empty() && stack.back().object && stack.back().expectKey) {
                stack.back().key.assign(text.substr(begin + 1, end - begin - 1));
                stack.back().expectKey = false;
            } else {
                valueStarts(begin);
            }
        } else if (c == '{' || c == '[') {
            // The offset is noted while the enclosing frame is still on top; after the push it
            // would be credited to the new one.
            valueStarts(i);
            Role role = Other;
            // Roles depend on the parent: "data" counts only directly in the outermost object, and
            // only objects directly in that list are entries. Everything deeper is Other, so keys
            // of nested objects do not mix with those of the entry.
            if (stack.empty()) role = c == '{' ? Top : Other;
            else if (stack.back().role == Top && c == '[' && stack.back().key == "data") role = DataList;
            else if (stack.back().role == DataList && c == '{') role = Entry;
            if (role == DataList) entries.clear();  // a later "data" key is the one that counts
            stack.push_back({c == '{', role, c == '{', {}});
            ++i;
        } else if (c == '}' || c == ']') {
            if (!stack.empty()) stack.pop_back();
            ++i;
        } else {
            // A number, true, false or null starts here and runs up to the next delimiter. The
            // first character is none of them, so the scan moves on by at least one.
            valueStarts(i);
            while (i < text.size() && std::string_view(" \t\r\n,]}").find(text[i]) == std::string_view::npos) ++i;
        }
    }
    return entries;
}

// 1-based line of a byte offset; lines end at LF, CR LF or CR.
class LineCounter {
public:
    // Stores the offset of each line end, in ascending order. For CR LF only the LF is stored, so
    // the pair counts once.
    explicit LineCounter(std::string_view text) {
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
                breaks_.push_back(i);
    }
    int lineOf(std::size_t offset) const {
        return static_cast<int>(std::lower_bound(breaks_.begin(), breaks_.end(), offset) - breaks_.begin()) + 1;
    }

private:
    std::vector<std::size_t> breaks_;
};

}  // namespace

// Reads "date", "Lottozahl", "Superzahl" and "Zusatzzahl" from each entry and ignores other keys.
// All offsets, and the byte numbers in messages, count from behind the byte-order mark, because
// parser, locateEntries and LineCounter work on the same shortened text.
ParsedDraws parseArchiveJson(const std::string& fileText) {
    ParsedDraws out;
    const std::string_view text = withoutByteOrderMark(fileText);
    // The JSON reader ends the text at a NUL byte and would take what stands before it as the
    // whole file; JSON has no NUL outside a string, so the file is broken there.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        out.fatal = "Die JSON-Datei ist fehlerhaft: Fehler in Zeile " + std::to_string(LineCounter(text).lineOf(nul)) +
                    " (Byte " + std::to_string(nul + 1) + ").";
        return out;
    }
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        const LineCounter lines(text);
        // The parser counts bytes from 1 and lineOf from 0. The test for 0 keeps the unsigned
        // subtraction from wrapping round.
        out.fatal = "Die JSON-Datei ist fehlerhaft: Fehler in Zeile " +
                    std::to_string(lines.lineOf(e.byte > 0 ? e.byte - 1 : 0)) + " (Byte " + std::to_string(e.byte) + ").";
        return out;
    } catch (const nlohmann::json::exception&) {
        // A number beyond what a double holds ("1e957").
        out.fatal = "Die JSON-Datei ist fehlerhaft: sie enthält eine Zahl außerhalb jedes gültigen Bereichs.";
        return out;
    }
    // contains has to come before doc["data"], which would insert a null member into this
    // non-const document if the key were absent.
    if (!doc.is_object() || !doc.contains("data") || !doc["data"].is_array()) {
        out.fatal = "Die JSON-Datei enthält keine Liste \"data\" mit Ziehungen.";
        return out;
    }
    const std::vector<EntryPlace> places = locateEntries(text);
    const LineCounter lines(text);
    std::size_t index = 0;
    for (const auto& e : doc["data"]) {
        const EntryPlace* place = index < places.size() ? &places[index] : nullptr;
        ++index;
        // The line of the named key's value, else of the entry.
        auto lineOf = [&](const char* key) {
            if (!place) return 0;
            auto it = key ? place->values.find(key) : place->values.end();
            return lines.lineOf(it != place->values.end() ? it->second : place->start);
        };
        if (!e.is_object() || !e.contains("date") || !e["date"].is_string()) {
            out.problems.push_back({lineOf(nullptr), "Eintrag ohne Datum"});
            continue;
        }
        const std::string dateText = e["date"].get<std::string>();
        auto d = parseDrawDate(dateText);
        if (!d) {
            out.problems.push_back({lineOf("date"), "ungültiges Datum " + quotedExcerpt(dateText)});
            continue;
        }
        if (!e.contains("Lottozahl") || !e["Lottozahl"].is_array()) {
            out.problems.push_back({lineOf(nullptr), "Eintrag vom " + dateText + " ohne Gewinnzahlen"});
            continue;
        }
        // A value that is not whole is left out of six, which would then look too short. The
        // remembered key takes precedence below, so the message names the real cause and not a
        // wrong count.
        const char* notWhole = nullptr;  // the key of a value that is no whole number
        std::vector<long long> six;
        for (const auto& n : e["Lottozahl"]) {
            if (auto v = wholeNumber(n)) six.push_back(*v);
            else notWhole = "Lottozahl";
        }
        long long superzahl = 0, zusatz = 0;
        for (auto [key, target] : {std::pair<const char*, long long*>{"Superzahl", &superzahl}, {"Zusatzzahl", &zusatz}}) {
            // An absent or null value leaves the 0 set above.
            if (!e.contains(key) || e[key].is_null()) continue;
            if (auto v = wholeNumber(e[key])) *target = *v;
            else if (!notWhole) notWhole = key;
        }
        DrawRecord record;
        // checkDraw runs only when all values were whole numbers, so it never sees values replaced
        // by a default because of a wrong type.
        std::string why = notWhole ? std::string(notWhole == std::string("Lottozahl") ? "eine Gewinnzahl" : notWhole) +
                                         " ist keine ganze Zahl"
                                   : checkDraw(*d, six, zusatz, superzahl, record);
        if (!why.empty()) {
            out.problems.push_back({lineOf(notWhole ? notWhole : "Lottozahl"), "Ziehung vom " + dateText + ": " + why});
            continue;
        }
        out.draws.push_back(record);
    }
    return out;
}

// Accepts the lines exportLine writes: "05.04.2025,3,11,17,28,36,44,0,7;" loses its semicolon and
// splits into nine fields. Blank lines and lines starting with # are passed over but still
// counted, so the reported line numbers match the file.
ParsedDraws parseDrawCsv(const std::string& text) {
    ParsedDraws out;
    const std::vector<std::string> rows = splitLines(std::string(withoutByteOrderMark(text)));
    int lineNo = 0;
    for (const std::string& raw : rows) {
        ++lineNo;
        std::string line = raw;
        while (!line.empty() && (line.back() == ' ' || line.back() == ';')) line.pop_back();
        size_t b = line.find_first_not_of(' ');
        if (b == std::string::npos || line[b] == '#') continue;
        std::vector<std::string> f;
        std::string cur;
        for (char c : line) {
            if (c == ',') { f.push_back(cur); cur.clear(); }
            else cur += c;
        }
        // No comma follows the last field, so it is added after the loop; an empty one counts as a
        // field too.
        f.push_back(cur);
        // Seven fields are the date and six numbers, nine add Zusatzzahl and Superzahl. With
        // eight, the single extra number could be either, so the row is refused.
        if (f.size() != 7 && f.size() != 9) {
            out.problems.push_back({lineNo, "erwartet Datum und 6 Zahlen (optional Zusatzzahl und Superzahl), gefunden " +
                                                std::to_string(f.size()) + " Felder"});
            continue;
        }
        auto d = parseDrawDate(f[0]);
        if (!d) {
            out.problems.push_back({lineNo, "ungültiges Datum " + quotedExcerpt(f[0])});
            continue;
        }
        std::vector<long long> vals;
        bool bad = false;
        for (size_t k = 1; k < f.size(); ++k) {
            auto v = parseInt(f[k]);
            // One problem per row is enough; the flag is needed because break leaves only the
            // inner loop.
            if (!v) { bad = true; out.problems.push_back({lineNo, quotedExcerpt(f[k]) + " ist keine ganze Zahl"}); break; }
            vals.push_back(*v);
        }
        if (bad) continue;
        // The field count guarantees either six or eight values here, so taking the first six
        // stays within the vector.
        std::vector<long long> six(vals.begin(), vals.begin() + 6);
        long long zusatz = vals.size() > 6 ? vals[6] : 0;
        long long superzahl = vals.size() > 7 ? vals[7] : 0;
        DrawRecord record;
        std::string why = checkDraw(*d, six, zusatz, superzahl, record);
        if (!why.empty()) {
            out.problems.push_back({lineNo, why});
            continue;
        }
        out.draws.push_back(record);
    }
    return out;
}

// Blanks, line ends and the bytes of a byte-order mark are passed over only for this look at the
// first character. The reader gets the whole text, so its line numbers start at the top of the
// file. Everything that does not begin with a brace is read as rows, an empty text giving no
// draws.
ParsedDraws parseDrawFile(const std::string& text) {
    size_t b = text.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    if (b != std::string::npos && text[b] == '{') return parseArchiveJson(text);
    return parseDrawCsv(text);
}

// Groups the history by day, applies the incoming draws and rebuilds the list. Each incoming day
// counts once, as added, replaced or unchanged. Days that the incoming draws do not name are
// carried over as they are.
MergeResult mergeDraws(std::vector<DrawRecord>& history, const std::vector<DrawRecord>& incoming) {
    MergeResult res;
    // Records of one date that the history already holds twice stay as they are unless the
    // incoming draws bring that date.
    std::map<long, std::vector<DrawRecord>> byDay;
    for (const auto& r : history) byDay[r.day()].push_back(r);
    std::map<long, DrawRecord> latest;  // the last occurrence of a date in the file wins
    for (const auto& r : incoming) latest[r.day()] = r;
    for (auto& [day, r] : latest) {
        auto it = byDay.find(day);
        if (it == byDay.end()) {
            byDay[day] = {r};
            ++res.added;
            res.addedDays.push_back(r.date);
            continue;
        }
        const DrawRecord& existing = it->second.back();
        // The new draw wins except where it has nothing to say: lot numbers of all zeros and a
        // Zusatzzahl of 0 are filled from the stored record. With 12 stored as Zusatzzahl, a new
        // draw without one keeps 12, but if 12 is now among its six numbers the Zusatzzahl stays
        // 0.
        DrawRecord merged = r;
        if (!r.hasSpiel77()) merged.spiel77 = existing.spiel77;
        if (!r.hasSuper6()) merged.super6 = existing.super6;
        // The Zusatzzahl known so far stays unless the new six numbers hold it.
        if (r.zusatz == 0 && std::find(r.numbers.begin(), r.numbers.end(), existing.zusatz) == r.numbers.end())
            merged.zusatz = existing.zusatz;
        merged.reserved = {};
        // Reserved bytes are cleared on both sides, so that leftovers in the file do not count as
        // a change.
        DrawRecord old = existing;
        old.reserved = {};
        // A day stored twice is replaced even when the draw is equal, which reduces it to one
        // record.
        if (merged == old && it->second.size() == 1) {
            ++res.unchanged;
        } else {
            // existing refers into the vector that the next line overwrites, so the pair has to be
            // recorded first.
            res.replacements.push_back({existing, merged});
            it->second = {merged};
            ++res.replaced;
        }
    }
    history.clear();
    // The map runs through its days in ascending order, so the history comes out in date order.
    for (auto& [day, rs] : byDay) history.insert(history.end(), rs.begin(), rs.end());
    return res;
}

namespace {

// Gives "3 11 17 28 36 44 Z 5 S 7"; the Z part is left out when there is no Zusatzzahl, the S part
// always stands.
std::string numbersText(const DrawRecord& r) {
    std::string s;
    for (auto n : r.numbers) s += (s.empty() ? "" : " ") + std::to_string(n);
    if (r.zusatz != 0) s += " Z " + std::to_string(r.zusatz);
    return s + " S " + std::to_string(r.superzahl);
}

}  // namespace

std::string describeReplacement(const Replacement& r) {
    return formatDate(r.after.date) + ": " + numbersText(r.after) + " (statt " + numbersText(r.before) + ")";
}

std::string importSummary(const ImportReport& rep, std::size_t maxListed) {
    // The limit applies to each list separately. With maxListed = 3 and five items, three are
    // named and "… und 2 weitere" follows.
    auto listed = [maxListed](std::string& text, const std::vector<std::string>& items) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i == maxListed) {
                text += "\n… und " + std::to_string(items.size() - i) + " weitere";
                break;
            }
            text += "\n" + items[i];
        }
    };
    std::string text = std::to_string(rep.merge.added) + " Ziehungen hinzugefügt, " +
                       std::to_string(rep.merge.replaced) + " ersetzt, " + std::to_string(rep.merge.unchanged) +
                       " unverändert.";
    if (!rep.merge.replacements.empty()) {
        text += "\nErsetzt:";
        std::vector<std::string> items;
        for (const auto& r : rep.merge.replacements) items.push_back(describeReplacement(r));
        listed(text, items);
    }
    if (!rep.dropped.empty()) {
        text += "\nDie Ziehungsdatei war beschädigt; diese Datensätze wurden entfernt (die alte Datei liegt unter \"" +
                rep.damagedCopy + "\"):";
        listed(text, rep.dropped);
    }
    if (rep.reordered)
        text += "\nDie Ziehungsdatei war nicht nach dem Datum geordnet; sie wurde geordnet neu geschrieben (die alte "
                "Datei liegt unter \"" + rep.damagedCopy + "\").";
    if (!rep.unusualDays.empty()) {
        text += "\nGespeichert, obwohl nicht an einem Mittwoch, Samstag oder Sonntag:";
        std::vector<std::string> items;
        for (DayNumber d : rep.unusualDays) items.push_back(formatDateLongLabel(d));
        listed(text, items);
    }
    return text;
}

// Every early return leaves rep.ok false with the reason in rep.error. The history file is not
// replaced before the last step.
ImportReport importDrawFile(const std::string& sourcePath, const std::string& historyPath, Prompts* ask) {
    ImportReport rep;
    if (isDirectory(sourcePath)) {
        rep.error = "\"" + sourcePath + "\" ist ein Ordner, keine Datei mit Ziehungen.";
        return rep;
    }
    auto bytes = readFileBytes(sourcePath);
    if (!bytes) {
        rep.error = "Die Datei \"" + sourcePath + "\" kann nicht gelesen werden.";
        return rep;
    }
    if (bytes->find_first_not_of(" \t\r\n") == std::string::npos) {
        rep.error = "Die Datei \"" + sourcePath + "\" ist leer.";
        return rep;
    }
    ParsedDraws parsed = parseDrawFile(*bytes);
    // Copied before the tests below, so that the problems reach the user even when no draw could
    // be used.
    rep.problems = parsed.problems;
    if (!parsed.fatal.empty()) {
        rep.error = parsed.fatal;
        return rep;
    }
    if (parsed.draws.empty()) {
        rep.error = "Die Datei \"" + sourcePath + "\" enthält keine Ziehung, die übernommen werden kann.";
        return rep;
    }
    HistoryLoad hist = loadHistory(historyPath);
    std::vector<DrawRecord> history = hist.records;
    // A missing file is no damage: the import then starts from an empty history.
    if (!hist.missing && !hist.ok()) {
        // Repair: keep the readable records, drop the others; the damaged file is kept beside it.
        auto damaged = readFileBytes(historyPath);
        if (!damaged) {
            rep.error = hist.error + " Der Import wurde nicht ausgeführt, die Datei bleibt unverändert.";
            return rep;
        }
        SalvagedHistory salvaged = salvageHistory(*damaged);
        std::string err;
        // The copy must exist before anything is written over the damaged file; if it fails, the
        // import ends with that file unchanged.
        if (!atomicReplace(historyPath + ".beschaedigt", *damaged, &err)) {
            rep.error = hist.error + " Die beschädigte Datei konnte nicht gesichert werden (" + err +
                        "); der Import wurde nicht ausgeführt.";
            return rep;
        }
        // Takes the place of the list from loadHistory, which still contains the faulty records.
        history = std::move(salvaged.records);
        rep.dropped = std::move(salvaged.dropped);
        rep.reordered = salvaged.reordered;
        rep.damagedCopy = historyPath + ".beschaedigt";
    }

    std::vector<DrawRecord> incoming = parsed.draws;
    // Merging works on a copy, because history is needed again if the user declines the unusual
    // days.
    std::vector<DrawRecord> merged = history;
    rep.merge = mergeDraws(merged, incoming);
    std::vector<DayNumber> unusual;
    // Only added or replaced draws are examined; an unchanged one on an odd weekday raises no
    // question.
    for (DayNumber d : rep.merge.addedDays)
        if (!isUsualDrawDay(d)) unusual.push_back(d);
    for (const auto& r : rep.merge.replacements)
        if (!isUsualDrawDay(r.after.date)) unusual.push_back(r.after.date);
    if (!unusual.empty() && ask) {
        // Added and replaced days were collected one after the other, so they are sorted for
        // display. At most ten are listed, while the question gives the full number.
        std::sort(unusual.begin(), unusual.end());
        std::string list;
        for (size_t i = 0; i < unusual.size() && i < 10; ++i)
            list += "\n" + formatDateLongLabel(unusual[i]);
        if (unusual.size() > 10) list += "\n…";
        const std::string question = std::to_string(unusual.size()) +
                                     " Ziehungen fallen nicht auf einen Mittwoch, Samstag oder Sonntag:" + list +
                                     "\n\nSollen sie trotzdem gespeichert werden?";
        if (!ask->yesNo(question, "Ziehungen importieren")) {
            // Declined days are taken out and the merge is repeated from the untouched history, so
            // that counts and replacements in the report match what is stored.
            std::erase_if(incoming, [&](const DrawRecord& r) {
                return std::find(unusual.begin(), unusual.end(), r.date) != unusual.end();
            });
            for (DayNumber d : unusual)
                rep.problems.push_back({0, "Ziehung vom " + formatDate(d) + " (" + weekdayLongName(weekdayOf(d)) +
                                               ") nicht gespeichert"});
            merged = history;
            rep.merge = mergeDraws(merged, incoming);
        }
    } else {
        // Without a prompt to ask, the draws are kept and the days go into the report, where
        // importSummary lists them. Otherwise the list is empty here.
        rep.unusualDays = unusual;
    }
    // An import that changes nothing leaves the file alone, unless the file was missing or the
    // repair dropped or reordered something; then the cleaned list has to be written as well.
    if (rep.merge.added + rep.merge.replaced > 0 || hist.missing || !rep.dropped.empty() || rep.reordered) {
        std::string err;
        if (!writeHistory(historyPath, merged, &err)) {
            rep.error = err;
            return rep;
        }
    }
    rep.ok = true;
    return rep;
}

}  // namespace quintor
