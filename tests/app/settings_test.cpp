/*
 * Checks how settings travel between a key-value store and AppSettings: defaults, repairs on
 * loading, the names written on saving, and values that must survive untouched. Most tests fill a
 * memory store, call loadSettings, and look at the settings or at what saveSettings writes back.
 * The memory store also records the order of its writes, which tells a value that was written
 * again from one that was left alone. Some tests walk the key table itself and so cover a new key
 * without being changed; one uses a real INI file through QSettings. The last test covers the
 * column widths of the grids.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "app/column_widths.h"
#include "app/qsettings_store.h"
#include "app/settings_model.h"
#include "base/dates.h"

namespace quintor {
// GoogleTest finds this function by argument-dependent lookup, so it has to stand in the namespace
// of StoredValue; failed comparisons then show the kind and the value.
void PrintTo(const StoredValue& v, std::ostream* os) {
    switch (v.kind) {
        case StoredValue::Kind::Absent: *os << "(absent)"; break;
        case StoredValue::Kind::Int: *os << "int " << v.i; break;
        case StoredValue::Kind::Double: *os << "double " << v.d; break;
        case StoredValue::Kind::Text: *os << "text \"" << v.s << "\""; break;
    }
}
}  // namespace quintor

using namespace quintor;

namespace {

// A valid value of the key that differs from its default.
StoredValue otherValue(const SettingKey& k, int n) {
    // The result must be valid as well as different: loadSettings would replace or clamp an
    // invalid value, and the round trip would then fail for the wrong reason.
    const StoredValue& d = k.fallback;
    switch (k.type) {
        case StoredType::Flag: return StoredValue::ofInt(d.i ? 0 : 1);
        case StoredType::Integer:
            // A key without a default has nothing to differ from; n keeps two such keys apart.
            if (d.kind == StoredValue::Kind::Absent) return StoredValue::ofInt(100 + n);
            // Steps down when the default is already the maximum, so the result stays in range.
            return StoredValue::ofInt(d.i < k.max ? d.i + 1 : d.i - 1);
        case StoredType::Double: return StoredValue::ofDouble(d.d + 1.25);
        case StoredType::Date: return StoredValue::ofDouble(d.d + 1);
        case StoredType::Text:
            // Texts that must hold a number.
            if (k.name == "ProxyPortEdit") return StoredValue::ofText("3128");
            if (k.name == "EINPREIS") return StoredValue::ofText("0,75");
            if (k.name == "ZWEIPREIS") return StoredValue::ofText("1,50");
            // The number keeps keys with equal defaults apart. The three keys above can't take
            // such a suffix: "0,50-7" is no number, and loading would put the default back.
            return StoredValue::ofText(d.s + "-" + std::to_string(n));
        case StoredType::Kept: return StoredValue::ofText("wie gespeichert " + std::to_string(n));
    }
    // Reached only by a type that none of the cases names.
    return {};
}

}  // namespace

TEST(Settings, FirstStartGivesDefaultsAndCloseWritesEveryStoredName) {
    MemorySettingsStore store;
    AppSettings s;
    EXPECT_TRUE(loadSettings(store, s).empty());
    EXPECT_TRUE(s.flag(Switch::LimitOverlap));
    EXPECT_FALSE(s.flag(Switch::PreferFrequentPairs));
    EXPECT_TRUE(s.flag(Switch::PlayWinSound));
    EXPECT_EQ(s.spin(Value::AttemptsInThousands), 100);
    EXPECT_EQ(s.spin(Value::TipsTotal), 12);
    EXPECT_EQ(s.spin(Value::MaxOccurrences), 14);
    EXPECT_EQ(s.lotNumberChoice, 3);
    EXPECT_EQ(s.proxyPort, "80");
    EXPECT_EQ(s.feeOneDayText, "0,50");
    EXPECT_EQ(s.statisticsStart, dayFromCivil(2005, 4, 2));
    // `kept` holds values under their stored names, with the stored kind, so the comparison is
    // with a StoredValue and not with a plain number.
    EXPECT_EQ(s.kept.at("TippTop"), StoredValue::ofInt(39));
    EXPECT_EQ(s.kept.at("Land"), StoredValue::ofInt(1));
    EXPECT_TRUE(s.showGameChoice);

    saveSettings(store, s);
    // "left" and "top" are not in this list: without a known window position nothing is stored for
    // them.
    std::vector<std::string> expected = {"NeuerSchein"};
    // The keys of existing settings files: every check box of the options but 16, 17, 21 and 28.
    for (int n : {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 18, 19, 20,
                  22, 23, 24, 25, 26, 27, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39})
        expected.push_back("Chekcbox" + std::to_string(n));
    for (const char* n : {"System", "height", "width", "Spiel77", "Super6", "Glueck", "TippTop", "TippLeft"})
        expected.push_back(n);
    for (int i = 1; i <= 24; ++i) expected.push_back("UpDown" + std::to_string(i));
    for (const char* n : {"RadioGroup1", "RadioGroup2", "Preis", "Browser", "Scheinnummer", "URLEdit", "ProxyHostEdit",
                          "ProxyPortEdit", "UpdateServerEdit", "ScriptServerEdit", "Spielername", "EINPREIS", "ZWEIPREIS", "Lottodruck", "Tippenueber",
                          "DateTimePicker2", "Land"})
        expected.push_back(n);
    for (const auto& f : shopFallbackFields()) expected.push_back(f.key);
    // The stored names are the contract with existing settings files; their order is not.
    EXPECT_EQ(std::set<std::string>(store.writeOrder.begin(), store.writeOrder.end()),
              std::set<std::string>(expected.begin(), expected.end()));
    // The sets above hide a name that was written twice; the plain count shows it.
    EXPECT_EQ(store.writeOrder.size(), expected.size()) << "every value is written once";
    EXPECT_EQ(store.values.count("Passwort"), 0u) << "the password never goes into the settings";
    EXPECT_EQ(store.values.count("Chekcbox16"), 0u);
    EXPECT_EQ(store.values.count("Chekcbox28"), 0u);
}

// Saves changed values and loads them into a second, fresh AppSettings, so a value that was never
// stored would show up as a default.
TEST(Settings, RoundTripOfChangedValues) {
    MemorySettingsStore store;
    AppSettings s;
    s.setFlag(Switch::PreferFrequentPairs, true);
    s.setFlag(Switch::LimitOverlap, false);
    s.setSpin(Value::TipsTotal, 24);
    s.slipLotNumbers = "1234567;7654321";
    s.statisticsStart = dayFromCivil(2010, 1, 2);
    s.lastStake = 12.5;
    // Needed for the port below: with an empty host, loading sets the port back to "80", and
    // "8080" would not survive.
    s.proxyHost = "proxy.local";
    s.proxyPort = "8080";
    saveSettings(store, s);
    AppSettings t;
    loadSettings(store, t);
    EXPECT_TRUE(t.flag(Switch::PreferFrequentPairs));
    EXPECT_FALSE(t.flag(Switch::LimitOverlap));
    EXPECT_EQ(t.spin(Value::TipsTotal), 24);
    EXPECT_EQ(t.slipLotNumbers, "1234567;7654321");
    EXPECT_EQ(t.statisticsStart, dayFromCivil(2010, 1, 2));
    EXPECT_EQ(t.lastStake, 12.5);
    EXPECT_EQ(t.proxyPort, "8080");
}

// Each case stores only the keys it is about; the others are absent and take their defaults. This
// isolates the rules that loadSettings applies to odd, missing or contradictory values.
TEST(Settings, StartRules) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, StoredValue>> stored;
        std::function<void(const AppSettings&)> check;
    };
    using V = StoredValue;
    const Case cases[] = {
        {"small window raised to the minimum",
         {{"height", V::ofInt(300)}, {"width", V::ofInt(100)}},
         [](const AppSettings& s) {
             // 300 and 100 are both below the minimum, and each dimension is raised on its own.
             EXPECT_EQ(s.height, 587);
             EXPECT_EQ(s.width, 625);
         }},
        {"UpDown3 raised to UpDown1",
         {{"UpDown1", V::ofInt(4)}, {"UpDown3", V::ofInt(2)}},
         [](const AppSettings& s) { EXPECT_EQ(s.spin(Value::MaxOverlap), 4); }},
        {"out of range clamped",
         {{"UpDown7", V::ofInt(99999)}, {"UpDown18", V::ofInt(2)}},
         [](const AppSettings& s) {
             // Spin values are clamped to the nearest limit: 99999 falls to 30000, and 2 rises to
             // 6. They don't fall back to the default, which would be 100 for the attempts.
             EXPECT_EQ(s.spin(Value::AttemptsInThousands), 30000);
             EXPECT_EQ(s.spin(Value::TipSize), 6);
         }},
        {"empty proxy host resets the port",
         {{"ProxyPortEdit", V::ofText("8080")}},
         [](const AppSettings& s) { EXPECT_EQ(s.proxyPort, "80"); }},
        {"Browser stored as a non-empty text",
         {{"Browser", V::ofText("ja")}},
         [](const AppSettings& s) { EXPECT_TRUE(s.showGameChoice); }},
        {"Browser stored as an empty text",
         {{"Browser", V::ofText("")}},
         [](const AppSettings& s) { EXPECT_FALSE(s.showGameChoice); }},
        {"DateTimePicker2 not a date",
         {{"DateTimePicker2", V::ofText("gestern")}},
         [](const AppSettings& s) { EXPECT_EQ(s.statisticsStart, dayFromCivil(1955, 10, 9)); }},
        {"INI text forms are read",
         {{"UpDown9", V::ofText("30")},
          {"DateTimePicker2", V::ofText("40000")},
          {"Chekcbox1", V::ofText("1")},
          {"Preis", V::ofText("2.5")}},
         [](const AppSettings& s) {
             // An INI file holds text only, so numbers, dates and flags must also be understood
             // when they arrive as text.
             EXPECT_EQ(s.spin(Value::TipsTotal), 30);
             EXPECT_EQ(s.statisticsStart, 40000);
             EXPECT_TRUE(s.flag(Switch::PreferFrequentPairs));
             EXPECT_EQ(s.lastStake, 2.5);
         }},
        {"a wrongly typed value keeps its default, later values are still read",
         {{"UpDown2", V::ofText("viel")},
          {"Chekcbox5", V::ofText("x")},
          {"UpDown9", V::ofInt(20)},
          {"System", V::ofText("?")},
          {"Lottodruck", V::ofText("druck.exe")}},
         [](const AppSettings& s) {
             // A text that can't be read as the key's type counts as absent and does not end the
             // loading: UpDown9 still arrives as 20.
             EXPECT_EQ(s.spin(Value::CrossSumMin), 125);
             EXPECT_TRUE(s.flag(Switch::LimitPreviousDrawHits));
             EXPECT_EQ(s.spin(Value::TipsTotal), 20);
             EXPECT_EQ(s.systemIndex, 0);
             EXPECT_EQ(s.slipPrintProgram, "druck.exe");
         }},
        {"fees and proxy port that are no numbers get their defaults",
         {{"EINPREIS", V::ofText("abc")},
          {"ZWEIPREIS", V::ofText("1.234,5")},
          {"ProxyHostEdit", V::ofText("proxy")},
          {"ProxyPortEdit", V::ofText("80a")}},
         [](const AppSettings& s) {
             // "1.234,5", with both a dot and a comma, is refused like "abc"; a decimal comma
             // alone, as in "0,75", is accepted.
             EXPECT_EQ(s.feeOneDayText, "0,50");
             EXPECT_EQ(s.feeBothDaysText, "1,00");
             // The host is set here, so it is the trailing letter in "80a" that resets the port
             // and not the rule for an empty host.
             EXPECT_EQ(s.proxyPort, "80");
         }},
        {"fees and port that are numbers are kept",
         {{"EINPREIS", V::ofText("0,75")},
          {"ZWEIPREIS", V::ofText("2")},
          {"ProxyHostEdit", V::ofText("proxy")},
          {"ProxyPortEdit", V::ofText("3128")}},
         [](const AppSettings& s) {
             // Accepted fees keep the text as typed: "2" does not become "2,00".
             EXPECT_EQ(s.feeOneDayText, "0,75");
             EXPECT_EQ(s.feeBothDaysText, "2");
             EXPECT_EQ(s.proxyPort, "3128");
         }},
        {"a double-typed height out of int's range keeps its default",
         {{"height", V::ofDouble(1e300)}},
         [](const AppSettings& s) { EXPECT_EQ(s.height, AppSettings{}.height); }},
        {"a double-typed height in range is read",
         {{"height", V::ofDouble(700)}},
         [](const AppSettings& s) { EXPECT_EQ(s.height, 700); }},
        {"RadioGroup out of range gets the default",
         {{"RadioGroup1", V::ofInt(3)}, {"RadioGroup2", V::ofInt(-1)}},
         [](const AppSettings& s) {
             // Choices are not clamped like spin values: clamping would turn -1 into 0 for the
             // second group, but the result is its default, 3.
             EXPECT_EQ(s.superzahlChoice, 0);
             EXPECT_EQ(s.lotNumberChoice, 3);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new store and new settings for each case, so nothing carries over from the one before.
        MemorySettingsStore store;
        for (const auto& [k, v] : c.stored) store.values[k] = v;
        AppSettings s;
        loadSettings(store, s);
        c.check(s);
    }
}

// While the window is not in its normal state, its current size and position must not reach the
// store; the next start would otherwise open a normal window with the maximised size.
TEST(Settings, MaximisedWindowKeepsTheStoredSize) {
    MemorySettingsStore store;
    store.values["height"] = StoredValue::ofInt(700);
    store.values["width"] = StoredValue::ofInt(800);
    AppSettings s;
    loadSettings(store, s);
    s.windowNormal = false;
    s.height = 1000;
    s.width = 1900;
    s.left = 0;
    s.top = 0;
    saveSettings(store, s);
    EXPECT_EQ(store.values["height"].i, 700);
    EXPECT_EQ(store.values["width"].i, 800);
    // The value alone would not tell whether the same number had been written again; the write log
    // shows that the key was not touched.
    EXPECT_EQ(std::count(store.writeOrder.begin(), store.writeOrder.end(), "height"), 0);
    EXPECT_EQ(store.values.count("left"), 0u);
}

TEST(Settings, WindowPositionRoundTrip) {
    MemorySettingsStore store;
    AppSettings s;
    // An empty list of reported keys: a store without any values is no error.
    EXPECT_FALSE(loadSettings(store, s).size());
    EXPECT_FALSE(s.left || s.top) << "a first start lets the desktop place the window";
    s.left = 120;
    s.top = -8;  // a frame slightly off the screen's edge is a position like any other
    saveSettings(store, s);
    AppSettings again;
    loadSettings(store, again);
    EXPECT_EQ(again.left, 120);
    EXPECT_EQ(again.top, -8);
}

// Walks the whole key table, first with the defaults and then with a changed value for each key. A
// new entry is covered as soon as it is in the table, provided otherValue can make a valid value
// for it.
TEST(Settings, EveryKeyOfTheTableMakesTheRoundTrip) {
    MemorySettingsStore defaults;
    saveSettings(defaults, AppSettings{});
    std::vector<std::string> names;
    // Keys without a default have nothing to write on a first close, so they are left out of the
    // expected names.
    for (const SettingKey& k : settingKeys())
        if (k.fallback.kind != StoredValue::Kind::Absent) names.push_back(k.name);
    EXPECT_EQ(defaults.writeOrder, names) << "a first close writes every key with a default, in table order";
    for (const SettingKey& k : settingKeys()) {
        SCOPED_TRACE(k.name);
        if (k.fallback.kind != StoredValue::Kind::Absent) {
            EXPECT_EQ(defaults.values[k.name], k.fallback);
        }
    }

    // Every key holds a value of its own: what was stored comes back, and no key overwrites another.
    MemorySettingsStore stored;
    // Counts through the table so that texts and numbers without a default get values of their
    // own; a flag can only be switched over.
    int n = 0;
    for (const SettingKey& k : settingKeys()) stored.values[k.name] = otherValue(k, ++n);
    AppSettings s;
    EXPECT_EQ(loadSettings(stored, s), std::vector<std::string>{});
    // A second, empty store: whatever it holds after saving must have come through `s` and can't
    // be left over from `stored`.
    MemorySettingsStore written;
    saveSettings(written, s);
    for (const SettingKey& k : settingKeys()) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(written.values[k.name], stored.values[k.name]);
        // The value also has to differ in the settings object itself, which shows that loading
        // really reached the field behind the key.
        EXPECT_NE(k.give(s), k.give(AppSettings{}));
    }
    // Now the keys without a default have values too, so the count is the full table.
    EXPECT_EQ(written.writeOrder.size(), settingKeys().size());
}

// Mixes values of the wrong type with ones that only look wrong, and checks both the list of
// reported names and the values used instead.
TEST(Settings, WrongTypesAreReportedInTheOrderOfReading) {
    MemorySettingsStore store;
    using V = StoredValue;
    store.values = {{"EINPREIS", V::ofText("abc")}, {"Preis", V::ofText("viel")},   {"UpDown2", V::ofText("x")},
                    {"System", V::ofText("?")},     {"Chekcbox5", V::ofText("ja")}, {"Land", V::ofText("?")},
                    {"TippTop", V::ofText("")},     {"Browser", V::ofText("nein")}};
    AppSettings s;
    // The names come neither in the order stored above nor alphabetically. Land and TippTop are
    // missing because their values are kept as they are, Browser because it accepts any text.
    EXPECT_EQ(loadSettings(store, s), (std::vector<std::string>{"Chekcbox5", "System", "UpDown2", "Preis", "EINPREIS"}));
    EXPECT_TRUE(s.flag(Switch::LimitPreviousDrawHits));
    EXPECT_EQ(s.systemIndex, 0);
    EXPECT_EQ(s.spin(Value::CrossSumMin), 125);
    EXPECT_EQ(s.lastStake, 0);
    EXPECT_EQ(s.feeOneDayText, "0,50");
    EXPECT_TRUE(s.showGameChoice) << "a text that is no number checks the box when not empty";
}

TEST(Settings, ValuesNothingReadsAreWrittenBackAsStored) {
    using V = StoredValue;
    // Two groups: keys of the table whose values are only carried along, whatever their kind, and
    // keys that the table doesn't have. Even 1e300 must come back as the same double, with no
    // conversion to an integer.
    const std::map<std::string, StoredValue> odd = {
        {"NeuerSchein", V::ofText("true")}, {"Land", V::ofText("?")},        {"TippTop", V::ofDouble(1e300)},
        {"TippLeft", V::ofInt(-5)},         {"Tippenueber", V::ofText("")},
        // Keys of no table entry: a password an old version kept here, anything else.
        {"Passwort", V::ofText("alt")},     {"Fremd", V::ofDouble(2.5)},
    };
    MemorySettingsStore store;
    store.values = odd;
    AppSettings s;
    EXPECT_TRUE(loadSettings(store, s).empty());
    saveSettings(store, s);
    for (const auto& [key, value] : odd) {
        SCOPED_TRACE(key);
        EXPECT_EQ(store.values[key], value);
    }
    // For these keys an equal value is not enough: saving must not write them at all.
    for (const char* untouched : {"Passwort", "Fremd"}) {
        EXPECT_EQ(std::count(store.writeOrder.begin(), store.writeOrder.end(), untouched), 0) << untouched;
    }
}

// Does the same with a real INI file, where values arrive as text or as lists and foreign sections
// have to survive the saving.
TEST(Settings, AUsersSettingsFileKeepsWhatTheProgramDoesNotUse) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("Tessaro.ini");
    {
        // The inner scope closes the file, so its content is on disk before QSettings reads it.
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Written by hand: unquoted commas, values of no use, keys and sections the program does not know.
        f.write("[General]\nNeuerSchein=true\nLand=?\nTippTop=39.5\nTippenueber=\nFremd=eins, zwei\n"
                "UpDown9=30\nEINPREIS=abc\nZWEIPREIS=1,25\n\n[Anderes]\nWert=7\n");
    }
    // Taken through QSettings and not from the raw text, because an unquoted comma makes a list:
    // "eins, zwei" is read as two entries. Comparing the variants later also notices a change of
    // form.
    std::map<QString, QVariant> before;
    {
        QSettings q(ini, QSettings::IniFormat);
        for (const QString& key : q.allKeys()) before[key] = q.value(key);
    }
    {
        QSettingsStore store(ini);
        AppSettings s;
        // Only the fee is reported. "39.5" for TippTop and "?" for Land are values that are
        // carried along, so they count as no error.
        EXPECT_EQ(loadSettings(store, s), std::vector<std::string>{"EINPREIS"});
        EXPECT_EQ(s.spin(Value::TipsTotal), 30);
        EXPECT_EQ(s.feeBothDaysText, "1,25");
        saveSettings(store, s);
        // Writes the changes out before the file is opened again below.
        store.sync();
    }
    QSettings after(ini, QSettings::IniFormat);
    EXPECT_EQ(after.value("EINPREIS").toString(), "0,50") << "an unusable fee is replaced";
    EXPECT_EQ(after.value("ZWEIPREIS").toString(), "1,25");
    EXPECT_EQ(after.value("Chekcbox39").toString(), "0") << "every key of the table is written";
    for (const auto& [key, value] : before) {
        // These three are values the program uses and writes anew. ZWEIPREIS shows why they can't
        // be compared as variants: its unquoted comma was first read as a list and comes back as
        // one text.
        if (key == "EINPREIS" || key == "ZWEIPREIS" || key == "UpDown9") continue;
        SCOPED_TRACE(key.toStdString());
        EXPECT_TRUE(after.value(key) == value) << after.value(key).toString().toStdString();
    }
}

TEST(ColumnWidths, FractionsOfTheSlipGrid) {
    // Each width is the total times its fraction, as in 800 × 0.125 = 100 and 800 × 0.225 = 180.
    // The columns need not fill the grid: these add up to 760 of 800, the ones below to 90 of 100.
    EXPECT_EQ(columnWidths(800, slipGridFractions()), (std::vector<int>{100, 180, 80, 120, 120, 40, 40, 40, 40}));
    EXPECT_EQ(columnWidths(100, playerGridFractions()), (std::vector<int>{25, 5, 10, 10, 10, 25, 5}));
    EXPECT_EQ(columnWidths(10, {0.25}), std::vector<int>{2});  // 2.5 rounds to the even 2
}
