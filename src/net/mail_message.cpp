/*
 * Turns a MailMessage into the MIME text to be sent and works out the addresses it goes to.
 * renderMessage writes the headers, then builds a tree of text and attachment parts and prints it
 * with CR LF line ends; envelopeRecipients gathers To, Cc and Bcc separately, since Bcc does not
 * appear in the rendered text. All GMime calls go through the table from gmimeLibrary(), and each
 * function that needs it copes with a null table. Ref and GFreeString release what GMime hands
 * over, so ownership follows scope.
 */
#include "net/mail_message.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "net/gmime_library.h"

namespace quintor {
namespace {

// Owns one GObject reference.
template <class T>
struct Ref {
    const GMimeLibrary& g;
    T* p;
    // Takes over the caller's reference without adding one. A pointer GMime merely lends must not
    // be wrapped, or a reference owned elsewhere would be dropped.
    Ref(const GMimeLibrary& lib, T* x) : g(lib), p(x) {}
    ~Ref() {
        if (p) g.g_object_unref(p);
    }
    // A copy would release the same reference twice.
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    T* get() const { return p; }
};

// Owns a string allocated by GLib. It may be null, which g_free accepts and str() reads as empty.
struct GFreeString {
    const GMimeLibrary& g;
    char* p;
    GFreeString(const GMimeLibrary& lib, char* x) : g(lib), p(x) {}
    ~GFreeString() { g.g_free(p); }
    GFreeString(const GFreeString&) = delete;
    GFreeString& operator=(const GFreeString&) = delete;
    std::string str() const { return p ? std::string(p) : std::string(); }
};

// The GObject casts without the type check (the check would call into GObject directly);
// every object passed here was made as the type cast to.
GMimeObject* asObject(void* o) { return static_cast<GMimeObject*>(o); }

// Flattens the list in its written order. A group contributes its members' addresses through the
// recursive call and not its own name; entries with an empty address are left out. The entries and
// member lists are borrowed from `list`, so nothing is released here.
void collectAddresses(const GMimeLibrary& g, InternetAddressList* list, std::vector<std::string>& out) {
    const int n = g.internet_address_list_length(list);
    for (int i = 0; i < n; ++i) {
        InternetAddress* ia = g.internet_address_list_get_address(list, i);
        if (g.isMailbox(ia)) {
            const char* a = g.internet_address_mailbox_get_addr(reinterpret_cast<InternetAddressMailbox*>(ia));
            if (a && *a) out.emplace_back(a);
        } else if (g.isGroup(ia)) {
            collectAddresses(g, g.internet_address_group_get_members(reinterpret_cast<InternetAddressGroup*>(ia)), out);
        }
    }
}

// A part holding `bytes` as its content.
void setContent(const GMimeLibrary& g, GMimePart* part, const std::string& bytes) {
    Ref<GMimeStream> stream(g, g.g_mime_stream_mem_new_with_buffer(bytes.data(), bytes.size()));
    // The wrapper and the part each take a reference of their own, so both local ones can end with
    // this function. DEFAULT says that the bytes in the stream are not encoded yet; the part's own
    // encoding is applied when the message is written.
    Ref<GMimeDataWrapper> wrapper(g, g.g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
    g.g_mime_part_set_content(part, wrapper.get());
}

// SMTP carries lines of at most 998 octets before their CR LF; servers refuse longer ones.
constexpr std::size_t kLongestSmtpLine = 998;

// Lengths are counted in bytes without the line end, whether LF or CR LF: 998 bytes still pass,
// 999 give true. The last line counts even without a line end.
bool hasLineLongerThanSmtpCarries(const std::string& text) {
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find('\n', start);
        std::size_t length = (end == std::string::npos ? text.size() : end) - start;
        // The length test keeps an empty line from looking at the character before its own start,
        // which for the first line would lie outside the text.
        if (length > 0 && end != std::string::npos && text[end - 1] == '\r') --length;
        if (length > kLongestSmtpLine) return true;
        if (end == std::string::npos) return false;
        start = end + 1;
    }
}

// The caller owns the returned reference, as with attachmentPart; renderMessage's add passes it on
// and releases it.
GMimeObject* textPart(const GMimeLibrary& g, const char* subtype, const std::string& text) {
    GMimePart* part = g.g_mime_part_new_with_type("text", subtype);
    g.g_mime_object_set_content_type_parameter(asObject(part), "charset", "UTF-8");
    // 8bit keeps the text readable as it is; a line too long for SMTP goes quoted-printable,
    // whose soft line breaks the reader's mail program removes again.
    g.g_mime_part_set_content_encoding(part, hasLineLongerThanSmtpCarries(text) ? GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE
                                                                              : GMIME_CONTENT_ENCODING_8BIT);
    // The memo texts use LF; the message is written with CR LF throughout.
    setContent(g, part, text);
    return asObject(part);
}

std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

GMimeObject* attachmentPart(const GMimeLibrary& g, const std::string& path) {
    // Only the file name goes into the mail, not the sender's directory.
    const std::string name = std::filesystem::path(path).filename().string();
    const std::string type = mediaTypeOfFile(name);
    // mediaTypeOfFile returns a type with a slash in every case, so the split works:
    // "application/pdf" gives "application" and "pdf".
    const auto slash = type.find('/');
    GMimePart* part = g.g_mime_part_new_with_type(type.substr(0, slash).c_str(), type.substr(slash + 1).c_str());
    g.g_mime_object_set_disposition(asObject(part), "attachment");
    g.g_mime_part_set_filename(part, name.c_str());  // Content-Disposition filename and Content-Type name
    // Base64 carries arbitrary bytes in short lines, so no check of the line length is needed as
    // in textPart.
    g.g_mime_part_set_content_encoding(part, GMIME_CONTENT_ENCODING_BASE64);
    setContent(g, part, readWholeFile(path));
    return asObject(part);
}

bool blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

}  // namespace

// Opens the library if that has not happened yet. An empty result means that mails can be
// composed.
std::string mailLibraryError() {
    std::string why;
    return gmimeLibrary(&why) ? std::string() : why;
}

std::vector<std::string> addressesOf(const std::string& list) {
    std::vector<std::string> out;
    // Tested first, so that a blank field does not cause GMime to be loaded.
    if (blank(list)) return out;
    const GMimeLibrary* g = gmimeLibrary();
    // An unavailable library gives the same empty list as a text without addresses;
    // mailLibraryError() tells the two apart.
    if (!g) return out;
    InternetAddressList* parsed = g->internet_address_list_parse(nullptr, list.c_str());
    if (!parsed) return out;
    Ref<InternetAddressList> owner(*g, parsed);
    collectAddresses(*g, parsed, out);
    return out;
}

std::vector<std::string> envelopeRecipients(const MailMessage& m) {
    std::vector<std::string> all;
    // The To address is taken as it stands, without parsing, whereas Cc and Bcc are lists that
    // addressesOf splits.
    if (!blank(m.to.address)) all.push_back(m.to.address);
    for (const std::string* list : {&m.cc, &m.bcc})
        for (auto& a : addressesOf(*list)) all.push_back(a);
    // Keeps the first occurrence and the order, so no one is sent the mail twice: To A, Cc "B, A"
    // and Bcc "B, C" give A, B, C. The comparison is exact, so spellings that differ in case stay
    // separate.
    std::vector<std::string> unique;
    for (auto& a : all)
        if (std::find(unique.begin(), unique.end(), a) == unique.end()) unique.push_back(a);
    return unique;
}

std::vector<std::string> existingAttachments(const MailMessage& m) {
    std::vector<std::string> out;
    for (const auto& line : m.attachments) {
        if (blank(line)) continue;
        std::error_code ec;
        // The error_code form does not throw: a missing path, a directory or one that cannot be
        // examined is left out without a message.
        if (std::filesystem::is_regular_file(line, ec)) out.push_back(line);
    }
    return out;
}

std::string mediaTypeOfFile(const std::string& fileName) {
    const GMimeLibrary* g = gmimeLibrary();
    if (!g) return "application/octet-stream";
    gboolean uncertain = FALSE;
    // Guesses from the name alone, as no content is passed. An uncertain guess is replaced below
    // by the general binary type.
    char* contentType = g->g_content_type_guess(fileName.c_str(), nullptr, 0, &uncertain);
    GFreeString ct(*g, contentType);
    GFreeString mime(*g, contentType ? g->g_content_type_get_mime_type(contentType) : nullptr);
    std::string type = mime.str();
    if (uncertain || type.empty() || type.find('/') == std::string::npos) return "application/octet-stream";
    return type;
}

std::string renderMessage(const MailMessage& m, const std::string& messageIdDomain) {
    const GMimeLibrary* lib = gmimeLibrary();
    if (!lib) return {};  // mailLibraryError() tells why
    const GMimeLibrary& g = *lib;
    Ref<GMimeMessage> message(g, g.g_mime_message_new(TRUE));
    GMimeObject* top = asObject(message.get());

    g.g_mime_message_add_mailbox(message.get(), GMIME_ADDRESS_TYPE_FROM, m.from.name.c_str(), m.from.address.c_str());
    if (!blank(m.to.address))
        g.g_mime_message_add_mailbox(message.get(), GMIME_ADDRESS_TYPE_TO, m.to.name.c_str(), m.to.address.c_str());
    if (!blank(m.cc)) {
        if (InternetAddressList* cc = g.internet_address_list_parse(nullptr, m.cc.c_str())) {
            // The message owns its Cc list and merely lends it; appending takes references to the
            // entries, so the parsed list is released afterwards.
            g.internet_address_list_append(g.g_mime_message_get_cc(message.get()), cc);
            g.g_object_unref(cc);
        }
    }
    g.g_mime_message_set_subject(message.get(), m.subject.c_str(), "UTF-8");
    {
        GDateTime* now = g.g_date_time_new_now_local();
        // The message keeps its own reference to the time, so ours can be given back at once.
        g.g_mime_message_set_date(message.get(), now);
        g.g_date_time_unref(now);
    }
    {
        GFreeString id(g, g.g_mime_utils_generate_message_id(messageIdDomain.c_str()));
        g.g_mime_message_set_message_id(message.get(), id.p);
    }
    if (m.readReceipt) {
        // The receipt is requested for the sender's own address. TRUE below encodes a name with
        // umlauts for use in a header.
        Ref<InternetAddress> sender(g, g.internet_address_mailbox_new(m.from.name.c_str(), m.from.address.c_str()));
        GFreeString text(g, g.internet_address_to_string(sender.get(), nullptr, TRUE));
        g.g_mime_object_set_header(top, "Disposition-Notification-To", text.p, "UTF-8");
    }
    if (!m.mailer.empty()) g.g_mime_object_set_header(top, "X-Mailer", m.mailer.c_str(), "UTF-8");

    const bool hasPlain = !m.plainText.empty();
    const bool hasHtml = !m.htmlText.empty();
    // Counts lines that are not blank, without looking at the disk; existingAttachments does that
    // when the parts are added.
    const bool withAttachments =
        std::any_of(m.attachments.begin(), m.attachments.end(), [](const std::string& l) { return !blank(l); });

    // With both texts and attachments the tree is mixed(alternative(plain, html), files); without
    // attachments it is alternative(plain, html). A single text with attachments goes straight
    // into the mixed root.
    Ref<GMimeMultipart> root(g, g.g_mime_multipart_new_with_subtype(withAttachments ? "mixed" : "alternative"));
    GMimeMultipart* textHolder = root.get();
    // Starts out null, which Ref tolerates, and is filled only when both texts and attachments
    // need the inner level.
    Ref<GMimeMultipart> alternative(g, nullptr);
    if (withAttachments && hasPlain && hasHtml) {
        alternative.p = g.g_mime_multipart_new_with_subtype("alternative");
        g.g_mime_multipart_add(root.get(), asObject(alternative.get()));
        textHolder = alternative.get();
    }
    // The multipart takes its own reference, so the one from the part's creation is released here;
    // otherwise each part would leak.
    auto add = [&g](GMimeMultipart* holder, GMimeObject* part) {
        g.g_mime_multipart_add(holder, part);
        g.g_object_unref(part);
    };
    // A message without any text still carries an (empty) text part, so that it is valid MIME.
    if (hasPlain || (!hasHtml && !withAttachments)) add(textHolder, textPart(g, "plain", m.plainText));
    // HTML follows plain text because alternatives are ordered from the simplest to the richest,
    // and mail programs prefer the last one they can show.
    if (hasHtml) add(textHolder, textPart(g, "html", m.htmlText));
    for (const auto& path : existingAttachments(m)) add(root.get(), attachmentPart(g, path));
    g.g_mime_message_set_mime_part(message.get(), asObject(root.get()));

    // A copy of the default options, so the CR LF setting applies to this message and not to the
    // whole library.
    GMimeFormatOptions* options = g.g_mime_format_options_clone(nullptr);
    g.g_mime_format_options_set_newline_format(options, GMIME_NEWLINE_FORMAT_DOS);
    GFreeString text(g, g.g_mime_object_to_string(top, options));
    g.g_mime_format_options_free(options);
    // Copies the text before GFreeString frees the original.
    return text.str();
}

}  // namespace quintor
