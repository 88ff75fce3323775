// The update service under load, beside a plain static web server on the same machine.
//
// Like `ab -n 20000 -c 50`: 50 clients, each opening a new connection per request, 20000
// requests in all, every latency from connect to the last byte. Measured:
//   BM_ServiceScript  quintor-service, a click-script template (a file read from Home)
//   BM_ServiceDraw    quintor-service, the newest draw of the archive (the history read per request)
//   BM_StaticFile     the same template from Python's threaded static server (http.server, the
//                     server of "python3 -m http.server"), with the service's listen queue of 1024
//                     instead of its 5, which drops connections under 50 clients and measures
//                     only the retries
// Both servers log one line per request (to /dev/null), both run on 127.0.0.1 and share the CPU
// with the clients. Printed: requests per second, median, 99th percentile and worst latency.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "archive_home.h"
#include "service/update_service.h"

namespace {

constexpr int kClients = 50;
constexpr int kRequests = 20000;
constexpr const char* kTemplate = "Normalschein.vks";

using Clock = std::chrono::steady_clock;

struct LoadResult {
    std::vector<double> latencyMs;
    int failed = 0;
    double seconds = 0;
};

int connectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// One request on a new connection; true when a "200" reply arrived completely.
bool fetch(int port, const std::string& request) {
    const int fd = connectTo(port);
    if (fd < 0) return false;
    bool ok = ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size());
    std::string reply;
    char buf[8192];
    for (ssize_t n; ok && (n = ::recv(fd, buf, sizeof buf, 0)) != 0;) {
        if (n < 0) ok = false;
        else reply.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return ok && (reply.compare(0, 12, "HTTP/1.1 200") == 0 || reply.compare(0, 12, "HTTP/1.0 200") == 0);
}

LoadResult load(int port, const std::string& path) {
    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    std::atomic<int> next{0}, failed{0};
    std::vector<std::vector<double>> perClient(kClients);
    const auto start = Clock::now();
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&, c] {
            while (next.fetch_add(1) < kRequests) {
                const auto t0 = Clock::now();
                if (!fetch(port, request)) failed.fetch_add(1);
                perClient[static_cast<size_t>(c)].push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            }
        });
    for (auto& t : clients) t.join();
    LoadResult r;
    r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (auto& v : perClient) r.latencyMs.insert(r.latencyMs.end(), v.begin(), v.end());
    std::sort(r.latencyMs.begin(), r.latencyMs.end());
    r.failed = failed.load();
    return r;
}

double percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0;
    const auto i = static_cast<size_t>(p * static_cast<double>(sorted.size() - 1));
    return sorted[i];
}

void report(benchmark::State& state, const char* name, const LoadResult& r) {
    state.counters["req_per_s"] = static_cast<double>(r.latencyMs.size()) / r.seconds;
    state.counters["p50_ms"] = percentile(r.latencyMs, 0.50);
    state.counters["p99_ms"] = percentile(r.latencyMs, 0.99);
    state.counters["max_ms"] = r.latencyMs.empty() ? 0 : r.latencyMs.back();
    state.counters["failed"] = r.failed;
    std::printf("%s: %.0f Anfragen/s, Median %.2f ms, p99 %.2f ms, höchstens %.1f ms, %d fehlgeschlagen\n",
                name, state.counters["req_per_s"].value, state.counters["p50_ms"].value,
                state.counters["p99_ms"].value, state.counters["max_ms"].value, r.failed);
}

// A Home with the archive as its history and the shipped click-script template.
struct ServiceHome {
    ArchiveHome archive{"quintor-bench-service"};
    std::string newestDate;
    ServiceHome() {
        if (!archive.error.empty()) return;
        std::filesystem::create_directories(archive.home + "Script");
        std::filesystem::copy_file(std::string(QUINTOR_DATA_DIR) + "/Script/" + kTemplate,
                                   archive.home + "Script/" + kTemplate,
                                   std::filesystem::copy_options::overwrite_existing);
        quintor::HistoryLoad h = quintor::loadHistory(archive.historyPath);
        if (!h.records.empty()) newestDate = quintor::formatDateYmd(h.records.back().date);
    }
};

ServiceHome& serviceHome() {
    static ServiceHome home;
    return home;
}

void runService(benchmark::State& state, const char* name, bool draw) {
    ServiceHome& home = serviceHome();
    if (!home.archive.error.empty()) {
        state.SkipWithError(home.archive.error.c_str());
        return;
    }
    std::ofstream devNull("/dev/null");
    quintor::service::UpdateService service(quintor::service::loadConfig(home.archive.home), devNull);
    const int port = service.bind("127.0.0.1", 0);
    if (port <= 0) {
        state.SkipWithError("Der Dienst kann keinen Port belegen.");
        return;
    }
    std::thread server([&] { service.run(); });
    const std::string path = draw ? "/zahlen/lotto_neu.asp?Programm=Varello&Datum=" + home.newestDate
                                  : std::string("/scripts/") + kTemplate + ".txt";
    LoadResult r;
    for (auto _ : state) r = load(port, path);
    service.stop();
    server.join();
    report(state, name, r);
}

void BM_ServiceScript(benchmark::State& state) { runService(state, "quintor-service, Klickskript-Vorlage", false); }
void BM_ServiceDraw(benchmark::State& state) { runService(state, "quintor-service, neueste Ziehung", true); }

int freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = -1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

void BM_StaticFile(benchmark::State& state) {
    ServiceHome& home = serviceHome();
    if (!home.archive.error.empty()) {
        state.SkipWithError(home.archive.error.c_str());
        return;
    }
    const int port = freePort();
    const std::string folder = home.archive.home + "Script";
    const std::string portText = std::to_string(port);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        static const char* const kServer =
            "import functools, http.server, sys\n"
            "http.server.ThreadingHTTPServer.request_queue_size = 1024\n"
            "handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=sys.argv[2])\n"
            "http.server.ThreadingHTTPServer(('127.0.0.1', int(sys.argv[1])), handler).serve_forever()\n";
        ::execlp("python3", "python3", "-c", kServer, portText.c_str(), folder.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Ready once it accepts a connection; gone when the program could not start.
    bool ready = false;
    for (int attempt = 0; attempt < 500 && !ready; ++attempt) {
        const int fd = connectTo(port);
        ready = fd >= 0;
        if (ready) ::close(fd);
        else if (::waitpid(pid, nullptr, WNOHANG) == pid) break;
        else std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!ready) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        state.SkipWithError("Der statische Webserver (python3 http.server) startet nicht.");
        return;
    }
    LoadResult r;
    for (auto _ : state) r = load(port, std::string("/") + kTemplate);
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    report(state, "python3 http.server, dieselbe Vorlage", r);
}

}  // namespace

BENCHMARK(BM_ServiceScript)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServiceDraw)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StaticFile)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
