/*
 * Maps each stored key to an AppSettings member through one table of functions. The table stands
 * in writing order and carries a separate reading step per key. The constructor feeds the defaults
 * through take, loadSettings does the same with stored values in reading order and then runs the
 * settle rules, and saveSettings asks give for each value and skips Absent ones. take sees a
 * single value, so a rule that needs several members belongs in settle. settingsFileProblem stands
 * apart and checks the raw bytes of an INI file.
 */
#include "app/settings_model.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <charconv>
#include <stdexcept>

#include "base/dates.h"
#include "base/numbers.h"
#include "base/textfile.h"

namespace quintor {

const char* const kDefaultUrl = "https://www.lotto.de";
const char* const kDefaultLottodruck = "..\\lotto-quintor\\lotto.exe";

double defaultStatisticsStart() { return dayFromCivil(2005, 4, 2); }
double minimumPickerDate() { return dayFromCivil(1955, 10, 9); }

// Defaults go through the same take functions as stored values, so ranges and clamping hold for
// them too. Entries with an Absent fallback, left and top, keep their empty optional. No settle
// rule runs here.
AppSettings::AppSettings() {
    for (const SettingKey& k : settingKeys())
        if (k.fallback.kind != StoredValue::Kind::Absent) k.take(*this, k.fallback);
}

void AppSettings::setSpin(Value v, int value) {
    const ValueDef& d = def(v);
    values[index(v)] = std::clamp(value, d.min, d.max);
}

namespace {

// The readings of a stored value; nullopt: it has no such reading.
std::optional<long long> asLong(const StoredValue& v) {
    switch (v.kind) {
        case StoredValue::Kind::Absent: return std::nullopt;
        case StoredValue::Kind::Int: return v.i;
        case StoredValue::Kind::Double:
            // Only whole doubles pass: 3.0 reads as 3, while 2.5 has no integer reading. NaN fails
            // the first test and infinity the second, so the cast never sees a value that long
            // long cannot hold.
            if (v.d == std::floor(v.d) && std::fabs(v.d) < 2147483648.0) return static_cast<long long>(v.d);
            return std::nullopt;
        case StoredValue::Kind::Text:
            if (auto p = parseInt(v.s)) return *p;
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<int> asInt(const StoredValue& v) {
    auto i = asLong(v);
    if (i && *i >= INT_MIN && *i <= INT_MAX) return static_cast<int>(*i);
    return std::nullopt;
}

std::optional<double> asDouble(const StoredValue& v) {
    switch (v.kind) {
        case StoredValue::Kind::Absent: return std::nullopt;
        case StoredValue::Kind::Double: if (std::isfinite(v.d)) return v.d; return std::nullopt;
        case StoredValue::Kind::Int: return static_cast<double>(v.i);
        case StoredValue::Kind::Text: {
            // QSettings writes doubles with a decimal point; the program's own form uses a comma.
            const std::string& t = v.s;
            double d = 0;
            const char* end = t.c_str() + t.size();
            // The whole text must be consumed: "1.5" is read here as 1.5, while "0,50" stops at
            // the comma and goes on to parseNumber. from_chars ignores the locale, so the system's
            // language does not change what a decimal point means.
            auto res = std::from_chars(t.c_str(), end, d);
            if (!t.empty() && res.ec == std::errc() && res.ptr == end && std::isfinite(d)) return d;
            return parseNumber(t);
        }
    }
    return std::nullopt;
}

std::string asText(const StoredValue& v) {
    switch (v.kind) {
        case StoredValue::Kind::Int: return std::to_string(v.i);
        case StoredValue::Kind::Double: return formatGeneral(v.d);
        default: return v.s;
    }
}

using V = StoredValue;

// The kinds of rows of the table.
SettingKey flag(std::string name, bool on, bool AppSettings::*member) {
    return {std::move(name), StoredType::Flag, V::ofInt(on), INT_MIN, INT_MAX, 0,
            [member](AppSettings& s, const V& v) {
                auto i = asLong(v);
                if (i) s.*member = *i != 0;
                return i.has_value();
            },
            [member](const AppSettings& s) { return V::ofInt(s.*member ? 1 : 0); }, {}};
}

SettingKey switchFlag(const SwitchDef& d) {
    const Switch id = d.id;
    return {d.key(), StoredType::Flag, V::ofInt(d.defaultOn), INT_MIN, INT_MAX, 0,
            [id](AppSettings& s, const V& v) {
                auto i = asLong(v);
                if (i) s.setFlag(id, *i != 0);
                return i.has_value();
            },
            [id](const AppSettings& s) { return V::ofInt(s.flag(id) ? 1 : 0); }, {}};
}

// An integer; outside [min, max] it takes the default.
SettingKey integer(std::string name, int fallback, int AppSettings::*member, int min = INT_MIN, int max = INT_MAX) {
    return {std::move(name), StoredType::Integer, V::ofInt(fallback), min, max, 0,
            [member, fallback, min, max](AppSettings& s, const V& v) {
                auto i = asInt(v);
                // An integer outside the range still counts as read: with 0 to 2 and a default of
                // 0, a stored 5 gives 0 and returns true, so loadSettings does not list the key.
                // Only a value without an integer reading is listed.
                if (i) s.*member = *i >= min && *i <= max ? *i : fallback;
                return i.has_value();
            },
            [member](const AppSettings& s) { return V::ofInt(s.*member); }, {}};
}

// The window's size: raised to its minimum; written only in the window's normal state.
SettingKey windowSize(std::string name, int fallback, int AppSettings::*member, int min) {
    return {std::move(name), StoredType::Integer, V::ofInt(fallback), min, INT_MAX, 0,
            [member, min](AppSettings& s, const V& v) {
                auto i = asInt(v);
                if (i) s.*member = std::max(*i, min);
                return i.has_value();
            },
            [member](const AppSettings& s) { return s.windowNormal ? V::ofInt(s.*member) : V{}; }, {}};
}

// The window's position: written only in the normal state, and only when both coordinates are known.
SettingKey windowPosition(std::string name, std::optional<int> AppSettings::*member) {
    return {std::move(name), StoredType::Integer, V{}, INT_MIN, INT_MAX, 0,
            [member](AppSettings& s, const V& v) {
                auto i = asInt(v);
                if (i) s.*member = *i;
                return i.has_value();
            },
            [member](const AppSettings& s) {
                // Testing both coordinates keeps the pair together, since a lone left would be
                // restored without its top, and it also guards the dereference of the one this
                // entry writes.
                return s.windowNormal && s.left && s.top ? V::ofInt(*(s.*member)) : V{};
            },
            {}};
}

// A spin control's value, clamped to its range.
SettingKey spin(const ValueDef& d) {
    const Value id = d.id;
    return {d.key(), StoredType::Integer, V::ofInt(d.defaultValue), d.min, d.max, 0,
            [id](AppSettings& s, const V& v) {
                auto i = asInt(v);
                if (i) s.setSpin(id, *i);
                return i.has_value();
            },
            [id](const AppSettings& s) { return V::ofInt(s.spin(id)); }, {}};
}

SettingKey text(std::string name, std::string fallback, std::string AppSettings::*member) {
    return {std::move(name), StoredType::Text, V::ofText(std::move(fallback)), INT_MIN, INT_MAX, 0,
            [member](AppSettings& s, const V& v) {
                s.*member = asText(v);
                return true;
            },
            [member](const AppSettings& s) { return V::ofText(s.*member); }, {}};
}

// A text that must hold an amount from 0 to below 1000; any other gets the default once all is read.
SettingKey feeText(std::string name, std::string fallback, std::string AppSettings::*member) {
    SettingKey k = text(std::move(name), fallback, member);
    // take accepts any text, so the amount is judged here. "999,99" stays as typed; "1000" and
    // "-1" are replaced by the default, and the false puts the key in the list loadSettings
    // returns. The member stays a text, so the user's spelling survives saving.
    k.settle = [member, fallback](AppSettings& s) {
        auto v = parseNumber(s.*member);
        if (v && *v >= 0 && *v < 1000) return true;
        s.*member = fallback;
        return false;
    };
    return k;
}

SettingKey shopField(const ShopFallbackField& f) {
    auto member = f.member;
    return {f.key, StoredType::Text, V::ofText(""), INT_MIN, INT_MAX, 0,
            [member](AppSettings& s, const V& v) {
                s.shop.*member = asText(v);
                return true;
            },
            [member](const AppSettings& s) { return V::ofText(s.shop.*member); }, {}};
}

// A value nothing in the program reads: whatever is stored is written back as it was.
SettingKey kept(std::string name, V fallback) {
    return {name, StoredType::Kept, std::move(fallback), INT_MIN, INT_MAX, 0,
            [name](AppSettings& s, const V& v) {
                // The constructor files the fallback here first, so a key missing from the store
                // is written with its default on the next save.
                s.kept[name] = v;
                return true;
            },
            [name](const AppSettings& s) {
                auto it = s.kept.find(name);
                return it == s.kept.end() ? V{} : it->second;
            },
            {}};
}

SettingKey readAt(int step, SettingKey k) {
    k.readStep = step;
    return k;
}

std::vector<SettingKey> buildSettingKeys() {
    std::vector<SettingKey> keys;
    // The step places an entry in the reading order without moving it in the table: Land stands
    // last for writing but is read at step 3, before height at step 4. Entries may share a step.
    auto add = [&keys](int step, SettingKey k) { keys.push_back(readAt(step, std::move(k))); };

    // In the order of writing; the first argument is the place in the order of reading.
    add(0, kept("NeuerSchein", V::ofInt(0)));
    for (const SwitchDef& d : switchDefs())
        if (d.stored) add(1, switchFlag(d));
    add(6, integer("System", 0, &AppSettings::systemIndex));
    add(4, windowSize("height", kDesignHeight, &AppSettings::height, kMinWindowHeight));
    add(4, windowSize("width", kDesignWidth, &AppSettings::width, kMinWindowWidth));
    add(4, windowPosition("left", &AppSettings::left));
    add(4, windowPosition("top", &AppSettings::top));
    add(2, flag("Spiel77", false, &AppSettings::playSpiel77));
    add(2, flag("Super6", false, &AppSettings::playSuper6));
    add(2, flag("Glueck", false, &AppSettings::playGluecksspirale));
    add(5, kept("TippTop", V::ofInt(39)));
    add(5, kept("TippLeft", V::ofInt(47)));
    for (const ValueDef& d : valueDefs()) {
        SettingKey k = spin(d);
        // The largest allowed overlap is never below the smallest required one.
        if (d.id == Value::MaxOverlap)
            k.settle = [](AppSettings& s) {
                // Runs after both spins are read, whatever their order. With a minimum of 4 and a
                // maximum of 2 it raises the maximum to 4, as far as its own range allows. It
                // returns true, so the correction is not reported.
                if (s.spin(Value::MaxOverlap) < s.spin(Value::MinOverlap))
                    s.setSpin(Value::MaxOverlap, s.spin(Value::MinOverlap));
                return true;
            };
        add(7, std::move(k));
    }
    add(8, integer("RadioGroup1", 0, &AppSettings::superzahlChoice, 0, 2));
    add(8, integer("RadioGroup2", 3, &AppSettings::lotNumberChoice, 0, 4));
    // The stake: a number; a text with a decimal point or comma is read as well.
    add(13, {"Preis", StoredType::Double, V::ofDouble(0), INT_MIN, INT_MAX, 0,
             [](AppSettings& s, const V& v) {
                 auto d = asDouble(v);
                 if (d) s.lastStake = *d;
                 return d.has_value();
             },
             [](const AppSettings& s) { return V::ofDouble(s.lastStake); }, {}});
    // A flag, or else a text that checks the box when it is not empty.
    add(16, {"Browser", StoredType::Flag, V::ofInt(1), INT_MIN, INT_MAX, 0,
             [](AppSettings& s, const V& v) {
                 // This entry does not go through asLong: a double of 0.5 counts as on here, and a
                 // text is usable whatever it holds. "0" turns the box off, "abc" turns it on and
                 // an empty text turns it off, so take never fails.
                 if (v.kind == V::Kind::Int) s.showGameChoice = v.i != 0;
                 else if (v.kind == V::Kind::Double) s.showGameChoice = v.d != 0;
                 else if (auto i = parseInt(v.s)) s.showGameChoice = *i != 0;
                 else s.showGameChoice = !v.s.empty();
                 return true;
             },
             [](const AppSettings& s) { return V::ofInt(s.showGameChoice ? 1 : 0); }, {}});
    add(9, text("Scheinnummer", "Scheinnummer", &AppSettings::slipLotNumbers));
    add(17, text("URLEdit", kDefaultUrl, &AppSettings::lotteryHomePage));
    add(18, text("ProxyHostEdit", "", &AppSettings::proxyHost));
    {
        // Without a proxy host the port is 80; a port that is no number gets the default.
        SettingKey k = text("ProxyPortEdit", "80", &AppSettings::proxyPort);
        k.settle = [](AppSettings& s) {
            // Depends on proxyHost, which is why it waits for settle. A stored 8080 without a host
            // becomes 80 and counts as right; with a host, 0 or 70000 also becomes 80 but is
            // reported.
            if (s.proxyHost.empty()) s.proxyPort = "80";
            auto port = parseInt(s.proxyPort);
            if (port && *port >= 1 && *port <= 65535) return true;
            s.proxyPort = "80";
            return false;
        };
        add(19, std::move(k));
    }
    add(20, text("UpdateServerEdit", "", &AppSettings::updateServer));
    add(21, text("ScriptServerEdit", "", &AppSettings::scriptServer));
    for (const auto& f : shopFallbackFields()) add(22, shopField(f));
    add(10, text("Spielername", "", &AppSettings::shopUserName));
    add(11, feeText("EINPREIS", "0,50", &AppSettings::feeOneDayText));
    add(12, feeText("ZWEIPREIS", "1,00", &AppSettings::feeBothDaysText));
    add(14, text("Lottodruck", kDefaultLottodruck, &AppSettings::slipPrintProgram));
    add(15, kept("Tippenueber", V::ofInt(0)));
    // The start of the statistics window: a value that is no date in the picker's range sets it
    // to the picker's earliest date.
    add(23, {"DateTimePicker2", StoredType::Date, V::ofDouble(defaultStatisticsStart()), INT_MIN, INT_MAX, 0,
             [](AppSettings& s, const V& v) {
                 auto d = asDouble(v);
                 // The upper bound is exclusive, and floor drops a time of day. A value that is
                 // present but unusable gives the picker's earliest date, while an absent key
                 // never reaches take in loadSettings and so keeps the default start.
                 s.statisticsStart = d && *d >= minimumPickerDate() && *d < 2958466 ? std::floor(*d) : minimumPickerDate();
                 return true;
             },
             [](const AppSettings& s) { return V::ofDouble(s.statisticsStart); }, {}});
    add(3, kept("Land", V::ofInt(1)));
    return keys;
}

}  // namespace

const std::vector<SettingKey>& settingKeys() {
    // Built at the first call and never changed, so pointers to its entries stay valid. Building
    // it must not create an AppSettings: that constructor asks for this table and would enter the
    // initialisation again.
    static const std::vector<SettingKey> keys = buildSettingKeys();
    return keys;
}

std::vector<std::string> loadSettings(SettingsStore& store, AppSettings& s) {
    std::vector<std::string> bad;
    std::vector<const SettingKey*> readOrder;
    for (const SettingKey& k : settingKeys()) readOrder.push_back(&k);
    // Pointers are sorted, not the table, which stays in writing order. The sort is stable so that
    // entries of one step, such as height, width, left and top at step 4, are read as they stand
    // in the table.
    std::stable_sort(readOrder.begin(), readOrder.end(),
                     [](const SettingKey* a, const SettingKey* b) { return a->readStep < b->readStep; });
    for (const SettingKey* k : readOrder) {
        StoredValue v = store.read(k->name);
        // Absent leaves what s already holds, which is the default only when s is freshly
        // constructed. A failed take is noted and reading goes on.
        if (v.kind != StoredValue::Kind::Absent && !k->take(s, v)) bad.push_back(k->name);
    }
    // All takes are done by now, so a rule can compare members whatever their reading steps. A
    // name is listed once at most: the entries that can fail in settle have a text take, which
    // does not fail.
    for (const SettingKey& k : settingKeys())
        if (k.settle && !k.settle(s)) bad.push_back(k.name);
    return bad;
}

void saveSettings(SettingsStore& store, const AppSettings& s) {
    // An Absent answer skips the write and leaves the stored value as it is, so closing a window
    // outside its normal state keeps the size and position stored before.
    for (const SettingKey& k : settingKeys())
        if (StoredValue v = k.give(s); v.kind != StoredValue::Kind::Absent) store.write(k.name, v);
}

std::string settingsFileProblem(const std::string& bytes) {
    // Tested on the whole text first, because the line rules below would accept a NUL inside a
    // value. UTF-16 text is turned away here too, as its ASCII characters carry zero bytes.
    if (bytes.find('\0') != std::string::npos) return "sie enthält Binärdaten";
    const std::vector<std::string> lines = splitLines(bytes);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& raw = lines[i];
        const auto b = raw.find_first_not_of(" \t");
        if (b == std::string::npos) continue;
        const auto e = raw.find_last_not_of(" \t");
        const char first = raw[b];
        const std::string where = "Zeile " + std::to_string(i + 1) + " \"" + excerpt(raw.substr(b, e - b + 1)) + "\" ";
        if (first == ';' || first == '#') continue;
        if (first == '[') {
            if (raw[e] != ']' || e == b + 1) return where + "ist kein Abschnitt [NAME]";
            continue;
        }
        const auto eq = raw.find('=', b);
        // The name needs a character before the sign: "=5" is refused, "NAME=" is accepted as an
        // empty value. An assignment before any section passes too.
        if (eq == std::string::npos || eq == b) return where + "ist keine Zuweisung NAME=WERT";
    }
    return {};
}

const std::vector<ShopFallbackField>& shopFallbackFields() {
    static const std::vector<ShopFallbackField> fields = {
        {"ShopNetworkEdit", "Partnernetz (Adresse)", &ShopFallback::network},
        {"ShopRefEdit", "Partner-Kennung ref", &ShopFallback::ref},
        {"ShopSiteEdit", "Partner-Kennung site", &ShopFallback::site},
        {"ShopTnbEdit", "Partner-Kennung tnb", &ShopFallback::tnb},
        {"ShopHostEdit", "Web-Shop (Rechnername)", &ShopFallback::shopHost},
        {"ShopMcEdit", "Partner-Kennung des Shops", &ShopFallback::mc},
    };
    return fields;
}

}  // namespace quintor
