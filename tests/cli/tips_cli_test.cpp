/*
 * Checks the tips command, which generates tips from a seed, the draw history and the generator
 * settings. The TipsCli fixture writes a synthetic history into a fresh home for each test; tips
 * runs the command as text, json runs it with --json, and tipsOf picks out the tip lines. Settings
 * reach the generator through --set, through a settings file or as defaults, and the tests observe
 * them in the number, size and overlap of the tips. Exit code 1 stands for missing data, 2 for bad
 * arguments and 3 for a run that could not find all its tips.
 */
#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <cstdio>
#include <sys/wait.h>

#include "app/qsettings_store.h"
#include "app/settings_model.h"
#include "base/json_output.h"
#include "draws/history_file.h"
#include "generator/generator_fixtures.h"
#include "generator/options.h"
#include "support/test_support.h"

namespace quintor {
namespace {

using test::CliRun;

// A Home with a synthetic draw history up to 2016.
class TipsCli : public ::testing::Test {
protected:
    // Runs before every test, so a test that removes or changes the history cannot affect another
    // one.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(writeHistory(home.file("Zahlen08.dat"), test::syntheticHistory(600), &error)) << error;
    }

    CliRun tips(const std::string& args) { return test::runCli(home, "tips " + args); }

    // Uses EXPECT because a function returning a value cannot hold an ASSERT. After a failed run
    // the caller still gets a value, possibly a discarded one.
    Json json(const std::string& args) {
        CliRun r = tips(args + " --json");
        EXPECT_EQ(r.code, 0) << r.err;
        Json v = Json::parse(r.out, nullptr, false);
        EXPECT_TRUE(v.is_object()) << r.out;
        return v;
    }

    // Gives an empty list when the field is missing, also for a discarded value, so a failed run
    // shows up as a wrong count instead of an exception.
    static std::vector<std::string> tipsOf(const Json& v) {
        return v.contains("tips") ? v["tips"].get<std::vector<std::string>>() : std::vector<std::string>{};
    }

    test::TempDir home;
    // The leading blank lets it be appended directly to other options. With the date and the seed
    // fixed, a run can be repeated exactly.
    const std::string date = " --date 31.12.2016";
};

TEST_F(TipsCli, SameSeedSameOutput) {
    CliRun a = tips("--seed 4711" + date);
    CliRun b = tips("--seed 4711" + date);
    CliRun c = tips("--seed 4712" + date);
    ASSERT_EQ(a.code, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
    // Guards against a seed that is accepted but not used, which the equality of a and b alone
    // would not reveal.
    EXPECT_NE(a.out, c.out);
    // Twelve lines and nothing else; the evaluation's panel 0 and the run's panel 1 are status
    // texts on standard error.
    auto lines = std::count(a.out.begin(), a.out.end(), '\n');
    EXPECT_EQ(lines, 12);
    EXPECT_EQ(a.out.find("Tipps wurden neu berechnet"), std::string::npos);
    // The leading line end shows that the text stands on a line of its own, below other status
    // text.
    EXPECT_NE(a.err.find("\nTipps wurden neu berechnet\n"), std::string::npos) << a.err;
}

// "tips > tipps.txt" gives a tip file in which every line is a valid tip.
TEST_F(TipsCli, OutputSavedAsATipFileHoldsOnlyValidTips) {
    CliRun a = tips("--seed 4711" + date);
    ASSERT_EQ(a.code, 0) << a.err;
    // Stored exactly as printed, the way a shell redirection would do it; any status text on
    // standard output would become an invalid tip line here.
    test::writeFile(home.file("tipps.hlt"), a.out);
    CliRun evaluated = test::runCli(home, "evaluate" + date + " " + home.file("tipps.hlt"));
    EXPECT_EQ(evaluated.code, 0) << evaluated.err;
    EXPECT_EQ(evaluated.out.find("ungültig"), std::string::npos) << evaluated.out;
}

TEST_F(TipsCli, JsonHoldsTipsPanelsAndAttempts) {
    Json v = json("--seed 1" + date);
    EXPECT_EQ(tipsOf(v).size(), 12u);
    ASSERT_TRUE(v.contains("attempts"));
    EXPECT_EQ(v["attempts"].size(), 12u);
    // Each tip has its own attempt count, and the attempt that succeeded counts too, so the
    // minimum is 1.
    for (const auto& a : v["attempts"]) EXPECT_GE(a.get<long>(), 1);
    EXPECT_EQ(v["panel1"], "Tipps wurden neu berechnet");
    ASSERT_TRUE(v.contains("panel0"));
}

// UpDown9 is the number of tips and UpDown18 the numbers per tip. A 0 for the first is raised to 1
// and a 5 for the second to 6, without an error.
TEST_F(TipsCli, SetValuesAreClampedToTheirRanges) {
    struct Case { const char* sets; size_t tips; size_t numbers; const char* code; };
    // Six numbers give the code Normal; eight give 008, the count padded to three digits. A system
    // chosen in ComboBox1 puts its own code there, 610 for ten numbers.
    const Case cases[] = {
        {"--set UpDown9=0", 1, 6, ":Normal"},
        {"--set UpDown9=2 --set UpDown18=5", 2, 6, ":Normal"},
        {"--set UpDown9=2 --set UpDown18=8", 2, 8, ":008"},
        {"--set UpDown9=2 --set UpDown18=10 --set ComboBox1=VEW:610", 2, 10, ":610"},
    };
    for (const auto& c : cases) {
        auto t = tipsOf(json(std::string("--seed 3 ") + c.sets + date));
        ASSERT_EQ(t.size(), c.tips) << c.sets;
        for (const auto& line : t) {
            EXPECT_EQ(test::numbersOf(line).size(), c.numbers) << line;
            // The substring keeps the colon, so the expected codes begin with one. A line without
            // a colon would make substr throw.
            EXPECT_EQ(line.substr(line.find(':')), c.code) << line;
        }
    }
}

TEST_F(TipsCli, LargestOverlapIsRaisedToTheSmallestAsAtStart) {
    // Three tips, each sharing at least two numbers with every earlier one. A stored largest
    // overlap of 0 lies below that and is raised to 2, as at start: taken as it is, no candidate
    // could pass and the run would end without its tips.
    const std::string common = "--seed 9 --set UpDown9=3 --set UpDown7=1 --set UpDown1=2" + date;
    const auto raised = tipsOf(json(common + " --set UpDown3=0"));
    const auto two = tipsOf(json(common + " --set UpDown3=2"));
    const auto five = tipsOf(json(common + " --set UpDown3=5"));
    ASSERT_EQ(raised.size(), 3u);
    EXPECT_EQ(raised, two);
    // Visits each pair of tips once. With both limits at 2, the tips must share exactly two
    // numbers.
    for (size_t i = 0; i < raised.size(); ++i)
        for (size_t j = 0; j < i; ++j) {
            const auto a = test::numbersOf(raised[i]), b = test::numbersOf(raised[j]);
            const auto shared = std::count_if(a.begin(), a.end(), [&](int v) { return std::count(b.begin(), b.end(), v); });
            EXPECT_EQ(shared, 2) << raised[j] << " / " << raised[i];
        }
    // Without this check, a program that ignored UpDown3 altogether could also make raised and two
    // equal.
    EXPECT_NE(two, five) << "the largest overlap is read at all";
}

TEST_F(TipsCli, ExistingLinesStayWhenTheListIsNotEmptied) {
    test::writeFile(home.file("liste.txt"), "01,02,03,04,05,06:Normal\r\n\r\n07,08,09,10,11,12:Normal\r\n");
    // UpDown9 is the size of the whole list: with the two lines from the file kept, 4 means that
    // only two new tips are generated. The blank line in the file is not counted.
    auto t = tipsOf(json("--seed 5 --set CheckBox28=0 --set UpDown9=4 --existing " + home.file("liste.txt") + date));
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[0], "01,02,03,04,05,06:Normal");
    EXPECT_EQ(t[1], "07,08,09,10,11,12:Normal");
}

TEST_F(TipsCli, ReadsTheProgramsSettingsFile) {
    const std::string ini = home.file("Tessaro.ini");
    {
        // The store has a block of its own, so it is synced and destroyed before the command opens
        // the same file.
        QSettingsStore store(QString::fromStdString(ini));
        store.write("UpDown9", StoredValue::ofInt(3));
        // This switch keeps the numbers below 13 out of the tips, which the loop at the end
        // checks.
        store.write("Chekcbox32", StoredValue::ofInt(1));
        store.sync();
    }
    auto t = tipsOf(json("--seed 8 --settings " + ini + date));
    ASSERT_EQ(t.size(), 3u);
    for (const auto& line : t)
        for (int v : test::numbersOf(line)) EXPECT_GE(v, 13) << line;
}

// The first row has a date but no seed: a seed is mandatory and is not replaced by a random one.
// Names and values given to --set are both checked, and a file that does not exist ends with 1
// instead of 2.
TEST_F(TipsCli, BadInvocationsAreRefusedInGerman) {
    struct Case { const char* args; int rc; const char* text; };
    const Case cases[] = {
        {"--date 31.12.2016", 2, "--seed"},
        {"--seed zwölf", 2, "Glückszahl"},
        {"--seed 1 --set Chekcbox99=1", 2, "Unbekannter Wert"},
        {"--seed 1 --set UpDown3=viele", 2, "ganze Zahl"},
        {"--seed 1 --set UpDown3", 2, "NAME=WERT"},
        {"--seed 1 --date 31.02.2016", 2, "Ungültiges Datum"},
        {"--seed 1 --settings /nicht/da.ini", 1, "gibt es nicht"},
        {"--seed 1 --existing /nicht/da.txt", 1, "gibt es nicht"},
    };
    for (const auto& c : cases) {
        CliRun r = tips(c.args);
        EXPECT_EQ(r.code, c.rc) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.text), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_TRUE(r.out.empty()) << c.args;
    }
}

TEST_F(TipsCli, MissingHistoryIsReported) {
    // Takes away the file that SetUp has just written.
    std::remove(home.file("Zahlen08.dat").c_str());
    CliRun r = tips("--seed 1");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("Lesen Sie zuerst die Daten der Ziehungen ein"), std::string::npos) << r.err;
}

TEST_F(TipsCli, ExhaustedRunSaysSoAndExitsWithThree) {
    // These limits leave the generator unable to complete its list, so it has to give up by itself
    // instead of searching on.
    CliRun r = tips("--seed 2 --set UpDown2=279 --set UpDown15=21 --set UpDown7=1" + date);
    EXPECT_EQ(r.code, 3);
    // A status text: on standard error.
    EXPECT_NE(r.err.find("Ändern Sie die Parameter um alle Tipps zuberechnen"), std::string::npos) << r.err;
}

// A run from untouched settings starts from the generator's own defaults.
TEST(GeneratorOptionDefaults, MatchTheSettingsModel) {
    AppSettings s;
    EXPECT_EQ(GeneratorOptions::from(s), GeneratorOptions());
}

}  // namespace
}  // namespace quintor
