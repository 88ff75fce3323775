#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/standin_server.h"
#include "support/test_support.h"

namespace quintor {
namespace {

using test::CliRun;

// Only the second line (i == 1) differs from the rest, so a slip holding 04,11,19,... as its
// second tip must be the first one. The file name is fixed: a second call in the same home
// replaces the first file.
std::string tipFile(const test::TempDir& home, int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i) text += (i == 1 ? "04,11,19,23,38,45:Normal\r\n" : "03,11,17,28,36,44:Normal:S7\r\n");
    test::writeFile(home.file("tipps-in.txt"), text);
    return home.file("tipps-in.txt");
}

TEST(HandOffCli, BasketAddressesAndStakesPerSlip) {
    test::TempDir home;
    const std::string file = tipFile(home, 8);
    // Eight tips at six per slip make slips of 6 and 2 tips, and the two lot numbers go to them in
    // the order given.
    CliRun r = test::runCli(home, "basket --prefix 'https://shop.example/k?x=1%26' --lot 1234567 --lot 7654321 "
                                  "--per-slip 6 --days sa --json " + file);
    ASSERT_EQ(r.code, 0) << r.err;
    auto j = nlohmann::json::parse(r.out);
    ASSERT_EQ(j["slips"].size(), 2u);
    const std::string first = j["slips"][0]["address"];
    const std::string second = j["slips"][1]["address"];
    EXPECT_EQ(first.rfind("https://shop.example/k?x=1%26tag_teilnahme%3Dsa%26spiel77_teilnahme%3D0", 0), 0u);
    EXPECT_NE(first.find("spielscheinnummer%3D1234567"), std::string::npos);
    // Box 2 holds the odd second tip with its leading zero dropped (04 becomes 4). Matching up to
    // the start of kasten3 proves that nothing follows the sixth number.
    EXPECT_NE(first.find("%26kasten2%3D4%2C11%2C19%2C23%2C38%2C45%26kasten3"), std::string::npos);
    EXPECT_NE(second.find("spielscheinnummer%3D7654321"), std::string::npos);
    // The second slip has two tips, so box 2 is its last filled one. Box 3 must still appear, with
    // an empty value, directly before box 4.
    EXPECT_NE(second.find("%26kasten2%3D3%2C11%2C17%2C28%2C36%2C44%26kasten3%3D%26kasten4"), std::string::npos);
    EXPECT_DOUBLE_EQ(j["slips"][0]["stake"].get<double>(), 6.5);
    EXPECT_DOUBLE_EQ(j["slips"][1]["stake"].get<double>(), 2.5);
}

TEST(HandOffCli, BasketAsksTheServiceForThePrefix) {
    test::TempDir home;
    const std::string file = tipFile(home, 12);
    test::StandInServer service([](const test::SeenRequest& req) {
        // Only a request for 12 tips gets a prefix. The later run with six per slip has to ask
        // with a different target, which is how it reaches the 503 reply.
        if (req.target.rfind("/lotto/lotto.asp?Spiel=Lotto&Wo=Lotto&Tipps=12", 0) == 0)
            return test::httpReply(200, "OK", "https://shop.example/k?a=b%26");
        return test::httpReply(503, "Service Unavailable", "<p>Mitteilung: Wartung</p>");
    });
    CliRun r = test::runCli(home, "basket --server " + service.base() + " --lot 1234567 --days sa,mi --zwei 1,00 " + file);
    ASSERT_EQ(r.code, 0) << r.err;
    // The days were given as sa,mi but appear as misa, so the order of the argument must not
    // matter.
    EXPECT_EQ(r.out.rfind("Schein 1: Einsatz 25\nhttps://shop.example/k?a=b%26tag_teilnahme%3Dmisa", 0), 0u) << r.out;

    // A notice of the service ends the hand-off with its text.
    CliRun notice = test::runCli(home, "basket --server " + service.base() + " --per-slip 6 --lot 1234567 " + file);
    EXPECT_EQ(notice.code, 1);
    EXPECT_NE(notice.err.find("Mitteilung: Wartung"), std::string::npos) << notice.err;
}

TEST(HandOffCli, BasketRefusesBadInput) {
    test::TempDir home;
    const std::string file = tipFile(home, 2);
    struct Case {
        std::string args;
        std::string message;
    };
    // Each entry has one fault, and its message is the fragment of the error output that tells the
    // user which one.
    const std::vector<Case> cases = {
        {"--prefix x " + file, "--lot"},
        {"--prefix x --lot 12345 " + file, "7 Ziffern"},
        {"--prefix x --lot 1234567 --per-slip 0 " + file, "--per-slip"},
        {"--prefix x --lot 1234567 --days so " + file, "--days"},
        {"--prefix x --lot 1234567 " + home.file("fehlt.txt"), "gibt es nicht"},
    };
    for (const auto& c : cases) {
        CliRun r = test::runCli(home, "basket " + c.args);
        EXPECT_NE(r.code, 0) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
    }
    // An address the browser cannot take is named, not handed over quietly.
    CliRun longPrefix = test::runCli(home, "basket --prefix " + std::string(2100, 'a') + " --lot 1234567 " + file);
    // The prefix alone has 2100 characters, over the limit of 2048 before any tip is added.
    EXPECT_EQ(longPrefix.code, 1);
    EXPECT_NE(longPrefix.err.find("höchstens 2048"), std::string::npos) << longPrefix.err;
}

TEST(HandOffCli, ScriptFilledPerSlip) {
    test::TempDir home;
    const std::string file = tipFile(home, 25);
    // Z3_2 is the third number of tip 2 on the slip: 19 on the first slip, 17 on the second. Z1_13
    // asks for a thirteenth tip, which a slip of 12 never has, so it becomes empty. LOS7 is the
    // seventh digit of the lot number.
    test::writeFile(home.file("vorlage.vks"), "Z=[Z3_2] L=[Z1_13] T=[mi] S=[SA] N=[LOS7]\r\n");
    CliRun r = test::runCli(home, "script --template " + home.file("vorlage.vks") +
                                      " --lot 1234567 --lot 1111112 --per-slip 12 --days sa --json " + file);
    ASSERT_EQ(r.code, 0) << r.err;
    auto j = nlohmann::json::parse(r.out);
    // 25 tips at 12 per slip give 12, 12 and 1. There are only two lot numbers, so the third slip
    // uses the last one again and also ends in N=2.
    ASSERT_EQ(j["slips"].size(), 3u);
    EXPECT_EQ(j["slips"][0]["text"], "Z=19 L= T=NEIN S=JA N=7\r\n");
    EXPECT_EQ(j["slips"][1]["text"], "Z=17 L= T=NEIN S=JA N=2\r\n");
    EXPECT_EQ(j["slips"][2]["text"], "Z= L= T=NEIN S=JA N=2\r\n");  // one tip: tip 2 is emptied

    // An empty tip file is no error here: the template is still filled once.
    test::writeFile(home.file("leer.txt"), "");
    CliRun empty = test::runCli(home, "script --template " + home.file("vorlage.vks") + " --lot 1234567 --json " +
                                          home.file("leer.txt"));
    ASSERT_EQ(empty.code, 0) << empty.err;
    EXPECT_EQ(nlohmann::json::parse(empty.out)["slips"].size(), 1u);
    CliRun missing = test::runCli(home, "script --template " + home.file("nein.vks") + " --lot 1234567 " + file);
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("Skriptvorlage"), std::string::npos);
}

}  // namespace
}  // namespace quintor
