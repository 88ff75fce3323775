#pragma once
// The persisted settings of the main window: value names, types, defaults, read order and write
// order. Plain C++ against a small store interface, so the rules are tested without Qt.
#include "generator/option_table.h"
#include "online/basket.h"
#include <array>
#include <climits>
#include <functional>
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
    friend bool operator==(const StoredValue&, const StoredValue&) = default;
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

// The main window's persisted settings. Every member that is stored, its key, type and default
// are listed in settingKeys(); a new AppSettings holds the defaults of that table.
struct AppSettings {
    std::array<bool, kSwitchCount> switches{};  // the stored ones; the others stay off here
    std::array<int, kValueCount> values{};
    int systemIndex = 0;            // the chosen entry of the system box on "Lottotipp"
    int height = 0;
    int width = 0;
    bool windowNormal = true;       // size and position are written only in the normal state
    std::optional<int> left, top;   // the window's position on the desktop; none: the desktop places it
    // The extra lotteries played, the start values of the submission dialog's check boxes.
    bool playSpiel77 = false, playSuper6 = false, playGluecksspirale = false;
    int superzahlChoice = 0;        // "Superzahl Option"
    int lotNumberChoice = 0;        // "Super6 und Spiel77 Option"
    double lastStake = 0;           // the stake of the last slip handed over, offered when stakes are booked
    bool showGameChoice = false;    // "Spielwahldialog bei jedem Schein mit anzeigen"
    std::string slipLotNumbers;     // the lot numbers of the player's slips, separated by ";"
    std::string lotteryHomePage;    // the state lottery's home page (hidden on "Internet-Optionen")
    std::string proxyHost;
    std::string proxyPort;
    // Base addresses of the update service: "/zahlen/" and "/dateien/"; "/scripts/" and "/lotto/".
    // Empty: no update server, nothing is sent.
    std::string updateServer;
    std::string scriptServer;
    // The web shop's fallback address when the service has no prefix ("Internet-Optionen").
    ShopFallback shop;
    std::string shopUserName;       // user name of a web-shop login; stored only
    std::string feeOneDayText;      // processing fee per slip for one draw day, as typed
    std::string feeBothDaysText;    // ... for both draw days
    std::string slipPrintProgram;   // path of the external slip-printing program
    double statisticsStart = 0;     // the first date of the statistics window
    // Stored values that nothing in the program reads, by key, exactly as they were read (their
    // defaults when absent); written back unchanged.
    std::map<std::string, StoredValue> kept;

    AppSettings();
    bool flag(Switch s) const { return switches[index(s)]; }
    void setFlag(Switch s, bool on) { switches[index(s)] = on; }
    int spin(Value v) const { return values[index(v)]; }
    // Sets a value clamped to its range.
    void setSpin(Value v, int value);
};

// How a stored value is read.
enum class StoredType {
    Flag,     // an integer, non-zero is on
    Integer,  // a 32-bit integer
    Double,   // a number; a text with a decimal point or a comma is read as well
    Date,     // a day number
    Text,
    Kept,     // anything: kept as it is
};

// One stored key and the member it maps to. The table of them is the one place that names the
// stored keys; loadSettings and saveSettings only walk it.
struct SettingKey {
    std::string name;
    StoredType type;
    StoredValue fallback;  // the default; Absent: written only once the value is known
    int min = INT_MIN, max = INT_MAX;  // the range of an integer (see `take` for what lies outside)
    int readStep = 0;      // position in the order of reading at start
    // Takes a stored value into its member; false when the value cannot be used (the member keeps
    // what it held).
    std::function<bool(AppSettings&, const StoredValue&)> take;
    // The value to write; Absent: not written this time.
    std::function<StoredValue(const AppSettings&)> give;
    // A rule applied once every value is read; false when it replaced an unusable value.
    std::function<bool(AppSettings&)> settle;
};
// Every stored key in the order of writing (the password is not among them: it lives in the
// keyring; stored keys of no table entry are never touched).
const std::vector<SettingKey>& settingKeys();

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
