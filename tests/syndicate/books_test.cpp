/*
 * Tests the syndicate's books against a real database: recording, loading and crediting slips,
 * distributing amounts, taking deposits and importing the old player file. The BooksTest fixture
 * gives each of its tests a fresh folder and an open database. Questions to the user go to
 * ScriptedPrompts, which replies from prepared answers and keeps the texts for checking. After an
 * operation the tests read slips, players and protocol lines back, so they check what was stored
 * and not just what was returned. Many address rows by position and so depend on the order of
 * listSlips and listPlayers.
 */
#include "syndicate/books.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <limits>
#include <sqlite3.h>

#include "base/textfile.h"
#include "syndicate/legacy_players.h"
#include "syndicate/slip_winnings.h"
#include "support/test_support.h"

namespace quintor {
namespace {

using test::TempDir;

DayNumber day(int y, int m, int d) { return dayFromCivil(y, m, d); }

// Answers questions as scripted and records everything it was asked or told.
struct ScriptedPrompts : RecordingPrompts {
    std::vector<bool> answers;  // yes/no answers in order; yesAnswer when used up
    // The question is recorded before it is answered, so `messages` also holds those answered with
    // no. Each call uses up one scripted answer.
    bool yesNo(const std::string& text, const std::string& title) override {
        messages.push_back(text);
        titles.push_back(title);
        if (answers.empty()) return yesAnswer;
        bool a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    // Grows only with yes/no questions, while `messages` also receives plain notices; the two
    // match by index only as long as nothing but questions came up.
    std::vector<std::string> titles;
    // One "title|prompt|preset" entry per call of input().
    std::vector<std::string> presets;
    // Records what was offered and leaves the reply to the base class: the next entry of `inputs`,
    // or the preset itself when none was scripted.
    std::string input(const std::string& title, const std::string& prompt, const std::string& preset) override {
        presets.push_back(title + "|" + prompt + "|" + preset);
        return RecordingPrompts::input(title, prompt, preset);
    }
};

class BooksTest : public ::testing::Test {
protected:
    void SetUp() override { db.open(databasePath(dir.path())); }
    std::string protocol() const { return dir.file(kProtocolFileName); }
    // A file that cannot be read gives an empty list, the same as an empty file. Tests that need
    // the difference ask fileExists.
    std::vector<std::string> protocolLines() const {
        auto lines = readTextLines(protocol());
        return lines ? *lines : std::vector<std::string>{};
    }
    // Stores through savePlayer, so the rows are ones the program itself would write. Shares it
    // would not store are put in with plain SQL by the test that needs them.
    void addPlayers(const std::vector<std::tuple<std::string, double, double, bool>>& players) {
        for (const auto& [name, shares, balance, active] : players) {
            PlayerRecord p;
            p.Name = name;
            p.Anteile = shares;
            p.Guthaben = balance;
            p.Aktiv = active;
            savePlayer(db, p);
        }
    }
    // In the order of listPlayers, so ids[0] belongs to listPlayers(db)[0].
    std::vector<std::int64_t> playerIds() {
        std::vector<std::int64_t> ids;
        for (const auto& p : listPlayers(db)) ids.push_back(p.id);
        return ids;
    }
    // A duration of 0 means the slip runs without an end, and a saMi of 2 means it plays both draw
    // days. The defaults give one week on the weekday of the start date.
    SlipRecord slip(DayNumber start, const std::string& lot, const std::string& tipps, int duration = 1, int saMi = 0) {
        SlipRecord s;
        s.Datum = start;
        s.Losnummer = lot;
        s.Tipps = tipps;
        s.Spieldauer = duration;
        s.SaMi = saMi;
        s.Einsatz = 1.2;
        return s;
    }

    // Declared before db, so it is destroyed after it: the database is closed before the folder's
    // destructor runs.
    TempDir dir;
    Database db;
};

TEST_F(BooksTest, ARecordedSlipIsReplacedOnlyAfterYes) {
    ScriptedPrompts ask;
    ASSERT_TRUE(recordSlip(db, slip(day(2020, 6, 6), "1234567", "01,02,03,04,05,06:Normal"), ask));
    EXPECT_TRUE(ask.messages.empty());

    // A no must leave the stored row as it was, and recordSlip reports false so the caller knows
    // nothing was written.
    ask.answers = {false};
    EXPECT_FALSE(recordSlip(db, slip(day(2020, 6, 6), "1234567", "07,08,09,10,11,12:Normal"), ask));
    ASSERT_EQ(ask.messages, std::vector<std::string>{kSlipExistsText});
    EXPECT_EQ(ask.titles, std::vector<std::string>{kSlipExistsCaption});
    EXPECT_EQ(listSlips(db).at(0).Tipps, "01,02,03,04,05,06:Normal");

    ask.answers = {true};
    EXPECT_TRUE(recordSlip(db, slip(day(2020, 6, 6), "1234567", "13,14,15,16,17,18:Normal"), ask));
    // Start date and lot number together identify a slip, so a yes replaces the row and does not
    // add a second one.
    ASSERT_EQ(listSlips(db).size(), 1u);
    EXPECT_EQ(listSlips(db)[0].Tipps, "13,14,15,16,17,18:Normal");

    // the same lot number for another start date is another slip, recorded without a question
    ask.messages.clear();
    EXPECT_TRUE(recordSlip(db, slip(day(2020, 6, 13), "1234567", "19,20,21,22,23,24:Normal"), ask));
    EXPECT_TRUE(ask.messages.empty());
    EXPECT_EQ(listSlips(db).size(), 2u);
}

TEST_F(BooksTest, RecordingTheTipListTakesOneRoundPerBlockAndMarksRecordedBlocks) {
    std::vector<std::string> list;
    // 25 tips in blocks of 12 make rounds of 12, 12 and 1. All start with the suffix S3, so a
    // changed suffix shows which blocks were recorded.
    for (int i = 0; i < 25; ++i) list.push_back("01,02,03,04,05," + std::to_string(10 + i) + ":Normal:S3");
    SubmissionFields submission;
    submission.digits = {1, 2, 3, 4, 5, 6, 7};
    submission.spiel77 = true;
    SlipForm form;
    form.stake = "14,9";
    std::vector<size_t> roundSizes;
    int round = 0;
    // Plays the user in the dialog: checks what the form offers, then changes it. The return value
    // says whether the slip is recorded.
    auto run = [&](SlipForm& f) {
        roundSizes.push_back(f.tips.size());
        for (const auto& t : f.tips) EXPECT_FALSE(hasSuperzahlSuffix(t)) << t;
        // The previous round changed the last digit, so this holds only if the digits are filled
        // in again from the submission before each round.
        EXPECT_EQ(f.lotNumber(), "1234567");
        EXPECT_EQ(f.duration, round == 0 ? 1 : 2);  // prepared once, then the user's choice stays
        f.wednesday = true;  // the user checks both days for two weeks
        f.saturday = true;
        f.duration = 2;
        // The rounds give 8, 9 and 0 as the last digit. The 9 belongs to the aborted round and
        // must not show up among the stored slips.
        f.digits[6] = (8 + round) % 10;  // and changes the last digit per slip
        // Counts the round and compares in one step, so the second call returns false and the
        // others return true.
        return ++round != 2;      // aborts the second round
    };
    ScriptedPrompts ask;
    const DayNumber today = day(2020, 6, 4);  // a Thursday: the dialog starts on Saturday 6 June
    recordTipList(db, list, 12, 25, submission, form, today, run, ask);
    EXPECT_EQ(roundSizes, (std::vector<size_t>{12, 12, 1}));

    auto slips = listSlips(db);
    // The abort skips its own block only; the third block is still offered and recorded.
    ASSERT_EQ(slips.size(), 2u);
    // Both slips start on the same day, so the lot number decides the order and the one recorded
    // last comes first.
    EXPECT_EQ(slips[0].Losnummer, "1234560");  // the third round
    EXPECT_EQ(slips[1].Losnummer, "1234568");
    for (const auto& s : slips) {
        EXPECT_EQ(s.Datum, day(2020, 6, 6));
        EXPECT_EQ(s.SaMi, 2);  // both days ticked: the slip plays both draws
        EXPECT_TRUE(s.Spiel77);
        EXPECT_DOUBLE_EQ(s.Einsatz, 14.9);
        EXPECT_EQ(s.Tipps.find(":S"), std::string::npos);
    }
    EXPECT_EQ(splitTipps(slips[1].Tipps).size(), 12u);
    // Recording a block sets the suffix of its tips in the list to the last digit of the lot
    // number, here 8, and that marks the block as done.
    EXPECT_EQ(list[0], "01,02,03,04,05,10:Normal:S8");
    EXPECT_EQ(list[12], "01,02,03,04,05,22:Normal:S3");  // aborted block keeps its suffix
    EXPECT_EQ(list[24], "01,02,03,04,05,34:Normal:S0");
    // The days ticked in the form are written back to the submission.
    EXPECT_TRUE(submission.saturday && submission.wednesday);
    // ... so both are loaded for the Wednesday after their Saturday start too
    EXPECT_EQ(loadActiveSlips(slips, day(2020, 6, 10)).count, 2);
}

TEST(SlipFromForm, BothDrawDaysAreWrittenOnEveryPath) {
    struct Case {
        bool saturday, wednesday, withSaMi;
        int saMi;
    };
    // One ticked day gives 0 or 1 depending on withSaMi; both days give 2 either way, as a lower
    // value would lose one of the draws.
    const Case cases[] = {
        {true, true, false, 2}, {true, true, true, 2},   {true, false, false, 0},
        {false, true, false, 0}, {true, false, true, 1}, {false, true, true, 1},
    };
    for (const auto& c : cases) {
        SlipForm f;
        f.saturday = c.saturday;
        f.wednesday = c.wednesday;
        f.stake = "12,5";
        auto slip = slipFromForm(f, 0, c.withSaMi);
        ASSERT_TRUE(slip);
        EXPECT_EQ(slip->SaMi, c.saMi) << c.saturday << c.wednesday << c.withSaMi;
    }
    SlipForm bad;
    // The unit sign also makes the text unreadable as a number. slipFromForm then returns no slip,
    // and slipStakeRefusal supplies the reason for the user.
    for (const char* stake : {"zwölf", "12,50 €", ""}) {
        bad.stake = stake;
        EXPECT_FALSE(slipFromForm(bad, 0, false)) << stake;
        EXPECT_NE(slipStakeRefusal(bad).find("keine Zahl"), std::string::npos) << stake;
    }
    // An empty refusal text means that the stake is accepted.
    bad.stake = "12,50";
    EXPECT_EQ(slipStakeRefusal(bad), "");
}

TEST_F(BooksTest, RecordingOneSlipWritesSaMiAndRefusesABadStake) {
    std::vector<std::string> list = {"01,02,03,04,05,06:Normal", "07,08,09,10,11,12:Normal", "13,14,15,16,17,18:Normal:S1", "19,20,21,22,23,24:Normal"};
    SubmissionFields submission;
    submission.saturday = true;
    submission.wednesday = true;
    SlipForm form;
    form.date = day(2020, 6, 13);
    // The leading zeros belong to the number, so it is kept as text and must come back with all
    // seven digits.
    form.setLotNumber("0000042");
    std::vector<std::string> shown;
    auto run = [&](SlipForm& f) {
        shown = f.tips;
        return true;
    };
    ScriptedPrompts ask;
    recordOneSlip(db, list, 2, 2, submission, form, day(2020, 6, 11), run, ask);
    EXPECT_EQ(shown, (std::vector<std::string>{"13,14,15,16,17,18:Normal", "19,20,21,22,23,24:Normal"}));  // the block of the selected line
    ASSERT_EQ(listSlips(db).size(), 1u);
    EXPECT_EQ(listSlips(db)[0].SaMi, 2);
    EXPECT_EQ(listSlips(db)[0].Losnummer, "0000042");

    form.stake = "zwölf";
    // With -1 no line is selected and the first block is used. The stake is judged after the
    // dialog has run, so the tips are still shown, but nothing is stored.
    recordOneSlip(db, list, 2, -1, submission, form, day(2020, 6, 11), run, ask);
    EXPECT_EQ(shown, (std::vector<std::string>{"01,02,03,04,05,06:Normal", "07,08,09,10,11,12:Normal"}));
    ASSERT_EQ(ask.messages.size(), 1u);
    EXPECT_NE(ask.messages[0].find("keine Zahl"), std::string::npos);
    EXPECT_EQ(listSlips(db).size(), 1u);
}

TEST_F(BooksTest, LoadingSlipsKeepsOwnSuffixesAndListsTheActiveLotNumbers) {
    ScriptedPrompts ask;
    // For the draw of 13 June: this slip is in its second week, the next one has no end, and the
    // third starts a week too late.
    recordSlip(db, slip(day(2020, 6, 6), "1111112", "01,02,03,04,05,06:Normal:S4\r\n07,08,09,10,11,12:Normal", 2), ask);
    recordSlip(db, slip(day(2020, 6, 10), "2222223", "13,14,15,16,17,18:Normal", 0, 2), ask);
    recordSlip(db, slip(day(2020, 6, 20), "3333334", "19,20,21,22,23,24:Normal"), ask);
    auto one = loadSlip(listSlips(db)[0]);
    // The first tip has its own suffix and keeps it; the second gets S2 from the last digit of lot
    // number 1111112.
    EXPECT_EQ(one.tipList, (std::vector<std::string>{"01,02,03,04,05,06:Normal:S4", "07,08,09,10,11,12:Normal:S2"}));
    EXPECT_EQ(one.scheinnummer, "1111112");
    EXPECT_EQ(one.tippsGesamt, 2);

    auto active = loadActiveSlips(listSlips(db), day(2020, 6, 13));
    EXPECT_EQ(active.scheinnummer, "1111112;2222223");
    // The list joins the tips of both active slips, 2 + 1, while tippsGesamt is overwritten by
    // each slip and not added up.
    EXPECT_EQ(active.tipList.size(), 3u);
    EXPECT_EQ(active.tippsGesamt, 1);  // of the last active slip
    EXPECT_EQ(active.lastLot, "2222223");
}

TEST_F(BooksTest, EachActiveSlipIsCreditedWhatItWonItself) {
    DrawRecord draw;
    draw.date = day(2020, 6, 13);
    draw.numbers = {1, 2, 3, 4, 5, 6};
    // The lot numbers below all end in 1, so none matches the Superzahl and the hits alone decide
    // the class.
    draw.superzahl = 9;
    SlipPricing pricing;
    pricing.draw = draw;
    pricing.quotas.resetForEvaluation();  // estimated quotas: class 8 "10", class 6 "40"

    ScriptedPrompts ask;
    recordSlip(db, slip(day(2020, 6, 13), "0000001", "01,02,03,40,41,42:Normal"), ask);         // 3 hits
    recordSlip(db, slip(day(2020, 6, 13), "0000011", "01,02,03,04,41,42:Normal"), ask);         // 4 hits
    recordSlip(db, slip(day(2020, 6, 13), "0000021", "30,31,32,40,41,42:Normal"), ask);         // nothing
    // One week from 6 June ends before the draw of 13 June, so this slip must be neither priced
    // nor credited.
    recordSlip(db, slip(day(2020, 6, 6), "0000031", "01,02,03,04,05,42:Normal", 1), ask);       // expired
    const WinningsOf winnings = [&](const SlipRecord& s) { return slipWinnings(s, pricing); };

    // a total that cannot be read refuses the whole crediting
    int calls = 0;
    // The first slip yields 5 and the second no value. The 5 must not stay booked, which is why
    // the check below covers all slips.
    auto bad = creditAndDistribute(db, protocol(), draw.date, [&](const SlipRecord&) -> std::optional<double> {
        return ++calls == 2 ? std::nullopt : std::optional<double>(5);
    }, {}, draw.date);
    EXPECT_FALSE(bad.error.empty());
    for (const auto& s : listSlips(db)) EXPECT_DOUBLE_EQ(s.Gewonnen, 0);

    auto r = creditAndDistribute(db, protocol(), draw.date, winnings, {}, draw.date);
    ASSERT_TRUE(r.error.empty()) << r.error;
    // Holds the active slips, including the one that won nothing, but not the expired one.
    ASSERT_EQ(r.slips.size(), 3u);
    EXPECT_DOUBLE_EQ(r.slips[0].credit, 10);
    EXPECT_DOUBLE_EQ(r.slips[1].credit, 40);
    EXPECT_DOUBLE_EQ(r.slips[2].credit, 0);
    EXPECT_DOUBLE_EQ(r.total, 50);
    auto after = listSlips(db);
    // listSlips goes by date, so its positions are one higher than those in r.slips: the credit of
    // 10 is r.slips[0] but after[1].
    EXPECT_DOUBLE_EQ(after[0].Gewonnen, 0);  // the expired slip, first by date
    EXPECT_DOUBLE_EQ(after[1].Gewonnen, 10);
    EXPECT_DOUBLE_EQ(after[2].Gewonnen, 40);
    EXPECT_DOUBLE_EQ(after[3].Gewonnen, 0);
    EXPECT_EQ(slipStatistic(db).gewonnen, "50,00 \u20ac");

    // a second run for the same draw says so and credits nothing
    auto again = creditAndDistribute(db, protocol(), draw.date, winnings, {.distribute = true, .amount = std::nullopt}, draw.date);
    EXPECT_NE(again.error.find("schon gutgeschrieben"), std::string::npos) << again.error;
    EXPECT_TRUE(again.slips.empty());
    EXPECT_EQ(slipStatistic(db).gewonnen, "50,00 \u20ac");
}

TEST_F(BooksTest, StakeDistributionBooksEveryActivePlayerAndWritesTheProtocol) {
    addPlayers({{"Anna", 1, 10, true}, {"Bernd", 1, 0, true}, {"Clara", 2, 20, true}, {"Dora", 2, 5, false}});
    // Adding 0.5 to the day makes it noon, which the protocol lines show as 12:00:00.
    auto r = distributeAmount(db, protocol(), Distribution::Stake, 18, day(2020, 6, 13) + 0.5);
    ASSERT_TRUE(r.error.empty());
    ASSERT_EQ(r.bookings.size(), 3u);
    auto players = listPlayers(db);
    // 6 shares in all, the inactive player's included: 3 per share
    EXPECT_DOUBLE_EQ(players[0].Einsatz, 3);
    EXPECT_DOUBLE_EQ(players[0].Guthaben, 7);
    EXPECT_DOUBLE_EQ(players[1].Guthaben, -3);
    EXPECT_DOUBLE_EQ(players[2].Einsatz, 6);
    EXPECT_DOUBLE_EQ(players[2].Guthaben, 14);
    // Dora's two shares count in the divisor, yet her 6 of the 18 is booked to nobody.
    EXPECT_DOUBLE_EQ(players[3].Guthaben, 5);
    EXPECT_DOUBLE_EQ(players[3].Einsatz, 0);
    EXPECT_EQ(protocolLines(), (std::vector<std::string>{
                                   "13.06.2020 12:00:00\tAnna\tEinsatz: 3\tneues Guthaben:7",
                                   "13.06.2020 12:00:00\tBernd\tEinsatz: 3\tneues Guthaben:-3",
                                   "13.06.2020 12:00:00\tClara\tEinsatz: 6\tneues Guthaben:14",
                               }));

    // 6 divided by 6 shares is 1 per share: Clara gets 2, and her balance goes from 14 to 16.
    auto win = distributeAmount(db, protocol(), Distribution::Win, 6, day(2020, 6, 14));
    ASSERT_EQ(win.bookings.size(), 3u);
    EXPECT_DOUBLE_EQ(listPlayers(db)[2].Gewinn, 2);
    EXPECT_DOUBLE_EQ(listPlayers(db)[2].Guthaben, 16);
    // The day has no fraction, so the line has no time. A win's line uses the same wording as a
    // stake's.
    EXPECT_EQ(protocolLines().back(), "14.06.2020\tClara\tEinsatz: 2\tneues Guthaben:16");
}

TEST_F(BooksTest, ADistributionThatCannotBeMadeBooksNothingAndSaysWhy) {
    struct Case {
        const char* what;
        std::vector<std::tuple<std::string, double, double, bool>> players;
        double amount;
        std::string says;
    };
    // In the last case the amount itself is fine, but -9999999 - 10 passes the bound of 10,000,000
    // for a balance.
    const std::vector<Case> cases = {
        {"no active player", {{"Anna", 1, 10, false}, {"Bernd", 2, 0, false}}, 12, kNoActivePlayerMessage},
        {"no player at all", {}, 12, kNoActivePlayerMessage},
        {"a negative amount", {{"Anna", 1, 10, true}}, -5, "größer als 0"},
        {"an amount beyond the bound", {{"Anna", 1, 10, true}}, 1e308, "10.000.000,00"},
        {"an infinite amount", {{"Anna", 1, 10, true}}, std::numeric_limits<double>::infinity(), "größer als 0"},
        {"a balance pushed beyond the bound", {{"Anna", 1, -9999999, true}}, 10, "Guthaben"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own folder and database in place of the fixture's, so players of an
        // earlier case cannot change the divisor.
        TempDir here;
        Database books;
        books.open(databasePath(here.path()));
        for (const auto& [name, shares, balance, active] : c.players) {
            PlayerRecord p{.Name = name, .Anteile = shares, .Guthaben = balance, .Email = {}, .Aktiv = active};
            savePlayer(books, p);
        }
        const auto before = listPlayers(books);
        auto r = distributeAmount(books, here.file(kProtocolFileName), Distribution::Stake, c.amount, day(2020, 6, 13));
        EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
        EXPECT_FALSE(r.booked());
        const auto after = listPlayers(books);
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].Guthaben, before[i].Guthaben);
        // The file must not even be created, and no line may wait in the database, or a later run
        // would write a booking that never happened.
        EXPECT_FALSE(fileExists(here.file(kProtocolFileName)));
        EXPECT_TRUE(allBookingLines(books).empty());
    }
}

TEST_F(BooksTest, SharesOfZeroOrBelowFromAnOlderFileStopTheDistribution) {
    // Written by an earlier version that took any shares: with 2 and -1 a stake of 10 paid the
    // second player 10.
    addPlayers({{"Anna", 2, 0, true}, {"Bernd", 1, 0, true}});
    // Plain SQL stands in for the other writer; the distribution has to check the stored shares
    // itself and cannot rely on savePlayer.
    ASSERT_EQ(sqlite3_exec(db.handle(), "UPDATE Spieler SET Anteile = -1 WHERE Name = 'Bernd'", nullptr, nullptr, nullptr),
              SQLITE_OK);
    auto r = distributeAmount(db, protocol(), Distribution::Stake, 10, day(2020, 6, 13));
    EXPECT_NE(r.error.find("\"Bernd\" hat -1 Anteile"), std::string::npos) << r.error;
    for (const auto& p : listPlayers(db)) EXPECT_EQ(p.Guthaben, 0) << p.Name;
    // nor do shares finer than 1/10000 or beyond the bound that another program wrote
    for (const auto& [stored, says] : {std::pair{"1.23456", "Nachkommastellen"}, std::pair{"1e7", "höchstens"}}) {
        SCOPED_TRACE(stored);
        ASSERT_EQ(sqlite3_exec(db.handle(), (std::string("UPDATE Spieler SET Anteile = ") + stored + " WHERE Name = 'Bernd'").c_str(),
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        auto refused = distributeAmount(db, protocol(), Distribution::Stake, 10, day(2020, 6, 13));
        EXPECT_NE(refused.error.find(says), std::string::npos) << refused.error;
        for (const auto& p : listPlayers(db)) EXPECT_EQ(p.Guthaben, 0) << p.Name;
    }
    EXPECT_TRUE(allBookingLines(db).empty());
    // the player can be mended, and is then booked
    auto bernd = *findPlayer(db, "Bernd");
    bernd.Anteile = 3;
    savePlayer(db, bernd);
    // With 2 + 3 shares the stake of 10 can be divided again, at 2 per share.
    EXPECT_TRUE(distributeAmount(db, protocol(), Distribution::Stake, 10, day(2020, 6, 13)).booked());
}

TEST_F(BooksTest, AnUnwritableProtocolKeepsTheBookings) {
    addPlayers({{"Anna", 1, 0, true}});
    // The folder "fehlt" does not exist, so the file cannot be written. The bookings are already
    // stored by then, and the failure is reported in protocolError, apart from `error`.
    auto r = distributeAmount(db, dir.file("fehlt/Protokoll.txt"), Distribution::Stake, 12, day(2020, 6, 13));
    EXPECT_TRUE(r.booked());
    EXPECT_FALSE(r.protocolError.empty());
    EXPECT_DOUBLE_EQ(listPlayers(db)[0].Guthaben, -12);
}

TEST_F(BooksTest, DepositsOfferTheirDefaultsAndRefuseAnUncoveredWithdrawal) {
    addPlayers({{"Anna", 1, 25, true}, {"Bernd", 1, 10, true}, {"Clara", 1, 20, true}});
    ScriptedPrompts ask;
    // Anna: the preset (withdraw all) is taken as it is
    const auto ids = playerIds();
    // No input is scripted, so the prompt returns its preset of -25 and the balance of 25 drops to
    // 0.
    ASSERT_TRUE(depositWithPrompt(db, protocol(), ids[0], ask));
    EXPECT_EQ(ask.presets.at(0), "Guthaben Einzahlung/Auszahlung für Anna|Ein-/Auszahlung (Auszahlung z.B.-10):|-25");
    EXPECT_DOUBLE_EQ(listPlayers(db)[0].Guthaben, 0);
    // Bernd is offered 10
    ask.inputs = {"0"};
    depositWithPrompt(db, protocol(), ids[1], ask);
    // Takes the part after the last bar, which is the preset.
    EXPECT_EQ(ask.presets.at(1).substr(ask.presets[1].rfind('|')), "|10");
    // Clara: 30 is more than she has, 20 is all of it
    ask.inputs = {"-30"};
    depositWithPrompt(db, protocol(), ids[2], ask);
    EXPECT_EQ(ask.messages.back(), kBalanceTooLow);
    EXPECT_DOUBLE_EQ(listPlayers(db)[2].Guthaben, 20);
    ask.inputs = {"-20"};
    depositWithPrompt(db, protocol(), ids[2], ask);
    EXPECT_DOUBLE_EQ(listPlayers(db)[2].Guthaben, 0);
    auto lines = protocolLines();
    // Anna's and Clara's withdrawals only: the 0 and the refused -30 leave no line.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("\tAnna\tEinzahlung: -25,00000\tneues Guthaben:0"), std::string::npos);
    EXPECT_NE(lines[1].find("\tClara\tEinzahlung: -20,00000\tneues Guthaben:0"), std::string::npos);

    // no player chosen, and an answer that is no number
    ask.messages.clear();
    // An id of 0 stands for no player chosen and is answered with a notice before any prompt
    // appears.
    EXPECT_FALSE(depositWithPrompt(db, protocol(), 0, ask));
    EXPECT_EQ(ask.messages, std::vector<std::string>{kNoPlayerChosen});
    ask.inputs = {"viel"};
    EXPECT_FALSE(depositWithPrompt(db, protocol(), ids[1], ask));
    EXPECT_DOUBLE_EQ(listPlayers(db)[1].Guthaben, 10);
}

TEST_F(BooksTest, DepositForAllAsksEachPlayerAndStopsAtAnAnswerThatIsNoNumber) {
    addPlayers({{"Anna", 1, 0, true}, {"Bernd", 1, 0, false}, {"Clara", 1, 0, true}});
    ScriptedPrompts ask;
    // One answer per player in list order. Inactive Bernd is asked too, unlike in a distribution,
    // and the "x" ends the run without undoing the two deposits before it.
    ask.inputs = {"5", "7,5", "x"};
    depositForAll(db, protocol(), ask);
    auto p = listPlayers(db);
    EXPECT_DOUBLE_EQ(p[0].Guthaben, 5);
    EXPECT_DOUBLE_EQ(p[1].Guthaben, 7.5);
    EXPECT_DOUBLE_EQ(p[2].Guthaben, 0);
    ASSERT_EQ(ask.presets.size(), 3u);
}

TEST_F(BooksTest, CancelledDepositPromptBooksNothingAndEndsTheRunOverAllPlayers) {
    // Balances above 10 would be withdrawn by the preset: a cancel must not book it.
    addPlayers({{"Anna", 1, 25, true}, {"Bernd", 1, 40, true}, {"Clara", 1, 30, true}});
    ScriptedPrompts ask;
    ask.inputs = {"5"};
    // Takes effect once the scripted inputs are used up, so the 5 is still delivered first.
    ask.cancelInput = true;  // Anna answers 5, Bernd's prompt is cancelled
    depositForAll(db, protocol(), ask);
    auto p = listPlayers(db);
    EXPECT_DOUBLE_EQ(p[0].Guthaben, 30);
    EXPECT_DOUBLE_EQ(p[1].Guthaben, 40);
    EXPECT_DOUBLE_EQ(p[2].Guthaben, 30);
    // input() ran once, for Anna; the cancel is reported without reaching it, so Bernd's prompt
    // leaves no entry here.
    EXPECT_EQ(ask.presets.size(), 1u);  // Clara is not asked
    EXPECT_EQ(protocolLines().size(), 1u);
    // the single prompt, cancelled, books nothing either
    EXPECT_FALSE(depositWithPrompt(db, protocol(), p[1].id, ask));
    EXPECT_DOUBLE_EQ(listPlayers(db)[1].Guthaben, 40);
}

TEST_F(BooksTest, LegacyPlayersAreImportedOnceAndTheFileRenamed) {
    PlayerRecord a, b;
    a.Name = "J\u00fcrgen";
    a.Anteile = 3;
    a.Guthaben = 12.5;
    a.Aktiv = false;  // the record has no such field: imported players are active
    b.Name = "Maria";
    b.Anteile = 1;
    b.Email = "maria@example.org";
    // The old file is just one record after another, with no header, so joining two records makes
    // a valid file.
    test::writeFile(dir.file(kLegacyPlayerFile), legacyPlayerRecord(a) + legacyPlayerRecord(b));
    auto r = importLegacyPlayers(db, dir.path());
    EXPECT_TRUE(r.imported);
    EXPECT_EQ(r.players, 2);
    EXPECT_TRUE(r.renamed);
    EXPECT_TRUE(r.message.empty());
    EXPECT_FALSE(fileExists(dir.file(kLegacyPlayerFile)));
    EXPECT_TRUE(fileExists(dir.file(kLegacyPlayerFileDone)));
    auto players = listPlayers(db);
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(players[0].Name, "J\u00fcrgen");
    EXPECT_EQ(players[0].Anteile, 3);
    EXPECT_DOUBLE_EQ(players[0].Guthaben, 12.5);
    EXPECT_TRUE(players[0].Aktiv);
    EXPECT_EQ(players[1].Email, "maria@example.org");
    // The rename took the old name away, so a second call finds no file and leaves the players
    // alone.
    EXPECT_FALSE(importLegacyPlayers(db, dir.path()).found);
}

TEST_F(BooksTest, ALegacyFileThatCannotBeRenamedIsNotImportedTwice) {
    PlayerRecord a;
    a.Name = "Anna";
    a.Anteile = 1;
    // The target name is taken, so the rename has to fail: overwriting would destroy the file of
    // the earlier import.
    test::writeFile(dir.file(kLegacyPlayerFileDone), "older import");
    // Three bytes beyond the whole record are counted and reported, but do not stop the import.
    test::writeFile(dir.file(kLegacyPlayerFile), legacyPlayerRecord(a) + "xyz");
    auto first = importLegacyPlayers(db, dir.path());
    EXPECT_TRUE(first.imported);
    EXPECT_FALSE(first.renamed);
    EXPECT_EQ(first.leftoverBytes, 3u);
    EXPECT_NE(first.message.find("3 Byte"), std::string::npos);
    EXPECT_NE(first.message.find("nicht noch einmal"), std::string::npos);
    // The file is still there under its old name, so the database itself must remember the import;
    // otherwise each start would add Anna again.
    auto second = importLegacyPlayers(db, dir.path());
    EXPECT_TRUE(second.found);
    EXPECT_FALSE(second.imported);
    EXPECT_TRUE(second.alreadyImported);
    EXPECT_EQ(listPlayers(db).size(), 1u);
    EXPECT_EQ(test::readFile(dir.file(kLegacyPlayerFileDone)), "older import");
}

}  // namespace
}  // namespace quintor
