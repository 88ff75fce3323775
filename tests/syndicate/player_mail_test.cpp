/*
 * Checks the mail that tells players their next tips and their balance, from single lines of text
 * up to the form that holds it. playerMailLines builds the body from one PlayerRecord and a
 * PlayerMailInput; playerMails joins such bodies with name, address and subject for several
 * players. MailForm takes one of these mails and can derive HTML from its body. The expected texts
 * are written out literally, with a blank line as a single space, so a change of wording or
 * spacing in the body shows up here.
 */
#include <gtest/gtest.h>

#include "syndicate/mail_form.h"
#include "syndicate/player_mail.h"
#include "support/test_support.h"

using namespace quintor;

namespace {

PlayerRecord player(const std::string& name, double balance, bool active = true) {
    PlayerRecord p;
    p.Name = name;
    p.Guthaben = balance;
    p.Email = name + "@example.org";
    p.Aktiv = active;
    return p;
}

// The sixth number runs from 11 to 10 + n and marks the place in the list: tipLines(3) gives 11,
// 12 and 13. A skipped, repeated or misplaced tip therefore shows in a comparison.
std::vector<std::string> tipLines(int n) {
    std::vector<std::string> tips;
    for (int i = 1; i <= n; ++i) tips.push_back("01,02,03,04,05," + std::to_string(10 + i) + ":Normal");
    return tips;
}

// These five lines come before the one naming the draw. The greeting fits only a player called
// Anna. The test with twelve tips uses the fixed positions 5 and 7, which must move if a line is
// added or removed here.
const std::vector<std::string> kHead = {
    "Hallo Anna,",
    " ",
    "die neuen Zahlen für die nächste Ziehung und der aktuelle Stand auf deinem Lotto-Quintor-Konto.",
    " ",
    " ",
};

}  // namespace

TEST(PlayerMail, NextDrawFollowsTheShownDraw) {
    const struct {
        int shown;
        const char* expected;
    } cases[] = {
        {dayFromCivil(2025, 4, 5), "Mittwoch 09.04.25"},  // Saturday: the Wednesday after
        {dayFromCivil(2025, 4, 9), "Samstag 12.04.25"},   // Wednesday: the Saturday after
        {dayFromCivil(2025, 12, 31), "Samstag 03.01.26"}, // across the year
        {dayFromCivil(2025, 4, 6), "Mittwoch 09.04.25"},  // a Saturday draw dated on the Sunday
    };
    for (const auto& c : cases) EXPECT_EQ(formatDateLongLabel(nextDrawAfter(c.shown)), c.expected) << formatDate(c.shown);
}

TEST(PlayerMail, BodyListsTheSlipsOfTheTipList) {
    PlayerMailInput in;
    in.shownDraw = dayFromCivil(2025, 4, 5);
    // Five tips at two per slip would need three slips, but the list has three lines: slip 1 takes
    // 11 and 12, slip 2 takes 13, and no third heading appears. Tip numbers start again at 1 on
    // each slip.
    in.tipsTotal = 5;
    in.tipsPerSlip = 2;
    in.tips = tipLines(3);  // fewer lines than "Tipps Gesamt": the slips stop with the list
    std::vector<std::string> expected = kHead;
    for (const char* l : {"Lotto-Quintor Tipp für Mittwoch 09.04.25", "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~",
                          "1. Lotto-Schein", " 1. Tipp:  01,02,03,04,05,11:Normal", " 2. Tipp:  01,02,03,04,05,12:Normal",
                          " ", "2. Lotto-Schein", " 1. Tipp:  01,02,03,04,05,13:Normal", " ", " ", " ",
                          "Du hast ein Guthaben von 15,20 EUR"})
        expected.push_back(l);
    EXPECT_EQ(playerMailLines(player("Anna", 15.2), in), expected);
}

TEST(PlayerMail, OutOfDateNoticeFollowsTheLineNamingTheDraw) {
    PlayerMailInput in;
    in.shownDraw = dayFromCivil(2026, 7, 22);
    in.tipsTotal = 1;
    in.tipsPerSlip = 12;
    in.tips = tipLines(1);
    // The notice is passed as finished text and expected word for word. It pushes the rule of 39
    // tildes from the first to the second line after the title.
    in.outOfDateNotice = "Ziehungsdaten veraltet: letzte Ziehung 22.07.2026";
    const auto lines = playerMailLines(player("Anna", 0), in);
    // Stops the test before the highest index read below, kHead.size() + 3 = 8, could lie past the
    // end.
    ASSERT_GT(lines.size(), kHead.size() + 3);
    EXPECT_EQ(lines[kHead.size()], "Lotto-Quintor Tipp für Samstag 25.07.26");
    EXPECT_EQ(lines[kHead.size() + 1], "Ziehungsdaten veraltet: letzte Ziehung 22.07.2026");
    EXPECT_EQ(lines[kHead.size() + 2], std::string(39, '~'));
    EXPECT_EQ(lines[kHead.size() + 3], "1. Lotto-Schein");
}

TEST(PlayerMail, FullSlipOfTwelveEndsWithTwoBlankLines) {
    PlayerMailInput in;
    in.shownDraw = dayFromCivil(2025, 4, 9);
    in.tipsTotal = 12;
    in.tipsPerSlip = 12;
    in.tips = tipLines(12);
    const auto lines = playerMailLines(player("Anna", 0), in);
    // Skips the five head lines, the title and the rule, so tail[0] is the slip heading and
    // tail[n] is tip n for 1 to 12. A notice would shift this by one, but none is set.
    std::vector<std::string> tail(lines.begin() + 7, lines.end());
    // One heading, twelve tips, the blank after the slip, the blank of the extra round, then a
    // blank and the balance: 17 lines. The indexes below rely on this size.
    ASSERT_EQ(tail.size(), 1u + 12u + 1u + 1u + 2u);
    EXPECT_EQ(tail.front(), "1. Lotto-Schein");
    EXPECT_EQ(tail[1], " 1. Tipp:  01,02,03,04,05,11:Normal");
    EXPECT_EQ(tail[9], " 9. Tipp:  01,02,03,04,05,19:Normal");
    // Tip numbers are right-aligned to two places: " 9." starts with a space and "12." does not.
    EXPECT_EQ(tail[12], "12. Tipp:  01,02,03,04,05,22:Normal");
    // After the slip its blank line, then k = 2 adds only another blank line, then the blank before the balance.
    EXPECT_EQ(std::vector<std::string>(tail.begin() + 13, tail.end() - 1), (std::vector<std::string>{" ", " ", " "}));
    EXPECT_EQ(lines[5], "Lotto-Quintor Tipp für Samstag 12.04.25");
    EXPECT_EQ(lines.back(), "Du hast ein Guthaben von 0,00 EUR");
}

TEST(PlayerMail, BalanceWithTwoDecimalsAfterSevenSignificantDigits) {
    const std::pair<double, const char*> cases[] = {
        {15.2, "15,20"}, {0, "0,00"}, {-3.5, "-3,50"}, {1234.567, "1234,57"}, {98765.4321, "98765,43"},
        {1234567.891, "1234568,00"}, {123456.789, "123456,80"},
    };
    // The amount is rounded twice. 123456.789 becomes 123456.8 at seven significant digits and
    // then prints as 123456,80; 1234567.891 becomes 1234568 and loses its cents. There is a
    // decimal comma but no thousands separator.
    for (const auto& [amount, text] : cases) EXPECT_EQ(formatBalance(amount), text) << amount;
}

TEST(PlayerMail, HtmlFromPlainText) {
    EXPECT_EQ(htmlFromPlainText("a b"), "<html><body>a &nbsp;b</body></html>");
    // A space stays and is followed by &nbsp;, a newline stays and is followed by <br>. The middle
    // line, a lone space, thus becomes " &nbsp;".
    EXPECT_EQ(htmlFromPlainText("Hallo Anna,\n \nx"), "<html><body>Hallo &nbsp;Anna,\n<br> &nbsp;\n<br>x</body></html>");
    EXPECT_EQ(htmlFromPlainText(""), "<html><body></body></html>");
}

TEST(PlayerMail, OnlyActivePlayersGetAMail) {
    test::TempDir dir;
    Database db;
    db.open(databasePath(dir.path()));
    // Names are saved unsorted and in mixed case. The mails come with anna before Carla, although
    // a plain byte comparison would put the capital C first. Bernd is inactive, which leaves two
    // mails for three players.
    for (auto p : {player("Carla", 7.5), player("anna", 15.2), player("Bernd", 3, false)}) savePlayer(db, p);
    PlayerMailInput in;
    in.shownDraw = dayFromCivil(2025, 4, 5);
    in.tips = tipLines(1);
    const auto mails = playerMails(playersByName(db), in);
    ASSERT_EQ(mails.size(), 2u);
    EXPECT_EQ(mails[0].address, "anna@example.org");
    EXPECT_EQ(mails[0].name, "anna");
    EXPECT_EQ(mails[0].subject, "Lotto-Quintor - aktueller Stand");
    // Twelve characters cover "Hallo anna," and its line break, so the greeting has to be a line
    // of its own. The search for the balance starts with a newline for the same reason.
    EXPECT_EQ(mails[0].body.substr(0, 12), "Hallo anna,\n");
    EXPECT_NE(mails[0].body.find("\nDu hast ein Guthaben von 15,20 EUR"), std::string::npos);
    EXPECT_EQ(mails[1].address, "Carla@example.org");
    EXPECT_NE(mails[1].body.find("\nDu hast ein Guthaben von 7,50 EUR"), std::string::npos);
}

TEST(MailForm, AnHtmlTextMadeFromThePlainTextIsMadeAnewForEachPlayer) {
    PlayerMailInput in;
    in.shownDraw = dayFromCivil(2025, 4, 5);
    in.tips = tipLines(1);
    const auto mails = playerMails({player("Anna", 12.5), player("Bernd", 3)}, in);
    ASSERT_EQ(mails.size(), 2u);
    MailForm form;
    form.fillForPlayer(mails[0]);
    EXPECT_EQ(form.html, "");  // no HTML until the user asks for it
    form.htmlFromBody();
    EXPECT_NE(form.html.find("Hallo &nbsp;Anna,"), std::string::npos);
    // What happens to the HTML depends on the form's state: it stayed empty on the first fill, but
    // now that htmlFromBody has run, it is rebuilt from the new body. If it were kept, Bernd's
    // mail would carry Anna's greeting and balance.
    form.fillForPlayer(mails[1]);
    EXPECT_EQ(form.html, htmlFromPlainText(mails[1].body));
    EXPECT_EQ(form.html.find("Anna"), std::string::npos);
    EXPECT_NE(form.html.find("3,00 &nbsp;EUR"), std::string::npos);
}

TEST(MailForm, RefusesWhatASendRefuses) {
    struct Case {
        const char* from;
        const char* to;
        const char* cc;
        std::string refusal;
    };
    // An empty refusal means the mail may go. Each refused case has a single fault, so the table
    // does not settle which message wins when several apply. The Cc field may hold several
    // addresses separated by commas.
    const Case cases[] = {
        {"kasse@example.org", "anna@example.org", "", ""},
        {"kasse@example.org", "anna@example.org", "a@x.de, b@y.de", ""},
        {"kasse", "anna@example.org", "", "Ungültige Absenderadresse \"kasse\"."},
        {"kasse@example.org", "", "", "Kein Empfänger angegeben."},
        {"kasse@example.org", "anna at example.org", "", "Ungültige Empfängeradresse \"anna at example.org\"."},
    };
    for (const auto& c : cases) {
        MailForm form;
        form.settings.from = c.from;
        form.settings.to = c.to;
        form.settings.cc = c.cc;
        EXPECT_EQ(form.refusal(), c.refusal) << c.from << " " << c.to;
    }
}
