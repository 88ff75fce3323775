#pragma once
// A blocking HTTP GET client on libcurl, as the update service and the web-shop hand-off need it:
// fixed Accept header and user agent, cookies kept for the client's life and sent back, URL-encoded
// query values, an optional proxy, a connect and a total timeout, a cap on the body size.
// One request at a time per client; a client may be used from any one thread at a time.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quintor {

using QueryList = std::vector<std::pair<std::string, std::string>>;

// Percent-encodes everything but unreserved characters (A-Z a-z 0-9 - . _ ~).
std::string urlEncode(const std::string& value);

// base ("http://host:port" or with a path prefix; a trailing "/" is dropped) + path + "?k=v&..."
// with every key and value URL-encoded.
std::string buildUrl(const std::string& base, const std::string& path, const QueryList& query = {});

struct HttpProxy {
    std::string host;  // empty: direct connection, whatever the environment says
    int port = 80;
};

struct HttpResponse {
    // The whole exchange worked and the status is below 400.
    bool success = false;
    // Status code of the reply; 0 when no reply arrived (no connection, timeout, nothing sent).
    int status = 0;
    // Reason phrase of the reply ("Internal Server Error"), or a German text of what went wrong
    // when the exchange itself failed.
    std::string statusText;
    std::string bytes;  // the body as received, 8-bit (empty unless the exchange completed)
    std::string text;   // the body read as Windows-1252, in UTF-8
    // Last-Modified of the reply in seconds since 1970 (UTC), when the server sent one.
    std::optional<std::int64_t> lastModified;
    std::string url;    // the address asked for
};

class HttpClient {
public:
    static constexpr const char* kAccept = "text/html, */*";
    static constexpr const char* kUserAgent = "Mozilla/3.0 (compatible; Indy Library)";

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void setProxy(const HttpProxy& proxy) { proxy_ = proxy; }
    const HttpProxy& proxy() const { return proxy_; }
    void setConnectTimeoutMs(long ms) { connectTimeoutMs_ = ms; }
    void setTotalTimeoutMs(long ms) { totalTimeoutMs_ = ms; }
    void setMaxBodyBytes(std::size_t bytes) { maxBodyBytes_ = bytes; }
    std::size_t maxBodyBytes() const { return maxBodyBytes_; }
    // While the flag is set, a running request ends at once as failed (for closing the program).
    void setCancelFlag(const std::atomic<bool>* flag) { cancel_ = flag; }

    // GET `url` (http or https only; no redirects are followed; certificates are verified).
    HttpResponse get(const std::string& url);
    HttpResponse get(const std::string& base, const std::string& path, const QueryList& query) {
        return get(buildUrl(base, path, query));
    }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    HttpProxy proxy_;
    long connectTimeoutMs_ = 10000;
    long totalTimeoutMs_ = 30000;
    std::size_t maxBodyBytes_ = 4 * 1024 * 1024;
    const std::atomic<bool>* cancel_ = nullptr;
};

}  // namespace quintor
