#pragma once
// A real SMTP server (aiosmtpd) on 127.0.0.1 with STARTTLS and login, and a throw-away CA made
// with openssl, for the mail tests. Header-only so that any test program can use it.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace quintor::test {

// Runs a program with an argument list (no shell) and returns its exit code; output is dropped.
inline int runProgram(const std::vector<std::string>& args) {
    pid_t pid = ::fork();
    if (pid == 0) {
        int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A CA and a server certificate for 127.0.0.1 and localhost signed by it.
struct TestCa {
    std::string caPem, serverCert, serverKey;

    static TestCa make(const std::string& dir) {
        TestCa ca;
        const std::string caKey = dir + "ca.key", csr = dir + "server.csr", ext = dir + "server.ext";
        ca.caPem = dir + "ca.pem";
        ca.serverCert = dir + "server.pem";
        ca.serverKey = dir + "server.key";
        std::ofstream(ext) << "subjectAltName=IP:127.0.0.1,DNS:localhost\n";
        runProgram({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", caKey, "-out", ca.caPem,
                    "-days", "2", "-subj", "/CN=Lotto-Quintor Test CA", "-addext",
                    "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
        runProgram({"openssl", "req", "-newkey", "rsa:2048", "-nodes", "-keyout", ca.serverKey, "-out", csr, "-subj",
                    "/CN=localhost"});
        runProgram({"openssl", "x509", "-req", "-in", csr, "-CA", ca.caPem, "-CAkey", caKey, "-CAcreateserial",
                    "-out", ca.serverCert, "-days", "2", "-extfile", ext});
        return ca;
    }
    bool ok() const { return std::filesystem::exists(caPem) && std::filesystem::exists(serverCert); }
};

class LocalSmtpServer {
public:
    struct Received {
        std::string message;   // the message text as the server received it
        std::string envelope;  // JSON: mail_from, rcpt_tos, tls
        // JSON: the message as Python's mail parser decodes it: subject, from, to, parts (type,
        // encoding, filename, disposition, and text with LF line ends or hex bytes), longest_line
        // (octets of the longest raw line), defects (what the parser found malformed).
        std::string decoded;
    };

    // Without cert and key the server offers no STARTTLS.
    bool start(const std::string& maildir, const std::string& user, const std::string& password,
               const std::string& cert = {}, const std::string& key = {}) {
        maildir_ = maildir;
        std::filesystem::create_directories(maildir);
        const std::string script = std::string(QUINTOR_DATA_DIR) + "/../tests/net/smtp_test_server.py";
        // aiosmtpd comes as a Debian package, so the system's interpreter is the one that has it.
        const std::string python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
        std::vector<std::string> args = {python, script, maildir, user, password};
        if (!cert.empty()) {
            args.push_back(cert);
            args.push_back(key);
        }
        int out[2];
        if (::pipe(out) != 0) return false;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            int log = ::open((maildir + "server.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(log, 2);
            ::close(out[0]);
            ::close(out[1]);
            std::vector<char*> argv;
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        std::string line;
        char c;
        while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
        ::close(out[0]);
        port_ = line.empty() ? 0 : std::stoi(line);
        return port_ > 0;
    }

    void stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    ~LocalSmtpServer() { stop(); }

    int port() const { return port_; }

    std::vector<Received> received() const {
        std::vector<Received> all;
        for (int n = 1;; ++n) {
            const std::string base = maildir_ + std::to_string(n);
            if (!std::filesystem::exists(base + ".json")) break;
            all.push_back({slurp(base + ".eml"), slurp(base + ".json"), slurp(base + ".decoded.json")});
        }
        return all;
    }

    static std::string slurp(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

private:
    std::string maildir_;
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace quintor::test
