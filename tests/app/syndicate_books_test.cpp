/*
 * Checks how the books of a syndicate share stakes and wins among the players, load slips into the
 * tip list and credit what the slips won. Players and slips are stored first, then a method of
 * books runs, often with a scripted amount dialog, and the results are read back from the
 * database, the workspace and the messages in ask. Before a credit the tests put the drawn numbers
 * into ws.current.record and select the day through ws.chosenDrawDate.
 */
#include "app/syndicate_books.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/numbers.h"

#include "base/textfile.h"
#include "syndicate/legacy_players.h"
#include "support/books_fixture.h"
#include "support/test_support.h"

namespace quintor {
namespace {

DayNumber day(int y, int m, int d) { return dayFromCivil(y, m, d); }

// Adds the scripted dialog to the shared fixture. Each test gets a fresh object, so shown and
// answers start empty.
class SyndicateBooksTest : public test::BooksTest {
protected:
    // The amount dialog: records what it showed and answers from `answers` (nullopt: abort).
    AmountDialogRun amountDialog() {
        // The returned function holds this and so shares shown and answers with the test, which
        // may refill or clear both between calls.
        return [this](const AmountDialogTexts& t, const std::string& preset) -> std::optional<std::string> {
            shown.push_back(t.caption + "|" + t.label + "|" + preset);
            // An empty list aborts as well, so an unexpected dialog gets no amount, yet still
            // leaves its entry in shown.
            if (answers.empty()) return std::nullopt;
            auto a = answers.front();
            answers.erase(answers.begin());
            return a;
        };
    }
    std::vector<std::string> shown;
    std::vector<std::optional<std::string>> answers;
};

TEST_F(SyndicateBooksTest, AWinDistributionRelabelsTheAmountDialogForLaterStakes) {
    player("Anna", 1);
    // Bernd is inactive: his share still counts in the divisor, 12 / 2 = 6 for Anna, but nothing
    // is booked to him.
    player("Bernd", 1, false);
    ws.settings.lastStake = 14.9;
    answers = {std::string("12"), std::nullopt, std::string("3")};
    books.distribute(Distribution::Stake, ask, amountDialog());
    books.gewinnsumme = 7.5;
    books.distribute(Distribution::Win, ask, amountDialog());  // aborted: relabelled all the same
    books.distribute(Distribution::Stake, ask, amountDialog());
    // The first preset is the lastStake of 14.9, the second the gewinnsumme set above. The aborted
    // win leaves lastStake alone, so the third is still the 12 of the first call.
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "Einsatz bei den Mitspielern eintragen|Spieleinsatz: |14,9",
                         "Gewinnsumme gesamt!|Gewinnnsumme:|7,5",
                         "Spieleinsatz!|Spieleinsatz:|12",  // the last amount entered is offered
                     }));
    auto players = listPlayers(db);
    EXPECT_DOUBLE_EQ(players[0].Einsatz, 7.5);  // 6 + 1,5: half of each stake
    EXPECT_DOUBLE_EQ(players[1].Einsatz, 0);
    EXPECT_DOUBLE_EQ(ws.settings.lastStake, 3);
    EXPECT_EQ(books.totals.sharesText(), "2");
    EXPECT_TRUE(ask.messages.empty());
}

TEST_F(SyndicateBooksTest, AnAmountThatIsNoNumberBooksNothingAndSaysSo) {
    player("Anna", 1);
    answers = {std::string("zwölf")};
    auto r = books.distribute(Distribution::Stake, ask, amountDialog());
    EXPECT_FALSE(r.booked());
    ASSERT_EQ(ask.messages.size(), 1u);
    EXPECT_NE(ask.messages[0].find("zwölf"), std::string::npos);
    EXPECT_DOUBLE_EQ(listPlayers(db)[0].Guthaben, 0);
    // A booking would have left a line in the protocol, so the missing file shows that none was
    // made.
    EXPECT_FALSE(fileExists(books.protocolPath()));
}

TEST_F(SyndicateBooksTest, SelectingTheTabImportsLegacyPlayersAndComputesStatisticAndTotals) {
    PlayerRecord a;
    a.Name = "Anna";
    a.Anteile = 2;
    a.Guthaben = 30;
    PlayerRecord b = a;
    b.Name = "Bernd";
    b.Anteile = 1;
    b.Guthaben = -5.5;
    // The legacy file is simply the records one after another, with nothing between them.
    test::writeFile(home.file(kLegacyPlayerFile), legacyPlayerRecord(a) + legacyPlayerRecord(b));
    SlipRecord s;
    s.Datum = day(2020, 6, 6);
    s.Losnummer = "1234567";
    s.Einsatz = 120;
    s.Gewonnen = 30;
    s.Tipps = "01,02,03,04,05,06:Normal";
    recordSlip(db, s, ask);

    books.tabSelected(ask);
    EXPECT_TRUE(ask.messages.empty());
    EXPECT_TRUE(fileExists(home.file(kLegacyPlayerFileDone)));
    EXPECT_EQ(listPlayers(db).size(), 2u);
    // 30 won of 120 staked is 25 percent. Below, 2 + 1 shares make 3, and 30 - 5.5 leaves 24.5.
    EXPECT_EQ(books.statistic.quote, "25,00%");
    EXPECT_EQ(books.statistic.einsatz, "120,00 \u20ac");
    EXPECT_EQ(books.totals.sharesText(), "3");
    EXPECT_EQ(books.totals.balanceText(), "24,50 \u20ac");
    EXPECT_DOUBLE_EQ(books.guthaben, 24.5);
}

TEST_F(SyndicateBooksTest, LoadingSlipsFillsTheTipListLotNumbersAndSubmissionFields) {
    SlipRecord a;
    a.Datum = day(2020, 6, 6);
    a.Losnummer = "1111112";
    // Spieldauer 0 is a Dauerspiel, which runs on week after week; the 1 of slip b covers a single
    // week.
    a.Spieldauer = 0;
    a.Spiel77 = true;
    a.Tipps = "01,02,03,04,05,06:Normal\r\n07,08,09,10,11,12:Normal:S4";
    SlipRecord b;
    b.Datum = day(2020, 6, 10);
    b.Losnummer = "456";  // shorter than seven digits
    b.Spieldauer = 1;
    b.Super6 = true;
    b.Tipps = "13,14,15,16,17,18:Normal";
    recordSlip(db, a, ask);
    saveSlip(db, b);  // as an earlier version stored it: the slip dialog records seven digits

    // A leftover sum that loading has to set back to 0, since it does not belong to the slips
    // being loaded.
    books.gewinnsumme = 99;
    ws.chosenDrawDate = day(2020, 6, 10);  // a Wednesday: only slip b plays
    EXPECT_TRUE(books.loadActiveSlips(ask));
    EXPECT_DOUBLE_EQ(books.gewinnsumme, 0);
    // The last digit of the lot number is the Superzahl: 456 gives the S6 added to the line.
    EXPECT_EQ(ws.tipList, std::vector<std::string>{"13,14,15,16,17,18:Normal:S6"});
    // The settings keep the number as stored, while the form pads it with zeros on the left to
    // seven digits.
    EXPECT_EQ(ws.settings.slipLotNumbers, "456");
    EXPECT_EQ(books.slipForm.lotNumber(), "0000456");
    EXPECT_EQ(books.submission().digits[6], 6);
    EXPECT_TRUE(books.submission().super6);
    EXPECT_FALSE(books.submission().spiel77);

    ws.chosenDrawDate = day(2020, 6, 20);  // a Dauerspiel on Saturdays
    EXPECT_TRUE(books.loadActiveSlips(ask));
    EXPECT_EQ(ws.tipList.size(), 2u);
    EXPECT_EQ(ws.settings.slipLotNumbers, "1111112");
    // Nothing plays: the user is told, and the list and the lot numbers stay as they are.
    ws.chosenDrawDate = day(2020, 6, 17);
    ask.messages.clear();
    // 17.06. is a Wednesday: slip a plays on Saturdays, and the single week of slip b is over.
    EXPECT_FALSE(books.loadActiveSlips(ask));
    EXPECT_EQ(ws.tipList.size(), 2u);
    EXPECT_EQ(ws.settings.slipLotNumbers, "1111112");
    ASSERT_EQ(ask.messages.size(), 1u);
    EXPECT_EQ(ask.messages[0], "Am 17.06.2020 spielt kein Spielschein. Die Tippliste bleibt, wie sie ist.");

    ASSERT_TRUE(books.loadSlipAt(0));
    // A line without a Superzahl gets the 2 from lot number 1111112; the second line already
    // carries S4 and keeps it.
    EXPECT_EQ(ws.tipList, (std::vector<std::string>{"01,02,03,04,05,06:Normal:S2", "07,08,09,10,11,12:Normal:S4"}));
    EXPECT_EQ(ws.settings.spin(Value::TipsTotal), 2);
    EXPECT_TRUE(books.submission().spiel77);
    EXPECT_FALSE(books.loadSlipAt(5));
}

TEST_F(SyndicateBooksTest, CreditingOffersTheSumOfTheSlipsOwnWinningsForDistribution) {
    player("Anna", 1);
    ws.current.record.date = day(2020, 6, 13);
    ws.current.record.numbers = {1, 2, 3, 4, 5, 6};
    // All three lot numbers below end in 1, so none hits the Superzahl and just the plain hits
    // count.
    ws.current.record.superzahl = 9;
    ws.chosenDrawDate = day(2020, 6, 13);
    for (auto [lot, tipps] : {std::pair{"0000001", "01,02,03,40,41,42:Normal"}, {"0000011", "01,02,03,04,41,42:Normal"},
                              {"0000021", "01,02,03,40,41,42:Normal"}}) {
        SlipRecord s;
        s.Datum = day(2020, 6, 13);
        s.Losnummer = lot;
        s.Spieldauer = 1;
        s.Tipps = tipps;
        recordSlip(db, s, ask);
    }
    EvaluationSheet quotas;
    quotas.resetForEvaluation();
    // These lines differ from those of every slip, so a credit that left slip lines behind in the
    // workspace would show below.
    const std::vector<std::string> userList = {"07,08,09,10,11,12:Normal:S5", "13,14,15,16,17,18:Normal"};
    ws.tipList = userList;
    ws.settings.slipLotNumbers = "7654321";
    answers = {std::string("60")};
    auto r = books.creditWinnings(quotas, ask, amountDialog());
    ASSERT_EQ(r.slips.size(), 3u);
    // With the freshly reset sheet three hits pay 10 and four hits pay 40: 10 + 40 + 10 = 60.
    EXPECT_DOUBLE_EQ(r.total, 60);
    EXPECT_EQ(shown, std::vector<std::string>{"Gewinnsumme gesamt!|Gewinnnsumme:|60"});
    EXPECT_DOUBLE_EQ(listPlayers(db)[0].Gewinn, 60);
    EXPECT_EQ(books.statistic.gewonnen, "60,00 \u20ac");
    // the user's list and lot numbers are as they were
    EXPECT_EQ(ws.tipList, userList);
    EXPECT_EQ(ws.settings.slipLotNumbers, "7654321");
    EXPECT_TRUE(ask.messages.empty());

    // The next draw, which none of the slips won: said in German, nothing offered or booked
    shown.clear();
    ws.chosenDrawDate = day(2020, 6, 20);
    ws.current.record.date = ws.chosenDrawDate;
    {
        // The slips of 13.06. have run out by now. Without this active slip, which hits nothing,
        // the call would end in the other message, that no slip is active.
        SlipRecord s;
        s.Datum = ws.chosenDrawDate;
        s.Losnummer = "0000031";
        s.Spieldauer = 1;
        s.Tipps = "30,31,32,33,34,35:Normal";
        ASSERT_TRUE(recordSlip(db, s, ask));
    }
    ws.current.record.numbers = {20, 21, 22, 23, 24, 25};
    r = books.creditWinnings(quotas, ask, amountDialog());
    EXPECT_DOUBLE_EQ(r.total, 0);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(ask.messages, std::vector<std::string>{"Kein aktiver Schein hat in der Ziehung vom 20.06.2020 gewonnen."});
    EXPECT_DOUBLE_EQ(listPlayers(db)[0].Gewinn, 60);
    EXPECT_EQ(ws.tipList, userList);
    // and a date no slip plays
    ask.messages.clear();
    ws.chosenDrawDate = day(2020, 6, 17);
    books.creditWinnings(quotas, ask, amountDialog());
    EXPECT_EQ(ask.messages, std::vector<std::string>{"Für die Ziehung vom 17.06.2020 ist kein Schein aktiv."});
}

// "Gewinn berechnen" with the quotas stored for the draw: each result worked out by hand.
TEST_F(SyndicateBooksTest, CreditingUsesTheDrawsStoredQuotas) {
    player("Anna", 1);
    // quotas of classes 1..8 as the update stores them; class 9 is never stored
    const std::array<double, 8> stored = {0, 1234567.8, 12345.6, 3456.7, 178.9, 45.6, 19.8, 11.2};
    struct Case {
        const char* what;
        std::optional<std::array<double, 8>> quotas;  // nullopt: no stored row
        std::string lot;
        std::string tipps;
        double credit;
    };
    std::array<double, 8> jackpot = stored;
    jackpot[0] = 9876543.21;
    // With Superzahl 7 drawn, a lot number ending in 7 hits it and one ending in 0 does not.
    // Without it, three hits are class 8 (11.2) and four hits class 6 (45.6), 56.8 together. Two
    // hits with the Superzahl are class 9, which pays 6 although no quota is stored for it.
    const std::vector<Case> cases = {
        {"classes 8 and 6 together", stored, "1111110", "01,02,03,40,41,42:Normal\r\n01,02,03,04,41,42:Normal",
         11.2 + 45.6},
        {"class 9 at its fixed amount, a line without code", stored, "1111117", "01,02,40,41,42,43", 6},
        {"class 1 without winner, hit 6 + Superzahl", stored, "1111117", "01,02,03,04,05,06:Normal", 0},
        {"a jackpot", jackpot, "1111117", "06,05,04,03,02,01:Normal", 9876543.21},
        {"no stored row: the estimated quotas", std::nullopt, "1111110", "01,02,03,40,41,42:Normal", 10},
    };
    double paid = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        // One draw per week keeps the one-week slips apart, so exactly one slip is active in each
        // round, and the repeated lot number 1111117 stays unique together with its date.
        const DayNumber draw = day(2021, 1, 2) + 7 * static_cast<double>(i);
        // The rows of earlier rounds stay in the database. The last case saves none and must not
        // pick up one of those, but use the estimate of 10 for three hits.
        if (c.quotas) {
            QuotaRecord q{.Datum = draw, .Einsatz = 40000000, .Klasse = *c.quotas};
            saveQuota(db, q);
        }
        SlipRecord s{.Datum = draw, .Losnummer = c.lot, .Spieldauer = 1, .Tipps = c.tipps};
        ASSERT_TRUE(recordSlip(db, s, ask)) << (ask.messages.empty() ? "" : ask.messages.back());
        ws.current.record = {};
        ws.current.record.date = draw;
        ws.current.record.numbers = {1, 2, 3, 4, 5, 6};
        ws.current.record.superzahl = 7;
        ws.chosenDrawDate = draw;
        shown.clear();
        EvaluationSheet inForce;
        inForce.resetForEvaluation();
        // Accepts the offered sum as it stands, so the whole credit is distributed.
        auto r = books.creditWinnings(inForce, ask, [this](const AmountDialogTexts&, const std::string& preset) {
            shown.push_back(preset);
            return std::optional<std::string>(preset);
        });
        ASSERT_TRUE(r.error.empty()) << r.error;
        ASSERT_EQ(r.slips.size(), 1u);
        EXPECT_EQ(r.slips[0].credit, c.credit);
        EXPECT_EQ(findSlip(db, draw, c.lot)->Gewonnen, c.credit);
        EXPECT_EQ(shown, c.credit > 0 ? std::vector<std::string>{formatGeneral(c.credit)} : std::vector<std::string>{});
        paid += c.credit;
        // Gewinn grows over all rounds, up to 9876616.01. Comparing whole cents keeps the rounding
        // errors of the double sums out.
        EXPECT_EQ(std::llround(listPlayers(db)[0].Gewinn * 100), std::llround(paid * 100));
    }
}

TEST_F(SyndicateBooksTest, AWinIsCreditedOnceAndOnlyWhenTheDistributionIsConfirmed) {
    player("Anna", 1);
    ws.current.record.date = day(2020, 6, 13);
    ws.current.record.numbers = {1, 2, 3, 4, 5, 6};
    ws.chosenDrawDate = day(2020, 6, 13);
    SlipRecord s{.Datum = day(2020, 6, 13), .Losnummer = "0000001", .Spieldauer = 1, .Tipps = "01,02,03,40,41,42:Normal"};
    ASSERT_TRUE(recordSlip(db, s, ask));
    EvaluationSheet quotas;
    quotas.resetForEvaluation();

    answers = {std::nullopt};  // the amount dialog aborted: nothing is booked
    books.creditWinnings(quotas, ask, amountDialog());
    // The slip must stay uncredited too, or the next attempt would find nothing left to offer.
    EXPECT_EQ(listSlips(db)[0].Gewonnen, 0);
    EXPECT_EQ(listPlayers(db)[0].Gewinn, 0);

    answers = {std::string("10")};
    auto first = books.creditWinnings(quotas, ask, amountDialog());
    EXPECT_EQ(first.total, 10);
    EXPECT_EQ(listPlayers(db)[0].Gewinn, 10);

    ask.messages.clear();
    shown.clear();
    answers = {std::string("10")};
    auto second = books.creditWinnings(quotas, ask, amountDialog());
    EXPECT_TRUE(shown.empty()) << "nothing to offer";
    ASSERT_EQ(ask.messages.size(), 1u);
    EXPECT_NE(ask.messages[0].find("schon gutgeschrieben"), std::string::npos) << ask.messages[0];
    EXPECT_EQ(listSlips(db)[0].Gewonnen, 10);
    EXPECT_EQ(listPlayers(db)[0].Gewinn, 10);
    // One line for the one confirmed booking; neither the abort nor the repeated attempt adds any.
    EXPECT_EQ(readTextLines(books.protocolPath())->size(), 1u);
}

TEST_F(SyndicateBooksTest, AStakeWithoutAnActivePlayerIsAnErrorTheWindowShows) {
    // The one player is inactive, so there is nobody to share the stake of 12.
    player("Anna", 1, false);
    answers = {std::string("12")};
    auto r = books.distribute(Distribution::Stake, ask, amountDialog());
    EXPECT_FALSE(r.booked());
    EXPECT_EQ(ask.messages, std::vector<std::string>{kNoActivePlayerMessage});
    EXPECT_EQ(listPlayers(db)[0].Guthaben, 0);
}

}  // namespace
}  // namespace quintor
