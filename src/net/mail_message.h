#pragma once
// An e-mail as the mail window composes it, and its MIME text (RFC 5322, CR LF line ends).
//
// Shape of the message: without attachments the top type is multipart/alternative holding the
// plain text and the HTML text (each only when it has text); with attachments it is
// multipart/mixed holding first the texts (both texts inside a nested multipart/alternative) and
// then one part per attachment file that exists. Texts are UTF-8 with transfer encoding 8bit,
// or quoted-printable when a line is longer than the 998 octets SMTP carries.
#include <string>
#include <vector>

namespace quintor {

struct MailAddress {
    std::string name;     // display name, may be empty; any UTF-8
    std::string address;  // user@host
};

struct MailMessage {
    MailAddress from;
    MailAddress to;
    std::string cc;   // comma-separated addresses, as typed
    std::string bcc;  // comma-separated addresses; never written into the message itself
    std::string subject;
    bool readReceipt = false;  // ask for a read receipt to the sender
    std::string plainText;
    std::string htmlText;
    std::vector<std::string> attachments;  // file paths; blank lines and missing files are left out
    std::string mailer = "Vorndahl Software";
};

// The addresses of a comma-separated list ("a@x, Bob <b@y>"), without names.
std::vector<std::string> addressesOf(const std::string& list);

// Every envelope recipient: To, CC and BCC, each once.
std::vector<std::string> envelopeRecipients(const MailMessage& m);

// The attachment lines that name an existing regular file.
std::vector<std::string> existingAttachments(const MailMessage& m);

// The media type of a file name by its extension, from the system's type table;
// "application/octet-stream" when the table does not know it.
std::string mediaTypeOfFile(const std::string& fileName);

// Why no message can be composed on this system (German: the mail library is missing), empty when
// it can. The library is opened with the first call of this or of the functions below that need it;
// without it addressesOf() finds no address, mediaTypeOfFile() knows no type and renderMessage()
// gives an empty text.
std::string mailLibraryError();

// The whole message text. `messageIdDomain` names the host part of the Message-ID.
std::string renderMessage(const MailMessage& m, const std::string& messageIdDomain = "lotto-quintor.local");

}  // namespace quintor
