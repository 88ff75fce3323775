/*
 * Compares the census command with a census taken in process from the same draws and settings, and
 * checks how wrong arguments are refused. The settings reach the command in two layers, a stored
 * file and --set values on top of it, while the expected side applies the same changes to a
 * settings object in memory. Both must agree in the totals and in the rows removed by each filter.
 */
#include <gtest/gtest.h>

#include <QString>
#include <cstdio>
#include <sys/wait.h>

#include "app/qsettings_store.h"
#include "app/settings_model.h"
#include "base/json_output.h"
#include "draws/history_file.h"
#include "generator/census.h"
#include "generator/generator_fixtures.h"
#include "support/test_support.h"

namespace quintor {
namespace {

using test::CliRun;

CliRun runCensus(const test::TempDir& home, const std::string& args) { return test::runCli(home, "census " + args); }

class CensusCli : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(writeHistory(home.file("Zahlen08.dat"), history, &error)) << error;
    }

    // The census the options tab would show for these settings.
    Census inProcess(const AppSettings& s, bool saturday, bool wednesday, const std::string& date,
                     const std::string& start) {
        // The draws are handed over from memory and not read from Zahlen08.dat. The parsed dates
        // are dereferenced unchecked, so callers must pass valid ones.
        CensusRequest r;
        r.options = GeneratorOptions::from(s, saturday, wednesday);
        r.history.records = history;
        r.referenceDate = *parseDate(date);
        r.statisticsStart = *parseDate(start);
        return takeCensus(r);
    }

    std::vector<DrawRecord> history = test::syntheticHistory(600);
    test::TempDir home;
};

TEST_F(CensusCli, SettingsFileAndSetValuesGiveTheCensusOfTheOptionsTab) {
    // A stored settings file with the cross sum narrowed; --set then adds the pair rule, changes a
    // stored value and leaves out the Wednesday draws.
    AppSettings stored;
    stored.setSpin(Value::CrossSumMin, 110);
    stored.setSpin(Value::CrossSumMax, 160);
    stored.setFlag(Switch::RequirePrimes, true);
    {
        // The inner scope destroys the store before the command opens the same file; QSettings may
        // hold changes back until it is synced or destroyed.
        QSettingsStore store(QString::fromStdString(home.file("einstellungen.ini")));
        saveSettings(store, stored);
    }
    AppSettings expectedSettings = stored;
    // Mirrors the --set values of the command: Chekcbox8 is the pair rule, UpDown6 the window
    // hits, and CheckBox17=0 appears as the false for Wednesday.
    expectedSettings.setFlag(Switch::ForcePair, true);
    expectedSettings.setSpin(Value::WindowHits, 4);
    Census expected = inProcess(expectedSettings, true, false, "01.06.2016", "01.01.2013");

    CliRun r = runCensus(home, "--settings " + home.file("einstellungen.ini") +
                                " --set Chekcbox8=1 --set UpDown6=4 --set CheckBox17=0 --date 01.06.2016 "
                                "--start 01.01.2013 --threads 2 --json");
    ASSERT_EQ(r.code, 0) << r.err;
    Json j = Json::parse(r.out, nullptr, false);
    ASSERT_TRUE(j.is_object()) << r.out;
    // The number of ways to draw 6 out of 49, so the census has to cover the complete set of rows.
    EXPECT_EQ(j["rows"], 13983816);
    EXPECT_EQ(j["passing"], expected.counts.passing);
    EXPECT_EQ(j["poolRows"], expected.counts.poolRows);
    const Json& removed = j["removed"];
    // The report names this filter CheckBox8, while --set takes it as Chekcbox8. Both spellings
    // are part of the interface.
    EXPECT_EQ(removed["CheckBox8"], expected.counts.removedBy(Filter::Pair));
    EXPECT_EQ(removed["CheckBox22"], expected.counts.removedBy(Filter::Primes));
    EXPECT_EQ(removed["Quersumme"], expected.counts.removedBy(Filter::CrossSum));
    EXPECT_EQ(removed["CheckBox9"], expected.counts.removedBy(Filter::StatisticsWindow));
    EXPECT_FALSE(removed.contains("CheckBox26")) << "a filter that is off removes nothing and is not listed";
    EXPECT_TRUE(j["seconds"].is_number());

    CliRun text = runCensus(home, "--settings " + home.file("einstellungen.ini") +
                                   " --set Chekcbox8=1 --set UpDown6=4 --set CheckBox17=0 --date 01.06.2016 "
                                   "--start 01.01.2013");
    ASSERT_EQ(text.code, 0) << text.err;
    // The text ends with a duration that varies from run to run, so the comparison stops right
    // before its value.
    EXPECT_EQ(text.out.rfind(censusLine(expected) + "\n" + censusTooltip(expected) + "\nDauer: ", 0), 0u) << text.out;
}

TEST_F(CensusCli, BadArgumentsAndAMissingHistoryAreReportedInGerman) {
    struct Case {
        const char* args;
        int rc;
        const char* err;
    };
    // A wrong argument gives exit code 2. The settings file that does not exist gives 1, since the
    // option itself is well formed.
    const Case cases[] = {
        {"--set UpDown99=3", 2, "Unbekannter Wert \"UpDown99\""},
        {"--set Chekcbox8=vielleicht", 2, "Chekcbox8 braucht 0 oder 1"},
        {"--set UpDown2", 2, "--set braucht NAME=WERT"},
        {"--date 31.02.2016", 2, "Ungültiges Datum \"31.02.2016\""},
        {"--threads 0", 2, "--threads braucht eine Zahl von 1 bis 16"},
        {"--settings /nonexistent/x.ini", 1, "Die Einstellungsdatei \"/nonexistent/x.ini\" gibt es nicht"},
        {"extra", 2, "Unerwartetes Argument \"extra\""},
    };
    for (const auto& c : cases) {
        CliRun r = runCensus(home, c.args);
        EXPECT_EQ(r.code, c.rc) << c.args;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << ": " << r.err;
        // Messages go to the error stream alone, so a script reading standard output gets nothing
        // it could mistake for a result.
        EXPECT_TRUE(r.out.empty()) << c.args;
    }

    test::TempDir empty;
    // An empty home has no draw history. The message stays plain text on the error stream even
    // though --json is given.
    CliRun r = runCensus(empty, "--json");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("Fehler: Lesen Sie zuerst die Daten der Ziehungen ein"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace quintor
