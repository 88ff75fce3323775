/*
 * Answers HTTP GET requests for draws, quotas, the shop address, click scripts and the installer
 * from the files of one Home folder. The routes registered in the UpdateService constructor pass
 * their parameters to reply functions that know nothing of the network, and send copies the
 * resulting Reply into the httplib response. Handlers run on several worker threads: they share
 * the configuration, which they only read, and the log stream, which a mutex guards. bind has to
 * succeed before run, and run blocks until stop is called from another thread or the server fails.
 */
#include "service/update_service.h"

#include <httplib.h>
#include <sqlite3.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <ostream>

#include "base/numbers.h"
#include "base/textfile.h"
#include "draws/draw_record.h"
#include "draws/history_file.h"

namespace quintor::service {
namespace fs = std::filesystem;

namespace {

constexpr const char* kDatabaseFileName = "tessaro.abs";
constexpr const char* kScriptFolder = "Script";
constexpr const char* kInstallerFileName = "klicklaufp.exe";
// The quota of "2 + Superzahl" is fixed; the table does not keep it.
constexpr const char* kClass9Quota = "6,00 EUR";

// Takes UTF-8 text and converts it to the code page that Reply's default content type names.
Reply plain(int status, const std::string& text) {
    Reply r;
    r.status = status;
    r.body = utf8ToCp1252(text);
    return r;
}

// The numbers 3, 9, 17, 25, 38, 44 with Zusatzzahl 12 and Superzahl 5 give the date and
// ",3,9,17,25,38,44,12,5;", then the Spiel 77 and Super 6 texts, each closed by a semicolon.
// drawReply relies on that last semicolon when it appends the quotas.
std::string drawLine(const DrawRecord& r) {
    std::string s = formatDate(r.date);
    for (auto n : r.numbers) s += "," + std::to_string(n);
    s += "," + std::to_string(r.zusatz) + "," + std::to_string(r.superzahl) + ";";
    s += r.spiel77Text() + ";" + r.super6Text() + ";";
    return s;
}

// klasse[0] holds the column Klasse1 and klasse[7] holds Klasse8. SQLite delivers a NULL column as
// 0, which quotaText then shows as "unbesetzt".
struct StoredQuota {
    double einsatz = 0;
    double klasse[8] = {};
};

// Reads the quotas of `day` from the database without ever writing to it.
std::optional<StoredQuota> readQuota(const std::string& path, long day) {
    // A missing file, a failed open, a failed query and a day without a row all give nullopt; the
    // caller cannot tell them apart.
    if (!fs::is_regular_file(path)) return std::nullopt;
    sqlite3* db = nullptr;
    std::optional<StoredQuota> out;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        // The half-open range also finds a Datum with a time of day in its fraction: for day 35000
        // it takes 35000.75 but not 35001.
        const char* sql =
            "SELECT Einsatz, Klasse1, Klasse2, Klasse3, Klasse4, Klasse5, Klasse6, Klasse7, Klasse8 FROM Quote "
            "WHERE Datum >= ?1 AND Datum < ?1 + 1 LIMIT 1";
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_int64(st, 1, day);
            if (sqlite3_step(st) == SQLITE_ROW) {
                StoredQuota q;
                q.einsatz = sqlite3_column_double(st, 0);
                for (int k = 0; k < 8; ++k) q.klasse[k] = sqlite3_column_double(st, k + 1);
                out = q;
            }
        }
        // Also correct after a failed prepare, which leaves st null; sqlite3_finalize ignores a
        // null statement.
        sqlite3_finalize(st);
    }
    // Needed after a failed open as well, because SQLite usually hands out a handle even then.
    sqlite3_close(db);
    return out;
}

std::string quotaText(double v) { return v == 0 ? "unbesetzt" : formatThousands(v, 2) + " EUR"; }

std::string twoDigits(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

std::string logTime() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return std::to_string(tm.tm_year + 1900) + "-" + twoDigits(tm.tm_mon + 1) + "-" + twoDigits(tm.tm_mday) + " " +
           twoDigits(tm.tm_hour) + ":" + twoDigits(tm.tm_min) + ":" + twoDigits(tm.tm_sec) + " UTC";
}

}  // namespace

ServiceConfig loadConfig(const std::string& home) {
    ServiceConfig c;
    c.home = home;
    // File names are appended to home directly, so the separator has to be there.
    if (!c.home.empty() && c.home.back() != '/') c.home += '/';
    // Without a settings file shopPrefix stays empty, and shopReply answers 404.
    if (auto lines = readTextLines(c.home + kSettingsFileName)) {
        for (const auto& raw : *lines) {
            std::string line = trimmed(raw);
            if (line.empty() || line[0] == '#' || line[0] == ';') continue;
            // Splitting at the first '=' keeps later ones in the value: "Shop=a?b=c" gives
            // "a?b=c". If several Shop lines exist, the last one counts.
            auto eq = line.find('=');
            if (eq == std::string::npos) continue;
            if (trimmed(line.substr(0, eq)) == "Shop") c.shopPrefix = trimmed(line.substr(eq + 1));
        }
    }
    return c;
}

bool isPlainFileName(const std::string& name) {
    if (name.empty() || name[0] == '.' || name.find("..") != std::string::npos) return false;
    // The unsigned type matters: as signed values, bytes from 0x80 up would be negative and fail
    // the control character test, and names with umlauts would be refused.
    for (unsigned char ch : name)
        if (ch < 0x20 || ch == 0x7f || ch == '/' || ch == '\\' || ch == ':') return false;
    return true;
}

std::string httpDate(std::int64_t secondsSince1970) {
    // The names are spelled out because HTTP dates need English ones, while strftime follows the
    // locale of the process.
    static const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::time_t t = static_cast<std::time_t>(secondsSince1970);
    std::tm tm{};
    // Workers can get here at the same time without a lock, so the reentrant form is needed;
    // gmtime shares one static buffer.
    gmtime_r(&t, &tm);
    return std::string(days[tm.tm_wday]) + ", " + twoDigits(tm.tm_mday) + " " + months[tm.tm_mon] + " " +
           std::to_string(tm.tm_year + 1900) + " " + twoDigits(tm.tm_hour) + ":" + twoDigits(tm.tm_min) + ":" +
           twoDigits(tm.tm_sec) + " GMT";
}

// Varello gets all lines of the date, joined by CR LF. Tessaro gets the first line only, extended
// by the stake and the quotas, and therefore also needs a row in the database.
Reply drawReply(const ServiceConfig& c, const std::string& program, const std::string& date) {
    auto day = parseDateYmd(date);
    if (!day || (program != "Varello" && program != "Tessaro"))
        return plain(400, "Ungültige Anfrage: erwartet Programm=Varello oder Tessaro und Datum=JJJJMMTT.");
    HistoryLoad h = loadHistory(c.home + kHistoryFileName);
    if (h.missing || !h.ok()) return plain(500, "Keine Ziehungsdaten vorhanden.");
    std::vector<std::string> lines;
    for (const auto& r : h.records)
        if (r.day() == static_cast<long>(*day)) lines.push_back(drawLine(r));
    if (lines.empty()) return plain(500, "Die Ziehung vom " + formatDate(*day) + " ist noch nicht da.");
    if (program == "Varello") return plain(200, joinCrLf(lines));
    auto q = readQuota(c.home + kDatabaseFileName, static_cast<long>(*day));
    if (!q) return plain(500, "Die Quoten vom " + formatDate(*day) + " sind noch nicht da.");
    // Ten fields follow the draw line: the stake, the eight stored quotas and the fixed one of
    // class 9.
    std::string body = lines.front() + formatThousands(q->einsatz, 2) + ";";
    for (double k : q->klasse) body += quotaText(k) + ";";
    body += std::string(kClass9Quota) + ";";
    return plain(200, body);
}

Reply shopReply(const ServiceConfig& c) {
    if (c.shopPrefix.empty()) return plain(404, "Keine Shop-Adresse eingestellt.");
    return plain(200, c.shopPrefix);
}

Reply scriptReply(const ServiceConfig& c, const std::string& requestedName) {
    const std::string suffix = ".txt";
    // The <= also refuses a bare ".txt", which would leave an empty name.
    if (requestedName.size() <= suffix.size() ||
        requestedName.compare(requestedName.size() - suffix.size(), suffix.size(), suffix) != 0)
        return plain(404, "Unbekanntes Skript.");
    // "tipp.vks.txt" is served from the file "tipp.vks"; the ending exists only in the request.
    std::string name = requestedName.substr(0, requestedName.size() - suffix.size());
    // The route's pattern lets slashes through, so "/scripts/a/b.txt" arrives as "a/b.txt" and is
    // refused here, before the disk is touched.
    if (!isPlainFileName(name)) return plain(404, "Unbekanntes Skript.");
    std::error_code ec;
    // canonical resolves links and fails for a path that does not exist. Home and the script
    // folder are both resolved, since the comparison below works on the path text alone.
    const fs::path home = fs::canonical(fs::path(c.home), ec);
    if (ec) return plain(404, "Unbekanntes Skript.");
    fs::path folder = fs::canonical(home / kScriptFolder, ec);
    if (ec) return plain(404, "Unbekanntes Skript.");
    // The script folder may be a link, but its real place must lie inside Home.
    const fs::path inside = folder.lexically_relative(home);
    // Home/Script gives "Script" and passes. A folder beside Home gives a path starting with "..",
    // and Home itself gives ".".
    if (inside.empty() || *inside.begin() == ".." || *inside.begin() == ".") return plain(404, "Unbekanntes Skript.");
    fs::path file = fs::canonical(folder / name, ec);
    // A link that leads out of the script folder is not served.
    if (ec || file.parent_path() != folder || !fs::is_regular_file(file, ec)) return plain(404, "Unbekanntes Skript.");
    // The bytes go out as stored, without the conversion in plain, so templates have to be in the
    // code page of the default content type.
    auto bytes = readFileBytes(file.string());
    if (!bytes) return plain(500, "Das Skript kann nicht gelesen werden.");
    Reply r;
    r.body = std::move(*bytes);
    struct stat st {};
    // If stat fails, lastModified stays empty and send leaves the header out.
    if (::stat(file.c_str(), &st) == 0) r.lastModified = static_cast<std::int64_t>(st.st_mtime);
    return r;
}

// The file name is a constant, so nothing from the request enters the path. A link is followed
// only to a file directly in the resolved script folder.
Reply installerReply(const ServiceConfig& c) {
    const Reply missing = plain(404, "Der Installer des Klickläufers liegt hier nicht bereit.");
    std::error_code ec;
    const fs::path folder = fs::canonical(fs::path(c.home) / kScriptFolder, ec);
    if (ec) return missing;
    const fs::path file = fs::canonical(folder / kInstallerFileName, ec);
    if (ec || file.parent_path() != folder || !fs::is_regular_file(file, ec)) return missing;
    auto bytes = readFileBytes(file.string());
    if (!bytes) return plain(500, "Der Installer kann nicht gelesen werden.");
    Reply r;
    r.body = std::move(*bytes);
    r.contentType = "application/octet-stream";
    return r;
}

// The handlers keep a raw pointer to this object. That holds because the server that owns them is
// a member of it and the unique_ptr never moves it. log is a reference, so the stream has to
// outlive the service.
struct UpdateService::Impl {
    ServiceConfig config;
    std::ostream& log;
    std::mutex logMutex;
    httplib::Server server;
    // Filled by the socket options callback while bind runs; -1 until then.
    int listeningSocket = -1;
    Impl(ServiceConfig c, std::ostream& l) : config(std::move(c)), log(l) {}
};

namespace {

void send(httplib::Response& res, const Reply& r) {
    res.status = r.status;
    if (r.lastModified) res.set_header("Last-Modified", httpDate(*r.lastModified));
    res.set_content(r.body, r.contentType.c_str());
}

}  // namespace

UpdateService::UpdateService(ServiceConfig config, std::ostream& log)
    : impl_(std::make_unique<Impl>(std::move(config), log)) {
    Impl* d = impl_.get();
    // A missing Programm arrives as an empty string, which drawReply answers with 400.
    d->server.Get("/zahlen/lotto_neu.asp", [d](const httplib::Request& req, httplib::Response& res) {
        send(res, drawReply(d->config, req.get_param_value("Programm"), req.get_param_value("Datum")));
    });
    // The query parameters do not influence the answer.
    d->server.Get("/lotto/lotto.asp", [d](const httplib::Request&, httplib::Response& res) {
        send(res, shopReply(d->config));
    });
    d->server.Get(R"(/scripts/(.+))", [d](const httplib::Request& req, httplib::Response& res) {
        send(res, scriptReply(d->config, req.matches[1].str()));
    });
    d->server.Get("/dateien/klicklaufp.exe", [d](const httplib::Request&, httplib::Response& res) {
        send(res, installerReply(d->config));
    });
    // httplib calls this for error statuses set by the routes too; the test for an empty body
    // preserves their own messages.
    d->server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty()) res.set_content(utf8ToCp1252("Nicht vorhanden."), "text/plain; charset=windows-1252");
    });
    d->server.set_logger([d](const httplib::Request& req, const httplib::Response& res) {
        // httplib has already decoded path and parameters, so a "%0A" is a real line break here
        // until the loop below turns it into '?'.
        std::string target = req.path;
        std::string sep = "?";
        for (const auto& [k, v] : req.params) {
            target += sep + k + "=" + v;
            sep = "&";
        }
        // One line per request, whatever the request holds.
        for (char& ch : target)
            if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) ch = '?';
        // Workers finish requests at the same time; the lock keeps their lines from mixing.
        std::lock_guard<std::mutex> lock(d->logMutex);
        d->log << logTime() << " " << req.remote_addr << " " << req.method << " " << target << " " << res.status << " "
               << res.body.size() << std::endl;
    });
    // Requests are small; nothing but GET is answered.
    d->server.set_payload_max_length(64 * 1024);
    // Slow and idle clients lose their connection soon, and enough workers keep the others
    // served meanwhile.
    const int timeout = std::max(1, d->config.readTimeoutSeconds);
    d->server.set_read_timeout(timeout, 0);
    d->server.set_keep_alive_timeout(timeout);
    d->server.set_write_timeout(10, 0);
    // At least one worker, because a pool without threads would never serve a connection.
    const auto workers = static_cast<std::size_t>(std::max(1, d->config.workers));
    // httplib takes ownership of the pool. workers is copied, since the lambda runs after the
    // constructor has returned.
    d->server.new_task_queue = [workers] { return new httplib::ThreadPool(workers); };
    // The library listens with a short queue of its own; the socket is kept to lengthen it.
    d->server.set_socket_options([d](socket_t sock) {
        // A callback of our own replaces the library's default one, so the default options have to
        // be applied here.
        httplib::default_socket_options(sock);
        d->listeningSocket = sock;
    });
}

// Defined here because unique_ptr needs the complete Impl to delete it.
UpdateService::~UpdateService() = default;

int UpdateService::bind(const std::string& address, int port) {
    int bound = -1;
    // This call returns the port it took or -1, while bind_to_port returns only a bool; both
    // branches end as port or -1.
    if (port == 0) bound = impl_->server.bind_to_any_port(address.c_str());
    else bound = impl_->server.bind_to_port(address.c_str(), port) ? port : -1;
    // Listening again on the bound socket only changes the length of its queue.
    if (bound >= 0 && impl_->listeningSocket >= 0) ::listen(impl_->listeningSocket, std::max(1, impl_->config.listenQueue));
    return bound;
}

bool UpdateService::run() { return impl_->server.listen_after_bind(); }

void UpdateService::stop() { impl_->server.stop(); }

}  // namespace quintor::service
