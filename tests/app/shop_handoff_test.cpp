#include "app/shop_handoff.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/program_starter.h"
#include "base/textfile.h"
#include "support/books_fixture.h"
#include "support/standin_server.h"
#include "support/test_support.h"

namespace quintor {
namespace {

DayNumber day(int y, int m, int d) { return dayFromCivil(y, m, d); }

// The windows as the routes see them: every call noted, the slip dialog answered from a script.
class FakeHost : public HandOffHost {
public:
    std::vector<std::string> calls;
    std::vector<bool> slipAnswers;  // consumed in order; aborted when empty
    std::vector<SlipForm> slipForms;
    std::optional<ClickScriptSettings> scriptAnswer;
    DetachedProgramStarter starter;

    HttpResponse fetch(HttpClient& client, const std::string& url) override {
        calls.push_back("fetch " + url);
        return client.get(url);
    }
    bool open(const std::string& what) override {
        calls.push_back("open " + what);
        return true;
    }
    bool start(const std::string& program, const std::vector<std::string>& args) override {
        calls.push_back("start " + std::to_string(args.size()));
        return starter.start(program, args);
    }
    void setStatus(const std::string& text) override { calls.push_back("status " + text); }
    void showSlipPage() override {}
    void showPlayerPage() override {}
    bool runSlipDialog(SlipForm& form) override {
        slipForms.push_back(form);
        calls.push_back("slip dialog");
        if (slipAnswers.empty()) return false;
        bool ok = slipAnswers.front();
        slipAnswers.erase(slipAnswers.begin());
        return ok;
    }
    void slipRecorded() override { calls.push_back("recorded"); }
    void showSubmissionDialog() override { calls.push_back("submission dialog"); }
    void wait(int ms) override { calls.push_back("wait " + std::to_string(ms)); }
    std::optional<ClickScriptSettings> runScriptDialog(const ClickScriptSettings&) override {
        calls.push_back("script dialog");
        return scriptAnswer;
    }
    int count(const std::string& prefix) const {
        int n = 0;
        for (const auto& c : calls) n += c.rfind(prefix, 0) == 0;
        return n;
    }
};

class ShopHandOffTest : public test::BooksTest {
protected:
    void SetUp() override {
        books.today = [] { return day(2026, 12, 14); };  // a Monday
        BooksTest::SetUp();
        if (HasFatalFailure()) return;
        for (int i = 0; i < 8; ++i) ws.tipList.push_back(i == 1 ? "04,11,19,23,38,45:Normal" : "03,11,17,28,36,44:Normal");
        ws.settings.setSpin(Value::TipsPerSlip, 6);
        ws.submission.boxes.saturday = true;
        ws.submission.digits = {1, 2, 3, 4, 5, 6, 7};
        ws.settings.einpreis = "0,50";
    }
    AmountDialogRun amountDialog() {
        return [this](const AmountDialogTexts&, const std::string& preset) -> std::optional<std::string> {
            offered.push_back(preset);
            return preset;
        };
    }

    HttpClient client;
    FakeHost host;
    std::vector<std::string> offered;
};

TEST_F(ShopHandOffTest, BasketRouteHandsOverEachSlipAndBooksTheRecordedOne) {
    player("Anna");
    test::StandInServer service([](const test::SeenRequest& req) {
        if (req.target == "/lotto/lotto.asp?Spiel=Lotto&Wo=Lotto&Tipps=6")
            return test::httpReply(200, "OK", "https://shop.example/korb?p=1%26");
        return test::httpReply(404, "Not Found", "");
    });
    ws.settings.scriptServer = service.base();
    ws.settings.browser = true;
    host.slipAnswers = {true, false};

    HandOffResult r = handOffToBasket(ws, books, host, client, ask, amountDialog());
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.slipsHandedOver, 2);
    EXPECT_EQ(r.slipsRecorded, 1);
    EXPECT_EQ(service.requests().size(), 1u);  // the prefix once per hand-off
    EXPECT_EQ(host.count("open " + home.file("tipp.htm")), 2);
    EXPECT_EQ(host.count("submission dialog"), 1);  // before the second slip
    EXPECT_EQ(host.count("wait"), 0);

    // The forwarding page of the last slip, in Windows-1252 with CR LF.
    const std::string page = test::readFile(home.file("tipp.htm"));
    EXPECT_EQ(page.rfind("<html>\r\n<head>\r\n<title>Lotto-Quintor Online-Abgabe \xfc" "ber Tippwarte</Title>\r\n", 0), 0u);
    EXPECT_NE(page.find("window.location.href=\"https://shop.example/korb?p=1%26tag_teilnahme%3Dsa%26"), std::string::npos);
    EXPECT_NE(page.find("%26kasten2%3D3%2C11%2C17%2C28%2C36%2C44%26kasten3%3D%26"), std::string::npos);
    EXPECT_EQ(page.substr(page.size() - 9), "</html>\r\n");

    ASSERT_EQ(host.slipForms.size(), 2u);
    EXPECT_EQ(host.slipForms[0].stake, "6,5");
    EXPECT_EQ(host.slipForms[1].stake, "2,5");
    EXPECT_EQ(host.slipForms[0].duration, 1);
    EXPECT_TRUE(host.slipForms[0].wednesday);  // a Monday: the Wednesday of its week
    EXPECT_EQ(host.slipForms[0].tips.size(), 6u);
    const auto slips = listSlips(db);
    ASSERT_EQ(slips.size(), 1u);
    EXPECT_DOUBLE_EQ(slips[0].Einsatz, 6.5);
    EXPECT_EQ(slips[0].Losnummer, "1234567");
    EXPECT_EQ(offered, std::vector<std::string>{"6,5"});  // the stake distribution offers S
    EXPECT_EQ(ws.tipList[0], "03,11,17,28,36,44:Normal:S7");
    EXPECT_EQ(ws.tipList[5], "03,11,17,28,36,44:Normal:S7");
    EXPECT_EQ(ws.tipList[6], "03,11,17,28,36,44:Normal");  // the second slip was not recorded
    EXPECT_EQ(host.calls.back(), std::string("status ") + kCheckBasketHint);
}

TEST_F(ShopHandOffTest, BasketRouteWithoutServiceNoticeOrPlayers) {
    // No service and no fallback: a message, nothing opened.
    HandOffResult r = handOffToBasket(ws, books, host, client, ask, amountDialog());
    EXPECT_NE(r.error.find("Ersatzadresse"), std::string::npos);
    EXPECT_EQ(host.count("open"), 0);

    // The fallback address, opened directly; the five seconds between slips; no player to book.
    ws.settings.shop = ShopFallback{"https://partner.example", "r", "s", "t", "shop.example", "m"};
    ws.settings.browser = false;
    host.slipAnswers = {true, true};
    r = handOffToBasket(ws, books, host, client, ask, amountDialog());
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(host.count("open https://partner.example/click.asp?ref=r&site=s&type=text&tnb=t&diurl="), 2);
    EXPECT_EQ(host.count(std::string("status ") + kOpenLinkPageHint), 2);
    EXPECT_EQ(host.count("wait 5000"), 1);
    EXPECT_EQ(std::count(ask.messages.begin(), ask.messages.end(), std::string(kNoPlayerText)), 2);
    EXPECT_TRUE(offered.empty());

    // A notice of the service is saved and shown; nothing else happens.
    test::StandInServer service(
        [](const test::SeenRequest&) { return test::httpReply(503, "Busy", "<p>Mitteilung:\nWartung</p>"); });
    ws.settings.scriptServer = service.base();
    host.calls.clear();
    r = handOffToBasket(ws, books, host, client, ask, amountDialog());
    EXPECT_EQ(host.calls, (std::vector<std::string>{"fetch " + service.base() + "/lotto/lotto.asp?Spiel=Lotto&Wo=Lotto&Tipps=6",
                                                    "open " + home.file("Meldung.htm")}));
    EXPECT_EQ(test::readFile(home.file("Meldung.htm")), "<p>Mitteilung:\r\nWartung</p>\r\n");

    // A proxy port that is not a number: a message, no request.
    ws.settings.proxyHost = "proxy.example";
    ws.settings.proxyPort = "80x";
    host.calls.clear();
    r = handOffToBasket(ws, books, host, client, ask, amountDialog());
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(host.count("fetch"), 0);
}

TEST_F(ShopHandOffTest, ASlipRecordedAlreadyIsPlayedAgainOverwrittenOrLeftAlone) {
    struct Case {
        std::vector<bool> answers;  // "Erneut spielen?", then "Aktualisieren?"
        double stake;
        double won;
    };
    const std::vector<Case> cases = {
        {{true}, 25, 3},          // played again: the stakes add up, the winnings stay
        {{false, true}, 12.5, 0},  // overwritten
        {{false, false}, 12.5, 3}, // left alone
    };
    for (const auto& c : cases) {
        for (const auto& s : listSlips(db)) deleteSlip(db, s.id);
        SlipForm form;
        form.digits = {1, 2, 3, 4, 5, 6, 7};
        form.pickDate(day(2026, 12, 19));
        form.duration = 1;
        form.tips = {"03,11,17,28,36,44:Normal"};
        form.stake = "12,5";
        auto first = slipFromForm(form, day(2026, 12, 14), false);
        ASSERT_TRUE(first);
        first->Gewonnen = 3;
        saveSlip(db, *first);

        struct Answers : RecordingPrompts {
            std::vector<bool> next;
            bool yesNo(const std::string& text, const std::string& title) override {
                messages.push_back(title + ": " + text);
                bool a = next.front();
                next.erase(next.begin());
                return a;
            }
        } answers;
        answers.next = c.answers;
        const bool recorded = recordBasketSlip(db, form, 12.5, day(2026, 12, 14), answers);
        EXPECT_EQ(recorded, c.answers.back() || c.answers.size() == 1);
        const auto slips = listSlips(db);
        ASSERT_EQ(slips.size(), 1u);
        EXPECT_DOUBLE_EQ(slips[0].Einsatz, c.stake);
        if (c.answers.size() == 1 || !c.answers.back()) {
            EXPECT_DOUBLE_EQ(slips[0].Gewonnen, c.won);
        }
        EXPECT_EQ(answers.messages.front(), std::string(kStakeAgainCaption) + ": " + kStakeAgainText);
    }
}

TEST_F(ShopHandOffTest, ClickScriptRouteFillsAndStartsOneScriptPerSlip) {
    // A stand-in of the click-script program: it notes its arguments, one line per start.
    const std::string folder = home.file("klick");
    std::filesystem::create_directory(folder);
    const std::string log = home.file("starts.txt");
    test::writeFile(folder + "/Klicklauf", "#!/bin/sh\nprintf '%s|' \"$@\" >> '" + log + "'\necho >> '" + log + "'\n");
    std::filesystem::permissions(folder + "/Klicklauf", std::filesystem::perms::owner_all);
    test::writeFile(home.file("vorlage.vks"), "Z=[Z3_2] L=[Z1_13] T=[mi] S=[SA] [misa] N=[LOS7] \xe4\r\n");

    ws.tipList.assign(25, "03,11,17,28,36,44:Normal");
    ws.tipList[1] = "04,11,19,23,38,45:Normal";
    ws.settings.setSpin(Value::TipsPerSlip, 12);
    ws.submission.price = 14.9;
    ClickScriptSettings settings;
    settings.programFolder = folder;
    ClickScriptSettings chosen = settings;
    chosen.script = home.file("vorlage.vks");
    chosen.parameters.text1 = "spieler";
    chosen.parameters.text2 = "geheim";
    host.scriptAnswer = chosen;
    host.slipAnswers = {true, false, true};
    std::vector<ClickScriptSettings> saved;

    HandOffResult r = handOffToClickScript(ws, books, host, ask, settings,
                                           [&](const ClickScriptSettings& s) { saved.push_back(s); });
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.slipsHandedOver, 3);
    EXPECT_EQ(r.slipsRecorded, 2);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].script, home.file("vorlage.vks"));
    EXPECT_EQ(host.count("slip dialog"), 3);
    ASSERT_EQ(host.slipForms.size(), 3u);
    EXPECT_EQ(host.slipForms[0].stake, "14,9");
    EXPECT_TRUE(host.slipForms[0].saturday);
    EXPECT_EQ(host.slipForms[2].tips.size(), 1u);

    const std::string script = home.file("Tipps/20261214.vks");
    EXPECT_EQ(test::readFile(script), "Z= L= T=NEIN S=JA NEIN N=7 \xe4\r\n");  // the last slip: one tip
    // The program was started three times with START, the script and the four parameters.
    std::string starts;
    for (int i = 0; i < 100 && std::count(starts.begin(), starts.end(), '\n') < 3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        starts = test::readFile(log);
    }
    const std::string one = "START|" + script + "|0|spieler|0|geheim|\n";
    EXPECT_EQ(starts, one + one + one);
    EXPECT_EQ(listSlips(db).size(), 1u);  // two slips of one lot number and date: the second asked and replaced
    EXPECT_EQ(ws.tipList[0], "03,11,17,28,36,44:Normal:S7");
}

TEST_F(ShopHandOffTest, ClickScriptRouteWithoutProgramOrCancelled) {
    ClickScriptSettings settings;
    settings.programFolder = home.file("fehlt");
    ws.settings.updateServer = "http://dienst.example:8080";
    HandOffResult r = handOffToClickScript(ws, books, host, ask, settings, nullptr);
    EXPECT_EQ(r.slipsHandedOver, 0);
    EXPECT_EQ(ask.messages, std::vector<std::string>{kInstallClickScriptText});
    EXPECT_EQ(host.calls, std::vector<std::string>{"open http://dienst.example:8080/dateien/klicklaufp.exe"});

    std::filesystem::create_directory(home.file("klick"));
    test::writeFile(home.file("klick/Klicklauf"), "#!/bin/sh\n");
    settings.programFolder = home.file("klick");
    host.calls.clear();
    host.scriptAnswer = std::nullopt;  // cancelled
    r = handOffToClickScript(ws, books, host, ask, settings, [](const ClickScriptSettings&) { FAIL(); });
    EXPECT_EQ(host.calls, std::vector<std::string>{"script dialog"});
    EXPECT_FALSE(std::filesystem::exists(home.file("Tipps")));
}

TEST_F(ShopHandOffTest, TheScriptDialogsOkFetchesANewerTemplate) {
    std::filesystem::create_directory(home.file("Script"));
    const std::string templ = home.file("Script/Shop.vks");
    test::writeFile(templ, "alt");
    std::filesystem::last_write_time(templ, std::filesystem::file_time_type::clock::now() - std::chrono::hours(48));
    std::string lastModified = "Sun, 13 Dec 2026 10:00:00 GMT";
    test::StandInServer service([&](const test::SeenRequest& req) {
        if (req.target == "/scripts/Shop.vks.txt")
            return test::httpReply(200, "OK", "neu", "Last-Modified: " + lastModified + "\r\n");
        return test::httpReply(404, "Not Found", "");
    });
    ws.settings.scriptServer = service.base();
    lastModified = "Sun, 13 Dec 2020 10:00:00 GMT";  // older than the local file
    EXPECT_FALSE(updateClickScriptTemplate(ws, host, client, templ));
    EXPECT_EQ(test::readFile(templ), "alt");
    lastModified = "Sun, 13 Dec 2099 10:00:00 GMT";
    EXPECT_TRUE(updateClickScriptTemplate(ws, host, client, templ));
    EXPECT_EQ(test::readFile(templ), "neu");
}

}  // namespace
}  // namespace quintor
