/*
 * Runs HttpClient against servers inside the test process. A test gives StandInServer a function
 * that turns a request into a reply, sends with get() and checks the HttpResponse. Where it
 * matters, it also checks what the server recorded, which shows the exact request line and how
 * many requests went out. A failed call is expected to come back as a response with success false
 * and a German statusText. The last test needs no server and checks the building and encoding of
 * URLs alone.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "net/http_client.h"
#include "support/standin_server.h"

namespace quintor {
namespace {

using test::httpReply;
using test::SeenRequest;
using test::StandInServer;
using test::WireReply;

TEST(HttpClient, SendsTheRequestPropertiesAndEncodesQueryValues) {
    StandInServer server([](const SeenRequest&) { return httpReply(200, "OK", "x"); });
    HttpClient client;
    // The base ends in a slash and the path begins with one; the request line must hold only one
    // of them.
    HttpResponse r = client.get(server.base() + "/", "/zahlen/lotto_neu.asp",
                                {{"Programm", "Varello"}, {"Datum", "20250405"}, {"Frage", "a b&c=d/ä"}});
    ASSERT_TRUE(r.success) << r.statusText;
    auto seen = server.requests();
    // Fatal on purpose: seen[0] below must not be read when nothing arrived.
    ASSERT_EQ(seen.size(), 1u);
    // The values are encoded byte by byte from UTF-8: blank becomes %20, & %26, = %3D, / %2F, and
    // ä, two bytes long, %C3%A4. An unencoded & or = would split Frage into further parameters.
    EXPECT_EQ(seen[0].requestLine,
              "GET /zahlen/lotto_neu.asp?Programm=Varello&Datum=20250405&Frage=a%20b%26c%3Dd%2F%C3%A4 HTTP/1.1");
    EXPECT_EQ(seen[0].header("Accept"), "text/html, */*");
    EXPECT_EQ(seen[0].header("User-Agent"), "Mozilla/3.0 (compatible; Indy Library)");
}

TEST(HttpClient, KeepsCookiesForLaterRequestsOfTheSameClient) {
    StandInServer server([](const SeenRequest& req) {
        // Path=/ makes the cookie valid for /weiter as well, not just for the login address.
        if (req.target == "/login") return httpReply(200, "OK", "", "Set-Cookie: sitzung=abc123; Path=/\r\n");
        // The Cookie header comes back as the body, so the client's text shows what it sent.
        return httpReply(200, "OK", req.header("Cookie"));
    });
    HttpClient client;
    ASSERT_TRUE(client.get(server.base() + "/login").success);
    EXPECT_EQ(client.get(server.base() + "/weiter").text, "sitzung=abc123");
    HttpClient other;
    EXPECT_EQ(other.get(server.base() + "/weiter").text, "") << "cookies belong to one client";
}

TEST(HttpClient, GoesThroughTheProxyAndDirectWhenTheHostIsEmpty) {
    StandInServer proxy([](const SeenRequest&) { return httpReply(200, "OK", "vom Proxy"); });
    HttpClient client;
    client.setProxy({"127.0.0.1", proxy.port()});
    // The .invalid domain never resolves, so an answer can only have come by way of the proxy.
    HttpResponse viaProxy = client.get("http://update.example.invalid/zahlen/x?Datum=1");
    ASSERT_TRUE(viaProxy.success) << viaProxy.statusText;
    EXPECT_EQ(viaProxy.text, "vom Proxy");
    ASSERT_EQ(proxy.requests().size(), 1u);
    // A proxy gets the full address in the request line, where a direct server gets only path and
    // query.
    EXPECT_EQ(proxy.requests()[0].requestLine, "GET http://update.example.invalid/zahlen/x?Datum=1 HTTP/1.1");

    // An empty host is a direct connection even when the environment names a (dead) proxy.
    StandInServer direct([](const SeenRequest&) { return httpReply(200, "OK", "direkt"); });
    ::setenv("http_proxy", "http://127.0.0.1:9", 1);
    // The empty host alone turns the proxy off; the port beside it does not count.
    client.setProxy({"", 80});
    HttpResponse r = client.get(direct.base() + "/a");
    ::unsetenv("http_proxy");
    // Checked after the variable is gone again, so that later tests in this process do not inherit
    // it.
    EXPECT_TRUE(r.success) << r.statusText;
    EXPECT_EQ(r.text, "direkt");
}

TEST(HttpClient, ReadsStatusReasonLastModifiedAndWindows1252Body) {
    StandInServer server([](const SeenRequest& req) {
        if (req.target == "/fehlt") return httpReply(500, "Internal Server Error", "noch nicht da");
        // Seven bytes in Windows-1252: FC is ü, DF is ß, 80 is €. The literal is split after \xDF
        // because the following e is a hex digit and would be read as part of the escape.
        return httpReply(200, "OK", "Gr\xFC\xDF" "e \x80",
                         "Last-Modified: Sat, 05 Apr 2025 18:30:00 GMT\r\n");
    });
    HttpClient client;
    HttpResponse ok = client.get(server.base() + "/skript");
    EXPECT_TRUE(ok.success);
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.statusText, "OK");
    // bytes keeps the body as received, 7 bytes; text is the same body as UTF-8, where ü and ß
    // take two bytes and € three, 11 in all.
    EXPECT_EQ(ok.bytes.size(), 7u);
    EXPECT_EQ(ok.text, "Grüße €");
    ASSERT_TRUE(ok.lastModified.has_value());
    // Seconds since 1970 in UTC: 5 April 2025 begins at 1743811200, and 18:30 adds 66600. A
    // conversion by local time would miss this value.
    EXPECT_EQ(*ok.lastModified, 1743877800);

    HttpResponse missing = client.get(server.base() + "/fehlt");
    EXPECT_FALSE(missing.success);
    // The server did answer, so the status is kept although success is false; without any answer
    // it is 0.
    EXPECT_EQ(missing.status, 500);
    EXPECT_EQ(missing.statusText, "Internal Server Error");
    EXPECT_FALSE(missing.lastModified.has_value());
}

// Replies a dead or hostile server may give: none of them may hang the program or hand on a body.
TEST(HttpClient, HostileRepliesFailWithAGermanReasonAndNoBody) {
    struct Case {
        const char* name;
        WireReply reply;
        const char* reasonPart;
    };
    const std::string big(5000, '1');
    WireReply truncated;
    // Announces 100 bytes and delivers 11 before the connection closes.
    truncated.bytes = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nx,1,2,3,4,5";
    WireReply notHttp;
    notHttp.bytes = "Hallo, ich bin kein Webserver\r\n\r\n";
    WireReply silent;  // not a byte while the client waits
    silent.heldUntil = std::make_shared<test::ReplyGate>();
    // Held until the client has given up: a client that waited for it would get a whole reply.
    WireReply slow = httpReply(200, "OK", "zu spät");
    slow.heldUntil = std::make_shared<test::ReplyGate>();
    WireReply closed;  // the connection closes without a byte
    // Both oversized replies carry 5000 bytes against a limit of 1000. One has no Content-Length,
    // so its size shows only while the body is being read.
    const std::vector<Case> cases = {
        {"truncated", truncated, "unvollständig"},
        {"oversized", httpReply(200, "OK", big), "zu groß (mehr als 1.000 Bytes)"},
        {"oversized without length", WireReply{"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + big, 0, false, nullptr},
         "zu groß"},
        {"not http", notHttp, "keine gültige HTTP-Antwort"},
        {"no answer at all", silent, "Zeitüberschreitung"},
        {"too slow", slow, "Zeitüberschreitung"},
        {"closed at once", closed, "keine Antwort"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StandInServer server([&](const SeenRequest&) { return c.reply; });
        HttpClient client;
        client.setMaxBodyBytes(1000);
        // Bounds the whole call, so the held replies end in a timeout after 0.7 seconds.
        client.setTotalTimeoutMs(700);
        HttpResponse r = client.get(server.base() + "/zahlen/lotto_neu.asp");
        // The reply handed to the server is a copy, but it shares the gate through the shared_ptr.
        // Opening it here lets a held reply go before the server is destroyed at the end of the
        // round.
        if (c.reply.heldUntil) c.reply.heldUntil->release();
        EXPECT_FALSE(r.success);
        EXPECT_NE(r.statusText.find(c.reasonPart), std::string::npos) << r.statusText;
        EXPECT_TRUE(r.bytes.empty());
        EXPECT_TRUE(r.text.empty());
        // Exactly one request: a failed reply is not asked for again.
        EXPECT_EQ(server.requests().size(), 1u);
    }
}

TEST(HttpClient, RefusedConnectionAndUnusableAddresses) {
    int deadPort;
    {
        // The server lives only in this block. Its port was free a moment ago and has no listener
        // once the block ends, so the connection is refused.
        StandInServer gone([](const SeenRequest&) { return WireReply{}; });
        deadPort = gone.port();
    }
    HttpClient client;
    HttpResponse refused = client.get("http://127.0.0.1:" + std::to_string(deadPort) + "/");
    EXPECT_FALSE(refused.success);
    EXPECT_EQ(refused.status, 0);
    EXPECT_EQ(refused.statusText, "Keine Verbindung zum Server");

    // A file address must not be read from the local disk; the refusal names the kind of address
    // that is accepted.
    HttpResponse ftp = client.get("file:///etc/passwd");
    EXPECT_FALSE(ftp.success);
    EXPECT_TRUE(ftp.bytes.empty());
    EXPECT_NE(ftp.statusText.find("http://"), std::string::npos) << ftp.statusText;
}

TEST(HttpClient, DoesNotFollowRedirects) {
    StandInServer server([](const SeenRequest& req) {
        if (req.target == "/alt") return httpReply(302, "Found", "", "Location: /neu\r\n");
        return httpReply(200, "OK", "neu");
    });
    HttpClient client;
    HttpResponse r = client.get(server.base() + "/alt");
    EXPECT_EQ(r.status, 302);
    // A client that followed Location would have sent a second request and ended with status 200.
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST(BuildUrl, JoinsBasePathAndEncodedQuery) {
    EXPECT_EQ(buildUrl("http://h:8080/", "/zahlen/lotto_neu.asp", {{"Programm", "Tessaro"}, {"Datum", "20250405"}}),
              "http://h:8080/zahlen/lotto_neu.asp?Programm=Tessaro&Datum=20250405");
    // A missing slash between base and path is added, and without parameters no question mark is
    // appended.
    EXPECT_EQ(buildUrl("http://h/dienst", "scripts/Lotto.vks.txt"), "http://h/dienst/scripts/Lotto.vks.txt");
    // Letters, digits and - . _ ~ stay as they are. A plus sign must become %2B, since many
    // servers read a bare + as a blank.
    EXPECT_EQ(urlEncode("AZaz09-._~ +"), "AZaz09-._~%20%2B");
}

}  // namespace
}  // namespace quintor
