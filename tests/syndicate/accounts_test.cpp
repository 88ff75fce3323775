/*
 * Checks the account arithmetic and text layouts on plain values, without a database: splitting an
 * amount by shares, deposits, totals, the amount dialog's texts, the protocol's lines and the
 * fixed-size records of the old player file. Player records come mostly from player(), pass
 * through one function and are compared field by field. The protocol append test works on a file
 * in a temporary folder. The legacy tests send records through legacyPlayerRecord and back through
 * parseLegacyPlayers, or set single bytes to pin the offsets.
 */
#include "syndicate/accounts.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <limits>
#include <stdexcept>

#include "base/textfile.h"
#include "syndicate/legacy_players.h"
#include "support/test_support.h"

namespace quintor {
namespace {

// Fields not set here keep the defaults of PlayerRecord; the checks for a Gewinn or Einsatz of 0
// after a booking rely on that.
PlayerRecord player(const std::string& name, double shares, double balance = 0, bool active = true) {
    PlayerRecord p;
    p.Name = name;
    p.Anteile = shares;
    p.Guthaben = balance;
    p.Aktiv = active;
    return p;
}

TEST(Distribution, StakeAndWinSharesFollowTheShares) {
    // Four shares divide 12 into 3 per share, so Clara's two shares make 6. Bernd starts at 0 and
    // ends at -3: a stake needs no cover.
    std::vector<PlayerRecord> players = {player("Anna", 1, 10), player("Bernd", 1, 0), player("Clara", 2, 20)};
    auto stake = distributeShares(players, Distribution::Stake, 12);
    ASSERT_TRUE(stake.error.empty());
    ASSERT_EQ(stake.bookings.size(), 3u);
    const double shares[] = {3, 3, 6}, balances[] = {7, -3, 14};
    for (size_t i = 0; i < 3; ++i) {
        // `player` is an index into the vector passed in. It equals i here because nobody is
        // inactive and skipped.
        EXPECT_EQ(stake.bookings[i].player, i);
        EXPECT_DOUBLE_EQ(stake.bookings[i].share, shares[i]);
        EXPECT_DOUBLE_EQ(stake.bookings[i].after.Einsatz, shares[i]);
        EXPECT_DOUBLE_EQ(stake.bookings[i].after.Guthaben, balances[i]);
        EXPECT_DOUBLE_EQ(stake.bookings[i].after.Gewinn, 0);
    }
    // Starts from the same vector again: the stake's results stand in `after` and the input is
    // unchanged, so Clara gets 20 + 6 = 26, not 14 + 6.
    auto win = distributeShares(players, Distribution::Win, 12);
    ASSERT_EQ(win.bookings.size(), 3u);
    EXPECT_DOUBLE_EQ(win.bookings[2].after.Gewinn, 6);
    EXPECT_DOUBLE_EQ(win.bookings[2].after.Guthaben, 26);
    EXPECT_DOUBLE_EQ(win.bookings[2].after.Einsatz, 0);
}

TEST(Distribution, InactivePlayersCountInTheDivisorButAreNotBooked) {
    // Two shares give 6 per share. Bernd's 6 is booked to nobody, so the bookings add up to less
    // than the amount.
    auto r = distributeShares({player("Anna", 1), player("Bernd", 1, 0, false)}, Distribution::Stake, 12);
    ASSERT_EQ(r.bookings.size(), 1u);
    EXPECT_EQ(r.bookings[0].after.Name, "Anna");
    EXPECT_DOUBLE_EQ(r.bookings[0].share, 6);
}

TEST(Distribution, SharesOfZeroOrNoActivePlayerAreRefusedWithAReason) {
    // With 0 shares in all there is nothing to divide by. The refusal names the first player
    // concerned.
    auto r = distributeShares({player("Anna", 0), player("Bernd", 0)}, Distribution::Stake, 12);
    EXPECT_TRUE(r.bookings.empty());
    EXPECT_NE(r.error.find("\"Anna\" hat 0 Anteile"), std::string::npos) << r.error;
    // nobody active: an error, not a silent nothing
    auto none = distributeShares({player("Anna", 1, 0, false)}, Distribution::Stake, 12);
    EXPECT_TRUE(none.bookings.empty());
    EXPECT_EQ(none.error, kNoActivePlayerMessage);
}

TEST(Deposit, DefaultsAndRefusedWithdrawal) {
    // A balance above 10 presets the withdrawal of all of it, as a negative amount; 10 or less
    // presets a deposit of 10.
    EXPECT_DOUBLE_EQ(defaultDeposit(25), -25);
    EXPECT_DOUBLE_EQ(defaultDeposit(10), 10);
    EXPECT_DOUBLE_EQ(defaultDeposit(-3), 10);
    // A withdrawal must not take the balance below 0: 20 - 30 yields no value, while 20 - 20 = 0
    // is still allowed.
    EXPECT_FALSE(balanceAfterDeposit(20, -30).has_value());
    EXPECT_DOUBLE_EQ(*balanceAfterDeposit(-50, 20), -30);  // a deposit needs no cover
    EXPECT_DOUBLE_EQ(*balanceAfterDeposit(20, -20), 0);
    EXPECT_DOUBLE_EQ(*balanceAfterDeposit(20, 5.5), 25.5);
}

TEST(Totals, SharesOfAllPlayersAndBalanceText) {
    // Inactive players count in both totals. 10.5 + 1234.567 = 1245.067, which the text rounds to
    // two decimals.
    auto t = playerTotals({player("Anna", 1, 10.5), player("Bernd", 3, 1234.567, false)});
    EXPECT_EQ(t.sharesText(), "4");
    EXPECT_EQ(t.balanceText(), "1.245,07 \u20ac");
    EXPECT_EQ(playerTotals({}).balanceText(), "0,00 \u20ac");
    // decimal shares add up exactly: ten times 0,1 is 1, not 0,9999999999999999
    std::vector<PlayerRecord> tenths(10, player("Clara", 0.1));
    EXPECT_EQ(playerTotals(tenths).sharesText(), "1");
    EXPECT_EQ(playerTotals({player("Anna", 1.5), player("Bernd", 2.25, 0, false), player("Clara", 0.0001)}).sharesText(),
              "3,7501");
}

TEST(AmountDialog, AWinRelabelsItForGood) {
    // The dialog's texts are state that outlasts a call, so the order matters: the first stake
    // texts can be seen only before finish(Win).
    AmountDialogTexts d;
    d.prepare(Distribution::Stake);
    EXPECT_EQ(d.caption, "Einsatz bei den Mitspielern eintragen");
    EXPECT_EQ(d.label, "Spieleinsatz: ");
    d.prepare(Distribution::Win);
    EXPECT_EQ(d.caption, "Gewinnsumme gesamt!");
    EXPECT_EQ(d.label, "Gewinnnsumme:");
    d.finish(Distribution::Win);
    d.prepare(Distribution::Stake);
    EXPECT_EQ(d.caption, "Spieleinsatz!");
    EXPECT_EQ(d.label, "Spieleinsatz:");
}

TEST(Amounts, OnlyFiniteNumbersInTheProgramsFormat) {
    // The comma is the decimal sign and blanks around the number are accepted. A point is refused
    // rather than read as a separator, and 1e999 lies beyond the range of a double.
    EXPECT_DOUBLE_EQ(*readAmount("12,5"), 12.5);
    EXPECT_DOUBLE_EQ(*readAmount(" -10 "), -10);
    for (const char* bad : {"", "abc", "12.5", "1,2,3", "1e999"}) EXPECT_FALSE(readAmount(bad).has_value()) << bad;
}

TEST(Protocol, LineLayouts) {
    // A DayNumber counts days, with the time of day as its fraction: 18:05:09 is 65109 of 86400
    // seconds. With no fraction the timestamp leaves the time out.
    const DayNumber moment = dayFromCivil(2020, 6, 13) + (18 * 3600 + 5 * 60 + 9) / 86400.0;
    EXPECT_EQ(protocolTimestamp(moment), "13.06.2020 18:05:09");
    EXPECT_EQ(protocolTimestamp(dayFromCivil(2020, 6, 13)), "13.06.2020");
    EXPECT_EQ(shareLine(moment, "Anna", 4.8, 15.2), "13.06.2020 18:05:09\tAnna\tEinsatz: 4,8\tneues Guthaben:15,2");
    // The deposit is printed with five fixed decimals, the new balance with as many as it needs.
    EXPECT_EQ(depositLine(moment, "Anna", 10, 25), "13.06.2020 18:05:09\tAnna\tEinzahlung: 10,00000\tneues Guthaben:25");
    EXPECT_EQ(formatFixedWidth7_5(0.5), "0,50000");
    EXPECT_EQ(formatFixedWidth7_5(-25), "-25,00000");
    EXPECT_EQ(formatFixedWidth7_5(1.0 / 3), "0,33333");
    // A share has no fixed number of decimals; a third is cut at 15 significant digits.
    EXPECT_EQ(shareLine(moment, "B", 1.0 / 3, -1.0 / 3),
              "13.06.2020 18:05:09\tB\tEinsatz: 0,333333333333333\tneues Guthaben:-0,333333333333333");
}

TEST(Protocol, AppendsWindows1252WithCrLf) {
    test::TempDir dir;
    const std::string path = dir.file(kProtocolFileName);
    ASSERT_TRUE(appendProtocol(path, {"J\u00fcrgen\t1"}));
    ASSERT_TRUE(appendProtocol(path, {"a", "b"}));
    // The two UTF-8 bytes of the umlaut become the single byte 0xFC. The second append adds no
    // extra line end, as the file already ends with one.
    EXPECT_EQ(test::readFile(path), "J\xfcrgen\t1\r\na\r\nb\r\n");

    // A line cut short (a crash during an append, an edit without a final line end) stays, and
    // the next lines start on their own line.
    test::writeFile(path, "a\r\nabgeschnitt");
    ASSERT_TRUE(appendProtocol(path, {"c"}));
    EXPECT_EQ(test::readFile(path), "a\r\nabgeschnitt\r\nc\r\n");

    std::string error;
    // The folder "kein" does not exist, and appendProtocol does not create it.
    EXPECT_FALSE(appendProtocol(dir.file("kein/Ordner.txt"), {"x"}, &error));
    EXPECT_NE(error.find(kProtocolWriteFailed), std::string::npos);
}

TEST(LegacyPlayers, RecordsRoundTripAndLeftoverBytesAreCounted) {
    PlayerRecord a = player("J\u00fcrgen M\u00fcller", 2, 15.25);
    a.Gewinn = 3.5;
    a.Einsatz = -7.75;
    a.Email = "juergen@example.org";
    PlayerRecord b = player(std::string(30, 'x'), -1, 0);  // longer than 26 units: cut there
    // That character takes two UTF-16 units, which must be joined again on reading.
    b.Email = "b\xf0\x9f\x8e\xb2@example.org";            // a character outside the BMP
    std::string bytes = legacyPlayerRecord(a) + legacyPlayerRecord(b);
    ASSERT_EQ(bytes.size(), 2 * kLegacyRecordSize);

    auto whole = parseLegacyPlayers(bytes);
    ASSERT_EQ(whole.players.size(), 2u);
    EXPECT_EQ(whole.leftoverBytes, 0u);
    EXPECT_EQ(whole.players[0].Name, a.Name);
    EXPECT_EQ(whole.players[0].Anteile, 2);
    EXPECT_DOUBLE_EQ(whole.players[0].Guthaben, 15.25);
    EXPECT_DOUBLE_EQ(whole.players[0].Gewinn, 3.5);
    EXPECT_DOUBLE_EQ(whole.players[0].Einsatz, -7.75);
    EXPECT_EQ(whole.players[0].Email, a.Email);
    EXPECT_TRUE(whole.players[0].Aktiv);
    EXPECT_EQ(whole.players[1].Name, std::string(26, 'x'));
    EXPECT_EQ(whole.players[1].Anteile, -1);
    EXPECT_EQ(whole.players[1].Email, b.Email);

    auto cut = parseLegacyPlayers(bytes + "12345");
    EXPECT_EQ(cut.players.size(), 2u);
    EXPECT_EQ(cut.leftoverBytes, 5u);
    // One record is longer than 343 bytes, so nothing is parsed and all the bytes count as left
    // over.
    auto small = parseLegacyPlayers(bytes.substr(0, 343));
    EXPECT_TRUE(small.players.empty());
    EXPECT_EQ(small.leftoverBytes, 343u);
}

// The old file keeps shares as a 32-bit whole number: a decimal share is never written there as
// another number of shares.
TEST(LegacyPlayers, TheOldFileTakesWholeSharesOnly) {
    auto back = parseLegacyPlayers(legacyPlayerRecord(player("Anna", 3)));
    ASSERT_EQ(back.players.size(), 1u);
    EXPECT_EQ(back.players[0].Anteile, 3);
    // Two fractions, a number above the 32-bit maximum of 2147483647, and NaN, which fails every
    // ordered comparison and so slips through a plain range check.
    for (double shares : {1.5, 0.0001, 3e9, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(shares);
        try {
            legacyPlayerRecord(player("Bernd", shares));
            // Reached only when no exception was thrown.
            ADD_FAILURE() << "written";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find("\"Bernd\""), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("nur ganze Anteile"), std::string::npos) << e.what();
        }
    }
}

TEST(LegacyPlayers, FieldOffsetsOfTheFileFormat) {
    // The name fills bytes 0 to 51, 26 units of two bytes, which is why Anteile starts at 52.
    std::string rec(kLegacyRecordSize, '\0');
    rec[0] = 'A';  // "A" in UTF-16LE, then a zero unit
    rec[4] = 'Z';  // after the end of the name: not read
    rec[52] = 3;   // Anteile
    const double balance = 2.5;
    std::memcpy(&rec[56], &balance, 8);  // little-endian hosts only; the test machine is one
    rec[80] = 'e';
    rec[338] = 'p';  // padding
    auto r = parseLegacyPlayers(rec);
    ASSERT_EQ(r.players.size(), 1u);
    EXPECT_EQ(r.players[0].Name, "A");
    EXPECT_EQ(r.players[0].Anteile, 3);
    EXPECT_DOUBLE_EQ(r.players[0].Guthaben, 2.5);
    EXPECT_EQ(r.players[0].Email, "e");
}

}  // namespace
}  // namespace quintor
