/*
 * Wraps dlopen, dlsym and dlclose so that a failed load or lookup ends as a German reason or a
 * noted name rather than a crash.
 */
#include "net/system_library.h"

#include <dlfcn.h>

namespace quintor {
namespace {

std::string lastDlError() {
    const char* text = dlerror();
    return text ? std::string(text) : std::string("unbekannter Fehler");
}

}  // namespace

void* SymbolResolver::find(const char* name) {
    dlerror();  // a null symbol is only a failure together with an error text
    void* address = dlsym(handle_, name);
    // Only the first missing name is kept; the lookup goes on, and the caller's slot gets null.
    if (!address && dlerror() && missing_.empty()) missing_ = name;
    return address;
}

void* openSharedLibrary(const std::string& soname, const std::string& package, std::string& why) {
    // RTLD_NOW makes unresolved symbols fail here, where they can be reported, not at a later
    // call.
    void* handle = dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        why = "Die Bibliothek " + soname + " fehlt oder lässt sich nicht laden" + (package.empty() ? std::string() : " (Paket " + package + ")") +
              ": " + lastDlError();
    }
    return handle;
}

void closeSharedLibrary(void* handle) {
    if (handle) dlclose(handle);
}

std::string missingFunctionText(const std::string& soname, const std::string& function) {
    return "Die Bibliothek " + soname + " ist zu alt oder unvollständig: die Funktion " + function + " fehlt.";
}

}  // namespace quintor
