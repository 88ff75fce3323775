/*
 * Holds the mail window's fields together and turns them into what a send needs. A caller fills
 * the form, may ask refusal() first, and then sendForm builds server and message from the current
 * fields and passes both to sendMail. message() is the shared step: refusal() judges the same
 * message that would be sent.
 */
#include "syndicate/mail_form.h"

namespace quintor {

void MailForm::fillForPlayer(const PlayerMail& mail) {
    settings.to = mail.address;
    toName = mail.name;
    subject = mail.subject;
    body = mail.body;
    // Must follow the assignment of body, which it reads. With htmlFromText false, html stays the
    // same for each player.
    if (htmlFromText) html = htmlFromPlainText(body);
}

void MailForm::htmlFromBody() {
    html = htmlFromPlainText(body);
    htmlFromText = true;
}

std::string MailForm::refusal() const {
    // A missing library is reported before addresses are looked at.
    if (std::string why = mailLibraryError(); !why.empty()) return why;
    const MailMessage m = message();
    return addressRefusal(m.from.address, envelopeRecipients(m));
}

MailMessage MailForm::message() const {
    MailMessage m;
    m.from = {fromName, settings.from};
    m.to = {toName, settings.to};
    m.cc = settings.cc;
    m.bcc = bcc;
    m.subject = subject;
    m.readReceipt = readReceipt;
    m.plainText = body;
    m.htmlText = html;
    m.attachments = attachments;
    return m;
}

SmtpServer MailForm::server() const {
    SmtpServer s;
    s.host = settings.host;
    s.port = settings.port;
    s.user = settings.user;
    s.password = password;
    s.caFile = settings.caFile;
    return s;
}

FormSendResult sendForm(const MailForm& form, const SmtpStatus& status, const std::atomic<bool>* stop) {
    FormSendResult r;
    r.result = sendMail(form.server(), form.message(), status, stop);
    for (const auto& text : r.result.refused) r.refusedMessages.push_back("ERROR: " + text);
    return r;
}

}  // namespace quintor
