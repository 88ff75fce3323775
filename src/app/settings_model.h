#pragma once
// The persisted settings of the main window: value names, types, defaults, read order and write
// order. Plain C++ against a small store interface, so the rules are tested without Qt.
#include "generator/option_table.h"
#include "online/basket.h"
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quintor {

struct StoredValue {
    enum class Kind { Absent, Int, Double, Text } kind = Kind::Absent;
    long long i = 0;
    double d = 0;
    std::string s;
    static StoredValue ofInt(long long v) { StoredValue x; x.kind = Kind::Int; x.i = v; return x; }
    static StoredValue ofDouble(double v) { StoredValue x; x.kind = Kind::Double; x.d = v; return x; }
    static StoredValue ofText(std::string v) { StoredValue x; x.kind = Kind::Text; x.s = std::move(v); return x; }
};

// A per-user key/value store (QSettings in the program, a map in tests).
struct SettingsStore {
    virtual ~SettingsStore() = default;
    virtual StoredValue read(const std::string& name) = 0;
    virtual void write(const std::string& name, const StoredValue& value) = 0;
};

struct MemorySettingsStore : SettingsStore {
    std::map<std::string, StoredValue> values;
    std::vector<std::string> writeOrder;
    StoredValue read(const std::string& name) override {
        auto it = values.find(name);
        return it == values.end() ? StoredValue{} : it->second;
    }
    void write(const std::string& name, const StoredValue& value) override {
        values[name] = value;
        writeOrder.push_back(name);
    }
};

constexpr int kMinWindowHeight = 587;
constexpr int kMinWindowWidth = 625;
constexpr int kDesignHeight = 640;
constexpr int kDesignWidth = 900;
extern const char* const kDefaultUrl;
extern const char* const kDefaultLottodruck;
double defaultStatisticsStart();   // 02.04.2005
double minimumPickerDate();        // 09.10.1955

struct AppSettings {
    int neuerSchein = 0;
    std::array<bool, kSwitchCount> switches{};  // the stored ones; the others stay off here
    int system = 0;
    int height = kDesignHeight;
    int width = kDesignWidth;
    bool windowNormal = true;       // size and position are written only in the normal state
    std::optional<int> left, top;   // the window's position on the desktop; none: the desktop places it
    bool spiel77 = false, super6 = false, glueck = false;
    int tippTop = 39, tippLeft = 47;
    std::array<int, kValueCount> values{};
    int superzahlChoice = 0, lotNumberChoice = 3;
    double preis = 0;
    bool browser = true;
    std::string scheinnummer = "Scheinnummer";
    std::string urlEdit;
    std::string proxyHost;
    std::string proxyPort = "80";
    // Base addresses of the update service: "/zahlen/" and "/dateien/"; "/scripts/" and "/lotto/".
    // Empty: no update server, nothing is sent.
    std::string updateServer;
    std::string scriptServer;
    // The web shop's fallback address when the service has no prefix ("Internet-Optionen").
    ShopFallback shop;
    std::string spielername;
    std::string einpreis = "0,50";
    std::string zweipreis = "1,00";
    std::string lottodruck;
    int tippenueber = 0;
    double statisticsStart = 0;  // the first date of the statistics window
    int land = 1;

    AppSettings();
    bool flag(Switch s) const { return switches[index(s)]; }
    void setFlag(Switch s, bool on) { switches[index(s)] = on; }
    int spin(Value v) const { return values[index(v)]; }
    // Sets a value clamped to its range.
    void setSpin(Value v, int value);
};

// Reads every value in the start order. Absent or wrongly typed values keep their default and
// every later value is still read. Returns the names that had a wrong type.
std::vector<std::string> loadSettings(SettingsStore& store, AppSettings& s);
// Writes every value in the close order (no password: that lives in the keyring).
void saveSettings(SettingsStore& store, const AppSettings& s);

// Why the bytes of a settings file given by the user are no settings file of the program's INI
// form (sections "[name]", lines NAME=VALUE, comments after ";" or "#", blank lines); empty
// when they are one. Names the first bad line.
std::string settingsFileProblem(const std::string& bytes);

// The fields of the shop's fallback address: stored key, caption on "Internet-Optionen", member.
struct ShopFallbackField {
    const char* key;
    const char* caption;
    std::string ShopFallback::*member;
};
const std::vector<ShopFallbackField>& shopFallbackFields();

}  // namespace quintor
