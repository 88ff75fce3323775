#pragma once
// The mail window as a model: its fields, the status lines (newest on top), filling it for a
// player, the HTML text from the plain text, and sending the message it describes.
#include <string>
#include <vector>

#include "net/mail_message.h"
#include "net/smtp_client.h"
#include "syndicate/player_mail.h"

namespace quintor {

inline constexpr const char* kDefaultSenderName = "Vorndahl Software";
inline constexpr const char* kDefaultMailSubject = "Bitte vergeben Sie einen Betreff für Ihre Nachricht";

// The values kept between runs (the password lives in the keyring, never with these).
struct MailSettings {
    std::string host;
    int port = kDefaultSmtpPort;
    std::string user;
    std::string from;
    std::string to;
    std::string cc;
    std::string caFile;  // empty: the system's CA store
};

struct MailForm {
    MailSettings settings;
    std::string password;
    std::string fromName = kDefaultSenderName;
    std::string toName;
    std::string bcc;
    std::string subject = kDefaultMailSubject;
    bool readReceipt = true;
    std::string body;
    std::string html;
    bool htmlFromText = false;  // the HTML text was made from the plain text: each mail makes its own
    std::vector<std::string> attachments;
    std::vector<std::string> status = {"Status...", ""};

    // The mail for one player: recipient, subject and a new plain text; an HTML text made from the
    // plain text is made anew from the player's own text; the rest stays.
    void fillForPlayer(const PlayerMail& mail);
    // The HTML text made from the plain text.
    void htmlFromBody();

    MailMessage message() const;
    // Why this form's message would not be sent (German: the mail library is missing, or an address
    // is not usable), empty when it would.
    std::string refusal() const;
    SmtpServer server() const;

    void addStatus(const std::string& text) { status.insert(status.begin(), "Status: " + text); }
    void addError(const std::string& text) { status.insert(status.begin(), "ERROR: " + text); }
};

// What one send did: the result, and the messages for the message box (one per refused recipient).
struct FormSendResult {
    SendResult result;
    std::vector<std::string> refusedMessages;  // "ERROR: " + the recipient and the server's reply
};

// Sends the message of `form` (copied, so the window may go on repainting while this runs on
// another thread); `status` gets each step as the status memo shows it.
// Once `stop` is set, the session ends at once (kMailStoppedText).
FormSendResult sendForm(const MailForm& form, const SmtpStatus& status, const std::atomic<bool>* stop = nullptr);

}  // namespace quintor
