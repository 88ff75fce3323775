/*
 * Sends one mail in a single blocking libcurl session and turns what happens on the wire into
 * German status lines, a list of refused recipients and a final error text. Host, port and
 * addresses are checked first, then the library is fetched, and only then is the transfer set up.
 * A Session on the sender's stack is the state the callbacks share: the debug callback feeds it
 * commands and replies, the read callback takes the message from it. Refusals are gathered from
 * the debug output, so that output is part of the result and not just a log.
 */
#include "net/smtp_client.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "net/curl_library.h"

namespace quintor {
namespace {

std::string portText(int port) {
    // No locale-dependent formatting: plain digits.
    if (port <= 0) return "0";
    // Digits come out lowest first and go in front: 587 grows as "7", "87", "587".
    std::string s;
    while (port > 0) {
        s.insert(s.begin(), static_cast<char>('0' + port % 10));
        port /= 10;
    }
    return s;
}

// Host names and addresses go into a URL: refuse what could change its meaning.
bool isUsableHost(const std::string& host) {
    if (host.empty()) return false;
    // The parameter is unsigned because isalnum is undefined for negative values and UTF-8 bytes
    // from 0x80 up are let through. Colon and brackets admit IPv6 literals, while "/", "@", "?"
    // and "#" fail, so the host cannot add a path or a login part to the URL.
    return std::all_of(host.begin(), host.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '-' || c == '_' || c == ':' || c == '[' || c == ']' || c >= 0x80;
    });
}

// Only the end is trimmed, so a reply code stays at index 0 for onReply.
std::string trimLine(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

// Follows the SMTP dialogue through libcurl's debug callback. Only command verbs, envelope
// addresses and server replies are looked at; the login lines are never read or kept.
struct Session {
    // The pointers borrow sendMail's arguments and own nothing; they must stay valid until the
    // handle is cleaned up.
    const SmtpServer* server = nullptr;
    const SmtpStatus* status = nullptr;
    const char* data = nullptr;
    size_t size = 0;
    // Bytes already handed out by onRead; never more than size.
    size_t offset = 0;
    std::string lastCommand;  // verb of the last command sent
    std::string lastRecipient;
    // True from the AUTH command until the server's final reply to it.
    bool authenticating = false;
    std::vector<std::string> refused;

    void tell(const std::string& text) const {
        // The function may be empty, as it is by default, and calling an empty std::function
        // throws.
        if (status && *status) (*status)(text);
    }

    void onCommand(const std::string& line) {
        if (authenticating) return;  // continuation lines of the login carry credentials
        // "RCPT TO:<a@x>" gives "RCPT"; a line without a separator is taken whole.
        const std::string verb = line.substr(0, line.find_first_of(" :\r\n"));
        lastCommand = verb;
        if (verb == "STARTTLS") {
            tell("Verschlüsselung wird ausgehandelt (STARTTLS)");
        } else if (verb == "AUTH") {
            authenticating = true;
            tell("Anmeldung als " + server->user);
        } else if (verb == "MAIL") {
            tell("Absender wird übermittelt");
        } else if (verb == "RCPT") {
            const auto open = line.find('<'), close = line.find('>');
            lastRecipient = (open != std::string::npos && close != std::string::npos && close > open)
                                ? line.substr(open + 1, close - open - 1)
                                : std::string();
            tell("Empfänger: " + lastRecipient);
        } else if (verb == "DATA") {
            tell("Nachricht wird übertragen");
        } else if (verb == "QUIT") {
            tell("Verbindung wird getrennt");
        }
    }

    void onReply(const std::string& raw) {
        const std::string line = trimLine(raw);
        if (line.size() < 3) return;
        const char kind = line[0];
        // In a multi-line reply "250-" announces more lines and "250 " closes it; a bare
        // three-digit code also counts as the end. Judging only the closing line keeps one refusal
        // from being noted several times.
        const bool last = line.size() == 3 || line[3] == ' ';
        // A 3xx reply such as 334 asks for the next login line, so the login goes on; any other
        // final code ends it.
        if (authenticating && last && kind != '3') {
            authenticating = false;
            lastCommand = "AUTH";
            if (kind == '2') tell("Angemeldet");
        }
        // The verb stays RCPT until the next command, which ties the reply to lastRecipient: "550
        // unknown" for a@x is kept as "a@x: 550 unknown".
        if (lastCommand == "RCPT" && last && (kind == '4' || kind == '5'))
            refused.push_back(lastRecipient + ": " + line);
    }

    void onText(const std::string& raw) {
        const std::string line = trimLine(raw);
        // The prefixes are libcurl's own English wording, and 21 is the length of the second one.
        // Another wording would only cost a status line.
        if (line.rfind("Connected to ", 0) == 0) tell("Verbunden mit " + server->host);
        else if (line.rfind("SSL connection using ", 0) == 0) tell("Verschlüsselt: " + line.substr(21));
    }
};

int onDebug(CURL*, curl_infotype type, char* data, size_t size, void* user) {
    auto* s = static_cast<Session*>(user);
    // libcurl does not null-terminate the data, so the length has to be used.
    const std::string text(data, size);
    switch (type) {
        case CURLINFO_HEADER_OUT: s->onCommand(text); break;
        case CURLINFO_HEADER_IN: s->onReply(text); break;
        case CURLINFO_TEXT: s->onText(text); break;
        default: break;
    }
    return 0;
}

size_t onRead(char* buffer, size_t size, size_t count, void* user) {
    auto* s = static_cast<Session*>(user);
    // Copies what fits and moves on: with a buffer of 16384 bytes, a message of 40000 goes out as
    // 16384, 16384 and 7232. A call after that returns 0, which libcurl takes as the end of the
    // data.
    const size_t n = std::min(size * count, s->size - s->offset);
    std::memcpy(buffer, s->data + s->offset, n);
    s->offset += n;
    return n;
}

// Asked by libcurl about once a second and at every transfer step: non-zero ends the session.
int onProgress(void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A non-zero return makes the transfer fail with CURLE_ABORTED_BY_CALLBACK, which errorText
    // turns into kMailStoppedText.
    return static_cast<const std::atomic<bool>*>(stop)->load() ? 1 : 0;
}

std::string errorText(const CurlLibrary& lib, CURLcode code, const Session& s, const SmtpServer& server, const char* detail) {
    const std::string where = server.host + ":" + portText(server.port);
    const std::string why = (detail && *detail) ? std::string(" (") + detail + ")" : std::string();
    switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST: return "Der Server " + server.host + " wurde nicht gefunden.";
        case CURLE_COULDNT_CONNECT: return "Keine Verbindung zu " + where + why + ".";
        case CURLE_OPERATION_TIMEDOUT: return "Der Server " + where + " antwortet nicht (Zeitüberschreitung).";
        case CURLE_USE_SSL_FAILED:
            return "Der Server " + where +
                   " bietet keine verschlüsselte Verbindung (STARTTLS) an; unverschlüsselt wird nicht gesendet.";
        case CURLE_PEER_FAILED_VERIFICATION:
            return "Das Zertifikat des Servers " + server.host +
                   " ist nicht vertrauenswürdig; die Verbindung wurde abgelehnt" + why + ".";
        case CURLE_SSL_CACERT_BADFILE:
            return "Die Zertifikatsdatei \"" + server.caFile + "\" kann nicht gelesen werden.";
        case CURLE_SSL_CONNECT_ERROR: return "Die verschlüsselte Verbindung zu " + where + " kam nicht zustande" + why + ".";
        case CURLE_LOGIN_DENIED: return "Der Server hat die Anmeldung abgelehnt: Benutzername oder Passwort falsch.";
        case CURLE_ABORTED_BY_CALLBACK: return kMailStoppedText;
        default: break;
    }
    if (!s.refused.empty()) return "Kein Empfänger wurde angenommen: " + s.refused.front();
    return std::string("Senden fehlgeschlagen: ") + lib.curl_easy_strerror(code) + why + ".";
}

}  // namespace

bool isUsableAddress(const std::string& address) {
    const auto at = address.find('@');
    // "a@" fails here: the "@" is at index 1 and nothing follows it.
    if (at == std::string::npos || at == 0 || at + 1 >= address.size()) return false;
    if (address.find('@', at + 1) != std::string::npos) return false;
    // CR and LF fall under the control characters; let through, they could start a new SMTP
    // command. As signed values, UTF-8 bytes would be negative and fail the first test, hence
    // unsigned char.
    return std::none_of(address.begin(), address.end(), [](unsigned char c) {
        return c <= 0x20 || c == 0x7f || c == '<' || c == '>' || c == ',' || c == ';';
    });
}

std::string addressRefusal(const std::string& from, const std::vector<std::string>& recipients) {
    if (!isUsableAddress(from)) return "Ungültige Absenderadresse \"" + from + "\".";
    if (recipients.empty()) return "Kein Empfänger angegeben.";
    // One bad recipient stops the whole mail, unlike a refusal by the server, which costs only
    // that recipient.
    for (const auto& r : recipients)
        if (!isUsableAddress(r)) return "Ungültige Empfängeradresse \"" + r + "\".";
    return {};
}

SendResult sendMail(const SmtpServer& server, const std::string& from, const std::vector<std::string>& recipients,
                    const std::string& messageText, const SmtpStatus& status, const std::atomic<bool>* stop) {
    SendResult result;
    // These checks need no library, so wrong input is reported even where libcurl cannot be
    // loaded.
    if (!isUsableHost(server.host)) {
        result.error = server.host.empty() ? "Kein SMTP-Server angegeben." : "Ungültiger SMTP-Server \"" + server.host + "\".";
        return result;
    }
    if (server.port < 1 || server.port > 65535) {
        result.error = "Ungültiger Port " + portText(server.port) + ".";
        return result;
    }
    result.error = addressRefusal(from, recipients);
    if (!result.error.empty()) return result;

    std::string missing;
    const CurlLibrary* lib = curlLibrary(&missing);
    if (!lib) {
        result.error = "Senden fehlgeschlagen: " + missing;
        return result;
    }
    CURL* curl = lib->curl_easy_init();
    if (!curl) {
        result.error = "Senden fehlgeschlagen: libcurl ist nicht verfügbar.";
        return result;
    }
    Session s;
    s.server = &server;
    s.status = &status;
    s.data = messageText.data();
    s.size = messageText.size();

    // Port 465 speaks TLS from the first byte; every other port upgrades with STARTTLS.
    const bool implicitTls = server.port == 465;
    // A bare IPv6 literal needs brackets, or its colons would run into the port: "::1" becomes
    // "[::1]". A host already in brackets is left as it is.
    const std::string host = server.host.find(':') != std::string::npos && server.host.front() != '['
                                 ? "[" + server.host + "]"
                                 : server.host;
    const std::string url = (implicitTls ? "smtps://" : "smtp://") + host + ":" + portText(server.port);
    const std::string mailFrom = "<" + from + ">";
    curl_slist* rcpt = nullptr;
    // curl_slist_append copies the text, so the temporary string may go. The list itself is not
    // copied by the option below and has to live until the transfer is over.
    for (const auto& r : recipients) rcpt = lib->curl_slist_append(rcpt, ("<" + r + ">").c_str());
    char errorBuffer[CURL_ERROR_SIZE] = {0};

    lib->curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    lib->curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // Makes encryption a condition: without STARTTLS the session ends with CURLE_USE_SSL_FAILED
    // instead of going on in plain text.
    lib->curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    lib->curl_easy_setopt(curl, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    // The first option checks the certificate chain, the second that the certificate belongs to
    // this host; neither replaces the other.
    lib->curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    lib->curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!server.caFile.empty()) lib->curl_easy_setopt(curl, CURLOPT_CAINFO, server.caFile.c_str());
    if (!server.user.empty()) {
        lib->curl_easy_setopt(curl, CURLOPT_USERNAME, server.user.c_str());
        lib->curl_easy_setopt(curl, CURLOPT_PASSWORD, server.password.c_str());
    }
    lib->curl_easy_setopt(curl, CURLOPT_MAIL_FROM, mailFrom.c_str());
    lib->curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    // Without this the first refused recipient would end the session for the others too.
    lib->curl_easy_setopt(curl, CURLOPT_MAIL_RCPT_ALLLOWFAILS, 1L);
    // Upload mode makes libcurl send a mail with the body from onRead; without it, it would issue
    // a different SMTP command.
    lib->curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    lib->curl_easy_setopt(curl, CURLOPT_READFUNCTION, onRead);
    lib->curl_easy_setopt(curl, CURLOPT_READDATA, &s);
    // The option takes its value through varargs, so the cast to curl_off_t is needed for the
    // right width.
    lib->curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(s.size));
    // The debug callback is called only in verbose mode; switched off, the step texts and the
    // refused list would stay empty.
    lib->curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    lib->curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, onDebug);
    lib->curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &s);
    lib->curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    // Keeps libcurl from using signals for timeouts, which would disturb a program with several
    // threads.
    lib->curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (stop) {
        // Progress calls are off by default, so without this onProgress would not run and `stop`
        // would have no effect.
        lib->curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        lib->curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
        lib->curl_easy_setopt(curl, CURLOPT_XFERINFODATA, stop);
    }
    // Connecting gets at most 30 seconds out of the total: 60 gives 30 and 60, 10 gives 10 for
    // both.
    lib->curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, std::min(server.timeoutSeconds, 30L));
    lib->curl_easy_setopt(curl, CURLOPT_TIMEOUT, server.timeoutSeconds);

    s.tell("Verbinde mit " + server.host + ":" + portText(server.port));
    const CURLcode code = lib->curl_easy_perform(curl);
    lib->curl_slist_free_all(rcpt);
    // Closing the connection can still send QUIT and reach onDebug, so the session and the error
    // buffer must outlive this call.
    lib->curl_easy_cleanup(curl);

    // Filled on success as well, since a mail may have reached only some of its recipients.
    result.refused = s.refused;
    if (code == CURLE_OK) {
        result.sent = true;
        s.tell("Nachricht gesendet");
    } else {
        result.error = errorText(*lib, code, s, server, errorBuffer);
    }
    s.tell("Verbindung getrennt");
    return result;
}

SendResult sendMail(const SmtpServer& server, const MailMessage& message, const SmtpStatus& status,
                    const std::atomic<bool>* stop) {
    // Without the mail library neither the recipients nor the text can be made: nothing is sent.
    if (std::string why = mailLibraryError(); !why.empty()) {
        SendResult result;
        result.error = "Senden fehlgeschlagen: " + why;
        return result;
    }
    // The envelope is built apart from the text, so BCC addresses get the mail although the text
    // does not name them.
    return sendMail(server, message.from.address, envelopeRecipients(message), renderMessage(message), status, stop);
}

}  // namespace quintor
