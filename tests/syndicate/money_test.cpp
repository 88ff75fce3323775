// The syndicate's money: amounts that are money, names and shares that identify a player, sums that
// add up to the cent, a slip known once, and a protocol that holds every booking once.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <map>
#include <random>

#include "base/numbers.h"
#include "base/textfile.h"
#include "syndicate/accounts.h"
#include "syndicate/books.h"
#include "support/test_support.h"

namespace quintor {
namespace {

using test::TempDir;

// Checks the bookkeeping on temporary databases. Amounts are doubles in euros, so the tests turn
// them into whole cents before adding them up, and no rounding error builds up in the sums.
// MoneyTest opens one database per test and names its protocol file; the random distributions and
// the migration test make databases of their own. Bookings go through distributeAmount or
// bookDeposit, after which the tests compare balances, booking lines in the database and lines in
// the file. The random tests use fixed seeds, so a failing round can be repeated.
std::int64_t cents(double euros) { return std::llround(euros * 100); }

class MoneyTest : public ::testing::Test {
protected:
    void SetUp() override { db.open(databasePath(dir.path())); }
    std::string protocol() const { return dir.file(kProtocolFileName); }
    // A file that cannot be read counts as one without lines, so a comparison of counts fails
    // instead of the test dereferencing an empty optional.
    std::vector<std::string> protocolLines() const {
        auto lines = readTextLines(protocol());
        return lines ? *lines : std::vector<std::string>{};
    }
    // The reference points into `added` and may dangle after the next add(), when the vector
    // grows. Keep one only while no further player is added.
    PlayerRecord& add(const std::string& name, double shares, double balance = 0, bool active = true) {
        PlayerRecord p{.Name = name, .Anteile = shares, .Guthaben = balance, .Email = {}, .Aktiv = active};
        savePlayer(db, p);
        // Copied after the save, so the entry has what savePlayer set in the record, such as the
        // id that bookDeposit is given later.
        added.push_back(p);
        return added.back();
    }
    std::int64_t balanceCents() {
        std::int64_t sum = 0;
        for (const auto& p : listPlayers(db)) sum += cents(p.Guthaben);
        return sum;
    }

    // The directory is declared before the database, so the database is destroyed first and its
    // file is no longer in use when the directory goes.
    TempDir dir;
    Database db;
    std::vector<PlayerRecord> added;
};

// Random syndicates (whole shares, or decimal ones down to 1/10000) and amounts whole in cents:
// every player's change is his share to the cent, the changes add up to what was booked (the whole
// amount when everybody is active), and the totals label shows the exact sum of the balances.
TEST_F(MoneyTest, DistributionsThatDoNotDivideEvenlyAddUpToTheCent) {
    // The numbers are taken with % straight from mt19937, whose sequence the standard fixes; the
    // standard distributions may give other values with another library.
    std::mt19937 random(20240613);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempDir here;
        Database books;
        books.open(databasePath(here.path()));
        const int count = 1 + static_cast<int>(random() % 9);
        // The remainders by 2, 3 and 4 vary kind, activity and sort of shares independently:
        // rounds 0 to 3 give stake and win with whole shares, then both with decimal ones, and
        // after 12 rounds each of these has been met with everybody active and without that
        // setting.
        const bool everybodyActive = round % 3 == 0;
        const bool decimalShares = round % 4 >= 2;
        double totalShares = 0, activeShares = 0;
        for (int i = 0; i < count; ++i) {
            // Decimal shares run from 0.0001 to 5 in steps of 1/10000, whole ones from 1 to 5.
            const double shares = decimalShares ? static_cast<double>(1 + random() % 50000) / 10000
                                                : static_cast<double>(1 + random() % 5);
            // Balances run from -100.00 to 100.00. The cast comes before the subtraction because
            // random() is unsigned and 0 - 10000 would wrap around. Player 0 is active in every
            // round, so there is someone to book for.
            PlayerRecord p{.Name = "Spieler " + std::to_string(i), .Anteile = shares,
                           .Guthaben = eurosOf(static_cast<std::int64_t>(random() % 20001) - 10000), .Email = {},
                           .Aktiv = everybodyActive || i == 0 || random() % 3 != 0};
            savePlayer(books, p);
            // The divisor counts inactive players too: their part is not passed on to the others
            // but stays unbooked. With 10.00 over three equal shares and one player inactive,
            // 666.67 cents are due and 667 are booked.
            totalShares += p.Anteile;
            if (p.Aktiv) activeShares += p.Anteile;
        }
        const std::int64_t amount = 1 + static_cast<std::int64_t>(random() % 100000);  // up to 1.000,00
        const auto kind = round % 2 ? Distribution::Win : Distribution::Stake;
        const auto before = listPlayers(books);
        auto r = distributeAmount(books, here.file(kProtocolFileName), kind, eurosOf(amount), 45000);
        ASSERT_TRUE(r.booked()) << r.error;
        const auto after = listPlayers(books);

        std::int64_t changes = 0;
        // Pairs the players by index, which relies on listPlayers giving the same order before and
        // after the booking.
        for (size_t i = 0; i < after.size(); ++i) {
            const std::int64_t change = cents(after[i].Guthaben) - cents(before[i].Guthaben);
            // cents() rounds, so it would hide a balance that is slightly off. Turning the cents
            // back into euros and comparing the doubles exactly shows it.
            EXPECT_EQ(after[i].Guthaben, eurosOf(cents(after[i].Guthaben))) << "not whole cents: " << after[i].Name;
            const double exact = static_cast<double>(amount) * after[i].Anteile / totalShares;
            const double moved = kind == Distribution::Stake ? -change : change;
            if (!after[i].Aktiv) {
                EXPECT_EQ(change, 0) << after[i].Name;
            } else {
                // A share may be rounded down or up to the next cent but not further, so the
                // difference stays below one whole cent. For 333.33 cents both 333 and 334 pass.
                EXPECT_LT(std::fabs(moved - exact), 1.0) << after[i].Name << " moved " << moved << " for " << exact;
            }
            changes += change;
        }
        const double exactBooked = static_cast<double>(amount) * activeShares / totalShares;
        const std::int64_t booked = cents(r.total);
        EXPECT_EQ(kind == Distribution::Stake ? -changes : changes, booked);
        // The booked total is the exact one rounded to the nearest cent. The bound includes 0.5
        // because a tie may go either way.
        EXPECT_LE(std::fabs(static_cast<double>(booked) - exactBooked), 0.5);
        if (everybodyActive) {
            EXPECT_EQ(booked, amount);
        }

        std::int64_t sum = 0;
        for (const auto& p : after) sum += cents(p.Guthaben);
        EXPECT_EQ(playerTotals(after).balanceText(), formatCurrency(eurosOf(sum)));
    }
}

TEST_F(MoneyTest, RemainderCentsGoToTheLargestRemaindersThenInNameOrder) {
    struct Case {
        const char* what;
        std::vector<double> shares;
        double amount;
        std::vector<double> expected;  // in name order
    };
    // Shares are cut to whole cents first and the missing cents then go to the largest remainders.
    // 100 over 1, 2 and 4 gives 14.28, 28.57 and 57.14 with remainders of 0.57, 0.14 and 0.29
    // cents; the sum is 99.99, so the first gets the last cent. Equal shares such as 0.1 three
    // times must tie although 0.1 has no exact double, so that the name order decides.
    const std::vector<Case> cases = {
        {"10 over three equal shares", {1, 1, 1}, 10, {3.34, 3.33, 3.33}},
        {"1 cent over two", {1, 1}, 0.01, {0.01, 0}},
        {"100 over 1, 2 and 4 shares", {1, 2, 4}, 100, {14.29, 28.57, 57.14}},
        {"0,05 over 3, 1 and 1", {3, 1, 1}, 0.05, {0.03, 0.01, 0.01}},
        // 3,75 / 5,625 / 0,625: the half cents tie, the cent goes to the first name
        {"10 over 1,5, 2,25 and 0,25", {1.5, 2.25, 0.25}, 10, {3.75, 5.63, 0.62}},
        {"1 cent over 1,5, 2,25 and 0,25", {1.5, 2.25, 0.25}, 0.01, {0, 0.01, 0}},
        {"10 over 0,1 three times", {0.1, 0.1, 0.1}, 10, {3.34, 3.33, 3.33}},
        {"100 over 0,3333 and 0,6667", {0.3333, 0.6667}, 100, {33.33, 66.67}},
        {"the bounds: 1000000 and 0,0001", {1000000, 0.0001}, 10, {10, 0}},
        {"1.000.000 over 0,0001 and 2,9999", {0.0001, 2.9999}, 1000000, {33.33, 999966.67}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<PlayerRecord> players;
        // The names are A, B, C and so on, so index order is name order and `expected` can be
        // compared by index.
        for (size_t i = 0; i < c.shares.size(); ++i)
            players.push_back({.Name = std::string(1, static_cast<char>('A' + i)), .Anteile = c.shares[i], .Email = {}});
        auto r = distributeShares(players, Distribution::Win, c.amount);
        ASSERT_TRUE(r.error.empty()) << r.error;
        ASSERT_EQ(r.bookings.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(cents(r.bookings[i].share), cents(c.expected[i])) << i;
        EXPECT_EQ(cents(r.booked), cents(c.amount));
    }
}

// A long random sequence of stakes, wins, deposits and withdrawals, over whole and over decimal
// shares: the balances change by exactly what was booked, to the cent, and the protocol holds one
// line per booking.
class MoneySequence : public MoneyTest, public ::testing::WithParamInterface<std::vector<double>> {};

TEST_P(MoneySequence, ALongSequenceOfBookingsSumsToTheBookedAmounts) {
    const std::vector<double>& shares = GetParam();
    // The sixth player is inactive. His part of a distribution is not booked, which is why
    // `expected` below moves by r.total and not by the amount.
    for (size_t i = 0; i < shares.size(); ++i) add("Spieler " + std::to_string(i), shares[i], 0, i != 5);
    std::mt19937 random(19550109);
    std::int64_t expected = 0;
    size_t lines = 0;
    for (int step = 0; step < 200; ++step) {
        const std::int64_t amount = 1 + static_cast<std::int64_t>(random() % 50000);
        switch (random() % 4) {
            case 0: {
                auto r = distributeAmount(db, protocol(), Distribution::Stake, eurosOf(amount), 45000);
                ASSERT_TRUE(r.booked()) << r.error;
                expected -= cents(r.total);
                lines += r.bookings.size();
                break;
            }
            case 1: {
                auto r = distributeAmount(db, protocol(), Distribution::Win, eurosOf(amount), 45000);
                ASSERT_TRUE(r.booked()) << r.error;
                expected += cents(r.total);
                lines += r.bookings.size();
                break;
            }
            // Two of the four random values end here, so about half of the steps are deposits or
            // withdrawals. Only the id of the entry is used, as its balance is the one from before
            // the first booking.
            default: {
                const auto& p = added[random() % added.size()];
                const std::int64_t signedAmount = random() % 2 ? amount : -amount;
                auto r = bookDeposit(db, protocol(), p.id, eurosOf(signedAmount), 45000);
                if (r.booked) {
                    expected += signedAmount;
                    ++lines;
                } else {
                    // The only refusal that may occur: 200 steps of at most 500.00 move a balance
                    // by no more than 100,000, far from the bound of 10,000,000. A refused booking
                    // changes neither the sum nor the number of lines.
                    ASSERT_EQ(r.message, kBalanceTooLow);
                }
            }
        }
        // Checked after each step and fatal, so the message names the first step that went wrong
        // and not a later one that only carries the error on.
        ASSERT_EQ(balanceCents(), expected) << "step " << step;
    }
    EXPECT_EQ(protocolLines().size(), lines);
    EXPECT_EQ(allBookingLines(db).size(), lines);
}

// gtest needs a different name for each parameter. The lambda knows only two, so a third list of
// shares would need a name of its own.
INSTANTIATE_TEST_SUITE_P(Shares, MoneySequence,
                         ::testing::Values(std::vector<double>{1, 2, 3, 4, 1, 2, 3},
                                           std::vector<double>{1.5, 2.25, 0.25, 3.3333, 0.0001, 7.1, 1000}),
                         [](const auto& info) { return std::string(info.index == 0 ? "Whole" : "Decimal"); });

TEST_F(MoneyTest, DepositsAreAlwaysBookedAndWithdrawalsOnlyWhileTheBalanceCoversThem) {
    struct Case {
        double balance, amount;
        std::optional<double> after;  // nullopt: refused
        std::string says;
    };
    // The bound applies to the new balance, not just to the amount: 9,999,990 + 20 is refused
    // though 20 alone is fine. A withdrawal from a debt is refused however small it is, while a
    // deposit that still leaves a debt is booked.
    const std::vector<Case> cases = {
        {-50, 20, -30, ""},      // a deposit into a debt
        {-50, -1, std::nullopt, kBalanceTooLow},
        {20, -20, 0, ""},
        {20, -30, std::nullopt, kBalanceTooLow},
        {0.1, 0.2, 0.3, ""},     // to the cent, not 0.30000000000000004
        {12.346, 0, 12.35, ""},  // a balance of an older version is rounded by its next booking
        {9999990, 20, std::nullopt, "außerhalb"},
        {0, 1e308, std::nullopt, "außerhalb"},
        {0, std::numeric_limits<double>::quiet_NaN(), std::nullopt, "kein gültiger Betrag"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(formatGeneral(c.balance) + " + " + formatGeneral(c.amount));
        auto after = balanceAfterDeposit(c.balance, c.amount);
        ASSERT_EQ(after.has_value(), c.after.has_value());
        if (after) {
            // Compares the doubles exactly, so 0.1 + 0.2 has to give the same double as the
            // literal 0.3.
            EXPECT_EQ(*after, *c.after);
        }
        if (!c.says.empty()) {
            EXPECT_NE(depositProblem(c.balance, c.amount).find(c.says), std::string::npos);
        }
    }
    // booked on the database: the line and the balance, or neither
    auto& anna = add("Anna", 1, -50);
    auto r = bookDeposit(db, protocol(), anna.id, 20, 45000);
    ASSERT_TRUE(r.booked) << r.message;
    EXPECT_EQ(findPlayer(db, "Anna")->Guthaben, -30);
    auto refused = bookDeposit(db, protocol(), anna.id, -5, 45000);
    EXPECT_EQ(refused.message, kBalanceTooLow);
    EXPECT_EQ(findPlayer(db, "Anna")->Guthaben, -30);
    // Only the deposit of 20 left a line; the refused withdrawal of 5 left none.
    EXPECT_EQ(protocolLines().size(), 1u);
}

TEST_F(MoneyTest, AmountsTypedByTheUserAreMoneyWithinTheBound) {
    struct Case {
        const char* text;
        std::optional<double> value;
        const char* says;  // part of the refusal
    };
    // The bound itself, 10,000,000, is accepted and one cent more is not. 1e308 is still a double
    // and fails at the bound, whereas 1e999 is too large for a double and is refused as no amount
    // at all.
    const std::vector<Case> cases = {
        {"12,5", 12.5, ""},
        {"-10", -10, ""},
        {"0,005", 0.01, ""},
        {"10000000", 10000000, ""},
        {"10000000,01", std::nullopt, "außerhalb"},
        {"-10000000,01", std::nullopt, "außerhalb"},
        {"1e308", std::nullopt, "außerhalb"},
        {"1e999", std::nullopt, "kein gültiger Betrag"},
        {"abc", std::nullopt, "kein gültiger Betrag"},
        {"", std::nullopt, "kein gültiger Betrag"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto v = readAmount(c.text);
        ASSERT_EQ(v.has_value(), c.value.has_value());
        if (v) {
            EXPECT_EQ(*v, *c.value);
        } else {
            EXPECT_NE(notANumberMessage(c.text).find(c.says), std::string::npos) << notANumberMessage(c.text);
        }
    }
}

TEST_F(MoneyTest, StoredAmountsAreMoneyWithinTheirBounds) {
    auto& anna = add("Anna", 1);
    struct Case {
        const char* what;
        std::function<void()> save;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Each lambda changes a copy of the player or a new record, so a refused value does not reach
    // the next case. The references to `anna` and `inf` stay valid because the cases run within
    // this test and no player is added meanwhile.
    const std::vector<Case> refused = {
        {"balance 1e308", [&] { PlayerRecord p = anna; p.Guthaben = 1e308; savePlayer(db, p); }},
        {"balance -inf", [&] { PlayerRecord p = anna; p.Guthaben = -inf; savePlayer(db, p); }},
        {"stakes NaN", [&] { PlayerRecord p = anna; p.Einsatz = std::nan(""); savePlayer(db, p); }},
        {"slip stake -1", [&] { SlipRecord s{.Datum = 44000, .Losnummer = "1234567", .Einsatz = -1, .Tipps = {}}; saveSlip(db, s); }},
        {"slip stake 1e308", [&] { SlipRecord s{.Datum = 44000, .Losnummer = "1234567", .Einsatz = 1e308, .Tipps = {}}; saveSlip(db, s); }},
        {"quota -5", [&] { QuotaRecord q{.Datum = 44000, .Klasse = {0, 0, 0, 0, 0, 0, 0, -5}}; saveQuota(db, q); }},
        {"quota 1e308", [&] { QuotaRecord q{.Datum = 44000, .Klasse = {1e308}}; saveQuota(db, q); }},
        {"draw stake inf", [&] { QuotaRecord q{.Datum = 44000, .Einsatz = inf}; saveQuota(db, q); }},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        // Written out instead of EXPECT_THROW because the text is checked too: a DatabaseError for
        // some other reason must not pass.
        try {
            c.save();
            ADD_FAILURE() << "saved";
        } catch (const DatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find("kein gültiger Geldbetrag"), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(findPlayer(db, "Anna")->Guthaben, 0);
    EXPECT_TRUE(listSlips(db).empty());
    EXPECT_TRUE(listQuotas(db).empty());
    // a jackpot above the players' bound is a quota all the same, and amounts are kept to the cent
    QuotaRecord jackpot{.Datum = 44000, .Einsatz = 45678901.23, .Klasse = {45000000, 1234567.891}};
    // 45,000,000 is above the 10,000,000 that a balance may reach, and 1234567.891 is stored as
    // 1234567.89.
    saveQuota(db, jackpot);
    EXPECT_EQ(findQuota(db, 44000)->Klasse[1], 1234567.89);
}

TEST_F(MoneyTest, PlayerNamesAreTrimmedNotEmptyUniqueAndWritable) {
    add("Anna", 1);
    add("J\u00fcrgen", 1);
    struct Case {
        std::string name;
        const char* says;  // "" when saved
    };
    // Names are compared after trimming and without regard to case, umlauts included, which
    // SQLite's own NOCASE would not do as it folds ASCII only. The bytes c2 85 are U+0085, a
    // control character outside ASCII.
    const std::vector<Case> cases = {
        {"ANNA", "gibt es schon"},
        {"Anna ", "gibt es schon"},
        {" anna\t", "gibt es schon"},
        {"J\u00dcRGEN", "gibt es schon"},
        {"", "nicht leer"},
        {"   ", "nicht leer"},
        {"Eva\r\nX\t1", "Steuerzeichen"},
        {"Eva\x7f", "Steuerzeichen"},
        {"Eva\xc2\x85", "Steuerzeichen"},
        {"Eva \U0001F600", "Windows-1252"},
        {"Eva \u20ac", ""},  // the euro sign is in the code page
        {"  Bernd  ", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerRecord p{.Name = c.name, .Email = {}};
        try {
            savePlayer(db, p);
            EXPECT_EQ(std::string(c.says), "") << "saved";
            // savePlayer writes the trimmed name back into the record, so the caller holds the
            // name as stored.
            EXPECT_EQ(p.Name, trimBlanks(c.name));
        } catch (const DatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
            // Searching for an empty text succeeds on any message, so the check above cannot
            // notice a refusal of a name that should have been saved. This one does.
            EXPECT_NE(std::string(c.says), "") << e.what();
        }
    }
    // Anna, Jürgen, Eva with the euro sign, and Bernd.
    EXPECT_EQ(listPlayers(db).size(), 4u);
    // renaming a player to his own name in another case is fine; to another's name is not
    auto anna = *findPlayer(db, "Anna");
    anna.Name = "ANNA";
    savePlayer(db, anna);
    anna.Name = "bernd";
    EXPECT_THROW(savePlayer(db, anna), DatabaseError);
    // The lookup ignores case as well, and the refused renaming has left the stored name as it
    // was.
    EXPECT_EQ(findPlayer(db, "anna")->Name, "ANNA");
    // shares above 0, within the bound, to 1/10000 at most; nothing of a refused player is stored
    for (double shares : {0.0, -1.0, 1.23456, 1e7, std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity()}) {
        // The same name is used for each refused value and saved with valid shares afterwards; a
        // stored remnant would make that save fail as a duplicate. NaN is among the values because
        // comparisons with a bound are false for it.
        PlayerRecord p{.Name = "Neu", .Anteile = shares, .Email = {}};
        try {
            savePlayer(db, p);
            ADD_FAILURE() << "saved with shares " << shares;
        } catch (const DatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find("Anteile von \"Neu\""), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(listPlayers(db).size(), 4u);
    PlayerRecord decimal{.Name = "Neu", .Anteile = 0.25, .Email = {}};
    savePlayer(db, decimal);
    EXPECT_EQ(findPlayer(db, "Neu")->Anteile, 0.25);
    EXPECT_EQ(unusedPlayerName(db), "Neuer Mitspieler");
}

TEST_F(MoneyTest, ASlipIsKnownOnceByStartDateAndLotNumber) {
    SlipRecord a{.Datum = 44000, .Losnummer = "1234567", .Tipps = "01,02,03,04,05,06:Normal"};
    saveSlip(db, a);
    SlipRecord twin = a;
    // The copy carries the id of the saved slip. With 0 it stands for a new slip, so the refusal
    // comes from the equal date and number.
    twin.id = 0;
    EXPECT_THROW(saveSlip(db, twin), DatabaseError);
    // also when written around this program's checks
    EXPECT_NE(sqlite3_exec(db.handle(), "INSERT INTO Spiele (Datum, Losnummer) VALUES (44000, '1234567')", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    // Date and lot number form the key together: the same number with another start date is
    // another slip.
    twin.Datum = 44003;
    saveSlip(db, twin);
    EXPECT_EQ(listSlips(db).size(), 2u);
}

TEST(DatabaseMigration, AFileOfAnEarlierVersionGainsTheNewTablesAndTheUniqueSlipKey) {
    struct Case {
        const char* what;
        bool twins;  // the file holds the same slip twice
    };
    for (const Case c : {Case{"without doubles", false}, Case{"with doubles", true}}) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = databasePath(dir.path());
        {
            Database db;
            db.open(path);
        }
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
        // Makes an earlier file out of a current one: what the later version added is dropped, and
        // the rows are inserted directly, since saveSlip would refuse the second one. The index
        // has to go before the twins can be inserted.
        const std::string earlier = std::string("DROP INDEX Spiele_Schein; DROP TABLE Gutschriften; DROP TABLE Buchungen; "
                                                "DROP TABLE Protokollstand; "
                                                "INSERT INTO Spiele (Datum, Losnummer, Einsatz) VALUES (44000, '1234567', 5);") +
                                    (c.twins ? "INSERT INTO Spiele (Datum, Losnummer, Einsatz) VALUES (44000, '1234567', 6);" : "");
        ASSERT_EQ(sqlite3_exec(raw, earlier.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);

        Database db;
        // Opening brings the file up to date. The queries below read tables that were dropped
        // above and would fail if open() had not made them again.
        db.open(path);
        EXPECT_EQ(listSlips(db).size(), c.twins ? 2u : 1u) << "rows of the earlier version stay";
        EXPECT_FALSE(wasCredited(db, 44000, "1234567", 44000));
        EXPECT_TRUE(unwrittenBookingLines(db).empty());
        SlipRecord third{.Datum = 44000, .Losnummer = "1234567", .Tipps = {}};
        // Refused in both cases, so saveSlip does not depend on the unique index, which cannot
        // exist while the file holds twins.
        EXPECT_THROW(saveSlip(db, third), DatabaseError);
        const int rc = sqlite3_exec(db.handle(), "INSERT INTO Spiele (Datum, Losnummer) VALUES (44000, '1234567')",
                                    nullptr, nullptr, nullptr);
        // With twins the raw insert succeeds, as no index stops it; without them it must fail.
        // Only the direct statement shows the difference.
        EXPECT_EQ(rc != SQLITE_OK, !c.twins) << "the unique index exists only where the rows allow it";
    }
}

// The protocol file is written from the booking lines of the database: after a crash between the
// commit and the append, or in the middle of the append, the next start completes it, and no line
// is written twice.
TEST_F(MoneyTest, TheProtocolIsCaughtUpFromTheDatabaseAndNeverHoldsALineTwice) {
    add("Anna", 1);
    ASSERT_TRUE(distributeAmount(db, protocol(), Distribution::Stake, 5, 45000).booked());
    const std::string first = test::readFile(protocol());
    ASSERT_FALSE(first.empty());

    struct Case {
        const char* what;
        std::function<void(const std::string& lines)> crash;  // what the crash left of the lines
    };
    // The three states a crash can leave: none of the line, its first seven characters "14.06.2",
    // or all of it. In each of them the file must end up with the line exactly once more than
    // before.
    const std::vector<Case> cases = {
        {"before the append", [](const std::string&) {}},
        {"in the middle of a line", [&](const std::string& lines) { test::writeFile(protocol(), test::readFile(protocol()) + lines.substr(0, 7)); }},
        {"after the append", [&](const std::string& lines) { test::writeFile(protocol(), test::readFile(protocol()) + lines); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases book the same text, so from the second one on the file already holds an equal
        // line from an earlier booking. Finding the text somewhere in the file is therefore no
        // proof that the new line was written.
        const std::string before = test::readFile(protocol());
        // a booking committed whose lines did not reach the file
        const std::vector<std::string> lines = {"14.06.2020\tAnna\tEinzahlung: 1,00000\tneues Guthaben:1"};
        // Puts the line into the database only; the file is left to crash() and to
        // writePendingProtocol. No balance changes here.
        addBookingLines(db, lines);
        c.crash(joinCrLf(lines));
        // A second connection plays the next start of the program, with nothing to go by but the
        // database and the file.
        Database next;
        next.open(databasePath(dir.path()));
        ASSERT_TRUE(writePendingProtocol(next, protocol()));
        EXPECT_EQ(test::readFile(protocol()), before + joinCrLf(lines));
        // With nothing pending, another call must succeed and leave the file unchanged.
        ASSERT_TRUE(writePendingProtocol(next, protocol()));
        EXPECT_EQ(test::readFile(protocol()), before + joinCrLf(lines)) << "written twice";
    }
    // a name that an earlier version stored with a line break forges no line
    ASSERT_EQ(sqlite3_exec(db.handle(), "UPDATE Spieler SET Name = 'Anna' || char(13, 10) || 'X' || char(9) || 'Y'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    const size_t before = protocolLines().size();
    ASSERT_TRUE(distributeAmount(db, protocol(), Distribution::Win, 1, 45000).booked());
    ASSERT_EQ(protocolLines().size(), before + 1);
    // Carriage return, line feed and tab each become one space, hence two spaces after Anna and
    // one after X. Day 45000 is 15.03.2023, and the balance is 0 - 5 + 1 = -4, as the lines added
    // in the loop moved no money.
    EXPECT_EQ(protocolLines().back(), "15.03.2023\tAnna  X Y\tEinsatz: 1\tneues Guthaben:-4");

    // lines the user wrote himself stay, and the next booking starts on a line of its own
    test::writeFile(protocol(), test::readFile(protocol()) + "Notiz ohne Zeilenende");
    // The file now ends in the middle of a line, just as after a broken append, but with text that
    // is no part of a booking. It has to be kept and ended with a line break before "neu" follows.
    addBookingLines(db, {"neu"});
    ASSERT_TRUE(writePendingProtocol(db, protocol()));
    const auto all = protocolLines();
    EXPECT_EQ(all[all.size() - 2], "Notiz ohne Zeilenende");
    EXPECT_EQ(all.back(), "neu");
}

}  // namespace
}  // namespace quintor
