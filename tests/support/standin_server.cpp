/*
 * Plays an HTTP server on the loopback address from one background thread, which handles
 * connections one after another. For each it reads the request head, records it, asks the handler
 * for a reply and plays that reply with its hold, delay or silence. The mutex guards the recorded
 * requests and the handler, which the test's thread also uses. A wake pipe sits in each poll, so
 * the destructor can end any wait.
 */
#include "support/standin_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>

namespace quintor::test {

// Starts at the first line break and so skips the request line. The colon belongs to the compared
// text: "Accept" does not match "Accept-Encoding: gzip". Case is ignored and leading blanks of the
// value are dropped.
std::string SeenRequest::header(const std::string& name) const {
    auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
        return s;
    };
    const std::string want = lower(name) + ":";
    size_t pos = head.find("\r\n");
    while (pos != std::string::npos && pos + 2 < head.size()) {
        size_t end = head.find("\r\n", pos + 2);
        std::string line = head.substr(pos + 2, end == std::string::npos ? std::string::npos : end - pos - 2);
        if (lower(line.substr(0, want.size())) == want) {
            std::string v = line.substr(want.size());
            while (!v.empty() && v.front() == ' ') v.erase(0, 1);
            return v;
        }
        pos = end;
    }
    return {};
}

// The blank line that ends the head follows extraHeaders directly, so each extra header must bring
// its own "\r\n".
WireReply httpReply(int status, const std::string& reason, const std::string& body, const std::string& extraHeaders) {
    WireReply r;
    r.bytes = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Length: " +
              std::to_string(body.size()) + "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body;
    return r;
}

ReplyGate::ReplyGate(std::chrono::milliseconds failSafe) : failSafe_(failSafe) {
    if (::pipe(fds_) != 0) fds_[0] = fds_[1] = -1;
}

ReplyGate::~ReplyGate() {
    ::close(fds_[0]);
    ::close(fds_[1]);
}

// The server only polls the pipe and leaves the byte in it, so the gate stays open: a release
// before the reply is held counts too.
void ReplyGate::release() {
    char x = 'r';
    if (::write(fds_[1], &x, 1) < 0) {
    }
}

StandInServer::StandInServer(Handler handler) : handler_(std::move(handler)) {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname() then reports.
    addr.sin_port = 0;
    ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listenFd_, 16);
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    if (::pipe(wakeFds_) != 0) wakeFds_[0] = wakeFds_[1] = -1;
    // Started last, because serve() uses the listening socket and the wake pipe at once. Clients
    // that connect earlier wait in the listen queue.
    thread_ = std::thread([this] { serve(); });
}

// The byte is never read, so every later poll sees it as well. The descriptors may be closed only
// after the join, since the thread still uses them until then.
StandInServer::~StandInServer() {
    char x = 'q';
    if (::write(wakeFds_[1], &x, 1) < 0) {
    }
    thread_.join();
    for (int fd : heldOpen_) ::close(fd);
    ::close(listenFd_);
    ::close(wakeFds_[0]);
    ::close(wakeFds_[1]);
}

std::vector<SeenRequest> StandInServer::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

void StandInServer::setHandler(Handler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    handler_ = std::move(handler);
}

void StandInServer::serve() {
    for (;;) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        // Checked before the listening socket, so a stop wins over a waiting connection.
        if (fds[1].revents) return;
        if (!(fds[0].revents & POLLIN)) continue;
        int fd = ::accept(listenFd_, nullptr, nullptr);
        if (fd < 0) continue;
        std::string head;
        char buf[4096];
        // Searches all bytes so far, because the blank line may be split between two reads. Five
        // seconds without data, a closed connection or a stop ends the reading, and what has
        // arrived is still recorded and handled.
        while (head.find("\r\n\r\n") == std::string::npos) {
            pollfd p[2] = {{fd, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
            if (::poll(p, 2, 5000) <= 0 || p[1].revents) break;
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            head.append(buf, static_cast<size_t>(n));
        }
        SeenRequest req;
        req.head = head.substr(0, head.find("\r\n\r\n"));
        req.requestLine = req.head.substr(0, req.head.find("\r\n"));
        auto sp1 = req.requestLine.find(' ');
        auto sp2 = req.requestLine.rfind(' ');
        // The target lies between the first and the last blank; with fewer than two blanks it
        // stays empty.
        if (sp1 != std::string::npos && sp2 > sp1) req.target = req.requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
        Handler h;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back(req);
            // The handler is copied and called without the lock, so it may itself call requests()
            // or setHandler() without a deadlock. Its own request is already in the list.
            h = handler_;
        }
        WireReply reply = h(req);
        if (reply.silent) {
            heldOpen_.push_back(fd);
            continue;
        }
        if (reply.heldUntil) {
            pollfd p[2] = {{reply.heldUntil->readFd(), POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
            ::poll(p, 2, static_cast<int>(reply.heldUntil->failSafe().count()));
            if (p[1].revents) {
                ::close(fd);
                return;
            }
        }
        // Polling the wake pipe serves as a sleep that a stop can cut short. After a gate, the
        // delay starts only once the hold is over.
        if (reply.delayMs > 0) {
            pollfd p{wakeFds_[0], POLLIN, 0};
            if (::poll(&p, 1, reply.delayMs) > 0) {
                ::close(fd);
                return;
            }
        }
        size_t sent = 0;
        while (sent < reply.bytes.size()) {
            // send() may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a client
            // that hung up into an error instead of a SIGPIPE that would end the test program.
            ssize_t n = ::send(fd, reply.bytes.data() + sent, reply.bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<size_t>(n);
        }
        ::shutdown(fd, SHUT_WR);
        ::close(fd);
    }
}

}  // namespace quintor::test
