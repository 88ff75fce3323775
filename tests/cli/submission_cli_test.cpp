/*
 * Checks the three commands used when handing in tips: cost, superzahl and losnummer. Tip files
 * and draw histories are written into a temporary home, the command runs through test::runCli, and
 * the result is compared as JSON or as exact text. Some runs come before the history is written on
 * purpose, to show which modes need it. Where a seed is involved, the test draws from its own
 * RandomGenerator with the same seed, so the expected value depends on the command consuming
 * random digits in the same order.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/random.h"
#include "draws/history_file.h"
#include "stats/stats_fixtures.h"
#include "support/test_support.h"

namespace quintor {
namespace {

using test::CliRun;

// Writes the same six-number tip normalLines times, then extra unchanged, and returns the path.
// The file name is fixed, so a second call in the same home replaces the first file.
std::string tipFile(const test::TempDir& home, int normalLines, const std::string& extra = {}) {
    std::string text;
    for (int i = 0; i < normalLines; ++i) text += "03,11,17,28,36,44:Normal\r\n";
    text += extra;
    test::writeFile(home.file("tipps-in.txt"), text);
    return home.file("tipps-in.txt");
}

// Parses without exceptions; on broken output the check prints standard error too, where the
// reason is likely to be found.
nlohmann::json jsonOf(const CliRun& r) {
    auto j = nlohmann::json::parse(r.out, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << r.out << r.err;
    return j;
}

void writeHistoryFile(const test::TempDir& home, const std::vector<DrawRecord>& records) {
    std::string error;
    ASSERT_TRUE(writeHistory(home.file("Zahlen08.dat"), records, &error)) << error;
}

// Twelve Normal lines cost 14,40, which is 1,20 each. One draw day adds a fee of 0,50 per slip,
// two days double the tips and add 1,00: 2 * 14.4 + 1 = 29.8. Spiel 77 adds 2,50 and Super 6 adds
// 1,25 per slip and draw day.
TEST(SubmissionCli, CostOfTheTipLines) {
    test::TempDir home;
    const std::string file = tipFile(home, 12);
    struct Case {
        std::string args;
        double tipppreis;
        int scheine;
        double preis;
        std::string label;
    };
    // In the --total row, 25 tips at 12 per slip need 3 slips, so Spiel 77 costs 3 * 2.50 = 7.5
    // and the fee 3 * 0.50 = 1.5, while the tip price still comes from the 12 lines in the file.
    // In the last row --zwei replaces the fee for two days: 28.8 + 2 = 30.8.
    const std::vector<Case> cases = {
        {"--days sa", 14.4, 1, 14.9, "14,90 €"},
        {"--days sa,mi", 14.4, 1, 29.8, "29,80 €"},
        {"--days sa --spiel77 --super6", 14.4, 1, 18.65, "18,65 €"},
        {"--days mi --total 25 --per-slip 12 --spiel77", 14.4, 3, 14.4 + 7.5 + 1.5, "23,40 €"},
        {"--days none --glueck", 14.4, 1, 0, "0,00 €"},
        // Fee texts that are no numbers take the defaults.
        {"--days sa --ein abc --zwei 1.00", 14.4, 1, 14.9, "14,90 €"},
        {"--days sa,mi --ein 0,75 --zwei 2,00", 14.4, 1, 30.8, "30,80 €"},
    };
    for (const auto& c : cases) {
        CliRun r = test::runCli(home, "cost --json " + c.args + " " + file);
        ASSERT_EQ(r.code, 0) << c.args << r.err;
        auto j = jsonOf(r);
        EXPECT_DOUBLE_EQ(j["tipppreis"].get<double>(), c.tipppreis) << c.args;
        EXPECT_EQ(j["scheine"].get<int>(), c.scheine) << c.args;
        EXPECT_DOUBLE_EQ(j["preis"].get<double>(), c.preis) << c.args;
        EXPECT_EQ(j["label"].get<std::string>(), c.label) << c.args;
    }

    // Ten numbers contain 210 different sixes, which gives the 210,00; the fee for one draw day
    // brings it to 210,50. This run also fixes the text form, with decimal commas and one field
    // per line.
    test::writeFile(home.file("system.txt"), "01,02,03,04,05,06,07,08,09,10:010\r\n");
    CliRun r = test::runCli(home, "cost --days sa " + home.file("system.txt"));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "Tipppreis: 210,00\nScheine: 1\nPreis: 210,50\nKosten: 210,50 €\n");

    // Arguments that make no sense end with 2, a tip file that cannot be read with 1.
    EXPECT_EQ(test::runCli(home, "cost --per-slip 0 " + file).code, 2);
    EXPECT_EQ(test::runCli(home, "cost --days so " + file).code, 2);
    r = test::runCli(home, "cost " + home.file("fehlt.txt"));
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("kann nicht gelesen werden"), std::string::npos) << r.err;
}

TEST(SubmissionCli, SuperzahlChoice) {
    test::TempDir home;
    // Saturdays with the Superzahlen 0..7, 0: 8 and 9 have waited longest.
    const auto h = test::weeklySuperzahlen("02.01.2021", {0, 1, 2, 3, 4, 5, 6, 7, 0});
    // This run has to come before writeHistoryFile, since it checks the message for a home without
    // draws.
    CliRun run = test::runCli(home, "superzahl --option 2 --json --date 31.12.2021 --start 01.01.2020");
    EXPECT_EQ(run.code, 1) << "no draw history yet";
    EXPECT_NE(run.err.find("Lesen Sie zuerst"), std::string::npos);
    writeHistoryFile(home, h);

    run = test::runCli(home, "superzahl --option 2 --json --date 31.12.2021 --start 01.01.2020");
    ASSERT_EQ(run.code, 0) << run.err;
    // 8 and 9 were both never drawn, and the tie goes to the smaller digit.
    EXPECT_EQ(jsonOf(run)["s"].get<int>(), 8);
    run = test::runCli(home, "superzahl --option 1 --checkbox37 --x 1 --date 31.12.2021 --start 01.01.2020");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "8\n");

    // Option 0: the first random digit of the seed, unless it was drawn in the last x draws.
    RandomGenerator random(42);
    // Taken from the generator instead of written as a literal, so the check holds as long as the
    // command also asks for next(10) first.
    const int first = static_cast<int>(random.next(10));
    run = test::runCli(home, "superzahl --option 0 --seed 42 --json");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(jsonOf(run)["s"].get<int>(), first);
    EXPECT_EQ(test::runCli(home, "superzahl --option 0").code, 2) << "a random digit needs --seed";
    EXPECT_EQ(test::runCli(home, "superzahl --option 3 --seed 1").code, 2);
    EXPECT_EQ(test::runCli(home, "superzahl --option 0 --seed 1 --x 9").code, 2);
}

TEST(SubmissionCli, LotNumberGenerationAndSearch) {
    test::TempDir home;
    // The first candidate of seed 7 with Superzahl 5, recorded as the Super 6 number of 12.06.2021.
    RandomGenerator random(7);
    // A lot number is built as six random digits followed by the Superzahl, here 5, so it always
    // has seven digits.
    std::string first;
    for (int k = 0; k < 6; ++k) first += static_cast<char>('0' + random.next(10));
    first += '5';
    CliRun run = test::runCli(home, "losnummer --mode 0 --ss 5 --seed 7 --json");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(jsonOf(run)["losnr"].get<std::string>(), first) << "mode 0 reads no draw history";
    EXPECT_EQ(jsonOf(run)["mode_after"].get<int>(), 0);

    // Super 6 has six digits, so the candidate is recorded without its first digit and the search
    // has to match on the last six. The other draw carries no lot digits.
    writeHistoryFile(home, {test::draw("05.06.2021", {1, 2, 3, 4, 5, 6}),
                            test::draw("12.06.2021", {1, 2, 3, 4, 5, 6}, 0, 0, first.substr(1), "0000000")});
    run = test::runCli(home, "losnummer --mode 2 --ss 5 --seed 7");
    ASSERT_EQ(run.code, 0) << run.err;
    // Seven digits and the line end. This must hold before run.out[6] is read below.
    ASSERT_EQ(run.out.size(), 8u) << run.out;
    // Mode 2 passes over the seed's first candidate because its last six digits were already drawn
    // as Super 6; the replacement still ends in the wanted Superzahl.
    EXPECT_NE(run.out.substr(0, 7), first);
    EXPECT_EQ(run.out[6], '5');

    run = test::runCli(home, "losnummer --search " + first);
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "LosNr. wurde am 12.06.2021 bei der Super 6 gezogen\n");
    // The second draw stores seven zeros for Spiel 77, yet the search does not report it: all
    // zeros stand for a number that was not recorded.
    run = test::runCli(home, "losnummer --search 0000000");
    EXPECT_EQ(run.out, "Losnummer noch nie als Super6 oder Spiel 77 Gewinnzahl gezogen\n");

    EXPECT_EQ(test::runCli(home, "losnummer --search 12345x7").code, 2);
    EXPECT_EQ(test::runCli(home, "losnummer --mode 5 --ss 1 --seed 1").code, 2);
    EXPECT_EQ(test::runCli(home, "losnummer --mode 1 --ss 1").code, 2) << "--seed missing";
}

}  // namespace
}  // namespace quintor
