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
    // One text per call, the kind first and its detail after it, in order of arrival. Tests
    // compare the whole list where order matters and use count() where only the number does.
    std::vector<std::string> calls;
    std::vector<bool> slipAnswers;  // consumed in order; aborted when empty
    std::vector<SlipForm> slipForms;
    std::optional<ClickScriptSettings> scriptAnswer;
    // Runs before the form is stored in slipForms, so the stored copy contains the edits, and an
    // empty slipForms inside the hook means the first slip.
    std::function<void(SlipForm&)> editSlip;
    // The real starter, so the click-script tests launch an actual process and can check the
    // arguments it received.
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
    void showHint(const std::string& text) override { calls.push_back("status " + text); }
    // The two page switches are not noted, so comparisons of the complete call list do not cover
    // them.
    void showSlipPage() override {}
    void showPlayerPage() override {}
    // The form is stored even when the answer is no. That is why slipForms counts the slips shown,
    // while slipsRecorded counts those confirmed.
    bool runSlipDialog(SlipForm& form) override {
        if (editSlip) editSlip(form);  // what the user changes in the dialog
        slipForms.push_back(form);
        calls.push_back("slip dialog");
        if (slipAnswers.empty()) return false;
        bool ok = slipAnswers.front();
        slipAnswers.erase(slipAnswers.begin());
        return ok;
    }
    void slipRecorded() override { calls.push_back("recorded"); }
    bool showSubmissionDialog() override {
        calls.push_back("submission dialog");
        return !submissionAborted;
    }
    void wait(int ms) override { calls.push_back("wait " + std::to_string(ms)); }
    // Cancelling is a result of progress: once the count reaches cancelAfter, cancelled() answers
    // true until a test resets cancelNow. The default of -1 matches no count of finished slips.
    void progress(int done, int total) override {
        calls.push_back("progress " + std::to_string(done) + "/" + std::to_string(total));
        if (done == cancelAfter) cancelNow = true;
    }
    bool cancelled() override { return cancelNow; }
    bool submissionAborted = false;  // "Abbrechen" in the submission dialog between slips
    int cancelAfter = -1;            // the progress dialog's "Abbrechen" after this many slips
    bool cancelNow = false;
    std::optional<ClickScriptSettings> runScriptDialog(const ClickScriptSettings&) override {
        calls.push_back("script dialog");
        return scriptAnswer;
    }
    // Searching backwards from position 0 can match at the start only, so this is a prefix test.
    // "wait" therefore counts "wait 5000", and "open " followed by an address counts just the
    // calls for that address.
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
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the setup would go on with a fixture that is not ready.
        if (HasFatalFailure()) return;
        // Eight tips at six per slip give two slips, of six and two tips. The second tip differs
        // from the others, the rest are equal.
        for (int i = 0; i < 8; ++i) ws.tipList.push_back(i == 1 ? "04,11,19,23,38,45:Normal" : "03,11,17,28,36,44:Normal");
        ws.settings.setSpin(Value::TipsPerSlip, 6);
        ws.submission.boxes.saturday = true;
        // The last digit is the Superzahl, so tips recorded with this number get the suffix ":S7".
        ws.submission.digits = {1, 2, 3, 4, 5, 6, 7};
        ws.settings.feeOneDayText = "0,50";
    }
    // Stands for a user who accepts the proposed amount unchanged; the proposals are kept in
    // offered. The returned function holds this, so it must not outlive the fixture.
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
    // Only the exact target gets the prefix address; a request with another number of tips or
    // other parameters would get a 404 and the route would fail visibly.
    test::StandInServer service([](const test::SeenRequest& req) {
        if (req.target == "/lotto/lotto.asp?Spiel=Lotto&Wo=Lotto&Tipps=6")
            return test::httpReply(200, "OK", "https://shop.example/korb?p=1%26");
        return test::httpReply(404, "Not Found", "");
    });
    ws.settings.scriptServer = service.base();
    ws.settings.showGameChoice = true;
    // The first slip is confirmed and the second declined, which separates handing over (2) from
    // recording (1).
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
    // The literal is split after \xfc because a hex escape takes in all hex digits that follow,
    // and the "b" and "e" of "ber" would count as such.
    EXPECT_EQ(page.rfind("<html>\r\n<head>\r\n<title>Lotto-Quintor Online-Abgabe \xfc" "ber Tippwarte</Title>\r\n", 0), 0u);
    // The prefix from the service is followed directly by the slip's fields, with "=" and "&"
    // escaped as %3D and %26 because they travel inside another address.
    EXPECT_NE(page.find("window.location.href=\"https://shop.example/korb?p=1%26tag_teilnahme%3Dsa%26"), std::string::npos);
    // The last slip has two tips, so the second box is filled and the third is empty. The numbers
    // lose their leading zero: 03 becomes 3, and the commas appear as %2C.
    EXPECT_NE(page.find("%26kasten2%3D3%2C11%2C17%2C28%2C36%2C44%26kasten3%3D%26"), std::string::npos);
    EXPECT_EQ(page.substr(page.size() - 9), "</html>\r\n");

    ASSERT_EQ(host.slipForms.size(), 2u);
    // Both stakes fit one unit per tip plus the fee of 0,50: 6 + 0,5 = 6,5 for the full slip and 2
    // + 0,5 = 2,5 for the rest.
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
    // Tips 0 to 5 belong to the recorded slip, so its first and last line are checked for the
    // suffix, and the line after them for its absence.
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
    // With the game choice off, the pause between slips is a timed wait; with it on, as in the
    // test before, the submission dialog takes that place.
    ws.settings.showGameChoice = false;
    host.slipAnswers = {true, true};
    r = handOffToBasket(ws, books, host, client, ask, amountDialog());
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(host.count("open https://partner.example/click.asp?ref=r&site=s&type=text&tnb=t&diurl="), 2);
    EXPECT_EQ(host.count(std::string("status ") + kOpenLinkPageHint), 2);
    // Two slips have one gap between them, so there is one wait and none after the last slip.
    EXPECT_EQ(host.count("wait 5000"), 1);
    // Both slips are recorded, but without a player there is nobody to book the stake on. The
    // notice comes once per slip and the amount dialog is not reached.
    EXPECT_EQ(std::count(ask.messages.begin(), ask.messages.end(), std::string(kNoPlayerText)), 2);
    EXPECT_TRUE(offered.empty());

    // A notice of the service is saved and shown; nothing else happens.
    test::StandInServer service(
        [](const test::SeenRequest&) { return test::httpReply(503, "Busy", "<p>Mitteilung:\nWartung</p>"); });
    ws.settings.scriptServer = service.base();
    // The log goes on growing across hand-offs, so it is cleared before the whole list is
    // compared.
    host.calls.clear();
    r = handOffToBasket(ws, books, host, client, ask, amountDialog());
    // Comparing the complete list shows that a notice ends the route before any slip dialog,
    // although a fallback address is still set.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"fetch " + service.base() + "/lotto/lotto.asp?Spiel=Lotto&Wo=Lotto&Tipps=6",
                                                    "open " + home.file("Meldung.htm")}));
    // The notice is stored with CR LF: the single line feed is converted and a line end is added
    // after the last line.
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
    // One row per way through the two questions. A yes to the first ends the asking, so that row
    // holds a single answer.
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
        // The cases share one database, and a slip left from the case before would be found as
        // already recorded.
        for (const auto& s : listSlips(db)) deleteSlip(db, s.id);
        SlipForm form;
        form.digits = {1, 2, 3, 4, 5, 6, 7};
        form.pickDate(day(2026, 12, 19));
        form.duration = 1;
        form.tips = {"03,11,17,28,36,44:Normal"};
        form.stake = "12,5";
        auto first = slipFromForm(form, day(2026, 12, 14), false);
        ASSERT_TRUE(first);
        // Winnings on the stored slip make it visible whether it was kept or replaced: they must
        // still be 3 after playing again or leaving it alone.
        first->Gewonnen = 3;
        saveSlip(db, *first);

        // Takes its replies from next in order. There must be one for each question asked, since
        // front() on an empty vector is undefined behaviour.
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
        // The same form is recorded a second time, so number and date match the stored slip.
        // Played again, the stake becomes 12.5 + 12.5 = 25; otherwise it stays 12.5.
        const bool recorded = recordBasketSlip(db, form, 12.5, day(2026, 12, 14), answers);
        // True for {true} and {false, true}, false for {false, false}: only leaving the old slip
        // alone counts as not recorded.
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
    // printf repeats its format for each argument, so every argument is followed by a bar, and
    // echo then ends the line. This makes empty or split arguments visible in the log.
    test::writeFile(folder + "/Klicklauf", "#!/bin/sh\nprintf '%s|' \"$@\" >> '" + log + "'\necho >> '" + log + "'\n");
    // The file is started as a program, so it needs the execute permission, which writing it does
    // not give.
    std::filesystem::permissions(folder + "/Klicklauf", std::filesystem::perms::owner_all);
    test::writeFile(home.file("vorlage.vks"), "Z=[Z3_2] L=[Z1_13] T=[mi] S=[SA] [misa] N=[LOS7] \xe4\r\n");

    // 25 tips at twelve per slip give slips of 12, 12 and 1.
    ws.tipList.assign(25, "03,11,17,28,36,44:Normal");
    ws.tipList[1] = "04,11,19,23,38,45:Normal";
    ws.settings.setSpin(Value::TipsPerSlip, 12);
    ws.submission.price = 14.9;
    ClickScriptSettings settings;
    settings.programFolder = folder;
    ClickScriptSettings chosen = settings;
    // The dialog's answer differs from the settings passed in, so the saved copy shows whether the
    // chosen values were used.
    chosen.script = home.file("vorlage.vks");
    chosen.parameters.text1 = "spieler";
    chosen.parameters.text2 = "geheim";
    host.scriptAnswer = chosen;
    host.slipAnswers = {true, false, true};
    std::vector<ClickScriptSettings> saved;

    HandOffResult r = handOffToClickScript(ws, books, host, client, ask, settings,
                                           [&](const ClickScriptSettings& s) { saved.push_back(s); });
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.slipsHandedOver, 3);
    EXPECT_EQ(r.slipsRecorded, 2);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].script, home.file("vorlage.vks"));
    EXPECT_EQ(host.count("slip dialog"), 3);
    ASSERT_EQ(host.slipForms.size(), 3u);
    // each slip its own cost: 12 rows of 1,20 and the fee of 0,50; the last slip one row
    EXPECT_EQ(host.slipForms[0].stake, "14,9");
    EXPECT_EQ(host.slipForms[1].stake, "14,9");
    EXPECT_EQ(host.slipForms[2].stake, "1,7");
    EXPECT_TRUE(host.slipForms[0].saturday);
    EXPECT_EQ(host.slipForms[2].tips.size(), 1u);
    // each slip its own lot number, all ending with the chosen Superzahl
    EXPECT_EQ(host.slipForms[0].lotNumber(), "1234567");
    EXPECT_NE(host.slipForms[1].lotNumber(), host.slipForms[0].lotNumber());
    EXPECT_NE(host.slipForms[2].lotNumber(), host.slipForms[1].lotNumber());
    EXPECT_EQ(host.count("progress"), 3);

    const std::string script = home.file("Tipps/20261214.vks");
    const std::string lastLot = host.slipForms[2].lotNumber();
    // The script is named after the day and written anew for each slip, so what is left is the
    // last slip's version. Its row placeholders are empty, the day marks have become JA or NEIN,
    // and the byte \xe4 passes through unchanged.
    EXPECT_EQ(test::readFile(script), std::string("Z= L= T=NEIN S=JA NEIN N=") + lastLot.back() + " \xe4\r\n");
    // The program was started three times with START, the script and the four parameters.
    std::string starts;
    // The started programs run on their own and may finish after the route returns. The loop polls
    // until three line ends are in the log and gives up after 100 x 50 ms, about five seconds.
    for (int i = 0; i < 100 && std::count(starts.begin(), starts.end(), '\n') < 3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        starts = test::readFile(log);
    }
    const std::string one = "START|" + script + "|0|spieler|0|geheim|\n";
    EXPECT_EQ(starts, one + one + one);
    EXPECT_EQ(listSlips(db).size(), 2u);  // two lot numbers: nothing asked, nothing replaced
    EXPECT_EQ(ask.messages, std::vector<std::string>{});
    EXPECT_EQ(ws.tipList[0], "03,11,17,28,36,44:Normal:S7");
}

TEST_F(ShopHandOffTest, EveryRecordingPathReplacesAnOldSuperzahlSuffix) {
    // A list recorded before: its lines carry the Superzahl of an earlier slip, or none.
    const std::vector<std::string> list = {"03,11,17,28,36,44:Normal:S3", "04,11,19,23,38,45:Normal:S3",
                                           "05,12,19,23,38,45:Normal"};
    std::filesystem::create_directory(home.file("klick"));
    test::writeFile(home.file("klick/Klicklauf"), "#!/bin/sh\n");
    std::filesystem::permissions(home.file("klick/Klicklauf"), std::filesystem::perms::owner_all);
    test::writeFile(home.file("vorlage.vks"), "[Z1_1]\r\n");
    ws.settings.shop = ShopFallback{"https://partner.example", "r", "s", "t", "shop.example", "m"};
    ws.settings.showGameChoice = false;
    ws.settings.setSpin(Value::TipsPerSlip, 2);
    ws.settings.setSpin(Value::TipsTotal, 3);
    ws.submission.superzahl = 7;  // new lot numbers keep it

    struct Path {
        const char* name;
        std::function<void()> run;
    };
    // The three ways to record a list run through the same checks, so a path that treats the
    // suffix differently shows up under its name.
    const Path paths[] = {
        {"Scheinnr. eintragen",
         [&] {
             books.recordTipList(ask, [&](SlipForm& f) {
                 // slipForms is still empty at the first slip, so only the second gets the 9. Its
                 // number becomes 1234569, differs from the first and is stored as a slip of its
                 // own.
                 if (!host.slipForms.empty()) f.digits[6] = 9;  // the user types the second slip's number
                 host.slipForms.push_back(f);
                 return true;
             });
         }},
        {"Warenkorb",
         [&] {
             host.slipAnswers = {true, true};
             handOffToBasket(ws, books, host, client, ask, amountDialog());
         }},
        {"Klickläufer",
         [&] {
             host.slipAnswers = {true, true};
             ClickScriptSettings settings;
             settings.programFolder = home.file("klick");
             settings.script = home.file("vorlage.vks");
             host.scriptAnswer = settings;
             handOffToClickScript(ws, books, host, client, ask, settings, nullptr);
         }},
    };
    // Recording rewrites the tip lines and stores slips, and the first path reads slipForms to
    // tell the slips apart. All of this has to be restored before each path runs.
    for (const auto& path : paths) {
        for (const auto& slip : listSlips(db)) deleteSlip(db, slip.id);
        ws.tipList = list;
        ws.submission.digits = {1, 2, 3, 4, 5, 6, 4};  // Superzahl 4 on the first slip
        host.slipForms.clear();
        path.run();
        ASSERT_EQ(host.slipForms.size(), 2u) << path.name;
        ASSERT_EQ(listSlips(db).size(), 2u) << path.name;
        const std::string first = host.slipForms[0].lotNumber(), second = host.slipForms[1].lotNumber();
        EXPECT_EQ(first.back(), '4') << path.name;
        // The old suffix must be exchanged, not extended: ":S3" becomes ":S4" and never ":S3:S4".
        EXPECT_EQ(ws.tipList[0], "03,11,17,28,36,44:Normal:S4") << path.name;
        EXPECT_EQ(ws.tipList[1], "04,11,19,23,38,45:Normal:S4") << path.name;
        // The expected suffix is read from the second slip's own number, because this digit
        // depends on the path.
        EXPECT_EQ(ws.tipList[2], std::string("05,12,19,23,38,45:Normal:S") + second.back()) << path.name;
        // the slips store their tips without any suffix
        for (const auto& slip : listSlips(db)) EXPECT_EQ(slip.Tipps.find(":S"), std::string::npos) << path.name;
    }
}

TEST_F(ShopHandOffTest, BasketRouteKeepsTheDialogsChoicesAndRefreshesAfterEveryBooking) {
    player("Anna");
    ws.settings.shop = ShopFallback{"https://partner.example", "r", "s", "t", "shop.example", "m"};
    ws.settings.showGameChoice = false;
    host.slipAnswers = {true, true};
    // slip 1: the user picks a past Saturday, ticks Wednesday too and plays three weeks
    host.editSlip = [&](SlipForm& f) {
        // The hook changes the first slip only. Whatever the second form shows of these choices
        // was therefore carried over by the route.
        if (!host.slipForms.empty()) return;
        f.pickDate(day(2026, 12, 5));
        f.setWednesday(true, books.today());
        f.duration = 3;
    };
    HandOffResult r = handOffToBasket(ws, books, host, client, ask, amountDialog());
    EXPECT_EQ(r.slipsRecorded, 2);
    ASSERT_EQ(host.slipForms.size(), 2u);
    for (const auto& f : host.slipForms) {
        EXPECT_EQ(formatDate(f.date), "05.12.2026");
        EXPECT_TRUE(f.saturday && f.wednesday);
        EXPECT_EQ(f.duration, 3);
    }
    for (const auto& slip : listSlips(db)) EXPECT_EQ(slip.SaMi, 2);  // played on both days
    // the grids are shown anew after the slip and again after its stake was booked
    EXPECT_EQ(host.count("recorded"), 4);
    EXPECT_EQ(offered.size(), 2u);
}

TEST_F(ShopHandOffTest, RoutesEndWhenTheUserCancels) {
    ws.settings.shop = ShopFallback{"https://partner.example", "r", "s", "t", "shop.example", "m"};
    struct Case {
        const char* what;
        bool browser;
        bool submissionAborted;
        int cancelAfter;
        int waits;
    };
    // The first case cancels after one finished slip and the second at the dialog between slips,
    // so both stop before the wait. The third is the control run with both slips and one wait.
    const Case cases[] = {
        {"Abbrechen in the progress dialog", false, false, 1, 0},
        {"Abbrechen in the submission dialog before the next slip", true, true, -1, 0},
        {"no cancel", false, false, -1, 1},
    };
    for (const auto& c : cases) {
        host.calls.clear();
        // The flag stays set once progress has raised it, so without this reset the next case
        // would start cancelled.
        host.cancelNow = false;
        // Both slips are declined in the dialog. They still count as handed over, which keeps the
        // database out of this test.
        host.slipAnswers = {false, false};
        host.submissionAborted = c.submissionAborted;
        host.cancelAfter = c.cancelAfter;
        ws.settings.showGameChoice = c.browser;
        HandOffResult r = handOffToBasket(ws, books, host, client, ask, amountDialog());
        // Without a cancel both slips are handed over; with either kind of cancel the count stays
        // at the one already done.
        EXPECT_EQ(r.slipsHandedOver, c.cancelAfter == -1 && !c.submissionAborted ? 2 : 1) << c.what;
        EXPECT_EQ(host.count("wait"), c.waits) << c.what;
    }
}

TEST_F(ShopHandOffTest, ClickScriptRouteWithoutProgramOrCancelled) {
    ClickScriptSettings settings;
    settings.programFolder = home.file("fehlt");
    // The installer is opened only when the service has it; a missing one is said in German.
    bool installerThere = false;
    // The handler reads installerThere by reference, so the same server answers 404 first and 200
    // after the flag is switched.
    test::StandInServer service([&](const test::SeenRequest& req) {
        if (req.target == "/dateien/klicklaufp.exe" && installerThere)
            return test::httpReply(200, "OK", "MZ");
        return test::httpReply(404, "Not Found", "");
    });
    ws.settings.updateServer = service.base();
    HandOffResult r = handOffToClickScript(ws, books, host, client, ask, settings, nullptr);
    EXPECT_EQ(r.slipsHandedOver, 0);
    // The offer to install comes first, then the message that the installer is missing, and
    // nothing is opened.
    EXPECT_EQ(ask.messages, (std::vector<std::string>{kInstallClickScriptText, kInstallerMissingText}));
    EXPECT_EQ(host.count("open"), 0);
    installerThere = true;
    ask.messages.clear();
    host.calls.clear();
    handOffToClickScript(ws, books, host, client, ask, settings, nullptr);
    EXPECT_EQ(ask.messages, std::vector<std::string>{kInstallClickScriptText});
    EXPECT_EQ(host.count("open " + service.base() + "/dateien/klicklaufp.exe"), 1);

    // From here on the program exists, so the route gets past the installation question and as far
    // as the script dialog.
    std::filesystem::create_directory(home.file("klick"));
    test::writeFile(home.file("klick/Klicklauf"), "#!/bin/sh\n");
    settings.programFolder = home.file("klick");
    host.calls.clear();
    host.scriptAnswer = std::nullopt;  // cancelled
    // The callback fails the test if it is called: a cancelled dialog must not save its settings.
    r = handOffToClickScript(ws, books, host, client, ask, settings, [](const ClickScriptSettings&) { FAIL(); });
    // The script dialog is the only call, so cancelling ends the route before any slip is shown or
    // program started.
    EXPECT_EQ(host.calls, std::vector<std::string>{"script dialog"});
    EXPECT_FALSE(std::filesystem::exists(home.file("Tipps")));
}

TEST_F(ShopHandOffTest, TheScriptDialogsOkFetchesANewerTemplate) {
    std::filesystem::create_directory(home.file("Script"));
    const std::string templ = home.file("Script/Shop.vks");
    test::writeFile(templ, "alt");
    // The template is dated two days back, which puts it between the two server dates below: 2020
    // is older and 2099 is newer.
    std::filesystem::last_write_time(templ, std::filesystem::file_time_type::clock::now() - std::chrono::hours(48));
    std::string lastModified = "Sun, 13 Dec 2026 10:00:00 GMT";
    // lastModified is captured by reference too, so changing the string changes the header of the
    // next reply.
    test::StandInServer service([&](const test::SeenRequest& req) {
        if (req.target == "/scripts/Shop.vks.txt")
            return test::httpReply(200, "OK", "neu", "Last-Modified: " + lastModified + "\r\n");
        return test::httpReply(404, "Not Found", "");
    });
    ws.settings.scriptServer = service.base();
    lastModified = "Sun, 13 Dec 2020 10:00:00 GMT";  // older than the local file
    // The server does offer other content here, so the unchanged text shows that the date decides
    // and not a difference in the file.
    EXPECT_FALSE(updateClickScriptTemplate(ws, host, client, templ));
    EXPECT_EQ(test::readFile(templ), "alt");
    lastModified = "Sun, 13 Dec 2099 10:00:00 GMT";
    EXPECT_TRUE(updateClickScriptTemplate(ws, host, client, templ));
    EXPECT_EQ(test::readFile(templ), "neu");
}

}  // namespace
}  // namespace quintor
