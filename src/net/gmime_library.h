#pragma once
// GMime, opened with the first mail that is composed or whose addresses are read (see
// system_library.h). Every call into GMime, and into the GObject, GIO and GLib functions the mail
// code needs, goes through this table; they resolve through GMime's own dependencies.
// The type-checking cast macros (GMIME_OBJECT() and the like) are not used: they call into GObject.
#include <gio/gio.h>
#include <gmime/gmime.h>

#include <string>

namespace quintor {

inline constexpr const char* kGMimeSoname = "libgmime-3.0.so.0";

struct GMimeLibrary {
    // GLib, GObject, GIO
    decltype(&::g_free) g_free;
    decltype(&::g_object_unref) g_object_unref;
    decltype(&::g_type_check_instance_is_a) g_type_check_instance_is_a;
    decltype(&::g_date_time_new_now_local) g_date_time_new_now_local;
    decltype(&::g_date_time_unref) g_date_time_unref;
    decltype(&::g_content_type_guess) g_content_type_guess;
    decltype(&::g_content_type_get_mime_type) g_content_type_get_mime_type;
    // addresses
    decltype(&::internet_address_list_parse) internet_address_list_parse;
    decltype(&::internet_address_list_length) internet_address_list_length;
    decltype(&::internet_address_list_get_address) internet_address_list_get_address;
    decltype(&::internet_address_list_append) internet_address_list_append;
    decltype(&::internet_address_mailbox_get_type) internet_address_mailbox_get_type;
    decltype(&::internet_address_mailbox_new) internet_address_mailbox_new;
    decltype(&::internet_address_mailbox_get_addr) internet_address_mailbox_get_addr;
    decltype(&::internet_address_group_get_type) internet_address_group_get_type;
    decltype(&::internet_address_group_get_members) internet_address_group_get_members;
    decltype(&::internet_address_to_string) internet_address_to_string;
    // message and parts
    decltype(&::g_mime_init) g_mime_init;
    decltype(&::g_mime_message_new) g_mime_message_new;
    decltype(&::g_mime_message_add_mailbox) g_mime_message_add_mailbox;
    decltype(&::g_mime_message_get_cc) g_mime_message_get_cc;
    decltype(&::g_mime_message_set_subject) g_mime_message_set_subject;
    decltype(&::g_mime_message_set_date) g_mime_message_set_date;
    decltype(&::g_mime_message_set_message_id) g_mime_message_set_message_id;
    decltype(&::g_mime_message_set_mime_part) g_mime_message_set_mime_part;
    decltype(&::g_mime_utils_generate_message_id) g_mime_utils_generate_message_id;
    decltype(&::g_mime_object_set_header) g_mime_object_set_header;
    decltype(&::g_mime_object_set_content_type_parameter) g_mime_object_set_content_type_parameter;
    decltype(&::g_mime_object_set_disposition) g_mime_object_set_disposition;
    decltype(&::g_mime_object_to_string) g_mime_object_to_string;
    decltype(&::g_mime_multipart_new_with_subtype) g_mime_multipart_new_with_subtype;
    decltype(&::g_mime_multipart_add) g_mime_multipart_add;
    decltype(&::g_mime_part_new_with_type) g_mime_part_new_with_type;
    decltype(&::g_mime_part_set_content) g_mime_part_set_content;
    decltype(&::g_mime_part_set_content_encoding) g_mime_part_set_content_encoding;
    decltype(&::g_mime_part_set_filename) g_mime_part_set_filename;
    decltype(&::g_mime_stream_mem_new_with_buffer) g_mime_stream_mem_new_with_buffer;
    decltype(&::g_mime_data_wrapper_new_with_stream) g_mime_data_wrapper_new_with_stream;
    decltype(&::g_mime_format_options_clone) g_mime_format_options_clone;
    decltype(&::g_mime_format_options_set_newline_format) g_mime_format_options_set_newline_format;
    decltype(&::g_mime_format_options_free) g_mime_format_options_free;

    // What INTERNET_ADDRESS_IS_MAILBOX() and INTERNET_ADDRESS_IS_GROUP() ask, through this table.
    bool isMailbox(InternetAddress* a) const {
        return a && g_type_check_instance_is_a(reinterpret_cast<GTypeInstance*>(a), internet_address_mailbox_get_type());
    }
    bool isGroup(InternetAddress* a) const {
        return a && g_type_check_instance_is_a(reinterpret_cast<GTypeInstance*>(a), internet_address_group_get_type());
    }
};

// The table, or null with the German reason in `why`.
const GMimeLibrary* gmimeLibrary(std::string* why = nullptr);

}  // namespace quintor
