#include "net/mail_message.h"

#include <gio/gio.h>
#include <gmime/gmime.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>

namespace quintor {
namespace {

void initMime() {
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}

// Owns one GObject reference.
template <class T>
struct Ref {
    T* p;
    explicit Ref(T* x) : p(x) {}
    ~Ref() {
        if (p) g_object_unref(p);
    }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    T* get() const { return p; }
};

struct GFreeString {
    char* p;
    explicit GFreeString(char* x) : p(x) {}
    ~GFreeString() { g_free(p); }
    GFreeString(const GFreeString&) = delete;
    GFreeString& operator=(const GFreeString&) = delete;
    std::string str() const { return p ? std::string(p) : std::string(); }
};

void collectAddresses(InternetAddressList* list, std::vector<std::string>& out) {
    const int n = internet_address_list_length(list);
    for (int i = 0; i < n; ++i) {
        InternetAddress* ia = internet_address_list_get_address(list, i);
        if (INTERNET_ADDRESS_IS_MAILBOX(ia)) {
            const char* a = internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(ia));
            if (a && *a) out.emplace_back(a);
        } else if (INTERNET_ADDRESS_IS_GROUP(ia)) {
            collectAddresses(internet_address_group_get_members(INTERNET_ADDRESS_GROUP(ia)), out);
        }
    }
}

// A part holding `bytes` as its content.
void setContent(GMimePart* part, const std::string& bytes) {
    Ref<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(bytes.data(), bytes.size()));
    Ref<GMimeDataWrapper> wrapper(g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
    g_mime_part_set_content(part, wrapper.get());
}

// SMTP carries lines of at most 998 octets before their CR LF; servers refuse longer ones.
constexpr std::size_t kLongestSmtpLine = 998;

bool hasLineLongerThanSmtpCarries(const std::string& text) {
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find('\n', start);
        std::size_t length = (end == std::string::npos ? text.size() : end) - start;
        if (length > 0 && end != std::string::npos && text[end - 1] == '\r') --length;
        if (length > kLongestSmtpLine) return true;
        if (end == std::string::npos) return false;
        start = end + 1;
    }
}

GMimeObject* textPart(const char* subtype, const std::string& text) {
    GMimePart* part = g_mime_part_new_with_type("text", subtype);
    g_mime_object_set_content_type_parameter(GMIME_OBJECT(part), "charset", "UTF-8");
    // 8bit keeps the text readable as it is; a line too long for SMTP goes quoted-printable,
    // whose soft line breaks the reader's mail program removes again.
    g_mime_part_set_content_encoding(part, hasLineLongerThanSmtpCarries(text) ? GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE
                                                                            : GMIME_CONTENT_ENCODING_8BIT);
    // The memo texts use LF; the message is written with CR LF throughout.
    setContent(part, text);
    return GMIME_OBJECT(part);
}

std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

GMimeObject* attachmentPart(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    const std::string type = mediaTypeOfFile(name);
    const auto slash = type.find('/');
    GMimePart* part = g_mime_part_new_with_type(type.substr(0, slash).c_str(), type.substr(slash + 1).c_str());
    g_mime_object_set_disposition(GMIME_OBJECT(part), "attachment");
    g_mime_part_set_filename(part, name.c_str());  // Content-Disposition filename and Content-Type name
    g_mime_part_set_content_encoding(part, GMIME_CONTENT_ENCODING_BASE64);
    setContent(part, readWholeFile(path));
    return GMIME_OBJECT(part);
}

bool blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

}  // namespace

std::vector<std::string> addressesOf(const std::string& list) {
    std::vector<std::string> out;
    if (blank(list)) return out;
    initMime();
    InternetAddressList* parsed = internet_address_list_parse(nullptr, list.c_str());
    if (!parsed) return out;
    Ref<InternetAddressList> owner(parsed);
    collectAddresses(parsed, out);
    return out;
}

std::vector<std::string> envelopeRecipients(const MailMessage& m) {
    std::vector<std::string> all;
    if (!blank(m.to.address)) all.push_back(m.to.address);
    for (const std::string* list : {&m.cc, &m.bcc})
        for (auto& a : addressesOf(*list)) all.push_back(a);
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
        if (std::filesystem::is_regular_file(line, ec)) out.push_back(line);
    }
    return out;
}

std::string mediaTypeOfFile(const std::string& fileName) {
    gboolean uncertain = FALSE;
    char* contentType = g_content_type_guess(fileName.c_str(), nullptr, 0, &uncertain);
    GFreeString ct(contentType);
    GFreeString mime(contentType ? g_content_type_get_mime_type(contentType) : nullptr);
    std::string type = mime.str();
    if (uncertain || type.empty() || type.find('/') == std::string::npos) return "application/octet-stream";
    return type;
}

std::string renderMessage(const MailMessage& m, const std::string& messageIdDomain) {
    initMime();
    Ref<GMimeMessage> message(g_mime_message_new(TRUE));
    GMimeObject* top = GMIME_OBJECT(message.get());

    g_mime_message_add_mailbox(message.get(), GMIME_ADDRESS_TYPE_FROM, m.from.name.c_str(), m.from.address.c_str());
    if (!blank(m.to.address))
        g_mime_message_add_mailbox(message.get(), GMIME_ADDRESS_TYPE_TO, m.to.name.c_str(), m.to.address.c_str());
    if (!blank(m.cc)) {
        if (InternetAddressList* cc = internet_address_list_parse(nullptr, m.cc.c_str())) {
            internet_address_list_append(g_mime_message_get_cc(message.get()), cc);
            g_object_unref(cc);
        }
    }
    g_mime_message_set_subject(message.get(), m.subject.c_str(), "UTF-8");
    {
        GDateTime* now = g_date_time_new_now_local();
        g_mime_message_set_date(message.get(), now);
        g_date_time_unref(now);
    }
    {
        GFreeString id(g_mime_utils_generate_message_id(messageIdDomain.c_str()));
        g_mime_message_set_message_id(message.get(), id.p);
    }
    if (m.readReceipt) {
        Ref<InternetAddress> sender(internet_address_mailbox_new(m.from.name.c_str(), m.from.address.c_str()));
        GFreeString text(internet_address_to_string(sender.get(), nullptr, TRUE));
        g_mime_object_set_header(top, "Disposition-Notification-To", text.p, "UTF-8");
    }
    if (!m.mailer.empty()) g_mime_object_set_header(top, "X-Mailer", m.mailer.c_str(), "UTF-8");

    const bool hasPlain = !m.plainText.empty();
    const bool hasHtml = !m.htmlText.empty();
    const bool withAttachments =
        std::any_of(m.attachments.begin(), m.attachments.end(), [](const std::string& l) { return !blank(l); });

    Ref<GMimeMultipart> root(g_mime_multipart_new_with_subtype(withAttachments ? "mixed" : "alternative"));
    GMimeMultipart* textHolder = root.get();
    Ref<GMimeMultipart> alternative(nullptr);
    if (withAttachments && hasPlain && hasHtml) {
        alternative.p = g_mime_multipart_new_with_subtype("alternative");
        g_mime_multipart_add(root.get(), GMIME_OBJECT(alternative.get()));
        textHolder = alternative.get();
    }
    auto add = [](GMimeMultipart* holder, GMimeObject* part) {
        g_mime_multipart_add(holder, part);
        g_object_unref(part);
    };
    // A message without any text still carries an (empty) text part, so that it is valid MIME.
    if (hasPlain || (!hasHtml && !withAttachments)) add(textHolder, textPart("plain", m.plainText));
    if (hasHtml) add(textHolder, textPart("html", m.htmlText));
    for (const auto& path : existingAttachments(m)) add(root.get(), attachmentPart(path));
    g_mime_message_set_mime_part(message.get(), GMIME_OBJECT(root.get()));

    GMimeFormatOptions* options = g_mime_format_options_clone(nullptr);
    g_mime_format_options_set_newline_format(options, GMIME_NEWLINE_FORMAT_DOS);
    GFreeString text(g_mime_object_to_string(top, options));
    g_mime_format_options_free(options);
    return text.str();
}

}  // namespace quintor
