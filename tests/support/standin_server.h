#pragma once
// A stand-in HTTP server on 127.0.0.1 with a free port, for tests. Each connection carries one
// request; the test's handler says what goes back on the wire, byte for byte, so that broken,
// cut-off, oversized, slow or missing replies can be played.
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quintor::test {

struct SeenRequest {
    std::string requestLine;  // "GET /zahlen/lotto_neu.asp?... HTTP/1.1"
    std::string target;       // "/zahlen/lotto_neu.asp?..."
    std::string head;         // request line and headers as received
    std::string header(const std::string& name) const;  // value of the first such header, else ""
};

// Holds a reply back until the test releases it, so that a test waits on events, not on time:
// a client that gives up, or a stop pressed while a request runs, happens while the reply is
// still held. After `failSafe` the reply goes out anyway: a client that would wait for ever then
// fails its test (it got a reply it should have given up on) instead of hanging.
class ReplyGate {
public:
    explicit ReplyGate(std::chrono::milliseconds failSafe = std::chrono::minutes(2));
    ~ReplyGate();
    ReplyGate(const ReplyGate&) = delete;
    ReplyGate& operator=(const ReplyGate&) = delete;
    void release();
    int readFd() const { return fds_[0]; }  // readable once released
    std::chrono::milliseconds failSafe() const { return failSafe_; }

private:
    int fds_[2] = {-1, -1};
    std::chrono::milliseconds failSafe_;
};

struct WireReply {
    std::string bytes;     // sent as they are, then the connection is closed
    int delayMs = 0;       // wait before sending
    bool silent = false;   // never answer; the connection stays open until the server stops
    std::shared_ptr<ReplyGate> heldUntil;  // when set, sent once this gate is released
};

// A complete reply with Content-Length and "Connection: close".
WireReply httpReply(int status, const std::string& reason, const std::string& body,
                    const std::string& extraHeaders = "");

class StandInServer {
public:
    using Handler = std::function<WireReply(const SeenRequest&)>;
    explicit StandInServer(Handler handler);
    ~StandInServer();
    StandInServer(const StandInServer&) = delete;
    StandInServer& operator=(const StandInServer&) = delete;

    int port() const { return port_; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::vector<SeenRequest> requests() const;
    void setHandler(Handler handler);

private:
    void serve();
    Handler handler_;
    mutable std::mutex mutex_;
    std::vector<SeenRequest> requests_;
    std::vector<int> heldOpen_;
    int listenFd_ = -1;
    int wakeFds_[2] = {-1, -1};
    int port_ = 0;
    std::thread thread_;
};

}  // namespace quintor::test
