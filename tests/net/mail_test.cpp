// The mail message and its sending over SMTP, against a real aiosmtpd server on 127.0.0.1 with
// STARTTLS and login whose certificate comes from a CA made for the test.
#include <gmime/gmime.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "net/mail_message.h"
#include "net/smtp_client.h"
#include "support/local_smtp.h"
#include "support/standin_server.h"
#include "support/test_support.h"

using namespace quintor;
using quintor::test::LocalSmtpServer;
using quintor::test::TempDir;
using quintor::test::TestCa;

namespace {

// The expected status lines below spell this name out, so a change here has to be made there too.
const std::string kUser = "spielgemeinschaft";
// One test searches the status lines for this text, so it must be something no status line
// contains by chance.
const std::string kPassword = "Geheim-7f3Kq-Passwort";

// Parses a rendered mail with GMime so that the tests read it as a mail program would. It owns one
// reference to the message and gives it up in the destructor, so it must not be copied; pointers
// taken from the message are good only as long as it lives.
struct Parsed {
    GMimeMessage* message = nullptr;
    explicit Parsed(const std::string& text) {
        GMimeStream* stream = g_mime_stream_mem_new_with_buffer(text.data(), text.size());
        GMimeParser* parser = g_mime_parser_new_with_stream(stream);
        // Null when the text cannot be parsed; callers check this before they use the other
        // methods.
        message = g_mime_parser_construct_message(parser, nullptr);
        g_object_unref(parser);
        g_object_unref(stream);
    }
    ~Parsed() {
        if (message) g_object_unref(message);
    }
    std::string header(const char* name) const {
        const char* v = g_mime_object_get_header(GMIME_OBJECT(message), name);
        if (!v) return "<none>";
        std::string r;  // unfolded: each run of white space as one blank
        for (const char* c = v; *c; ++c) {
            const bool space = *c == ' ' || *c == '\t' || *c == '\r' || *c == '\n';
            if (!space) r += *c;
            else if (!r.empty() && r.back() != ' ') r += ' ';
        }
        return r;
    }
    std::string decodedAddresses(GMimeAddressType type) const {
        // The list belongs to the message and is not released here; the string made from it
        // belongs to the caller and is.
        InternetAddressList* list = g_mime_message_get_addresses(message, type);
        // FALSE asks for readable names: "Jürgen Müller", not the encoded form that stands in the
        // header.
        char* s = internet_address_list_to_string(list, nullptr, FALSE);
        std::string r = s ? s : "";
        g_free(s);
        return r;
    }
};

// Expects a leaf part, not a multipart and not null.
std::string contentOf(GMimeObject* part) {
    GMimeStream* out = g_mime_stream_mem_new();
    g_mime_data_wrapper_write_to_stream(g_mime_part_get_content(GMIME_PART(part)), out);
    GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out));
    // The byte array belongs to the stream, so it is copied before the stream is released.
    std::string r(reinterpret_cast<const char*>(bytes->data), bytes->len);
    g_object_unref(out);
    return r;
}

// The MIME tree as text: "multipart/mixed[text/plain;charset=UTF-8;8bit,...]"; attachments add
// their disposition and file name.
std::string tree(GMimeObject* o) {
    GMimeContentType* ct = g_mime_object_get_content_type(o);
    std::string s = std::string(g_mime_content_type_get_media_type(ct)) + "/" + g_mime_content_type_get_media_subtype(ct);
    // A multipart has no encoding or file name of its own to show; it lists its children in order,
    // each by the same function. A mixed part without children would give "multipart/mixed[]".
    if (GMIME_IS_MULTIPART(o)) {
        s += "[";
        const int n = g_mime_multipart_get_count(GMIME_MULTIPART(o));
        for (int i = 0; i < n; ++i) s += (i ? "," : "") + tree(g_mime_multipart_get_part(GMIME_MULTIPART(o), i));
        return s + "]";
    }
    // Charset, disposition and file name appear only when they are set, while the encoding is
    // written for each leaf. An attached a.txt thus gives "text/plain;base64;attachment;a.txt", a
    // body text "text/plain;charset=UTF-8;8bit".
    if (const char* cs = g_mime_content_type_get_parameter(ct, "charset")) s += std::string(";charset=") + cs;
    s += std::string(";") + g_mime_content_encoding_to_string(g_mime_part_get_content_encoding(GMIME_PART(o)));
    if (const char* d = g_mime_object_get_disposition(o)) s += std::string(";") + d;
    if (const char* f = g_mime_part_get_filename(GMIME_PART(o))) s += std::string(";") + f;
    return s;
}

std::string treeOf(const std::string& text) {
    Parsed p(text);
    // A text that does not parse gives a string as well, so the comparison fails with a readable
    // message and no null pointer is followed.
    return p.message ? tree(g_mime_message_get_mime_part(p.message)) : "<unparsed>";
}

// Searches depth first and returns the first leaf of the given type that has no file name, so an
// attached text file is not mistaken for the mail's own text. Null when there is none. The result
// belongs to the message and must not be released.
GMimeObject* findPart(GMimeObject* o, const char* type) {
    if (GMIME_IS_MULTIPART(o)) {
        const int n = g_mime_multipart_get_count(GMIME_MULTIPART(o));
        for (int i = 0; i < n; ++i)
            if (GMimeObject* f = findPart(g_mime_multipart_get_part(GMIME_MULTIPART(o), i), type)) return f;
        return nullptr;
    }
    GMimeContentType* ct = g_mime_object_get_content_type(o);
    char* mt = g_mime_content_type_get_mime_type(ct);
    const bool match = std::string(mt) == type && !g_mime_part_get_filename(GMIME_PART(o));
    // The type string was allocated for this call, so the comparison is made first and the string
    // freed before either return.
    g_free(mt);
    return match ? o : nullptr;
}

// Holds bare LF line ends, a line of a single blank and an umlaut: the tests expect CR LF, the
// blank kept, and the umlaut as UTF-8.
const std::string kPlain = "Hallo Jürgen,\n \nDu hast ein Guthaben von 15,20 EUR";
const std::string kHtml = "<html><body>Hallo &nbsp;Jürgen,\n<br></body></html>";

// A message that uses every field the tests look at. The attachments are only paths into dir, so
// dir must live until the message has been rendered or sent.
MailMessage sampleMessage(const TempDir& dir) {
    test::writeFile(dir.file("tipps.txt"), "01,02,03,04,05,06:Normal\n");
    test::writeFile(dir.file("quittung.pdf"), "%PDF-1.4 test");
    // The length is given because the data begins with a zero byte, at which a plain C string
    // would end. The extension is one without a known media type.
    test::writeFile(dir.file("daten.qzx"), std::string("\0\1\2\xff", 4));
    MailMessage m;
    m.from = {"Vorndahl Software", "kasse@spielgemeinschaft.example"};
    m.to = {"Jürgen Müller", "juergen@example.org"};
    m.cc = "Anna <anna@example.org>, bert@example.org";
    // Must turn up among the envelope's recipients but nowhere in the message text.
    m.bcc = "chef@example.org";
    m.subject = "Lotto-Quintor - aktueller Stand";
    m.readReceipt = true;
    m.plainText = kPlain;
    m.htmlText = kHtml;
    // Five entries, of which three become attachments: fehlt.txt was never written, and the empty
    // one names no file.
    m.attachments = {dir.file("tipps.txt"), dir.file("fehlt.txt"), "", dir.file("quittung.pdf"), dir.file("daten.qzx")};
    return m;
}

}  // namespace

// The rule behind the table: without attachments the top is multipart/alternative even for a
// single text. With attachments it is multipart/mixed, and an inner alternative appears only when
// both texts are there. Entries that are empty or all blanks do not count as attachments.
TEST(MailMessage, PartsFollowTheTextsAndAttachments) {
    TempDir dir;
    test::writeFile(dir.file("a.txt"), "x");
    const std::string att = ";attachment;a.txt";
    const std::string plain = "text/plain;charset=UTF-8;8bit", html = "text/html;charset=UTF-8;8bit";
    struct Case {
        bool plain, html;
        std::vector<std::string> attachments;
        std::string expected;
    } cases[] = {
        {true, true, {}, "multipart/alternative[" + plain + "," + html + "]"},
        {true, false, {}, "multipart/alternative[" + plain + "]"},
        {false, true, {}, "multipart/alternative[" + html + "]"},
        {true, true, {dir.file("a.txt")}, "multipart/mixed[multipart/alternative[" + plain + "," + html + "],text/plain;base64" + att + "]"},
        {true, false, {dir.file("a.txt")}, "multipart/mixed[" + plain + ",text/plain;base64" + att + "]"},
        {false, true, {dir.file("a.txt")}, "multipart/mixed[" + html + ",text/plain;base64" + att + "]"},
        // A memo line decides the top type even when its file is missing; the file is left out.
        {true, true, {dir.file("fehlt.txt")}, "multipart/mixed[multipart/alternative[" + plain + "," + html + "]]"},
        {true, true, {"", "  "}, "multipart/alternative[" + plain + "," + html + "]"},
    };
    for (const auto& c : cases) {
        MailMessage m;
        m.from = {"Vorndahl Software", "kasse@example.org"};
        m.to = {"", "a@example.org"};
        // An empty text stands for "no such part", not for a part without content.
        m.plainText = c.plain ? kPlain : "";
        m.htmlText = c.html ? kHtml : "";
        m.attachments = c.attachments;
        // On failure the case is named by its flags and the number of attachments: "110" is both
        // texts and none attached.
        EXPECT_EQ(treeOf(renderMessage(m)), c.expected) << c.plain << c.html << c.attachments.size();
    }
}

TEST(MailMessage, HeadersTextsAndLineEnds) {
    TempDir dir;
    const MailMessage m = sampleMessage(dir);
    const std::string text = renderMessage(m);
    Parsed p(text);
    ASSERT_NE(p.message, nullptr);
    EXPECT_EQ(p.decodedAddresses(GMIME_ADDRESS_TYPE_FROM), "Vorndahl Software <kasse@spielgemeinschaft.example>");
    EXPECT_EQ(p.decodedAddresses(GMIME_ADDRESS_TYPE_TO), "Jürgen Müller <juergen@example.org>");
    EXPECT_EQ(p.decodedAddresses(GMIME_ADDRESS_TYPE_CC), "Anna <anna@example.org>, bert@example.org");
    EXPECT_EQ(p.header("Bcc"), "<none>");
    // Searches the whole text, since the address must not slip in through some other header
    // either.
    EXPECT_EQ(text.find("chef@example.org"), std::string::npos);
    // The read receipt goes to the sender, so this header repeats the From address.
    EXPECT_EQ(p.header("Disposition-Notification-To"), "Vorndahl Software <kasse@spielgemeinschaft.example>");
    EXPECT_EQ(p.header("X-Mailer"), "Vorndahl Software");
    EXPECT_EQ(p.header("MIME-Version"), "1.0");
    EXPECT_STREQ(g_mime_message_get_subject(p.message), "Lotto-Quintor - aktueller Stand");
    EXPECT_NE(p.header("Message-Id"), "<none>");
    EXPECT_NE(p.header("Date"), "<none>");
    // Non-ASCII names go into the header encoded, never as raw 8-bit bytes.
    const std::string head = text.substr(0, text.find("\r\n\r\n"));
    // The parameter is unsigned because plain char may be signed; bytes from 0x80 up would then be
    // negative and pass the test.
    EXPECT_TRUE(std::all_of(head.begin(), head.end(), [](unsigned char c) { return c < 0x80; })) << head;

    // 8bit: the UTF-8 text stands in the message as it is, line ends as CR LF throughout.
    EXPECT_NE(text.find("Hallo J\xc3\xbcrgen,\r\n \r\nDu hast ein Guthaben von 15,20 EUR"), std::string::npos);
    // Runs over each LF in the message, also those in headers, boundaries and base64 lines. The
    // test for i > 0 keeps text[i - 1] inside the string.
    for (size_t i = text.find('\n'); i != std::string::npos; i = text.find('\n', i + 1))
        ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at " << i;

    GMimeObject* root = g_mime_message_get_mime_part(p.message);
    EXPECT_EQ(tree(root),
              "multipart/mixed[multipart/alternative[text/plain;charset=UTF-8;8bit,text/html;charset=UTF-8;8bit],"
              "text/plain;base64;attachment;tipps.txt,application/pdf;base64;attachment;quittung.pdf,"
              "application/octet-stream;base64;attachment;daten.qzx]");
    // The HTML was given with a bare LF and comes back with CR LF; nothing else in it may change.
    EXPECT_EQ(contentOf(findPart(root, "text/html")), "<html><body>Hallo &nbsp;J\xc3\xbcrgen,\r\n<br></body></html>");
    // Index 3 because the texts are part 0, followed by tipps.txt and quittung.pdf; the two
    // entries without a file take no place.
    GMimeObject* binary = g_mime_multipart_get_part(GMIME_MULTIPART(root), 3);
    GMimeStream* out = g_mime_stream_mem_new();
    GMimeDataWrapper* w = g_mime_part_get_content(GMIME_PART(binary));
    GMimeStream* decoded = g_mime_stream_filter_new(out);
    // FALSE makes this a decoder. It takes the encoding from the part itself, and what is written
    // through the filter stream arrives in out as the original bytes.
    GMimeFilter* dec = g_mime_filter_basic_new(g_mime_data_wrapper_get_encoding(w), FALSE);
    g_mime_stream_filter_add(GMIME_STREAM_FILTER(decoded), dec);
    g_mime_stream_write_to_stream(g_mime_data_wrapper_get_stream(w), decoded);
    // Without the flush, bytes still held back in the filter might not have reached out when it is
    // read.
    g_mime_stream_flush(decoded);
    GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes->data), bytes->len), std::string("\0\1\2\xff", 4));
    g_object_unref(dec);
    g_object_unref(decoded);
    // Released last, after the comparison, since bytes points into this stream.
    g_object_unref(out);
}

TEST(MailMessage, MediaTypesByExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"tipps.txt", "text/plain"},          {"Quittung.PDF", "application/pdf"},
        {"bild.png", "image/png"},            {"archiv.zip", "application/zip"},
        {"daten.qzx", "application/octet-stream"}, {"ohne-endung", "application/octet-stream"},
    };
    // The extension counts without regard to case, as with Quittung.PDF. An unknown extension and
    // a name without one both give application/octet-stream.
    for (const auto& [name, type] : cases) EXPECT_EQ(mediaTypeOfFile(name), type) << name;
}

TEST(MailMessage, EnvelopeHoldsToCcAndBccOnce) {
    MailMessage m;
    m.to = {"Jürgen", "juergen@example.org"};
    // Repeats the To address, which must be delivered to only once, and ends in a separator with
    // blanks, which must not yield an empty recipient.
    m.cc = "Anna <anna@example.org>, juergen@example.org;  ";
    // The comma inside the quotes belongs to the name and must not split the entry in two.
    m.bcc = "\"Chef, der\" <chef@example.org>";
    // The order is To, Cc, Bcc, each address bare, without its name.
    EXPECT_EQ(envelopeRecipients(m),
              (std::vector<std::string>{"juergen@example.org", "anna@example.org", "chef@example.org"}));
}

TEST(MailMessage, AddressesThatCouldChangeTheSmtpDialogueAreRefused) {
    const std::pair<const char*, bool> cases[] = {
        {"a@example.org", true},      {"a.b+c@mail.example.org", true}, {"", false},
        {"a", false},                 {"@example.org", false},          {"a@", false},
        {"a b@example.org", false},   {"a@example.org>", false},        {"a@b@c", false},
        {"a@example.org\r\nRCPT TO:<x@y>", false},
    };
    // Accepted is a bare address with one @ and something on both sides, without blanks or angle
    // brackets. A line break is the gravest case: it would end the RCPT TO line, and the rest
    // would reach the server as a command of its own.
    for (const auto& [address, ok] : cases) EXPECT_EQ(isUsableAddress(address), ok) << address;
}

// ------------------------------------------------------------------------- against a real server

class SmtpSession : public ::testing::Test {
protected:
    // The two CAs are made once for the whole suite, as the tests only read them. ca_ signs the
    // server's certificate; other_ is a CA the server has nothing to do with.
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        ca_ = new TestCa(TestCa::make(dir_->path()));
        otherDir_ = new TempDir;
        other_ = new TestCa(TestCa::make(otherDir_->path()));
    }
    static void TearDownTestSuite() {
        // The CAs go before the directories in which their files were made.
        delete ca_;
        delete other_;
        delete dir_;
        delete otherDir_;
    }
    void SetUp() override {
        // A fatal failure here keeps the test body from running without a certificate or a server.
        ASSERT_TRUE(ca_->ok()) << "openssl could not make the test CA";
        ASSERT_TRUE(server_.start(mailDir_.path(), kUser, kPassword, ca_->serverCert, ca_->serverKey));
    }
    // The account for the running server. caFile alone decides whom the client trusts: the
    // server's CA, another one, or with an empty string the system's store.
    SmtpServer account(const std::string& caFile) const {
        SmtpServer s;
        s.host = "127.0.0.1";
        s.port = server_.port();
        s.user = kUser;
        s.password = kPassword;
        s.caFile = caFile;
        s.timeoutSeconds = 20;
        return s;
    }

    static TempDir* dir_;
    static TempDir* otherDir_;
    static TestCa* ca_;
    static TestCa* other_;
    // New for each test, so the count of received mails starts at zero. Declared before server_,
    // so the server is destroyed while its directory still exists.
    TempDir mailDir_;
    LocalSmtpServer server_;
};
TempDir* SmtpSession::dir_ = nullptr;
TempDir* SmtpSession::otherDir_ = nullptr;
TestCa* SmtpSession::ca_ = nullptr;
TestCa* SmtpSession::other_ = nullptr;

TEST_F(SmtpSession, TrustedServerReceivesTheMessageAsBuilt) {
    TempDir files;
    const MailMessage m = sampleMessage(files);
    std::vector<std::string> status;
    const SendResult r = sendMail(account(ca_->caPem), m, [&](const std::string& s) { status.push_back(s); });
    ASSERT_TRUE(r.sent) << r.error;
    EXPECT_TRUE(r.refused.empty());

    const auto got = server_.received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_NE(got[0].envelope.find("\"mail_from\": \"kasse@spielgemeinschaft.example\""), std::string::npos);
    // All four are in the envelope, the Bcc address too, which the message text below must not
    // show.
    for (const char* rcpt : {"juergen@example.org", "anna@example.org", "bert@example.org", "chef@example.org"})
        EXPECT_NE(got[0].envelope.find(rcpt), std::string::npos) << rcpt;
    EXPECT_NE(got[0].envelope.find("\"tls\": true"), std::string::npos);
    // Only the structure is compared: m is rendered a second time here, and headers such as Date
    // may differ from those of the mail sent.
    EXPECT_EQ(treeOf(got[0].message), treeOf(renderMessage(m)));
    EXPECT_NE(got[0].message.find("Hallo J\xc3\xbcrgen,\r\n \r\nDu hast ein Guthaben von 15,20 EUR"), std::string::npos);
    EXPECT_EQ(got[0].message.find("chef@example.org"), std::string::npos);

    auto saw = [&](const std::string& prefix) {
        // rfind with position 0 can match only at the start, so this tests for a prefix. The steps
        // below can thus leave out what varies, such as the port and the exact TLS version.
        return std::any_of(status.begin(), status.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
    };
    for (const char* step : {"Verbinde mit 127.0.0.1:", "Verbunden", "Verschlüsselung wird ausgehandelt",
                             "Verschlüsselt: TLSv1.", "Anmeldung als spielgemeinschaft", "Angemeldet",
                             "Empfänger: chef@example.org", "Nachricht gesendet", "Verbindung getrennt"})
        EXPECT_TRUE(saw(step)) << step;
    // The status lines are meant for display, so the password must not occur in any of them.
    for (const auto& s : status) EXPECT_EQ(s.find(kPassword), std::string::npos) << s;
}

TEST_F(SmtpSession, ServerWhoseCertificateDoesNotVerifyIsRefusedBeforeTheLogin) {
    MailMessage m;
    m.from = {"", "kasse@example.org"};
    m.to = {"", "a@example.org"};
    m.plainText = "x";
    for (const std::string& caFile : {other_->caPem, std::string()}) {  // another CA; the system's store
        std::vector<std::string> status;
        const SendResult r = sendMail(account(caFile), m, [&](const std::string& s) { status.push_back(s); });
        EXPECT_FALSE(r.sent);
        EXPECT_NE(r.error.find("Das Zertifikat des Servers 127.0.0.1 ist nicht vertrauenswürdig"), std::string::npos)
            << r.error;
        // The login step is never announced: the session ends at the certificate, before user name
        // and password would go out.
        EXPECT_EQ(std::count(status.begin(), status.end(), "Anmeldung als spielgemeinschaft"), 0);
    }
    // Looks at both attempts together; neither left a mail behind.
    EXPECT_TRUE(server_.received().empty());
}

TEST_F(SmtpSession, LoginAndRecipientsRefusedByTheServer) {
    MailMessage m;
    m.from = {"", "kasse@example.org"};
    m.plainText = "x";

    SmtpServer wrong = account(ca_->caPem);
    wrong.password = "falsch";
    m.to = {"", "a@example.org"};
    // Called without a status function, which is optional.
    SendResult r = sendMail(wrong, m);
    EXPECT_FALSE(r.sent);
    EXPECT_EQ(r.error, "Der Server hat die Anmeldung abgelehnt: Benutzername oder Passwort falsch.");

    // One refused recipient: the mail goes to the others, the refusal is reported with the server's text.
    m.cc = "niemand@refused.invalid";
    r = sendMail(account(ca_->caPem), m);
    // The To address is still the accepted one from above, so the mail counts as sent in spite of
    // the refusal listed in refused.
    EXPECT_TRUE(r.sent) << r.error;
    ASSERT_EQ(r.refused.size(), 1u);
    EXPECT_NE(r.refused[0].find("550 5.1.1 <niemand@refused.invalid>"), std::string::npos) << r.refused[0];

    // Nobody accepted: nothing is sent.
    m.to = {"", "keiner@refused.invalid"};
    // Removes the recipient refused before, so that the error text can begin with the new one.
    m.cc.clear();
    r = sendMail(account(ca_->caPem), m);
    EXPECT_FALSE(r.sent);
    EXPECT_NE(r.error.find("Kein Empfänger wurde angenommen: keiner@refused.invalid: 550"), std::string::npos) << r.error;
    // Of the three attempts only the second delivered: the first failed at the login, the third
    // had no recipient left.
    EXPECT_EQ(server_.received().size(), 1u);
}

TEST(SmtpPlainServer, ServerWithoutStartTlsIsRefused) {
    TempDir mailDir;
    LocalSmtpServer server;
    // Started without certificate and key, so the server has no STARTTLS to offer.
    ASSERT_TRUE(server.start(mailDir.path(), kUser, kPassword));
    SmtpServer s;
    s.host = "127.0.0.1";
    s.port = server.port();
    s.user = kUser;
    s.password = kPassword;
    // This form takes the envelope and the finished message text directly, with no MailMessage to
    // render.
    const SendResult r = sendMail(s, "kasse@example.org", {"a@example.org"}, "Subject: x\r\n\r\nx\r\n");
    EXPECT_FALSE(r.sent);
    // The client must give up here and not go on unencrypted, which would send the password in
    // clear text.
    EXPECT_NE(r.error.find("bietet keine verschlüsselte Verbindung (STARTTLS) an"), std::string::npos) << r.error;
    EXPECT_TRUE(server.received().empty());
}

// A server that takes the connection and never greets: the stop, set from another thread while
// the session waits, ends it with its own message, not with the session's timeout.
TEST(SmtpStop, StopEndsASessionTheServerHolds) {
    test::StandInServer mute([](const test::SeenRequest&) {
        test::WireReply r;
        r.silent = true;
        return r;
    });
    SmtpServer s;
    s.host = "127.0.0.1";
    s.port = mute.port();
    // Far longer than the 300 ms until the stop, so a session that ignored the stop would show as
    // a wait of minutes and another error.
    s.timeoutSeconds = 120;
    // Atomic because one thread sets it while the session in the other reads it.
    std::atomic<bool> stop{false};
    std::vector<std::string> steps;
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        stop = true;
    });
    const SendResult r = sendMail(s, "kasse@example.org", {"a@example.org"}, "Subject: x\r\n\r\nx\r\n",
                                  [&](const std::string& step) { steps.push_back(step); }, &stop);
    // The thread refers to the local stop, and a std::thread still joinable when destroyed would
    // end the program.
    stopper.join();
    EXPECT_FALSE(r.sent);
    EXPECT_EQ(r.error, kMailStoppedText);
    // A stopped session closes its connection in the ordinary way and reports that as its last
    // step.
    EXPECT_EQ(steps.back(), "Verbindung getrennt");

    // a stop set before the session starts: nothing is sent either
    const SendResult early = sendMail(s, "kasse@example.org", {"a@example.org"}, "x\r\n", {}, &stop);
    // stop is still true from the first session, so this one is refused at its start, with the
    // same text.
    EXPECT_FALSE(early.sent);
    EXPECT_EQ(early.error, kMailStoppedText);
}

TEST(SmtpInput, BadServerOrAddressesStopBeforeAnyConnection) {
    SmtpServer s;
    s.host = "127.0.0.1";
    s.port = 9;  // nothing listens; a connection attempt would give another message
    const std::string msg = "Subject: x\r\n\r\nx\r\n";
    struct Case {
        std::string host;
        int port;
        std::string from;
        std::vector<std::string> to;
        std::string error;
    } cases[] = {
        {"", 25, "a@x.de", {"b@x.de"}, "Kein SMTP-Server angegeben."},
        {"mail.example.org/evil?x", 25, "a@x.de", {"b@x.de"}, "Ungültiger SMTP-Server \"mail.example.org/evil?x\"."},
        {"127.0.0.1", 0, "a@x.de", {"b@x.de"}, "Ungültiger Port 0."},
        {"127.0.0.1", 25, "", {"b@x.de"}, "Ungültige Absenderadresse \"\"."},
        {"127.0.0.1", 25, "a@x.de", {}, "Kein Empfänger angegeben."},
        {"127.0.0.1", 25, "a@x.de", {"b@x.de>\r\nDATA"}, "Ungültige Empfängeradresse \"b@x.de>\r\nDATA\"."},
    };
    // Each case spoils one value and leaves the others usable, so the error can be put down to
    // that value.
    for (const auto& c : cases) {
        s.host = c.host;
        s.port = c.port;
        const SendResult r = sendMail(s, c.from, c.to, msg);
        EXPECT_FALSE(r.sent);
        // Compared in full, with the rejected value as it was given, line break included.
        EXPECT_EQ(r.error, c.error);
    }
}
