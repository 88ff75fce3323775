#include "app/settings_model.h"

#include <algorithm>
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

AppSettings::AppSettings() {
    for (const SwitchDef& d : switchDefs())
        if (d.stored) setFlag(d.id, d.defaultOn);
    for (const ValueDef& d : valueDefs()) values[index(d.id)] = d.defaultValue;
    urlEdit = kDefaultUrl;
    lottodruck = kDefaultLottodruck;
    statisticsStart = defaultStatisticsStart();
}

void AppSettings::setSpin(Value v, int value) {
    const ValueDef& d = def(v);
    values[index(v)] = std::clamp(value, d.min, d.max);
}

namespace {

// Typed readers: nullopt = absent or wrongly typed (the name is recorded in `bad`).
struct Reader {
    SettingsStore& store;
    std::vector<std::string>& bad;

    std::optional<long long> integer(const std::string& name) {
        StoredValue v = store.read(name);
        switch (v.kind) {
            case StoredValue::Kind::Absent: return std::nullopt;
            case StoredValue::Kind::Int: return v.i;
            case StoredValue::Kind::Double:
                if (v.d == std::floor(v.d) && std::fabs(v.d) < 2147483648.0) return static_cast<long long>(v.d);
                break;
            case StoredValue::Kind::Text:
                if (auto i = parseInt(v.s)) return *i;
                break;
        }
        bad.push_back(name);
        return std::nullopt;
    }
    bool readInt(const std::string& name, int& target) {
        auto v = integer(name);
        if (v && *v >= -2147483648LL && *v <= 2147483647LL) {
            target = static_cast<int>(*v);
            return true;
        }
        return false;
    }
    void readFlag(const std::string& name, bool& target) {
        if (auto v = integer(name)) target = *v != 0;
    }
    void readText(const std::string& name, std::string& target) {
        StoredValue v = store.read(name);
        switch (v.kind) {
            case StoredValue::Kind::Absent: return;
            case StoredValue::Kind::Text: target = v.s; return;
            case StoredValue::Kind::Int: target = std::to_string(v.i); return;
            case StoredValue::Kind::Double: target = formatGeneral(v.d); return;
        }
    }
    std::optional<double> dbl(const std::string& name, bool recordBad = true) {
        StoredValue v = store.read(name);
        switch (v.kind) {
            case StoredValue::Kind::Absent: return std::nullopt;
            case StoredValue::Kind::Double: if (std::isfinite(v.d)) return v.d; break;
            case StoredValue::Kind::Int: return static_cast<double>(v.i);
            case StoredValue::Kind::Text: {
                std::string t = v.s;
                // QSettings writes doubles with a decimal point; the program's own form uses a comma.
                double d = 0;
                const char* end = t.c_str() + t.size();
                auto res = std::from_chars(t.c_str(), end, d);
                if (!t.empty() && res.ec == std::errc() && res.ptr == end && std::isfinite(d)) return d;
                if (auto p = parseNumber(t)) return *p;
                break;
            }
        }
        if (recordBad) bad.push_back(name);
        return std::nullopt;
    }
};

}  // namespace

std::vector<std::string> loadSettings(SettingsStore& store, AppSettings& s) {
    std::vector<std::string> bad;
    Reader r{store, bad};

    // "NeuerSchein": an integer, or else a flag taken as 1 when true.
    {
        StoredValue v = store.read("NeuerSchein");
        if (v.kind == StoredValue::Kind::Int) s.neuerSchein = static_cast<int>(v.i);
        else if (v.kind == StoredValue::Kind::Double) {
            // A converted value outside int's range would be undefined.
            if (std::isfinite(v.d) && v.d > -2147483648.0 && v.d < 2147483648.0) s.neuerSchein = static_cast<int>(v.d);
            else bad.push_back("NeuerSchein");
        }
        else if (v.kind == StoredValue::Kind::Text) {
            if (auto i = parseInt(v.s)) s.neuerSchein = *i;
            else if (v.s == "true" || v.s == "True" || v.s == "TRUE") s.neuerSchein = 1;
            else if (v.s == "false" || v.s == "False" || v.s == "FALSE") s.neuerSchein = 0;
            else bad.push_back("NeuerSchein");
        }
    }
    for (const SwitchDef& d : switchDefs()) {
        if (!d.stored) continue;
        bool on = s.flag(d.id);
        r.readFlag(d.key(), on);
        s.setFlag(d.id, on);
    }
    r.readFlag("Spiel77", s.spiel77);
    r.readFlag("Super6", s.super6);
    r.readFlag("Glueck", s.glueck);
    r.readInt("Land", s.land);
    r.readInt("height", s.height);
    if (s.height < kMinWindowHeight) s.height = kMinWindowHeight;
    r.readInt("width", s.width);
    if (s.width < kMinWindowWidth) s.width = kMinWindowWidth;
    for (auto [key, field] : {std::pair{"left", &s.left}, std::pair{"top", &s.top}}) {
        int v = 0;
        if (r.readInt(key, v)) *field = v;
    }
    s.tippTop = 39;
    s.tippLeft = 47;
    r.readInt("TippTop", s.tippTop);
    r.readInt("TippLeft", s.tippLeft);
    r.readInt("System", s.system);
    for (const ValueDef& d : valueDefs()) {
        int v = s.spin(d.id);
        if (r.readInt(d.key(), v)) s.setSpin(d.id, v);
        // The largest allowed overlap is never below the smallest required one.
        if (d.id == Value::MaxOverlap && s.spin(Value::MaxOverlap) < s.spin(Value::MinOverlap))
            s.setSpin(Value::MaxOverlap, s.spin(Value::MinOverlap));
    }
    r.readInt("RadioGroup1", s.superzahlChoice);
    if (s.superzahlChoice < 0 || s.superzahlChoice > 2) s.superzahlChoice = 0;
    r.readInt("RadioGroup2", s.lotNumberChoice);
    if (s.lotNumberChoice < 0 || s.lotNumberChoice > 4) s.lotNumberChoice = 3;
    r.readText("Scheinnummer", s.scheinnummer);
    r.readText("Spielername", s.spielername);
    r.readText("EINPREIS", s.einpreis);
    r.readText("ZWEIPREIS", s.zweipreis);
    if (auto p = r.dbl("Preis")) s.preis = *p;
    r.readText("Lottodruck", s.lottodruck);
    r.readInt("Tippenueber", s.tippenueber);
    // "Browser": a flag, or else text that checks the box when not empty.
    {
        StoredValue v = store.read("Browser");
        if (v.kind == StoredValue::Kind::Int) s.browser = v.i != 0;
        else if (v.kind == StoredValue::Kind::Double) s.browser = v.d != 0;
        else if (v.kind == StoredValue::Kind::Text) {
            if (auto i = parseInt(v.s)) s.browser = *i != 0;
            else s.browser = !v.s.empty();
        }
    }
    r.readText("URLEdit", s.urlEdit);
    r.readText("ProxyHostEdit", s.proxyHost);
    r.readText("ProxyPortEdit", s.proxyPort);
    r.readText("UpdateServerEdit", s.updateServer);
    r.readText("ScriptServerEdit", s.scriptServer);
    for (const auto& f : shopFallbackFields()) r.readText(f.key, s.shop.*f.member);
    // The start of the statistics window: a value that is not a date sets it to the earliest date.
    {
        StoredValue v = store.read("DateTimePicker2");
        if (v.kind != StoredValue::Kind::Absent) {
            std::vector<std::string> ignored;
            Reader quiet{store, ignored};
            auto d = quiet.dbl("DateTimePicker2", false);
            if (d && *d >= minimumPickerDate() && *d < 2958466) s.statisticsStart = std::floor(*d);
            else if (d && *d >= 0 && *d < 2958466) s.statisticsStart = minimumPickerDate();
            else s.statisticsStart = minimumPickerDate();
        }
    }
    if (s.proxyHost.empty()) s.proxyPort = "80";
    // Fields that must hold a number: a stored text that is none gets the default.
    {
        const AppSettings defaults;
        auto keepNumber = [&bad](const char* key, std::string& value, const std::string& fallback, bool valid) {
            if (valid) return;
            value = fallback;
            bad.push_back(key);
        };
        auto port = parseInt(s.proxyPort);
        keepNumber("ProxyPortEdit", s.proxyPort, defaults.proxyPort, port && *port >= 1 && *port <= 65535);
        auto fee = [](const std::string& t) { auto v = parseNumber(t); return v && *v >= 0 && *v < 1000; };
        keepNumber("EINPREIS", s.einpreis, defaults.einpreis, fee(s.einpreis));
        keepNumber("ZWEIPREIS", s.zweipreis, defaults.zweipreis, fee(s.zweipreis));
    }
    return bad;
}

void saveSettings(SettingsStore& store, const AppSettings& s) {
    store.write("NeuerSchein", StoredValue::ofInt(s.neuerSchein));
    for (const SwitchDef& d : switchDefs())
        if (d.stored) store.write(d.key(), StoredValue::ofInt(s.flag(d.id) ? 1 : 0));
    store.write("System", StoredValue::ofInt(s.system));
    if (s.windowNormal) {
        store.write("height", StoredValue::ofInt(s.height));
        store.write("width", StoredValue::ofInt(s.width));
        if (s.left && s.top) {
            store.write("left", StoredValue::ofInt(*s.left));
            store.write("top", StoredValue::ofInt(*s.top));
        }
    }
    store.write("Spiel77", StoredValue::ofInt(s.spiel77));
    store.write("Super6", StoredValue::ofInt(s.super6));
    store.write("Glueck", StoredValue::ofInt(s.glueck));
    store.write("TippTop", StoredValue::ofInt(s.tippTop));
    store.write("TippLeft", StoredValue::ofInt(s.tippLeft));
    for (const ValueDef& d : valueDefs()) store.write(d.key(), StoredValue::ofInt(s.spin(d.id)));
    store.write("RadioGroup1", StoredValue::ofInt(s.superzahlChoice));
    store.write("RadioGroup2", StoredValue::ofInt(s.lotNumberChoice));
    store.write("Preis", StoredValue::ofDouble(s.preis));
    store.write("Browser", StoredValue::ofInt(s.browser));
    store.write("Scheinnummer", StoredValue::ofText(s.scheinnummer));
    store.write("URLEdit", StoredValue::ofText(s.urlEdit));
    store.write("ProxyHostEdit", StoredValue::ofText(s.proxyHost));
    store.write("ProxyPortEdit", StoredValue::ofText(s.proxyPort));
    store.write("UpdateServerEdit", StoredValue::ofText(s.updateServer));
    store.write("ScriptServerEdit", StoredValue::ofText(s.scriptServer));
    for (const auto& f : shopFallbackFields()) store.write(f.key, StoredValue::ofText(s.shop.*f.member));
    store.write("Spielername", StoredValue::ofText(s.spielername));
    store.write("EINPREIS", StoredValue::ofText(s.einpreis));
    store.write("ZWEIPREIS", StoredValue::ofText(s.zweipreis));
    store.write("Lottodruck", StoredValue::ofText(s.lottodruck));
    store.write("Tippenueber", StoredValue::ofInt(s.tippenueber));
    store.write("DateTimePicker2", StoredValue::ofDouble(s.statisticsStart));
    store.write("Land", StoredValue::ofInt(s.land));
}

std::string settingsFileProblem(const std::string& bytes) {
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
