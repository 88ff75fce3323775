/*
 * Checks the basket side of a submission: tip lines, draw-day and lottery boxes and a lot number
 * become percent-encoded shop parameters, and a service reply becomes the address prefix.
 * slipBlocks cuts the tip list into slips, and one such block is what basketParameters takes as
 * its boxes. The HTTP replies are filled in by hand, so no network is needed. Later tests cover
 * the stake of a slip, the forwarding page and the warning about tips that find no box.
 */
#include <gtest/gtest.h>

#include "online/basket.h"

namespace quintor {
namespace {

// All lines are equal, so tests using them can only tell tips apart by count and position. n must
// not be negative: the cast would turn it into a huge size.
std::vector<std::string> normalLines(int n) { return std::vector<std::string>(static_cast<size_t>(n), "03,11,17,28,36,44:Normal"); }

TEST(Basket, BoxTextTakesTheFirstSixNumbersWithoutLeadingZeros) {
    // The number before the first colon loses its leading zero (03 gives 3) and commas become %2C.
    // System tips are cut after six numbers, so 33 and 40 disappear in the next case.
    EXPECT_EQ(basketBoxText("03,11,17,28,36,44:Normal:S7"), "3%2C11%2C17%2C28%2C36%2C44");
    EXPECT_EQ(basketBoxText("02,05,09,14,21,27,33,40:008"), "2%2C5%2C9%2C14%2C21%2C27");
    EXPECT_EQ(basketBoxText("01,04,08,12,19,23,30,35,41,47:610:S3"), "1%2C4%2C8%2C12%2C19%2C23");
}

TEST(Basket, ParametersInTheWrittenOrder) {
    SubmissionBoxes saturday;
    saturday.saturday = true;
    const std::string p = basketParameters(saturday, "1234567", {"03,11,17,28,36,44:Normal:S7"});
    // rfind with position 0 can match only at the start, so this is a prefix test that fails with
    // npos.
    EXPECT_EQ(p.rfind("tag_teilnahme%3Dsa%26spiel77_teilnahme%3D0%26super6_teilnahme%3D0%26gs_teilnahme%3D0"
                      "%26laufzeit%3D1%26is_dauerspiel%3D0%26spielscheinnummer%3D1234567"
                      "%26dauerspiel_name%3D0%26jackpotknacker%3D0%26kasten1%3D3%2C11%2C17%2C28%2C36%2C44%26kasten2%3D",
                      0),
              0u)
        << p;
    // The searched ending is 14 characters long. One tip fills kasten1 only, yet the boxes up to
    // kasten12 must still be written, empty.
    EXPECT_EQ(p.substr(p.size() - 14), "%26kasten12%3D");

    struct Case {
        bool sa, mi, s77, s6, gs;
        std::string start;
    };
    // With neither day chosen, tag_teilnahme is left out altogether and the text starts with the
    // separator %26.
    const std::vector<Case> cases = {
        {true, true, true, false, false, "tag_teilnahme%3Dmisa%26spiel77_teilnahme%3D1%26super6_teilnahme%3D0%26gs_teilnahme%3D0"},
        {false, true, false, true, true, "tag_teilnahme%3Dmi%26spiel77_teilnahme%3D0%26super6_teilnahme%3D1%26gs_teilnahme%3D1"},
        {false, false, false, false, false, "%26spiel77_teilnahme%3D0"},
    };
    for (const auto& c : cases) {
        SubmissionBoxes b{c.sa, c.mi, c.s77, c.s6, c.gs};
        EXPECT_EQ(basketParameters(b, "0000000", {}).rfind(c.start, 0), 0u) << c.start;
    }
}

TEST(Basket, EightTipsWithSixPerSlipGiveTwoSlipsAndEmptyBoxes) {
    const auto blocks = slipBlocks(normalLines(8), 6);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].size(), 6u);
    EXPECT_EQ(blocks[1].size(), 2u);
    SubmissionBoxes b;
    b.saturday = true;
    const std::string second = basketParameters(b, "1234567", blocks[1]);
    EXPECT_NE(second.find("%26kasten2%3D3%2C11"), std::string::npos);
    // The second slip holds tips 7 and 8, so kasten3 is empty and kasten4 follows at once.
    EXPECT_NE(second.find("%26kasten3%3D%26kasten4%3D"), std::string::npos);
    // No tips means no slip here, whereas slipCount in the costs tests still counts one.
    EXPECT_TRUE(slipBlocks({}, 6).empty());
}

TEST(Basket, StakeOfASlip) {
    const Fees fees{0.5, 1.0};
    struct Case {
        int tips;
        SubmissionBoxes boxes;
        double stake;
    };
    // A tip counts 1.00 per day and the fee is added once: 12 + 0.50 = 12.50, and for both days 2
    // * 12 + 1.00 = 25. Without a day the stake is 0 even if a lottery is ticked.
    const std::vector<Case> cases = {
        {12, {true, false, false, false, false}, 12.5},
        {12, {true, true, false, false, false}, 25},
        {2, {false, true, true, true, true}, 2 + 2.5 + 1.25 + 5 + 0.5},
        {12, {false, false, true, false, false}, 0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(basketStake(c.tips, c.boxes, fees), c.stake) << c.tips;
}

TEST(Basket, PrefixFromTheServiceReply) {
    ShopFallback none;
    ShopFallback shop{"https://partner.example/", "r1", "s2", "t3", "shop.example", "m4"};
    HttpResponse ok;
    ok.status = 200;
    ok.success = true;
    // The trailing line break must go, while the closing %26 of the prefix has to stay.
    ok.text = "https://shop.example/korb?x=1%26\r\n";
    ShopPrefix p = shopPrefixFrom(ok, none);
    EXPECT_EQ(p.kind, ShopPrefix::Kind::Service);
    EXPECT_EQ(p.prefix, "https://shop.example/korb?x=1%26");

    HttpResponse notice;
    notice.status = 503;
    notice.text = "<html>Mitteilung: Wartung bis 18 Uhr</html>";
    EXPECT_EQ(shopPrefixFrom(notice, shop).kind, ShopPrefix::Kind::Notice);

    HttpResponse missing;
    missing.status = 404;
    missing.text = "Nicht vorhanden.";
    p = shopPrefixFrom(missing, shop);
    EXPECT_EQ(p.kind, ShopPrefix::Kind::Fallback);
    EXPECT_EQ(p.prefix, "https://partner.example/click.asp?ref=r1&site=s2&type=text&tnb=t3&diurl=https%3A%2F%2F"
                        "shop.example%2Flotto%2Fin-den-warenkorb-legen?mc=m4%26");
    p = shopPrefixFrom(missing, none);
    EXPECT_EQ(p.kind, ShopPrefix::Kind::Failed);
    EXPECT_NE(p.error.find("Ersatzadresse"), std::string::npos);

    // Only a status text is set, as after a refused connection. Unlike the 404 above, this fails
    // even with a complete fallback.
    HttpResponse dead;
    dead.statusText = "Verbindung abgelehnt";
    EXPECT_EQ(shopPrefixFrom(dead, shop).kind, ShopPrefix::Kind::Failed);
}

TEST(Basket, ForwardingPageAndTipsLeftOut) {
    const auto page = forwardingPage("https://x.example/a?b=1");
    ASSERT_EQ(page.size(), 12u);
    EXPECT_EQ(page[5], "window.location.href=\"https://x.example/a?b=1\";}");
    EXPECT_EQ(page[9].rfind("<a href=\"https://x.example/a?b=1\">Tipp an Tippwarte übergeben.", 0), 0u);
    EXPECT_EQ(tipsLeftOutWarning(normalLines(12), 1), "");
    const std::string w = tipsLeftOutWarning(normalLines(14), 15);
    EXPECT_NE(w.find("Zeile 27: 03,11"), std::string::npos) << w;
    EXPECT_NE(w.find("Zeile 28: 03,11"), std::string::npos) << w;
    EXPECT_EQ(w.find("Zeile 26"), std::string::npos) << w;
}

}  // namespace
}  // namespace quintor
