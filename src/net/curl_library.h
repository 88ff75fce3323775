#pragma once
// libcurl, opened with the first request or mail (see system_library.h). Every call into libcurl
// goes through this table; the library's global set-up runs once, before the table is handed out.
#include <curl/curl.h>

#include <string>

namespace quintor {

inline constexpr const char* kCurlSoname = "libcurl.so.4";

struct CurlLibrary {
    decltype(&::curl_global_init) curl_global_init;
    decltype(&::curl_easy_init) curl_easy_init;
    decltype(&::curl_easy_setopt) curl_easy_setopt;
    decltype(&::curl_easy_perform) curl_easy_perform;
    decltype(&::curl_easy_getinfo) curl_easy_getinfo;
    decltype(&::curl_easy_cleanup) curl_easy_cleanup;
    decltype(&::curl_easy_strerror) curl_easy_strerror;
    decltype(&::curl_slist_append) curl_slist_append;
    decltype(&::curl_slist_free_all) curl_slist_free_all;
};

// The table, or null with the German reason in `why` (library or a function missing, set-up failed).
const CurlLibrary* curlLibrary(std::string* why = nullptr);

}  // namespace quintor
