/*
 * Opens GMime at run time and fills the table of function pointers through which the mail code
 * reaches GMime, GObject, GIO and GLib. gmimeLibrary() passes bind, which looks up the symbols,
 * and start, which initialises GMime, to one shared SystemLibrary and returns what its open()
 * yields.
 */
#include "net/gmime_library.h"

#include "net/system_library.h"

namespace quintor {
namespace {

// The field name doubles as the symbol name: QUINTOR_RESOLVE(g_free) becomes resolve(t.g_free,
// "g_free"). A field must therefore be spelled exactly like its C function, and a new field in the
// table needs its own line in bind.
#define QUINTOR_RESOLVE(name) resolve(t.name, #name)

void bind(GMimeLibrary& t, SymbolResolver& resolve) {
    QUINTOR_RESOLVE(g_free);
    QUINTOR_RESOLVE(g_object_unref);
    QUINTOR_RESOLVE(g_type_check_instance_is_a);
    QUINTOR_RESOLVE(g_date_time_new_now_local);
    QUINTOR_RESOLVE(g_date_time_unref);
    QUINTOR_RESOLVE(g_content_type_guess);
    QUINTOR_RESOLVE(g_content_type_get_mime_type);
    QUINTOR_RESOLVE(internet_address_list_parse);
    QUINTOR_RESOLVE(internet_address_list_length);
    QUINTOR_RESOLVE(internet_address_list_get_address);
    QUINTOR_RESOLVE(internet_address_list_append);
    QUINTOR_RESOLVE(internet_address_mailbox_get_type);
    QUINTOR_RESOLVE(internet_address_mailbox_new);
    QUINTOR_RESOLVE(internet_address_mailbox_get_addr);
    QUINTOR_RESOLVE(internet_address_group_get_type);
    QUINTOR_RESOLVE(internet_address_group_get_members);
    QUINTOR_RESOLVE(internet_address_to_string);
    QUINTOR_RESOLVE(g_mime_init);
    QUINTOR_RESOLVE(g_mime_message_new);
    QUINTOR_RESOLVE(g_mime_message_add_mailbox);
    QUINTOR_RESOLVE(g_mime_message_get_cc);
    QUINTOR_RESOLVE(g_mime_message_set_subject);
    QUINTOR_RESOLVE(g_mime_message_set_date);
    QUINTOR_RESOLVE(g_mime_message_set_message_id);
    QUINTOR_RESOLVE(g_mime_message_set_mime_part);
    QUINTOR_RESOLVE(g_mime_utils_generate_message_id);
    QUINTOR_RESOLVE(g_mime_object_set_header);
    QUINTOR_RESOLVE(g_mime_object_set_content_type_parameter);
    QUINTOR_RESOLVE(g_mime_object_set_disposition);
    QUINTOR_RESOLVE(g_mime_object_to_string);
    QUINTOR_RESOLVE(g_mime_multipart_new_with_subtype);
    QUINTOR_RESOLVE(g_mime_multipart_add);
    QUINTOR_RESOLVE(g_mime_part_new_with_type);
    QUINTOR_RESOLVE(g_mime_part_set_content);
    QUINTOR_RESOLVE(g_mime_part_set_content_encoding);
    QUINTOR_RESOLVE(g_mime_part_set_filename);
    QUINTOR_RESOLVE(g_mime_stream_mem_new_with_buffer);
    QUINTOR_RESOLVE(g_mime_data_wrapper_new_with_stream);
    QUINTOR_RESOLVE(g_mime_format_options_clone);
    QUINTOR_RESOLVE(g_mime_format_options_set_newline_format);
    QUINTOR_RESOLVE(g_mime_format_options_free);
}

#undef QUINTOR_RESOLVE

// GMime must be initialised before its other functions are used. g_mime_init returns nothing, so
// there is no failure to report and the result is the empty string that stands for success.
std::string start(const GMimeLibrary& t) {
    t.g_mime_init();
    return {};
}

}  // namespace

const GMimeLibrary* gmimeLibrary(std::string* why) {
    // One object for the whole program, constructed on the first call.
    static SystemLibrary<GMimeLibrary> library(kGMimeSoname, "libgmime-3.0-0", bind, start);
    return library.open(why);
}

}  // namespace quintor
