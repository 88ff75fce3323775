/*
 * Performs blocking HTTP GET requests on one libcurl handle per client. get() starts the handle on
 * first use, sets the options, and runs the transfer, during which libcurl calls back into onBody,
 * onHeader and onProgress; these share a Transfer that collects the body and the reason phrase and
 * carries the size cap and the cancel flag. Afterwards the result is either a complete reply, with
 * its body as raw bytes and as UTF-8, or a German text of what failed. urlEncode and buildUrl
 * prepare the addresses.
 */
#include "net/http_client.h"

#include <cctype>
#include <cstring>

#include "base/numbers.h"
#include "base/textfile.h"
#include "net/curl_library.h"

namespace quintor {
namespace {

bool isUnreserved(unsigned char c) {
    // The ranges are spelled out for ASCII, so the answer does not depend on the locale, and the
    // bytes of an umlaut are not unreserved.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

bool hasHttpScheme(const std::string& url) {
    auto starts = [&](const char* scheme) {
        size_t n = std::strlen(scheme);
        if (url.size() < n) return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
        return true;
    };
    return starts("http://") || starts("https://");
}

// The cap appears only in the size message. Codes without a German text of their own fall back to
// libcurl's wording in brackets.
std::string germanError(const CurlLibrary& curl, CURLcode code, std::size_t cap) {
    switch (code) {
        case CURLE_URL_MALFORMAT:
            return "Die Serveradresse ist ungültig";
        case CURLE_COULDNT_RESOLVE_PROXY:
            return "Der Proxy-Server wurde nicht gefunden";
        case CURLE_COULDNT_RESOLVE_HOST:
            return "Der Server wurde nicht gefunden";
        case CURLE_COULDNT_CONNECT:
            return "Keine Verbindung zum Server";
        case CURLE_OPERATION_TIMEDOUT:
            return "Der Server antwortet nicht (Zeitüberschreitung)";
        case CURLE_GOT_NOTHING:
            return "Der Server hat keine Antwort gesendet";
        case CURLE_PARTIAL_FILE:
            return "Die Antwort des Servers ist unvollständig";
        case CURLE_WRITE_ERROR:
        case CURLE_FILESIZE_EXCEEDED:
            return "Die Antwort des Servers ist zu groß (mehr als " + formatIntThousands(static_cast<std::int64_t>(cap)) +
                   " Bytes)";
        case CURLE_ABORTED_BY_CALLBACK:
            return "Abgebrochen";
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CACERT_BADFILE:
            return "Die sichere Verbindung zum Server konnte nicht geprüft werden (Zertifikat)";
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
            return "Die Verbindung zum Server wurde unterbrochen";
        case CURLE_UNSUPPORTED_PROTOCOL:  // also a reply without a status line
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_HTTP2:
            return "Die Antwort des Servers ist keine gültige HTTP-Antwort";
        default:
            return std::string("Die Anfrage ist fehlgeschlagen (") + curl.curl_easy_strerror(code) + ")";
    }
}

// The state of one request, handed to the callbacks as their user pointer. A null cancel means
// that the request cannot be cancelled.
struct Transfer {
    std::string body;
    std::size_t cap = 0;
    bool tooLarge = false;
    int status = 0;
    std::string reason;
    const std::atomic<bool>* cancel = nullptr;
};

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::size_t n = size * count;
    // Tested before appending, so the body never grows beyond the cap, while a body of exactly the
    // cap passes: with a cap of 1000 and 900 bytes held, a block of 100 is taken and one of 101
    // ends the transfer.
    if (t->body.size() + n > t->cap) {
        t->tooLarge = true;
        return 0;  // ends the transfer with CURLE_WRITE_ERROR
    }
    t->body.append(data, n);
    return n;
}

// Keeps the reason phrase of the last status line (a proxy may send its own first).
std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::size_t n = size * count;
    // libcurl passes one header line per call, without a terminating zero, so the length has to be
    // given.
    std::string line(data, n);
    if (line.rfind("HTTP/", 0) == 0) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        // "HTTP/1.1 404 Not Found" has its spaces at 8 and 12, which gives the reason "Not Found";
        // "HTTP/2 200" has no second space and leaves the reason empty.
        auto sp1 = line.find(' ');
        auto sp2 = sp1 == std::string::npos ? std::string::npos : line.find(' ', sp1 + 1);
        t->reason = sp2 == std::string::npos ? std::string() : cp1252ToUtf8(line.substr(sp2 + 1));
        auto code = parseInt(line.substr(sp1 == std::string::npos ? line.size() : sp1 + 1,
                                         sp2 == std::string::npos ? std::string::npos : sp2 - sp1 - 1));
        t->status = code ? *code : 0;
    }
    // Any count other than the one received would make libcurl abort the transfer.
    return n;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    // A non-zero result makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which germanError
    // reports as "Abgebrochen".
    return t->cancel && t->cancel->load() ? 1 : 0;
}

}  // namespace

std::string urlEncode(const std::string& value) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Worst case: each byte becomes three characters.
    out.reserve(value.size() * 3);
    // Works on bytes, so "ü" in UTF-8 (C3 BC) becomes "%C3%BC" and a space "%20". The unsigned
    // type matters: a negative char would index outside the hex digits.
    for (unsigned char c : value) {
        if (isUnreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string buildUrl(const std::string& base, const std::string& path, const QueryList& query) {
    std::string url = base;
    while (!url.empty() && url.back() == '/') url.pop_back();
    if (!path.empty() && path.front() != '/') url += '/';
    url += path;
    char sep = '?';
    for (const auto& [k, v] : query) {
        url += sep;
        url += urlEncode(k) + "=" + urlEncode(v);
        sep = '&';
    }
    return url;
}

struct HttpClient::Impl {
    const CurlLibrary* curl = nullptr;
    CURL* handle = nullptr;
    bool started = false;
    std::string failure;  // why there is no handle (German)
    ~Impl() {
        if (handle) curl->curl_easy_cleanup(handle);
    }
    // The library and its TLS start with the first request, not with the program: most starts
    // never go online, and starting them costs time and several megabytes.
    CURL* start() {
        if (!started) {
            // Set before the attempt, so a failed start is not repeated by this client: later
            // requests get a null handle and the same failure text.
            started = true;
            curl = curlLibrary(&failure);
            if (curl) handle = curl->curl_easy_init();
            if (curl && !handle) failure = "Die Netzwerkbibliothek konnte nicht gestartet werden";
            // The cookie engine lives in the handle: cookies the server sets are sent back later.
            if (handle) curl->curl_easy_setopt(handle, CURLOPT_COOKIEFILE, "");
        }
        return handle;
    }
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}

// Defined here because unique_ptr needs the complete Impl to destroy it, and the header only
// declares that type.
HttpClient::~HttpClient() = default;

HttpResponse HttpClient::get(const std::string& url) {
    HttpResponse r;
    r.url = url;
    CURL* h = impl_->start();
    if (!h) {
        // The early returns leave success false and status 0, as for a server that never replied.
        r.statusText = impl_->failure;
        return r;
    }
    const CurlLibrary& curl = *impl_->curl;
    // The handle keeps its cookies and open connections; every option is set anew below.
    if (!hasHttpScheme(url)) {
        r.statusText = "Die Serveradresse muss mit http:// oder https:// beginnen";
        return r;
    }
    Transfer t;
    t.cap = maxBodyBytes_;
    t.cancel = cancel_;
    char curlError[CURL_ERROR_SIZE] = {0};
    // libcurl does not copy the list, so it must live until the transfer is over; it is freed
    // right after curl_easy_perform.
    struct curl_slist* headers = curl.curl_slist_append(nullptr, (std::string("Accept: ") + kAccept).c_str());
    curl.curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl.curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    curl.curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    curl.curl_easy_setopt(h, CURLOPT_USERAGENT, kUserAgent);
    curl.curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is handed back as the reply itself: a 302 arrives with its own status and, being
    // below 400, counts as success.
    curl.curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for its timeouts, which would be a hazard in a program with
    // several threads.
    curl.curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl.curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs_);
    curl.curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, totalTimeoutMs_);
    // Lets libcurl refuse a body whose announced length is over the cap; onBody counts for replies
    // that announce none.
    curl.curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBodyBytes_));
    // Without this the query for CURLINFO_FILETIME_T below would find no time.
    curl.curl_easy_setopt(h, CURLOPT_FILETIME, 1L);
    curl.curl_easy_setopt(h, CURLOPT_ERRORBUFFER, curlError);
    curl.curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onBody);
    curl.curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
    curl.curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, onHeader);
    curl.curl_easy_setopt(h, CURLOPT_HEADERDATA, &t);
    curl.curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl.curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);
    // Progress reports are off by default; onProgress, and with it the cancel flag, works only
    // when they are on.
    curl.curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    // An empty proxy host means a direct connection, also when the environment names a proxy.
    curl.curl_easy_setopt(h, CURLOPT_PROXY, proxy_.host.c_str());
    curl.curl_easy_setopt(h, CURLOPT_PROXYPORT, proxy_.host.empty() ? 0L : static_cast<long>(proxy_.port));

    CURLcode rc = curl.curl_easy_perform(h);
    curl.curl_slist_free_all(headers);

    long status = 0;
    // Read before the result is judged, so a reply that broke off keeps its status: a body over
    // the cap can end with status 200 and success false.
    curl.curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    r.status = static_cast<int>(status);
    if (rc != CURLE_OK) {
        // Nothing of a failed exchange is handed on: a cut-off body must never be read as data.
        r.statusText = germanError(curl, t.tooLarge ? CURLE_FILESIZE_EXCEEDED : rc, maxBodyBytes_);
        return r;
    }
    r.statusText = t.reason;
    // libcurl reports -1 for an unknown time; lastModified then stays empty.
    curl_off_t filetime = -1;
    if (curl.curl_easy_getinfo(h, CURLINFO_FILETIME_T, &filetime) == CURLE_OK && filetime >= 0)
        r.lastModified = static_cast<std::int64_t>(filetime);
    r.success = r.status > 0 && r.status < 400;
    // The body of an error reply stays readable too: it may be a notice page for the user.
    r.bytes = std::move(t.body);
    r.text = cp1252ToUtf8(r.bytes);
    return r;
}

}  // namespace quintor
