/*
 * Opens libcurl at run time and fills the table of function pointers the HTTP and mail code calls
 * it through: bind looks up the symbols, start does the global set-up, and curlLibrary() hands out
 * the result.
 */
#include "net/curl_library.h"

#include "net/system_library.h"

namespace quintor {
namespace {

void bind(CurlLibrary& t, SymbolResolver& resolve) {
    resolve(t.curl_global_init, "curl_global_init");
    resolve(t.curl_easy_init, "curl_easy_init");
    resolve(t.curl_easy_setopt, "curl_easy_setopt");
    resolve(t.curl_easy_perform, "curl_easy_perform");
    resolve(t.curl_easy_getinfo, "curl_easy_getinfo");
    resolve(t.curl_easy_cleanup, "curl_easy_cleanup");
    resolve(t.curl_easy_strerror, "curl_easy_strerror");
    resolve(t.curl_slist_append, "curl_slist_append");
    resolve(t.curl_slist_free_all, "curl_slist_free_all");
}

// Once for the whole program, before any handle exists (the HTTP and SMTP clients share it).
std::string start(const CurlLibrary& t) {
    const CURLcode code = t.curl_global_init(CURL_GLOBAL_DEFAULT);
    // An empty string means success; any other text is the German reason for the failure.
    if (code == CURLE_OK) return {};
    return std::string("Die Bibliothek ") + kCurlSoname + " lässt sich nicht starten (" + t.curl_easy_strerror(code) +
           ").";
}

}  // namespace

const CurlLibrary* curlLibrary(std::string* why) {
    // The local static is constructed once, on the first call, even if several threads arrive
    // together.
    static SystemLibrary<CurlLibrary> library(kCurlSoname, "libcurl4", bind, start);
    return library.open(why);
}

}  // namespace quintor
