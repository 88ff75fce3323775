#include "draws/import.h"

#include <algorithm>
#include <map>
#include <sstream>

#include "base/json.h"
#include "base/numbers.h"
#include "base/textfile.h"
#include "draws/history_file.h"

namespace quintor {
namespace {

std::string checkNumbers(const std::vector<int>& six, int zusatz, int superzahl) {
    if (six.size() != 6) return "es sind " + std::to_string(six.size()) + " statt 6 Gewinnzahlen";
    std::vector<int> s = six;
    std::sort(s.begin(), s.end());
    for (int n : s)
        if (n < 1 || n > 49) return "die Zahl " + std::to_string(n) + " liegt nicht zwischen 1 und 49";
    if (std::adjacent_find(s.begin(), s.end()) != s.end()) return "eine Zahl kommt doppelt vor";
    if (zusatz < 0 || zusatz > 49) return "die Zusatzzahl " + std::to_string(zusatz) + " liegt nicht zwischen 0 und 49";
    if (superzahl < 0 || superzahl > 9) return "die Superzahl " + std::to_string(superzahl) + " liegt nicht zwischen 0 und 9";
    return {};
}

DrawRecord makeRecord(DayNumber date, const std::vector<int>& six, int zusatz, int superzahl) {
    DrawRecord r;
    r.date = date;
    for (size_t i = 0; i < 6; ++i) r.numbers[i] = static_cast<std::uint8_t>(six[i]);
    r.zusatz = static_cast<std::uint8_t>(zusatz);
    r.superzahl = static_cast<std::uint8_t>(superzahl);
    return r;
}

}  // namespace

ParsedDraws parseArchiveJson(const std::string& text) {
    ParsedDraws out;
    std::string err;
    auto doc = parseJson(text, &err);
    if (!doc) {
        out.fatal = "Die JSON-Datei ist fehlerhaft: " + err + ".";
        return out;
    }
    const JsonValue* data = doc->find("data");
    if (!data || data->type != JsonValue::Type::Array) {
        out.fatal = "Die JSON-Datei enthält keine Liste \"data\" mit Ziehungen.";
        return out;
    }
    int index = 0;
    for (const auto& e : data->items) {
        ++index;
        const JsonValue* date = e.find("date");
        const JsonValue* nums = e.find("Lottozahl");
        if (!date || date->type != JsonValue::Type::String) {
            out.problems.push_back({index, "Eintrag ohne Datum"});
            continue;
        }
        auto d = parseDate(date->text);
        if (!d) {
            out.problems.push_back({index, "ungültiges Datum \"" + date->text + "\""});
            continue;
        }
        if (!nums || nums->type != JsonValue::Type::Array) {
            out.problems.push_back({index, "Eintrag vom " + date->text + " ohne Gewinnzahlen"});
            continue;
        }
        std::vector<int> six;
        bool whole = true;
        for (const auto& n : nums->items) {
            if (!n.isNumber() || n.number != static_cast<int>(n.number)) whole = false;
            else six.push_back(static_cast<int>(n.number));
        }
        int superzahl = 0, zusatz = 0;
        if (const JsonValue* s = e.find("Superzahl"); s && s->type != JsonValue::Type::Null) {
            if (!s->isNumber() || s->number != static_cast<int>(s->number)) whole = false;
            else superzahl = static_cast<int>(s->number);
        }
        if (const JsonValue* z = e.find("Zusatzzahl"); z && z->isNumber()) zusatz = static_cast<int>(z->number);
        std::string why = whole ? checkNumbers(six, zusatz, superzahl) : "eine Zahl ist keine ganze Zahl";
        if (!why.empty()) {
            out.problems.push_back({index, "Ziehung vom " + date->text + ": " + why});
            continue;
        }
        out.draws.push_back(makeRecord(*d, six, zusatz, superzahl));
    }
    return out;
}

ParsedDraws parseDrawCsv(const std::string& text) {
    ParsedDraws out;
    std::string norm = text;
    std::istringstream in(norm);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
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
        f.push_back(cur);
        if (f.size() != 7 && f.size() != 9) {
            out.problems.push_back({lineNo, "erwartet Datum und 6 Zahlen (optional Zusatzzahl und Superzahl), gefunden " +
                                                std::to_string(f.size()) + " Felder"});
            continue;
        }
        auto d = parseDate(f[0]);
        if (!d) {
            out.problems.push_back({lineNo, "ungültiges Datum \"" + f[0] + "\""});
            continue;
        }
        std::vector<int> vals;
        bool bad = false;
        for (size_t k = 1; k < f.size(); ++k) {
            auto v = parseInt(f[k]);
            if (!v) { bad = true; out.problems.push_back({lineNo, "\"" + f[k] + "\" ist keine ganze Zahl"}); break; }
            vals.push_back(*v);
        }
        if (bad) continue;
        std::vector<int> six(vals.begin(), vals.begin() + 6);
        int zusatz = vals.size() > 6 ? vals[6] : 0;
        int superzahl = vals.size() > 7 ? vals[7] : 0;
        std::string why = checkNumbers(six, zusatz, superzahl);
        if (!why.empty()) {
            out.problems.push_back({lineNo, why});
            continue;
        }
        out.draws.push_back(makeRecord(*d, six, zusatz, superzahl));
    }
    return out;
}

ParsedDraws parseDrawFile(const std::string& text) {
    size_t b = text.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    if (b != std::string::npos && text[b] == '{') return parseArchiveJson(text);
    return parseDrawCsv(text);
}

MergeResult mergeDraws(std::vector<DrawRecord>& history, const std::vector<DrawRecord>& incoming) {
    MergeResult res;
    std::map<long, DrawRecord> byDay;
    for (const auto& r : history) byDay[r.day()] = r;
    std::map<long, DrawRecord> latest;  // the last occurrence of a date in the file wins
    for (const auto& r : incoming) latest[r.day()] = r;
    for (auto& [day, r] : latest) {
        auto it = byDay.find(day);
        if (it == byDay.end()) {
            byDay[day] = r;
            ++res.added;
            continue;
        }
        DrawRecord merged = r;
        if (!r.hasSpiel77()) merged.spiel77 = it->second.spiel77;
        if (!r.hasSuper6()) merged.super6 = it->second.super6;
        if (r.zusatz == 0) merged.zusatz = it->second.zusatz;
        merged.reserved = {};
        DrawRecord old = it->second;
        old.reserved = {};
        if (merged == old) {
            ++res.unchanged;
        } else {
            it->second = merged;
            ++res.replaced;
        }
    }
    history.clear();
    for (auto& [day, r] : byDay) history.push_back(r);
    return res;
}

ImportReport importDrawFile(const std::string& sourcePath, const std::string& historyPath) {
    ImportReport rep;
    auto bytes = readFileBytes(sourcePath);
    if (!bytes) {
        rep.error = "Die Datei \"" + sourcePath + "\" kann nicht gelesen werden.";
        return rep;
    }
    ParsedDraws parsed = parseDrawFile(*bytes);
    rep.problems = parsed.problems;
    if (!parsed.fatal.empty()) {
        rep.error = parsed.fatal;
        return rep;
    }
    HistoryLoad hist = loadHistory(historyPath);
    if (!hist.missing && !hist.ok()) {
        rep.error = hist.error + " Der Import wurde nicht ausgeführt, die Datei bleibt unverändert.";
        return rep;
    }
    rep.merge = mergeDraws(hist.records, parsed.draws);
    if (rep.merge.added + rep.merge.replaced > 0 || hist.missing) {
        std::string err;
        if (!writeHistory(historyPath, hist.records, &err)) {
            rep.error = err;
            return rep;
        }
    }
    rep.ok = true;
    return rep;
}

}  // namespace quintor
