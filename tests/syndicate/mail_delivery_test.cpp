// Mails of the mail window at the edges of what SMTP carries, sent through a real aiosmtpd server
// (STARTTLS, login) and read back with Python's own mail parser: what a player's mail program shows
// must be what the window held, whatever the length of a line, a leading dot, or umlauts in the
// subject and in a file name.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/json_output.h"
#include "syndicate/mail_form.h"
#include "syndicate/player_mail.h"
#include "support/local_smtp.h"
#include "support/test_support.h"

using namespace quintor;
using quintor::test::LocalSmtpServer;
using quintor::test::TempDir;
using quintor::test::TestCa;

namespace {

// Builds mails with MailForm, sends them with sendForm and compares the JSON that the test server
// gives for a received mail with the fields of the form. The fixture makes one certificate
// authority for the suite, while each test gets its own server and directories. form() takes port
// and CA from them, so it works only after SetUp has started the server. The cases share that
// server and count new mails from where the previous case stopped.
const std::string kUser = "spielgemeinschaft";
const std::string kPassword = "Geheim-7f3Kq-Passwort";

// Words with umlauts up to `length` bytes, one line without a line feed.
std::string paragraph(std::size_t length) {
    // The loop checks the size before it adds a word, so the result has at least `length` bytes
    // and at most 17 more: a space and the 17 bytes of the longest word, added to length - 1. Only
    // whole words are added, so no umlaut is cut in two.
    const std::string words[] = {"Glückszahl", "Überweisung", "für", "Jürgen", "Spielgemeinschaft", "März", "ß"};
    std::string p;
    for (std::size_t i = 0; p.size() < length; ++i) p += (p.empty() ? "" : " ") + words[i % 7];
    return p;
}

// Counts bytes without the line feed. What follows the last line feed is a line too: "ab\nabcd"
// gives 2, then 7 - 3 = 4.
std::size_t longestLine(const std::string& text) {
    std::size_t longest = 0, start = 0;
    for (std::size_t end = text.find('\n'); ; end = text.find('\n', start)) {
        longest = std::max(longest, (end == std::string::npos ? text.size() : end) - start);
        if (end == std::string::npos) return longest;
        start = end + 1;
    }
}

std::string hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    // Read as unsigned, since a negative char would index before the table; 0xe2 gives digits 14
    // and 2, "e2".
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

class MailDelivery : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        caDir_ = new TempDir;
        ca_ = new TestCa(TestCa::make(caDir_->path()));
    }
    static void TearDownTestSuite() {
        delete ca_;
        delete caDir_;
    }
    void SetUp() override {
        ASSERT_TRUE(ca_->ok()) << "openssl could not make the test CA";
        ASSERT_TRUE(server_.start(mailDir_.path(), kUser, kPassword, ca_->serverCert, ca_->serverKey));
    }

    MailForm form() const {
        MailForm f;
        f.settings.host = "127.0.0.1";
        f.settings.port = server_.port();
        f.settings.user = kUser;
        f.settings.from = "kasse@spielgemeinschaft.example";
        f.settings.to = "juergen@example.org";
        f.settings.caFile = ca_->caPem;
        f.password = kPassword;
        f.toName = "Jürgen Müller";
        return f;
    }

    static TempDir* caDir_;
    static TestCa* ca_;
    // Members are destroyed in reverse order, so the server goes before the directory it was
    // started with.
    TempDir mailDir_;
    TempDir files_;
    LocalSmtpServer server_;
};
TempDir* MailDelivery::caDir_ = nullptr;
TestCa* MailDelivery::ca_ = nullptr;

TEST_F(MailDelivery, WhatArrivesIsWhatTheWindowHeld) {
    struct Attachment {
        std::string name;
        std::string bytes;
        std::string type;
    };
    struct Case {
        const char* name;
        std::string subject;
        std::string body;
        bool html;  // "Text in HTML übernehmen" pressed
        std::vector<Attachment> attachments;
    };
    // The length is passed because a conversion from a plain char pointer would stop at the zero
    // byte. The data also holds a line with a lone dot and bytes that are not UTF-8.
    const std::string pdf = std::string("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n\0\x01\xff\r\n.\r\nendobj\n", 37);
    // SMTP ends a message at a line with a lone dot, so the sender doubles a leading dot and the
    // receiver drops one: ".Punkt" travels as "..Punkt".
    const std::vector<Case> cases = {
        {"a paragraph of 1,200 characters", "Lotto-Quintor - aktueller Stand",
         "Hallo Jürgen,\n \n" + paragraph(1200) + "\n \nDu hast ein Guthaben von 15,20 EUR", true, {}},
        {"a paragraph of 1,200 characters, plain text only", "Lotto-Quintor - aktueller Stand", paragraph(1200),
         false, {}},
        {"a line of 700 characters whose HTML text grows past 998", "Lotto-Quintor - aktueller Stand",
         paragraph(700), true, {}},
        {"lines that are a dot or start with one", "Lotto-Quintor - aktueller Stand",
         ".\nHallo,\n.\n.Punkt am Anfang\n..\n. \nEnde\n.", true, {}},
        {"umlauts in the subject and in an attachment's name", "Gewinnübersicht für Jürgen",
         "Hallo Jürgen,\nanbei die Quittung für März.", true,
         {{"Quittung März.pdf", pdf, "application/pdf"}}},
        {"a long paragraph with an attachment", "Gewinnübersicht für Jürgen", paragraph(1200) + "\n.", true,
         {{"Quittung März.pdf", pdf, "application/pdf"}, {"Übersicht 2025.txt", paragraph(1500), "text/plain"}}},
    };
    // Guards the case of 700 bytes: its plain text must fit the limit of 998 per line while the
    // HTML made from it must not. Other words in paragraph() could otherwise make the case
    // pointless unnoticed.
    ASSERT_LE(paragraph(700).size(), 998u);
    ASSERT_GT(htmlFromPlainText(paragraph(700)).size(), 998u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MailForm f = form();
        f.subject = c.subject;
        f.body = c.body;
        if (c.html) f.htmlFromBody();
        for (const auto& a : c.attachments) {
            test::writeFile(files_.file(a.name), a.bytes);
            f.attachments.push_back(files_.file(a.name));
        }
        const std::size_t before = server_.received().size();
        const FormSendResult r = sendForm(f, {});
        EXPECT_TRUE(r.result.sent) << r.result.error;
        const auto got = server_.received();
        EXPECT_EQ(got.size(), before + r.result.sent);
        // Without exactly one new mail, got.back() could be the mail of an earlier case or not
        // exist, so the remaining checks are skipped and the next case runs.
        if (!r.result.sent || got.size() != before + 1) continue;
        // With exceptions off, text that is not JSON gives a discarded value, which fails
        // is_object() and is printed.
        const Json mail = Json::parse(got.back().decoded, nullptr, false);
        ASSERT_TRUE(mail.is_object()) << got.back().decoded;

        EXPECT_LE(mail["longest_line"].get<int>(), 998) << "a server may refuse longer lines";
        EXPECT_TRUE(mail["defects"].empty()) << mail["defects"].dump();
        EXPECT_EQ(mail["subject"], c.subject);
        EXPECT_EQ(mail["to"], "Jürgen Müller <juergen@example.org>");

        std::vector<Json> texts, files;
        // Parts without a file name are message text. Their order is kept, so texts[0] must be the
        // plain text and texts[1] the HTML.
        for (const auto& part : mail["parts"]) (part["filename"] == "" ? texts : files).push_back(part);
        ASSERT_EQ(texts.size(), c.html ? 2u : 1u) << mail["parts"].dump();
        EXPECT_EQ(texts[0]["type"], "text/plain");
        EXPECT_EQ(texts[0]["text"], c.body);
        if (longestLine(c.body) <= 998) {
            EXPECT_EQ(texts[0]["encoding"], "8bit") << "readable as it is";
        }
        if (c.html) {
            EXPECT_EQ(texts[1]["type"], "text/html");
            EXPECT_EQ(texts[1]["text"], f.html);
        }
        ASSERT_EQ(files.size(), c.attachments.size()) << mail["parts"].dump();
        for (std::size_t i = 0; i < files.size(); ++i) {
            EXPECT_EQ(files[i]["filename"], c.attachments[i].name);
            EXPECT_EQ(files[i]["disposition"], "attachment");
            EXPECT_EQ(files[i]["type"], c.attachments[i].type);
            EXPECT_EQ(files[i]["hex"], hex(c.attachments[i].bytes)) << c.attachments[i].name;
        }
    }
}

}  // namespace
