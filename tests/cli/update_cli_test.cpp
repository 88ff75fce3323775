/*
 * Checks update, which fetches missing draws from a server, and quota, which shows the payouts of
 * one draw. A StandInServer inside the test answers by matching the request target, so no real
 * network service is needed. The history starts with the draw of Saturday 05.04.2025, and --today
 * limits how far update asks, which fixes the list of requested dates. XDG_CONFIG_HOME points to a
 * temporary directory, and it has to be set before the first run, because quotas and settings are
 * kept between runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "base/dates.h"
#include "draws/history_file.h"
#include "support/standin_server.h"
#include "support/test_support.h"

namespace quintor {
namespace {

using test::httpReply;
using test::SeenRequest;

class UpdateCommand : public ::testing::Test {
protected:
    test::TempDir home;
    test::TempDir config;  // the user's settings stay out of the test
    // Varello requests get the draw line, Tessaro requests the draw line followed by stakes and
    // payouts. The draw of 12.04.2025 is good, the one of 16.04.2025 holds the number 60 and must
    // be refused, and all else gets status 500, which update treats as a draw that is not there
    // yet.
    test::StandInServer server{[](const SeenRequest& req) {
        const std::string& t = req.target;
        if (t.find("Varello&Datum=20250412") != std::string::npos)
            return httpReply(200, "OK", "12.04.2025,49,1,2,3,4,5,0,9;7654321;123456;");
        if (t.find("Varello&Datum=20250416") != std::string::npos)
            return httpReply(200, "OK", "16.04.2025,1,2,3,4,5,60,0,9;");
        if (t.find("Tessaro&Datum=20250412") != std::string::npos)
            return httpReply(200, "OK",
                             "12.04.2025,49,1,2,3,4,5,0,9;7654321;123456;9.876.543,25;unbesetzt;1.234.567,50 EUR;"
                             "10.000,00 EUR;5.000,00 EUR;200,00 EUR;50,00 EUR;20,00 EUR;10,00 EUR;6,00 EUR;");
        return httpReply(500, "Internal Server Error", "");
    }};

    // One stored draw is enough: update continues after the latest date in the history, so its
    // first request is for Wednesday 09.04.2025.
    void SetUp() override {
        ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
        DrawRecord sat;
        sat.date = dayFromCivil(2025, 4, 5);
        sat.numbers = {3, 11, 17, 28, 36, 44};
        sat.superzahl = 7;
        ASSERT_TRUE(writeHistory(home.file("Zahlen08.dat"), {sat}, nullptr));
    }
    nlohmann::json json(const test::CliRun& r) {
        auto j = nlohmann::json::parse(r.out, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << r.out << r.err;
        return j;
    }
};

TEST_F(UpdateCommand, JsonListsRequestsAppendedDrawsAndStoresTheQuotas) {
    // 15.04.2025 is a Tuesday, so only the 9th and the 12th are due and the faulty draw of the
    // 16th is not requested.
    auto r = test::runCli(home, "update --server " + server.base() + " --today 15.04.2025 --json");
    EXPECT_EQ(r.code, 0) << r.err;
    auto j = json(r);
    ASSERT_EQ(j["requests"].size(), 2u);
    EXPECT_EQ(j["requests"][0]["date"], "09.04.2025");
    // The 500 for this date is no failure: the run goes on to the next date and still ends with 0.
    EXPECT_EQ(j["requests"][0]["panel0"], "09.04.2025 noch nicht da!");
    EXPECT_EQ(j["requests"][1]["date"], "12.04.2025");
    EXPECT_EQ(j["requests"][1]["url"], server.base() + "/zahlen/lotto_neu.asp?Programm=Varello&Datum=20250412");
    // 43 is the length of the whole reply, including the Spiel 77 and Super 6 digits behind the
    // draw.
    EXPECT_EQ(j["requests"][1]["panel0"], "Received 43 bytes");
    EXPECT_EQ(j["requests"][1]["panel1"], "Keine Gewähr für die Richtigkeit der Zahlen!");
    // The numbers keep the order in which the server sent them, with 49 first.
    EXPECT_EQ(j["appended"], nlohmann::json::array({"12.04.2025,49,1,2,3,4,5,0,9;"}));
    EXPECT_TRUE(j["failure"].is_null());

    // The quota check of the new current draw stored what it fetched.
    auto q = test::runCli(home, "quota --date 12.04.2025 --server http://127.0.0.1:9 --json");
    auto qj = json(q);
    EXPECT_EQ(qj["einsatz"], 9876543.25);
    // The word unbesetzt is stored as 0. The list has eight entries and ends with 10; the 6,00 of
    // the ninth field is not among them.
    EXPECT_EQ(qj["klassen"], nlohmann::json::array({0, 1234567.5, 10000, 5000, 200, 50, 20, 10}));
    EXPECT_EQ(qj["panel1"], "konnte Quote nicht laden");
    // Stored stakes are shown without cents and with the euro sign, while a fresh download shows
    // the server's text with 25 cents and EUR.
    EXPECT_EQ(qj["caption"], "Spieleinsatz: 9.876.543 €") << "a failed download leaves the stored quotas shown";
}

TEST_F(UpdateCommand, TextReportsEachRequestAndTheFailure) {
    // Today itself is a draw day here and is requested as well.
    auto r = test::runCli(home, "update --server " + server.base() + " --today 16.04.2025");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "09.04.2025  09.04.2025 noch nicht da!\n12.04.2025  Received 43 bytes\n16.04.2025  Received 28 bytes\n");
    // The message quotes the part of the line from the impossible number on, which tells the user
    // what the server sent.
    EXPECT_NE(r.err.find("Fehler am 16.04.2025: Zeile 1 der Antwort ist keine gültige Ziehung: \"60,0,9;\""),
              std::string::npos)
        << r.err;
    // The draw of the 12th was stored before the 16th failed, and it stays: the starting record
    // plus one.
    EXPECT_EQ(loadHistory(home.file("Zahlen08.dat")).records.size(), 2u);

    // No --server and an empty configuration directory, so there is no address to ask. The server
    // given to the run above was not remembered.
    auto none = test::runCli(home, "update --today 16.04.2025 --json");
    EXPECT_EQ(none.code, 1);
    EXPECT_EQ(json(none)["failure"]["message"], "Kein Update-Server eingestellt");
}

TEST_F(UpdateCommand, QuotaJsonShowsTheWindowFields) {
    auto r = test::runCli(home, "quota --date 12.04.2025 --server " + server.base() + " --json");
    EXPECT_EQ(r.code, 0) << r.err;
    auto j = json(r);
    EXPECT_EQ(j["caption"], "Spieleinsatz: 9.876.543,25 EUR");
    // Nine fields, without thousands separators, with a decimal comma and no trailing zeros:
    // 1.234.567,50 becomes 1234567,5.
    EXPECT_EQ(j["edits"], nlohmann::json::array({"0", "1234567,5", "10000", "5000", "200", "50", "20", "10", "6"}));
    EXPECT_EQ(j["einsatz"], 9876543.25);
    EXPECT_EQ(j["panel0"], "Angabe ohne Gewähr");
    EXPECT_EQ(j["panel1"], "Quote für den 12.04.25 geladen");

    // No quotas were stored for this date, so the failed download leaves nothing to show and
    // einsatz is null, not 0.
    auto missing = test::runCli(home, "quota --date 09.04.2025 --server " + server.base() + " --json");
    EXPECT_EQ(missing.code, 1);
    auto m = json(missing);
    EXPECT_EQ(m["caption"], "keine Daten vorhanden");
    EXPECT_TRUE(m["einsatz"].is_null());
    EXPECT_EQ(m["panel0"], "Failed : 500 Internal Server Error");

    // As text: the caption and the nine fields on standard output, the status texts on standard error.
    auto text = test::runCli(home, "quota --date 12.04.2025 --server " + server.base());
    EXPECT_EQ(text.code, 0) << text.err;
    EXPECT_EQ(text.out.rfind("Spieleinsatz: 9.876.543,25 EUR\n", 0), 0u) << text.out;
    // One line for the caption and nine for the fields.
    EXPECT_EQ(std::count(text.out.begin(), text.out.end(), '\n'), 10);
    EXPECT_EQ(text.err, "Angabe ohne Gewähr  Quote für den 12.04.25 geladen\n");
}

TEST(UpdateCommandFailures, AFailedRequestOrARefusedReplyEndsWithStatus1AndAGermanMessage) {
    // Each case answers the only request of its run. A 404 is a real failure, unlike the 500 that
    // stands for a draw not yet published, and a well-formed line for another date must not be
    // stored under the requested one.
    struct Case {
        const char* what;
        test::WireReply reply;  // for the Wednesday 09.04.2025
        const char* says;
    };
    const std::vector<Case> cases = {
        {"not found", httpReply(404, "Not Found", ""), "Die Anfrage für den 09.04.2025 ist fehlgeschlagen"},
        {"another date", httpReply(200, "OK", "18.07.2024,1,2,3,4,5,6,0,9;"), "nennt die Ziehung vom 18.07.2024"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir home, config;
        ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
        DrawRecord sat;
        sat.date = dayFromCivil(2025, 4, 5);
        sat.numbers = {3, 11, 17, 28, 36, 44};
        ASSERT_TRUE(writeHistory(home.file("Zahlen08.dat"), {sat}, nullptr));
        // The handler refers to c, which outlives the server because both belong to the same pass
        // of the loop.
        test::StandInServer server{[&](const SeenRequest& req) {
            return req.target.find("Datum=20250409") != std::string::npos ? c.reply : httpReply(500, "Error", "");
        }};
        auto r = test::runCli(home, "update --server " + server.base() + " --today 10.04.2025");
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // Only the starting record is left: a refused reply adds nothing.
        EXPECT_EQ(loadHistory(home.file("Zahlen08.dat")).records.size(), 1u);
    }
}

}  // namespace
}  // namespace quintor
