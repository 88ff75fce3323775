/*
 * Tests the update service at three levels. The reply tests call the functions in namespace
 * service directly: they write files into a temporary home folder, load a ServiceConfig from it
 * and check status and body. RunningService then runs the service on a thread of the test process
 * while SlowClient holds connections open with unfinished requests. ServiceProcess starts the real
 * program, learns its port from the first line of output and ends it with a signal; its log is
 * complete only after stop().
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <memory>
#include <sstream>
#include <thread>

#include "base/textfile.h"
#include "draws/history_file.h"
#include "net/http_client.h"
#include "service/update_service.h"
#include "support/draw_fixtures.h"
#include "support/test_support.h"
#include "syndicate/database.h"

namespace quintor {
namespace {

namespace fs = std::filesystem;
using service::ServiceConfig;

void storeQuota(const std::string& home, DayNumber date, double einsatz, std::array<double, 8> klasse) {
    Database db;
    db.open(databasePath(home));
    QuotaRecord q;
    q.Datum = date;
    q.Einsatz = einsatz;
    q.Klasse = klasse;
    saveQuota(db, q);
}

const DayNumber kSat0504 = dayFromCivil(2025, 4, 5);

TEST(ServiceReplies, DrawLinesAndQuotasOfADate) {
    test::TempDir home;
    // The first draw has 44 ahead of 3, and the reply must keep that order. After the numbers come
    // Zusatzzahl 0 and Superzahl 7, then the digits of Spiel 77 and Super 6.
    ASSERT_TRUE(writeHistory(home.file("Zahlen08.dat"),
                             {test::makeDraw(kSat0504, {44, 3, 11, 17, 28, 36}, 0, 7, {1, 2, 3, 4, 5, 6, 7}, {6, 5, 4, 3, 2, 1}),
                              test::makeDraw(kSat0504 + 4, {1, 2, 3, 4, 5, 6}, 9, 0)},
                             nullptr));
    // Loaded once and reused although the files change below: the replies read the data when
    // called, so removing the history file at the end turns the same request from 200 into 500.
    ServiceConfig c = service::loadConfig(home.path());
    auto r = service::drawReply(c, "Varello", "20250405");
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "05.04.2025,44,3,11,17,28,36,0,7;1234567;654321;\r\n");
    // A well-formed request whose data is absent gives 500, while an unknown name or a date with
    // hyphens gives 400.
    EXPECT_EQ(service::drawReply(c, "Varello", "20250406").status, 500);
    EXPECT_EQ(service::drawReply(c, "Tessaro", "20250405").status, 500) << "no quotas stored";
    EXPECT_EQ(service::drawReply(c, "Anderes", "20250405").status, 400);
    EXPECT_EQ(service::drawReply(c, "Varello", "2025-04-05").status, 400);

    storeQuota(home.path(), kSat0504, 39834657, {0, 1234567.5, 12345.6, 3456.7, 190.6, 45.3, 22.3, 11});
    auto q = service::drawReply(c, "Tessaro", "20250405");
    EXPECT_EQ(q.status, 200);
    // Klasse[0] is 0 and prints as unbesetzt; 1234567.5 becomes 1.234.567,50 EUR. The ninth
    // amount, 6,00 EUR, is not among the eight stored values, so the reply adds it. Unlike the
    // draw line, this body ends without a line break.
    EXPECT_EQ(q.body,
              "05.04.2025,44,3,11,17,28,36,0,7;1234567;654321;39.834.657,00;unbesetzt;1.234.567,50 EUR;12.345,60 EUR;"
              "3.456,70 EUR;190,60 EUR;45,30 EUR;22,30 EUR;11,00 EUR;6,00 EUR;");

    fs::remove(home.file("Zahlen08.dat"));
    EXPECT_EQ(service::drawReply(c, "Varello", "20250405").status, 500);
}

TEST(ServiceReplies, ScriptsOnlyByPlainNameFromTheScriptFolder) {
    test::TempDir home;
    fs::create_directories(home.file("Script"));
    test::writeFile(home.file("Script/Lotto.vks"), "Klick 1\r\nKlick 2\r\n");
    test::writeFile(home.file("geheim.txt"), "nicht für draußen");
    // The link sits in the script folder but leads to a file outside it, so a check of the name
    // alone would let it through.
    fs::create_symlink(home.file("geheim.txt"), home.file("Script/link.vks"));
    ServiceConfig c = service::loadConfig(home.path());

    // The extra .txt is cut off to get the file name: Lotto.vks.txt reads Script/Lotto.vks. The
    // bare Lotto.vks is refused in the list below although that file exists.
    auto ok = service::scriptReply(c, "Lotto.vks.txt");
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.body, "Klick 1\r\nKlick 2\r\n");
    ASSERT_TRUE(ok.lastModified);
    EXPECT_NEAR(static_cast<double>(*ok.lastModified), static_cast<double>(std::time(nullptr)), 120);

    for (const char* bad : {"../geheim.txt", "..", "Lotto.vks", "sub/Lotto.vks.txt", ".Lotto.vks.txt", "link.vks.txt",
                            "..\\geheim.txt", "fehlt.vks.txt", ".txt", "Lotto.vks\n.txt"}) {
        SCOPED_TRACE(bad);
        auto r = service::scriptReply(c, bad);
        EXPECT_EQ(r.status, 404);
        EXPECT_EQ(r.body.find("draußen"), std::string::npos);
    }
    EXPECT_EQ(service::httpDate(1743877800), "Sat, 05 Apr 2025 18:30:00 GMT");
}

// The script folder may be a link, but only to a folder inside Home: a link out of Home (to
// /etc, say) would serve any file of its target.
TEST(ServiceReplies, ScriptFolderMustLieInsideHome) {
    test::TempDir home, outside;
    test::writeFile(outside.file("shadow.vks"), "root:geheim");
    fs::create_directories(home.file("Vorlagen"));
    test::writeFile(home.file("Vorlagen/Lotto.vks"), "Klick");
    // Lies directly in Home so that the second case has a file to find: its 404 comes from the
    // refused folder, not from a missing file.
    test::writeFile(home.file("Lotto.vks"), "Home selbst");
    struct Case {
        const char* name;
        std::string linkTarget;
        const char* requested;
        int status;
        const char* body;
    } cases[] = {
        {"link out of Home", outside.path(), "shadow.vks.txt", 404, ""},
        {"link to Home itself", home.path(), "Lotto.vks.txt", 404, ""},
        {"link to a folder inside Home", home.file("Vorlagen"), "Lotto.vks.txt", 200, "Klick"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // On the first pass there is nothing to remove, which is no error. Later this deletes the
        // link itself, and the folder it points to keeps its files.
        fs::remove(home.file("Script"));
        fs::create_directory_symlink(c.linkTarget, home.file("Script"));
        auto r = service::scriptReply(service::loadConfig(home.path()), c.requested);
        EXPECT_EQ(r.status, c.status);
        if (c.status == 200) EXPECT_EQ(r.body, c.body);
        else EXPECT_EQ(r.body.find("geheim"), std::string::npos);
    }
}

TEST(ServiceReplies, TheInstallerComesFromTheScriptFolderOrIsMissing) {
    test::TempDir home;
    // Loaded before the script folder exists and used to the end, so the folder and the installer
    // have to be looked up at each call.
    ServiceConfig c = service::loadConfig(home.path());
    EXPECT_EQ(service::installerReply(c).status, 404);  // no script folder
    fs::create_directories(home.file("Script"));
    EXPECT_EQ(service::installerReply(c).status, 404);  // no installer in it
    test::writeFile(home.file("geheim.txt"), "nicht für draußen");
    fs::create_symlink(home.file("geheim.txt"), home.file("Script/klicklaufp.exe"));
    auto linked = service::installerReply(c);
    EXPECT_EQ(linked.status, 404);  // a link out of the folder is not served
    EXPECT_EQ(linked.body.find("draußen"), std::string::npos);
    fs::remove(home.file("Script/klicklaufp.exe"));
    // The length 4 is needed because of the zero byte: built from the pointer alone, the string
    // would stop after MZ.
    test::writeFile(home.file("Script/klicklaufp.exe"), std::string("MZ\0\x90", 4));
    auto r = service::installerReply(c);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, std::string("MZ\0\x90", 4));
    EXPECT_EQ(r.contentType, "application/octet-stream");
}

TEST(ServiceReplies, ShopPrefixComesFromTheSettingsFile) {
    test::TempDir home;
    EXPECT_EQ(service::shopReply(service::loadConfig(home.path())).status, 404);
    // Covers a comment line, blanks around the first equals sign, CR LF line ends, and a value
    // that itself ends in an equals sign and must keep it.
    test::writeFile(home.file("quintor-service.ini"), "# Shop der Gemeinschaft\r\nShop = https://shop.example/tipp?x=\r\n");
    auto r = service::shopReply(service::loadConfig(home.path()));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "https://shop.example/tipp?x=");
}

// The service in this process, on a free port of 127.0.0.1.
class RunningService {
public:
    explicit RunningService(ServiceConfig config) : service_(std::move(config), log_) {
        port_ = service_.bind("127.0.0.1", 0);
        if (port_ > 0) thread_ = std::thread([this] { service_.run(); });
    }
    ~RunningService() {
        // The order matters: run() holds the thread until stop(), so joining first would wait
        // forever, and destroying a thread that is still joinable ends the program. After a failed
        // bind there is no thread to join.
        service_.stop();
        if (thread_.joinable()) thread_.join();
    }
    int port() const { return port_; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    // Declared before service_, which writes to it, so it is built first and destroyed last.
    std::ostringstream log_;
    service::UpdateService service_;
    int port_ = -1;
    std::thread thread_;
};

// A client that opens a connection, sends the start of a request and then nothing more.
class SlowClient {
public:
    // Leaves out the empty line that ends the headers, so the service has to keep waiting for
    // more. connected() is true only if the whole start was sent.
    explicit SlowClient(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A bound on the wait for the service: a hanging test fails instead of hanging.
        timeval bound{60, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        const std::string start = "GET /lotto/lotto.asp HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        // MSG_NOSIGNAL turns a send on a closed connection into an error; without it SIGPIPE would
        // end the whole test program.
        if (connected_) connected_ = ::send(fd_, start.data(), start.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(start.size());
    }
    ~SlowClient() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool connected() const { return connected_; }
    // Waits until the service closes the connection; true when it did (anything it sent before,
    // such as a "408", is read past).
    bool closedByService() {
        char buf[512];
        for (;;) {
            // 0 means an orderly close. A reset counts too, since a peer that closes with unread
            // data may send one. When the 60-second bound runs out, errno is a different one and
            // the result is false.
            const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n == 0) return true;
            if (n < 0) return errno == ECONNRESET;
        }
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

// Clients that never finish their request hold no worker for long: each is closed after the
// read timeout, and the service answers the others meanwhile.
TEST(ServiceUnderSlowClients, IdleConnectionsAreClosedAndOthersStillServed) {
    test::TempDir home;
    test::writeFile(home.file("quintor-service.ini"), "Shop=https://shop.example/tipp?x=\r\n");
    struct Case {
        const char* name;
        int slowClients;
        int readTimeoutSeconds;
    } cases[] = {
        // More slow clients than the library's default of 8 workers, with a timeout far longer
        // than any wait of the test: only enough workers let the request through.
        {"more slow clients than a small pool", 20, 3600},
        // More slow clients than workers: the read timeout frees them.
        {"more slow clients than workers", 80, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServiceConfig config = service::loadConfig(home.path());
        config.readTimeoutSeconds = c.readTimeoutSeconds;
        RunningService running(config);
        ASSERT_GT(running.port(), 0);
        // Held by pointer because the destructor closes the socket: a vector of plain objects
        // would copy them when it grows and close the old ones' sockets. Declared after running,
        // so the clients hang up before the service is stopped and joined.
        std::vector<std::unique_ptr<SlowClient>> slow;
        for (int i = 0; i < c.slowClients; ++i) {
            slow.push_back(std::make_unique<SlowClient>(running.port()));
            ASSERT_TRUE(slow.back()->connected()) << i;
        }
        HttpClient client;
        client.setTotalTimeoutMs(60000);  // a bound, far beyond any normal answer
        HttpResponse r = client.get(running.base() + "/lotto/lotto.asp?Spiel=Lotto&Wo=Lotto&Tipps=12");
        EXPECT_EQ(r.status, 200) << r.statusText;
        EXPECT_EQ(r.bytes, "https://shop.example/tipp?x=");
        if (c.readTimeoutSeconds > 60) continue;  // those stay open until the service stops
        for (auto& s : slow) EXPECT_TRUE(s->closedByService());
    }
}

// quintor-service as a separate process, stopped by a signal.
class ServiceProcess {
public:
    // Port 0 makes the service choose a free port, so fgets waits for the first line, where the
    // number stands. If the pipe, the fork or the start fails, base() stays empty, which the test
    // checks before it goes on.
    explicit ServiceProcess(const std::string& home) {
        int out[2];
        if (::pipe(out) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::close(out[1]);
            ::execl(QUINTOR_SERVICE, QUINTOR_SERVICE, "--home", home.c_str(), "--port", "0", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        out_ = ::fdopen(out[0], "r");
        char line[512];
        if (out_ && std::fgets(line, sizeof line, out_)) {
            firstLine_ = line;
            // The port is the text between the last colon and the slash after it: a line ending in
            // :40123/ gives 40123.
            auto p = firstLine_.rfind(':');
            if (p != std::string::npos) base_ = "http://127.0.0.1:" + firstLine_.substr(p + 1, firstLine_.find('/', p) - p - 1);
        }
    }
    ~ServiceProcess() {
        if (pid_ > 0 && !stopped_) stop();
        if (out_) std::fclose(out_);
    }
    const std::string& base() const { return base_; }
    // SIGTERM; returns the exit code and leaves the rest of the output in `log`.
    int stop() {
        // Call this once and only when the process was started: kill with the pid -1 would signal
        // every process the user may signal.
        stopped_ = true;
        ::kill(pid_, SIGTERM);
        // The output is read to its end before waitpid, because a service blocked on a full pipe
        // would not exit. The end is seen only since the parent closed its own copy of the write
        // end.
        char buf[4096];
        size_t n;
        while (out_ && (n = std::fread(buf, 1, sizeof buf, out_)) > 0) log.append(buf, n);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        // A process ended by a signal has no exit code and gives -1, so the 0 the test expects
        // shows that SIGTERM was handled.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string log;

private:
    pid_t pid_ = -1;
    FILE* out_ = nullptr;
    std::string firstLine_, base_;
    bool stopped_ = false;
};

TEST(ServiceEndToEnd, UpdatesAnOlderHomeToTheSameFileAndStopsCleanly) {
    ::setenv("XDG_CONFIG_HOME", "/nonexistent-quintor-config", 1);
    test::TempDir full, older;
    auto imported = test::runCli(full, "import " + test::archiveJsonPath());
    ASSERT_EQ(imported.code, 0) << imported.err;
    HistoryLoad all = loadHistory(full.file("Zahlen08.dat"));
    ASSERT_TRUE(all.ok());
    const DayNumber cut = dayFromCivil(2025, 1, 1);
    std::vector<DrawRecord> before;
    for (const auto& r : all.records)
        if (r.date < cut) before.push_back(r);
    ASSERT_TRUE(writeHistory(older.file("Zahlen08.dat"), before, nullptr));
    const DrawRecord last = all.records.back();
    // Stored in the full home alone, so the record found in the older home later must have come
    // through the service.
    storeQuota(full.path(), last.date, 41234567.5, {0, 543210.1, 12000, 4321, 210.5, 42.1, 21.7, 11.2});

    ServiceProcess service(full.path());
    ASSERT_FALSE(service.base().empty());
    auto r = test::runCli(older, "update --server " + service.base() + " --today " + formatDate(last.date) + " --json");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(test::readFile(older.file("Zahlen08.dat")), test::readFile(full.file("Zahlen08.dat")))
        << "both history files are equal byte for byte";

    Database db;
    db.open(databasePath(older.path()));
    auto q = findQuota(db, last.date);
    ASSERT_TRUE(q) << "the quota check of the newest draw fetched its quotas";
    EXPECT_EQ(q->Einsatz, 41234567.5);
    EXPECT_EQ(q->Klasse, (std::array<double, 8>{0, 543210.1, 12000, 4321, 210.5, 42.1, 21.7, 11.2}));

    // Nothing else is served; a path that climbs out of the script folder is refused.
    HttpClient client;
    // %2F and %2e encode a slash and a dot, so the climb shows only after decoding. The installer
    // and shop paths give 404 because the test puts neither a script folder nor a settings file
    // into this home.
    for (const char* path : {"/dateien/klicklaufp.exe", "/scripts/..%2F..%2FZahlen08.dat.txt", "/scripts/%2e%2e/x.txt",
                             "/lotto/lotto.asp?Spiel=Lotto&Wo=Lotto&Tipps=6", "/"}) {
        SCOPED_TRACE(path);
        HttpResponse h = client.get(service.base() + path);
        EXPECT_EQ(h.status, 404);
    }
    auto report = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_FALSE(report.is_discarded());
    EXPECT_TRUE(report["failure"].is_null());
    // If the report lists 3 requests, the log must hold 3 + 1 + 5 = 9 lines: refused requests are
    // logged too.
    const int requests = static_cast<int>(report["requests"].size()) + 1 + 5;  // draws, quotas, refused ones
    EXPECT_EQ(service.stop(), 0);
    std::istringstream log(service.log);
    int lines = 0;
    std::string line;
    while (std::getline(log, line)) lines += line.find(" GET /") != std::string::npos;
    EXPECT_EQ(lines, requests) << "one log line per request\n" << service.log;
    EXPECT_NE(service.log.find("quintor-service beendet."), std::string::npos);
}

}  // namespace
}  // namespace quintor
