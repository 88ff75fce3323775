#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/column_widths.h"
#include "app/settings_model.h"
#include "base/dates.h"

using namespace quintor;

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
    EXPECT_EQ(s.einpreis, "0,50");
    EXPECT_EQ(s.statisticsStart, dayFromCivil(2005, 4, 2));
    EXPECT_EQ(s.tippTop, 39);
    EXPECT_EQ(s.land, 1);
    EXPECT_TRUE(s.browser);

    saveSettings(store, s);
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
    EXPECT_EQ(store.writeOrder.size(), expected.size()) << "every value is written once";
    EXPECT_EQ(store.values.count("Passwort"), 0u) << "the password never goes into the settings";
    EXPECT_EQ(store.values.count("Chekcbox16"), 0u);
    EXPECT_EQ(store.values.count("Chekcbox28"), 0u);
}

TEST(Settings, RoundTripOfChangedValues) {
    MemorySettingsStore store;
    AppSettings s;
    s.setFlag(Switch::PreferFrequentPairs, true);
    s.setFlag(Switch::LimitOverlap, false);
    s.setSpin(Value::TipsTotal, 24);
    s.scheinnummer = "1234567;7654321";
    s.statisticsStart = dayFromCivil(2010, 1, 2);
    s.preis = 12.5;
    s.proxyHost = "proxy.local";
    s.proxyPort = "8080";
    saveSettings(store, s);
    AppSettings t;
    loadSettings(store, t);
    EXPECT_TRUE(t.flag(Switch::PreferFrequentPairs));
    EXPECT_FALSE(t.flag(Switch::LimitOverlap));
    EXPECT_EQ(t.spin(Value::TipsTotal), 24);
    EXPECT_EQ(t.scheinnummer, "1234567;7654321");
    EXPECT_EQ(t.statisticsStart, dayFromCivil(2010, 1, 2));
    EXPECT_EQ(t.preis, 12.5);
    EXPECT_EQ(t.proxyPort, "8080");
}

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
             EXPECT_EQ(s.height, 587);
             EXPECT_EQ(s.width, 625);
         }},
        {"UpDown3 raised to UpDown1",
         {{"UpDown1", V::ofInt(4)}, {"UpDown3", V::ofInt(2)}},
         [](const AppSettings& s) { EXPECT_EQ(s.spin(Value::MaxOverlap), 4); }},
        {"out of range clamped",
         {{"UpDown7", V::ofInt(99999)}, {"UpDown18", V::ofInt(2)}},
         [](const AppSettings& s) {
             EXPECT_EQ(s.spin(Value::AttemptsInThousands), 30000);
             EXPECT_EQ(s.spin(Value::TipSize), 6);
         }},
        {"empty proxy host resets the port",
         {{"ProxyPortEdit", V::ofText("8080")}},
         [](const AppSettings& s) { EXPECT_EQ(s.proxyPort, "80"); }},
        {"NeuerSchein stored as a flag text",
         {{"NeuerSchein", V::ofText("true")}},
         [](const AppSettings& s) { EXPECT_EQ(s.neuerSchein, 1); }},
        {"Browser stored as a non-empty text",
         {{"Browser", V::ofText("ja")}},
         [](const AppSettings& s) { EXPECT_TRUE(s.browser); }},
        {"Browser stored as an empty text",
         {{"Browser", V::ofText("")}},
         [](const AppSettings& s) { EXPECT_FALSE(s.browser); }},
        {"DateTimePicker2 not a date",
         {{"DateTimePicker2", V::ofText("gestern")}},
         [](const AppSettings& s) { EXPECT_EQ(s.statisticsStart, dayFromCivil(1955, 10, 9)); }},
        {"INI text forms are read",
         {{"UpDown9", V::ofText("30")},
          {"DateTimePicker2", V::ofText("40000")},
          {"Chekcbox1", V::ofText("1")},
          {"Preis", V::ofText("2.5")}},
         [](const AppSettings& s) {
             EXPECT_EQ(s.spin(Value::TipsTotal), 30);
             EXPECT_EQ(s.statisticsStart, 40000);
             EXPECT_TRUE(s.flag(Switch::PreferFrequentPairs));
             EXPECT_EQ(s.preis, 2.5);
         }},
        {"a wrongly typed value keeps its default, later values are still read",
         {{"UpDown2", V::ofText("viel")},
          {"Chekcbox5", V::ofText("x")},
          {"UpDown9", V::ofInt(20)},
          {"Land", V::ofText("?")},
          {"Lottodruck", V::ofText("druck.exe")}},
         [](const AppSettings& s) {
             EXPECT_EQ(s.spin(Value::CrossSumMin), 125);
             EXPECT_TRUE(s.flag(Switch::LimitPreviousDrawHits));
             EXPECT_EQ(s.spin(Value::TipsTotal), 20);
             EXPECT_EQ(s.land, 1);
             EXPECT_EQ(s.lottodruck, "druck.exe");
         }},
        {"fees and proxy port that are no numbers get their defaults",
         {{"EINPREIS", V::ofText("abc")},
          {"ZWEIPREIS", V::ofText("1.234,5")},
          {"ProxyHostEdit", V::ofText("proxy")},
          {"ProxyPortEdit", V::ofText("80a")}},
         [](const AppSettings& s) {
             EXPECT_EQ(s.einpreis, "0,50");
             EXPECT_EQ(s.zweipreis, "1,00");
             EXPECT_EQ(s.proxyPort, "80");
         }},
        {"fees and port that are numbers are kept",
         {{"EINPREIS", V::ofText("0,75")},
          {"ZWEIPREIS", V::ofText("2")},
          {"ProxyHostEdit", V::ofText("proxy")},
          {"ProxyPortEdit", V::ofText("3128")}},
         [](const AppSettings& s) {
             EXPECT_EQ(s.einpreis, "0,75");
             EXPECT_EQ(s.zweipreis, "2");
             EXPECT_EQ(s.proxyPort, "3128");
         }},
        {"a double-typed NeuerSchein out of int's range keeps its default",
         {{"NeuerSchein", V::ofDouble(1e300)}},
         [](const AppSettings& s) { EXPECT_EQ(s.neuerSchein, AppSettings{}.neuerSchein); }},
        {"a double-typed NeuerSchein in range is read",
         {{"NeuerSchein", V::ofDouble(3)}},
         [](const AppSettings& s) { EXPECT_EQ(s.neuerSchein, 3); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemorySettingsStore store;
        for (const auto& [k, v] : c.stored) store.values[k] = v;
        AppSettings s;
        loadSettings(store, s);
        c.check(s);
    }
}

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
    EXPECT_EQ(std::count(store.writeOrder.begin(), store.writeOrder.end(), "height"), 0);
    EXPECT_EQ(store.values.count("left"), 0u);
}

TEST(Settings, WindowPositionRoundTrip) {
    MemorySettingsStore store;
    AppSettings s;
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

TEST(ColumnWidths, FractionsOfTheSlipGrid) {
    EXPECT_EQ(columnWidths(800, slipGridFractions()), (std::vector<int>{100, 180, 80, 120, 120, 40, 40, 40, 40}));
    EXPECT_EQ(columnWidths(100, playerGridFractions()), (std::vector<int>{25, 5, 10, 10, 10, 25, 5}));
    EXPECT_EQ(columnWidths(10, {0.25}), std::vector<int>{2});  // 2.5 rounds to the even 2
}
