#pragma once
// Sending one e-mail over SMTP with libcurl. The connection is always encrypted: STARTTLS on
// every port but 465 (TLS from the first byte there), TLS 1.2 at least, and the server's
// certificate is verified against the system's CA store or a CA file the user chose. A server
// without STARTTLS or with a certificate that does not verify is refused, before the login.
//
// Status texts and errors are German texts for the user. Neither ever holds the password.
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "net/mail_message.h"

namespace quintor {

inline constexpr int kDefaultSmtpPort = 25;

struct SmtpServer {
    std::string host;
    int port = kDefaultSmtpPort;
    std::string user;      // login only when not empty
    std::string password;
    std::string caFile;    // PEM file of trusted CAs; empty: the system's CA store
    long timeoutSeconds = 60;
};

struct SendResult {
    bool sent = false;
    std::string error;                    // German; empty when sent
    std::vector<std::string> refused;     // the server's replies to refused recipients
};

// Called for each step of the session (from the sending thread).
using SmtpStatus = std::function<void(const std::string& text)>;

// Checks an address before it goes into the SMTP envelope: one "@" with text on both sides,
// no blank, no control character, no angle bracket.
bool isUsableAddress(const std::string& address);

// Why a message from `from` to `recipients` is not sent (German), before any connection; empty
// when the addresses are usable. A dry run refuses what a send refuses.
std::string addressRefusal(const std::string& from, const std::vector<std::string>& recipients);

// Connects, sends `messageText` (as renderMessage made it) from `from` to every recipient, and
// disconnects. Refused recipients are reported in `refused`; the mail still goes to the others.
// Once `stop` is set (from any thread), the session ends at once, the mail not sent.
SendResult sendMail(const SmtpServer& server, const std::string& from, const std::vector<std::string>& recipients,
                    const std::string& messageText, const SmtpStatus& status = {},
                    const std::atomic<bool>* stop = nullptr);

// The same for a composed message: its envelope recipients, its rendered text.
SendResult sendMail(const SmtpServer& server, const MailMessage& message, const SmtpStatus& status = {},
                    const std::atomic<bool>* stop = nullptr);

inline constexpr const char* kMailStoppedText = "Senden abgebrochen; die Nachricht wurde nicht gesendet.";

}  // namespace quintor
