/*
 * Runs the stats command against a temporary home directory and checks its exit code, its JSON and
 * its German error texts. A test first puts a draw history or a tip file into the home, then calls
 * statsCli, turns standard output into JSON with parsed and, where only the drawn columns matter,
 * reduces the chart points with bars. The files have to be in place before the run, since the
 * command finds its data only there. The expected captions and bars follow by hand from the three
 * draws of writeFixture.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>

#include "base/dates.h"
#include "base/json_output.h"
#include "draws/history_file.h"
#include "support/test_support.h"

namespace quintor {
namespace {

using test::CliRun;

CliRun statsCli(const test::TempDir& home, const std::string& args) { return test::runCli(home, "stats " + args); }

// Dereferences the result of parseDate unchecked, so the date literal must be a real calendar day.
// Superzahl and Spiel 77 keep the defaults of DrawRecord, and a left out super6 stays all zero,
// which the super6 statistic does not count as a draw.
DrawRecord record(const char* date, std::array<std::uint8_t, 6> numbers, std::uint8_t zusatz,
                  std::array<std::uint8_t, 6> super6 = {}) {
    DrawRecord r;
    r.date = *parseDate(date);
    r.numbers = numbers;
    r.zusatz = zusatz;
    r.super6 = super6;
    return r;
}

// The number sums are 21, 139 and 129, on a Tuesday, a Saturday and a Wednesday; the captions
// below are derived from them. The records must stay in ascending date order. A failing ASSERT
// leaves only this helper, so the calling test would go on without a history.
void writeFixture(const test::TempDir& home) {
    std::string error;
    ASSERT_TRUE(writeHistory(home.file("Zahlen08.dat"),
                             {record("10.01.2023", {1, 2, 3, 4, 5, 6}, 7, {1, 2, 3, 4, 5, 6}),
                              record("06.01.2024", {3, 11, 17, 28, 36, 44}, 0, {9, 9, 9, 9, 9, 9}),
                              record("10.01.2024", {2, 3, 5, 30, 40, 49}, 0)},
                             &error))
        << error;
}

// The false argument makes the parser return a discarded value instead of throwing, so malformed
// output shows up as a failed check that prints the text.
Json parsed(const CliRun& r) {
    Json j = Json::parse(r.out, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << r.out;
    return j;
}
// Reduces each point [x, height, colour] to x and colour and drops those with height 0. The
// heights are not compared, so a test that cares about them has to check max or a single point as
// well.
std::vector<std::pair<int, std::string>> bars(const Json& j) {
    std::vector<std::pair<int, std::string>> out;
    if (!j.contains("points")) return out;
    for (const auto& p : j["points"])
        if (p.size() == 3 && p[1] != 0) out.emplace_back(p[0].get<int>(), p[2].get<std::string>());
    return out;
}

TEST(StatsCli, NumberFrequencyReportsCorrectedStartAndColouredPoints) {
    test::TempDir home;
    writeFixture(home);
    // The reference date lies before the start: the start moves to 10.01.2023, which counts.
    CliRun r = statsCli(home, "zahlen --date 10.01.2024 --start 20.02.2024 --days sa,mi");
    // The corrected start lies 365 days before the reference date: 10.01.2024 minus 365 days is
    // 10.01.2023.
    ASSERT_EQ(r.code, 0) << r.err;
    Json j = parsed(r);
    EXPECT_EQ(j["start"], "10.01.2023");
    // The caption shows the mean sum without decimals: (21 + 139 + 129) / 3 = 96.33, printed as
    // 96.
    EXPECT_EQ(j["caption"], "Zahlenverteilung     Ziehungen: 3    Quersumme: 96");
    EXPECT_EQ(j["min"], 0);
    EXPECT_EQ(j["max"], 3);
    EXPECT_EQ(j["automatic"], false);
    // There is one point per number from 1 to 49, including those never drawn, so number n sits at
    // index n - 1.
    ASSERT_EQ(j["points"].size(), 49u);
    EXPECT_EQ(j["points"][2], Json::parse(R"([3, 3, "red"])"));  // x = 3, drawn three times, prime
    // Index 3 is the number 4, which is not prime and therefore green.
    EXPECT_EQ(j["points"][3][2], "green");
}

TEST(StatsCli, StatisticsWithTheirOptions) {
    test::TempDir home;
    writeFixture(home);
    // Worked from the fixture: the January 2024 window holds the sums 139 and 129, mean 134. A
    // pair is two neighbouring numbers: 06.01.2024 has none, 10.01.2024 has 2-3, and the Tuesday
    // draw adds 1-2 to 5-6, which makes 6 with both days chosen. Position 3 of the Super 6 numbers
    // gives 3 and 9, mean 6; the third draw has no Super 6 number and is not counted. No draw has
    // a Spiel 77 number, hence 0 draws.
    const struct {
        const char* args;
        const char* caption;
        std::vector<std::pair<int, std::string>> bars;
        bool automatic;
    } cases[] = {
        {"quersummen --date 31.01.2024 --start 01.01.2024", "Quersummenverteilung     Ziehungen: 2    Quersumme: 134",
         {{129, "default"}, {139, "default"}}, true},
        // Saturdays only: the Wednesday 10.01.2024 is left out (10.01.2023 is a Tuesday).
        {"paare --date 31.01.2024 --start 01.01.2023 --days sa",
         "Bei 1 Ziehungen wurden 0 Paare gefunden! Häufigkeit = 1.Zahl des Paares (0*5 => 0* 5 und 6 enthalten)",
         {},
         false},
        {"paare --date 31.01.2024 --start 01.01.2023 --days mi",
         "Bei 1 Ziehungen wurden 1 Paare gefunden! Häufigkeit = 1.Zahl des Paares (0*5 => 0* 5 und 6 enthalten)",
         {{2, "default"}},
         false},
        {"paare --date 31.01.2024 --start 01.01.2023 --days sa,mi",
         "Bei 3 Ziehungen wurden 6 Paare gefunden! Häufigkeit = 1.Zahl des Paares (1*5 => 1* 5 und 6 enthalten)",
         {{1, "default"}, {2, "default"}, {3, "default"}, {4, "default"}, {5, "default"}},
         false},
        {"super6 --date 31.01.2024 --start 01.01.2023 --pos 3 --view wieoft",
         "Zahlenverteilung Ziehungen: 2    Quersumme: 6", {{3, "green"}, {9, "green"}}, false},
        {"spiel77 --date 31.01.2024 --start 01.01.2023", "Zahlenverteilung  Ziehungen: 0", {}, false},
    };
    for (const auto& c : cases) {
        CliRun r = statsCli(home, c.args);
        // Stops the whole test at the first failing run, because the JSON checks would mean
        // nothing without output; the printed args name the row.
        ASSERT_EQ(r.code, 0) << c.args << "\n" << r.err;
        Json j = parsed(r);
        EXPECT_EQ(j["caption"], c.caption) << c.args;
        EXPECT_EQ(bars(j), c.bars) << c.args;
        EXPECT_EQ(j["automatic"], c.automatic) << c.args;
    }
}

TEST(StatsCli, TipDistributionReadsTipFile) {
    test::TempDir home;
    // The second line breaks off at the x: its 05 and 12 are counted, but the 40 behind the x gets
    // no bar.
    test::writeFile(home.file("tipps.txt"), "01,05,12,23,34,45:Normal\r\n05,12,x,40:Normal\r\n");
    CliRun r = statsCli(home, "tippverteilung --start 02.04.2005 " + home.file("tipps.txt"));
    ASSERT_EQ(r.code, 0) << r.err;
    Json j = parsed(r);
    EXPECT_EQ(j["caption"], "Zahlenverteilung des Tippes");
    EXPECT_EQ(j["start"], "02.04.2005") << "the statistics window's start, like every other statistic";
    // The primes 5 and 23 are red, the other numbers green.
    EXPECT_EQ(bars(j), (std::vector<std::pair<int, std::string>>{
                           {1, "green"}, {5, "red"}, {12, "green"}, {23, "red"}, {34, "green"}, {45, "green"}}));
    // 5 and 12 occur in both lines, so the highest column is 2.
    EXPECT_EQ(j["max"], 2);
}

// A wrong or missing argument ends with 2, a missing file or draw history with 1. In both cases
// standard output must stay empty, so that a caller redirecting it never stores half a result.
TEST(StatsCli, BadInputGivesGermanErrorAndNoOutput) {
    test::TempDir home;
    writeFixture(home);
    test::TempDir empty;
    const struct {
        // A pointer, so that a row can pick the home without a draw history instead of the filled
        // one.
        const test::TempDir* home;
        const char* args;
        int code;
        const char* message;
    } cases[] = {
        {&home, "", 2, "NAME fehlt"},
        {&home, "haeufigkeit", 2, "Unbekannte Statistik \"haeufigkeit\""},
        {&home, "zahlen --date 31.02.2024", 2, "Ungültiges Datum"},
        {&home, "zahlen --start morgen", 2, "Ungültiges Startdatum"},
        {&home, "zahlen --days so", 2, "--days erwartet"},
        {&home, "zahlen --pos 3", 2, "--pos gilt nur"},
        {&home, "super6 --pos 8", 2, "--pos erwartet eine Stelle von 1 bis 6 oder 7"},
        {&home, "spiel77 --view selten", 2, "--view erwartet"},
        {&home, "tippverteilung", 2, "genau eine Tippdatei"},
        {&home, "tippverteilung /nicht/vorhanden.txt", 1, "gibt es nicht"},
        {&empty, "zahlen", 1, "Lesen Sie zuerst die Daten der Ziehungen ein"},
    };
    for (const auto& c : cases) {
        CliRun r = statsCli(*c.home, c.args);
        EXPECT_EQ(r.code, c.code) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_TRUE(r.out.empty()) << c.args;
    }
}

}  // namespace
}  // namespace quintor
