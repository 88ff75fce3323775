/*
 * Exercises the syndicate's bookkeeping through the command line: players and their balances,
 * stakes, wins and deposits, and slips with their credits. Commands on one home build on each
 * other, so a test stores something with one run and reads it back with a later --json run, which
 * shows what was really kept. Their order therefore matters: a draw must be in the history and an
 * active player must exist before a win can be distributed. Players come back sorted by name and
 * slips by date, and the array indexes in the checks rely on that.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include <cmath>

#include "base/textfile.h"
#include "draws/history_file.h"
#include "syndicate/legacy_players.h"
#include "support/test_support.h"

namespace quintor {
namespace {

using test::CliRun;
using Json = nlohmann::json;

class BooksCli : public ::testing::Test {
protected:
    CliRun run(const std::string& args) { return test::runCli(home, args); }
    // The caller has to put --json into the arguments itself. Output that is no JSON gives a
    // discarded value instead of an exception, and the failed exit code check shows the command
    // and its error text. EXPECT is used because ASSERT cannot stand in a function that returns a
    // value.
    Json json(const std::string& args) {
        CliRun r = run(args);
        EXPECT_EQ(r.code, 0) << args << "\n" << r.err;
        return Json::parse(r.out, nullptr, false);
    }
    // The names are added out of alphabetical order so that a sorted list proves something. The
    // shares are 2 + 1 + 1 + 1 = 5, one of them Dora's, who is inactive. An ASSERT failing here
    // leaves just this helper; the calling test goes on.
    void addPlayers() {
        for (const char* args : {"players add Clara --anteile 2 --guthaben 20", "players add Anna --anteile 1",
                                 "players add Bernd --anteile 1 --email bernd@example.org",
                                 "players add Dora --anteile 1 --inactive"})
            ASSERT_EQ(run(args).code, 0) << args;
    }
    test::TempDir home;
};

TEST_F(BooksCli, PlayersAreListedInNameOrderWithTheTablesFieldNames) {
    addPlayers();
    Json players = json("players --json");
    ASSERT_EQ(players.size(), 4u);
    EXPECT_EQ(players[0]["Name"], "Anna");
    EXPECT_EQ(players[3]["Name"], "Dora");
    EXPECT_EQ(players[1]["Email"], "bernd@example.org");
    EXPECT_EQ(players[2]["Guthaben"], 20.0);
    EXPECT_EQ(players[3]["Aktiv"], false);
    std::vector<std::string> keys;
    for (auto it = players[0].begin(); it != players[0].end(); ++it) keys.push_back(it.key());
    // Sorting makes the check independent of the order in which the JSON type hands out its keys.
    // Comparing the complete list also catches a field that was added or renamed.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"Aktiv", "Anteile", "Einsatz", "Email", "Gewinn", "Guthaben", "Name"}));

    CliRun bad = run("players add Emil --anteile viele");
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("keine gültige Anzahl Anteile"), std::string::npos) << bad.err;
}

TEST_F(BooksCli, DecimalSharesAreTypedInGermanOrCFormAndSplitAStakeToTheCent) {
    // The decimal comma and the decimal point are both accepted on input, while the list below
    // prints the comma. The sum 1,5 + 2,25 + 0,25 is shown as a plain 4.
    for (const char* args : {"players add Anna --anteile 1,5", "players add Bernd --anteile 2.25",
                             "players add Clara --anteile 0,25"})
        ASSERT_EQ(run(args).code, 0) << args;
    CliRun list = run("players");
    EXPECT_NE(list.out.find("Anna\tAnteile: 1,5\t"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("Bernd\tAnteile: 2,25\t"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("\nAnteile: 4\tGuthaben:"), std::string::npos) << list.out;
    Json players = json("players --json");
    EXPECT_EQ(players[0]["Anteile"], 1.5);
    EXPECT_EQ(players[2]["Anteile"], 0.25);

    // 3,75 / 5,625 / 0,625 of 10: the tied half cents go by name
    CliRun stake = run("book stake 10");
    ASSERT_EQ(stake.code, 0) << stake.err;
    EXPECT_NE(stake.out.find("\tAnna\tEinsatz: 3,75\tneues Guthaben:-3,75\n"), std::string::npos) << stake.out;
    // Rounded down, the parts are 3,75 + 5,62 + 0,62 = 9,99. The missing cent goes to Bernd, who
    // comes before Clara, so the booked parts add up to exactly 10.
    EXPECT_NE(stake.out.find("\tBernd\tEinsatz: 5,63\tneues Guthaben:-5,63\n"), std::string::npos) << stake.out;
    EXPECT_NE(stake.out.find("\tClara\tEinsatz: 0,62\tneues Guthaben:-0,62\n"), std::string::npos) << stake.out;

    // Covers zero, a negative value, exponent form, plain text, five decimals, nan and a value
    // above one million. Each is an argument error with exit code 2.
    for (const char* shares : {"0", "-1", "1e3", "abc", "1,23456", "nan", "1000001"}) {
        CliRun r = run(std::string("players add Dora --anteile ") + shares);
        EXPECT_EQ(r.code, 2) << shares;
        EXPECT_NE(r.err.find("Anteile"), std::string::npos) << shares << ": " << r.err;
    }
    // Still the three players from the start: none of the refused calls stored a Dora.
    EXPECT_EQ(json("players --json").size(), 3u);
}

TEST_F(BooksCli, StakeWinAndDepositBookAsTheButtonsDo) {
    addPlayers();
    // 5 shares in all (Dora's included): 2 per share for the active players
    CliRun stake = run("book stake 10");
    ASSERT_EQ(stake.code, 0) << stake.err;
    // One line for each active player; Dora gets none although her share counts in the division.
    EXPECT_EQ(std::count(stake.out.begin(), stake.out.end(), '\n'), 3);
    // 10 / 5 shares = 2 per share, so Clara pays 2 * 2 = 4 and goes from 20 to 16. Anna and Bernd
    // start at 0 and drop to -2: a stake may push a balance below zero.
    EXPECT_NE(stake.out.find("\tClara\tEinsatz: 4\tneues Guthaben:16\n"), std::string::npos) << stake.out;

    Json win = json("book win 2,5 --json");
    ASSERT_EQ(win["shares"].size(), 3u);
    EXPECT_EQ(win["shares"][0]["Name"], "Anna");
    // 2,5 / 5 shares = 0,5 per share. Clara's two shares bring her from 16 to 17, and Anna moves
    // from -2 to -1,5.
    EXPECT_DOUBLE_EQ(win["shares"][0]["share"].get<double>(), 0.5);
    EXPECT_EQ(win["players"].size(), 4u);
    EXPECT_DOUBLE_EQ(win["players"][2]["Guthaben"].get<double>(), 17);
    EXPECT_EQ(win["protocol"].size(), 3u);

    CliRun deposit = run("book deposit Anna 12,5");
    ASSERT_EQ(deposit.code, 0) << deposit.err;
    // -1,5 + 12,5 = 11, which carries on from the stake and the win booked before.
    EXPECT_NE(deposit.out.find("\tAnna\tEinzahlung: 12,50000\tneues Guthaben:11\n"), std::string::npos) << deposit.out;

    // A negative deposit is a withdrawal and has to be covered: 11 - 20 would be below zero.
    // Unlike bad options, a refused booking ends with exit code 1.
    CliRun tooMuch = run("book deposit Anna -20");
    EXPECT_EQ(tooMuch.code, 1);
    EXPECT_NE(tooMuch.err.find("Guthaben recht nicht aus"), std::string::npos);
    // Amounts are stricter than shares: "1.5" with a point is refused here, though --anteile takes
    // "2.25".
    for (const char* args : {"book stake abc", "book stake 1.5", "book deposit Niemand 5"})
        EXPECT_EQ(run(args).code, 1) << args;

    auto protocol = readTextLines(home.file("Protokoll.txt"));
    ASSERT_TRUE(protocol);
    // 3 lines for the stake, 3 for the win and 1 for the deposit. The refused bookings leave no
    // line.
    EXPECT_EQ(protocol->size(), 7u);
    // The first \n must directly follow the first \r, so the first line ends in CRLF. Without a
    // CRLF in the file the two sides differ and the check fails.
    EXPECT_EQ(test::readFile(home.file("Protokoll.txt")).find("\n", 0), test::readFile(home.file("Protokoll.txt")).find("\r\n") + 1);
    EXPECT_DOUBLE_EQ(json("players --json")[0]["Guthaben"].get<double>(), 11);
}

TEST_F(BooksCli, LegacyPlayerFileIsImportedOnce) {
    PlayerRecord a, b;
    a.Name = "Anna";
    a.Anteile = 2;
    b.Name = "Bernd";
    b.Anteile = 1;
    b.Guthaben = 7.5;
    const std::string file = home.file("alte_spieler.spl");
    // The old format is simply one record after the other, with no separator between them.
    test::writeFile(file, legacyPlayerRecord(a) + legacyPlayerRecord(b));
    CliRun r = run("players import " + file);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "2 Mitspieler übernommen.\n");
    EXPECT_EQ(json("players --json").size(), 2u);
    // The same unchanged file is turned down the second time, and the player count stays at 2.
    CliRun again = run("players import " + file);
    EXPECT_EQ(again.code, 1);
    EXPECT_NE(again.err.find("schon übernommen"), std::string::npos);
    EXPECT_EQ(json("players --json").size(), 2u);
}

TEST_F(BooksCli, SlipsAreRecordedListedActivatedAndCredited) {
    const std::string tips = home.file("tipps.txt");
    // The first line carries a Superzahl of its own and the file ends with a blank line. Neither
    // reaches the stored slip, as the Tipps check below shows.
    test::writeFile(tips, "01,02,03,40,41,42:Normal:S5\r\n01,02,03,04,41,42:Normal\r\n\r\n");
    CliRun add = run("slips add --date 13.06.2020 --lot 0000011 --dauer 2 --sami 2 --spiel77 --stake 3,4 " + tips);
    ASSERT_EQ(add.code, 0) << add.err;
    ASSERT_EQ(run("slips add --date 06.06.2020 --lot 1234567 " + tips).code, 0);
    // a wrong weekday and an all-zero lot number are refused like the dialog refuses them
    CliRun wrong = run("slips add --date 11.06.2020 --lot 0000000 " + tips);
    EXPECT_EQ(wrong.code, 1);
    EXPECT_NE(wrong.err.find("Es muss Samstag oder Mittwoch angeklickt sein"), std::string::npos);
    EXPECT_NE(wrong.err.find("Bitte geben Sie ein gültige Losnummer ein!"), std::string::npos);
    // Date and lot number together identify a slip: the same pair is refused, and --replace is
    // needed to overwrite it.
    CliRun again = run("slips add --date 13.06.2020 --lot 0000011 " + tips);
    EXPECT_EQ(again.code, 1);
    EXPECT_EQ(run("slips add --replace --date 13.06.2020 --lot 0000011 --dauer 2 --sami 2 --stake 3,4 " + tips).code, 0);

    Json slips = json("slips --json");
    ASSERT_EQ(slips.size(), 2u);
    // The slip of 6 June was added second but is listed first.
    EXPECT_EQ(slips[0]["Datum"], "06.06.2020");
    EXPECT_EQ(slips[1]["Losnummer"], "0000011");
    EXPECT_EQ(slips[1]["SaMi"], 2);
    EXPECT_EQ(slips[1]["Spieldauer"], 2);
    EXPECT_EQ(slips[0]["SaMi"], 1);
    EXPECT_EQ(slips[1]["Tipps"], (Json{"01,02,03,40,41,42:Normal", "01,02,03,04,41,42:Normal"}));

    // 17 June is the Wednesday after the start. A duration of 2 with both weekdays keeps the slip
    // running that long.
    Json active = json("slips active --date 17.06.2020 --json");
    EXPECT_EQ(active["scheinnummer"], "0000011");
    // The S1 is the last digit of the lot number 0000011 and not the S5 typed in the tip file.
    EXPECT_EQ(active["tips"], (Json{"01,02,03,40,41,42:Normal:S1", "01,02,03,04,41,42:Normal:S1"}));

    DrawRecord draw;
    draw.date = dayFromCivil(2020, 6, 13);
    draw.numbers = {1, 2, 3, 4, 5, 6};
    // A Superzahl of 9 does not match the lot's last digit 1, so both lines count as plain hits.
    draw.superzahl = 9;
    std::string error;
    ASSERT_TRUE(writeHistory(home.file("Zahlen08.dat"), {draw}, &error)) << error;
    // Distributing needs an active player. Anna is the sole one, so the full 50 reaches her.
    ASSERT_EQ(run("players add Anna --anteile 1").code, 0);
    Json credit = json("slips credit --date 13.06.2020 --distribute --json");
    ASSERT_EQ(credit["slips"].size(), 1u);  // the slip of 6 June plays its start date only
    EXPECT_EQ(credit["slips"][0]["Losnummer"], "0000011");
    EXPECT_DOUBLE_EQ(credit["slips"][0]["credit"].get<double>(), 50);  // 3 hits (10) and 4 hits (40)
    EXPECT_DOUBLE_EQ(credit["S"].get<double>(), 50);
    EXPECT_EQ(credit["protocol"].size(), 1u);
    EXPECT_DOUBLE_EQ(json("players --json")[0]["Gewinn"].get<double>(), 50);

    CliRun stat = run("slips statistic");
    // 50 / 3,40 = 14,7059, that is 1470,59%. The slip of 6 June was added without --stake and adds
    // nothing to the stakes.
    EXPECT_EQ(stat.out, "Einsatz: 3,40 \u20ac\nGewonnen: 50,00 \u20ac\nQuote: 1470,59%\n");
}

TEST_F(BooksCli, SlipsThatAreNoPlayOrNoMoneyAreRefusedAndNothingIsStored) {
    struct Case {
        const char* what;
        std::string tips;   // content of the tip file
        std::string extra;  // further options
        const char* says;
    };
    // "Zeile 2" follows a valid first line: one bad line refuses the slip as a whole instead of
    // storing the good part.
    const std::vector<Case> cases = {
        {"a negative stake", "01,02,03,04,05,06:Normal\r\n", "--stake -5", "kein gültiger Betrag"},
        {"a stake of 1e308", "01,02,03,04,05,06:Normal\r\n", "--stake 1e308", "außerhalb"},
        {"a line that is no tip", "01,02,03,04,05,06:Normal\r\nhallo welt\r\n", "", "Zeile 2"},
        {"five numbers", "01,02,03,04,05\r\n", "", "kein gültiger Tipp"},
        {"a number twice", "01,02,03,04,05,05:Normal\r\n", "", "doppelt"},
        {"an empty tip file", "", "", "keinen Tipp"},
        {"blank lines only", "\r\n  \r\n", "", "keinen Tipp"},
    };
    const std::string tips = home.file("tipps.txt");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::writeFile(tips, c.tips);
        CliRun r = run("slips add --date 13.06.2020 --lot 1234567 " + c.extra + " " + tips);
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // Checked after each case, so a slip stored by mistake is reported under the case that
        // caused it.
        EXPECT_EQ(json("slips --json").size(), 0u);
    }
}

// A slip line without a system code is a normal row for the evaluation and for the credit alike.
TEST_F(BooksCli, ALineWithoutCodeIsEvaluatedAndCreditedAsANormalRow) {
    DrawRecord draw;
    draw.date = dayFromCivil(2020, 6, 13);
    draw.numbers = {3, 5, 10, 14, 25, 49};
    draw.superzahl = 7;
    std::string error;
    ASSERT_TRUE(writeHistory(home.file("Zahlen08.dat"), {draw}, &error)) << error;
    const std::string tips = home.file("tipps.txt");
    // Five of the six numbers are drawn, with 40 in place of 49. The lot number used below ends in
    // 0 and the Superzahl is 7, so the class is "5" without Superzahl.
    test::writeFile(tips, "03,05,10,14,25,40\r\n");
    CliRun evaluate = run("evaluate --date 13.06.2020 " + tips);
    ASSERT_EQ(evaluate.code, 0) << evaluate.err;
    EXPECT_NE(evaluate.out.find("->  5"), std::string::npos) << evaluate.out;
    ASSERT_EQ(run("slips add --date 13.06.2020 --lot 1234560 " + tips).code, 0);
    ASSERT_EQ(run("players add Anna --anteile 1").code, 0);
    Json credit = json("slips credit --date 13.06.2020 --json");
    ASSERT_EQ(credit["slips"].size(), 1u);
    EXPECT_DOUBLE_EQ(credit["slips"][0]["credit"].get<double>(), 2000);  // class 4, "5", estimated
}

TEST_F(BooksCli, AWinIsCreditedOncePerDrawAndAStakeNeedsAnActivePlayer) {
    DrawRecord draw;
    draw.date = dayFromCivil(2020, 6, 13);
    draw.numbers = {1, 2, 3, 4, 5, 6};
    std::string error;
    ASSERT_TRUE(writeHistory(home.file("Zahlen08.dat"), {draw}, &error)) << error;
    const std::string tips = home.file("tipps.txt");
    // Three hits, which are credited with 10.
    test::writeFile(tips, "01,02,03,40,41,42:Normal\r\n");
    ASSERT_EQ(run("slips add --date 13.06.2020 --lot 0000011 " + tips).code, 0);
    ASSERT_EQ(run("players add Anna --anteile 1 --inactive").code, 0);

    // nobody active: the stake and the credit with distribution are errors, and nothing is booked
    CliRun stake = run("book stake 10");
    EXPECT_EQ(stake.code, 1);
    EXPECT_NE(stake.err.find("kein Mitspieler aktiv"), std::string::npos) << stake.err;
    CliRun lonely = run("slips credit --date 13.06.2020 --distribute");
    EXPECT_EQ(lonely.code, 1);
    // The failed distribution must not mark the slip as credited, or the valid credit further down
    // would be refused.
    EXPECT_DOUBLE_EQ(json("slips --json")[0]["Gewonnen"].get<double>(), 0);

    ASSERT_EQ(run("players add Bernd --anteile 1").code, 0);
    CliRun first = run("slips credit --date 13.06.2020 --distribute");
    ASSERT_EQ(first.code, 0) << first.err;
    CliRun second = run("slips credit --date 13.06.2020 --distribute");
    EXPECT_EQ(second.code, 1);
    EXPECT_NE(second.err.find("schon gutgeschrieben"), std::string::npos) << second.err;
    EXPECT_DOUBLE_EQ(json("slips --json")[0]["Gewonnen"].get<double>(), 10);
    Json players = json("players --json");
    EXPECT_DOUBLE_EQ(players[1]["Gewinn"].get<double>(), 5);  // half of 10: Anna's share counts
    // One line, for Bernd from the first credit. The refused stake and the two refused credits
    // wrote nothing.
    EXPECT_EQ(readTextLines(home.file("Protokoll.txt"))->size(), 1u);
}

TEST_F(BooksCli, PlayersWithTheSameNameOrNoMoneyAreRefused) {
    ASSERT_EQ(run("players add Anna --anteile 1").code, 0);
    // Names count as equal regardless of case and of blanks at the end. The inner quotes keep the
    // shell from dropping the blank.
    for (const char* args : {"players add ANNA --anteile 1", "players add \"Anna \" --anteile 1",
                             "players add Eva --anteile 0", "players add Eva --anteile -1",
                             "players add Eva --anteile 1 --guthaben 1e308"}) {
        CliRun r = run(args);
        EXPECT_NE(r.code, 0) << args;
        EXPECT_FALSE(r.err.empty()) << args;
    }
    EXPECT_EQ(json("players --json").size(), 1u);
    // A deposit finds its player by the same loose comparison, so ANNA books on Anna.
    CliRun deposit = run("book deposit ANNA 20");
    ASSERT_EQ(deposit.code, 0) << deposit.err;
    EXPECT_DOUBLE_EQ(json("players --json")[0]["Guthaben"].get<double>(), 20);
}

TEST_F(BooksCli, APlayerFileWithBadRecordsIsImportedWithoutThemAndCanBeImportedOnceMended) {
    // random bytes: nothing of them becomes a player
    std::string noise(344 * 30, '\0');
    std::uint32_t x = 12345;
    // A linear congruential generator with a fixed start value, so the noise is the same on each
    // run. The unsigned product wraps by definition, and the top byte is taken because the low
    // bits of such a generator repeat quickly.
    for (auto& c : noise) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
    const std::string file = home.file("spieler.spl");
    test::writeFile(file, noise);
    CliRun r = run("players import " + file);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("nicht übernommen"), std::string::npos) << r.err;
    // With an empty list the loop has nothing to check. A record that did get in would have to
    // respect the limits for balance and shares.
    for (const auto& p : json("players --json")) {
        EXPECT_LE(std::fabs(p["Guthaben"].get<double>()), 10000000) << p["Name"];
        EXPECT_GT(p["Anteile"].get<int>(), 0) << p["Name"];
    }

    // a bad record is named; once mended, the file imports what is missing, and nobody twice
    test::TempDir other;
    // The second record has a line break in its name and the third an absurd balance. The error
    // text counts records from 1, hence "Spieler 2" and "Spieler 3".
    PlayerRecord a, b, c;
    a.Name = "Anna";
    b.Name = "Bernd\r\nX";
    c.Name = "Clara";
    c.Guthaben = 1e258;
    const std::string mixed = other.file("spieler.spl");
    test::writeFile(mixed, legacyPlayerRecord(a) + legacyPlayerRecord(b) + legacyPlayerRecord(c));
    CliRun bad = test::runCli(other, "players import " + mixed);
    EXPECT_EQ(bad.code, 1);
    EXPECT_NE(bad.err.find("Spieler 2"), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find("Spieler 3"), std::string::npos) << bad.err;
    b.Name = "Bernd";
    c.Guthaben = 12.5;
    // first a truncated copy, then the whole file
    test::writeFile(mixed, legacyPlayerRecord(a) + legacyPlayerRecord(b) + legacyPlayerRecord(c).substr(0, 100));
    EXPECT_EQ(test::runCli(other, "players import " + mixed).code, 0);
    test::writeFile(mixed, legacyPlayerRecord(a) + legacyPlayerRecord(b) + legacyPlayerRecord(c));
    CliRun mended = test::runCli(other, "players import " + mixed);
    EXPECT_EQ(mended.code, 0) << mended.err;
    Json players = Json::parse(test::runCli(other, "players --json").out);
    // Anna was in each version of the file and is still stored once. Changed content may be
    // imported again under the same path.
    ASSERT_EQ(players.size(), 3u);
    EXPECT_EQ(players[2]["Name"], "Clara");
    EXPECT_DOUBLE_EQ(players[2]["Guthaben"].get<double>(), 12.5);
}

TEST_F(BooksCli, TwoProcessesAddingTheSameSlipStoreItOnce) {
    const std::string tips = home.file("tipps.txt");
    test::writeFile(tips, "01,02,03,04,05,06:Normal\r\n");
    // A fresh lot number per round, 3000000 to 3000004, so each round races for a slip that does
    // not exist yet.
    for (int round = 0; round < 5; ++round) {
        const std::string lot = std::to_string(3000000 + round);
        // The command line is built by hand because the two processes have to overlap. Output goes
        // to /dev/null, as the exit codes are what counts.
        const std::string cmd = std::string(QUINTOR_CLI) + " --home " + home.path() + " slips add --date 13.06.2020 --lot " +
                                lot + " " + tips + " >/dev/null 2>&1";
        // both start before either has written
        FILE* one = ::popen(cmd.c_str(), "r");
        FILE* two = ::popen(cmd.c_str(), "r");
        ASSERT_TRUE(one && two);
        const int a = WEXITSTATUS(::pclose(one)), b = WEXITSTATUS(::pclose(two));
        // A sum of 1 means one process stored the slip (0) and the other was refused (1). Two
        // successes would give 0 and two refusals 2.
        EXPECT_EQ(a + b, 1) << "round " << round << ": exit codes " << a << " and " << b;
    }
    EXPECT_EQ(json("slips --json").size(), 5u);
}

}  // namespace
}  // namespace quintor
