#pragma once
// A shared library of the system opened on first use instead of at the program's start: most
// starts never go online or write a mail, and libraries such as libcurl and GMime pull in dozens
// of further ones. The library is opened once (dlopen, RTLD_NOW | RTLD_LOCAL), from whichever
// thread asks first; every function the program calls is looked up into a table of function
// pointers. When the library or one of its functions is missing, the table is not handed out and
// the caller gets a German text saying why. An opened library stays open for the program's life.
#include <functional>
#include <mutex>
#include <string>
#include <utility>

namespace quintor {

// Looks up the functions of one opened library and notes the first that is missing.
class SymbolResolver {
public:
    explicit SymbolResolver(void* handle) : handle_(handle) {}

    template <class Function>
    void operator()(Function& slot, const char* name) {
        slot = reinterpret_cast<Function>(find(name));
    }

    // The name of the first function not found; empty when every one was.
    const std::string& missing() const { return missing_; }

private:
    void* find(const char* name);

    void* handle_;
    std::string missing_;
};

// Opens `soname`; null and the German reason in `why` when that fails. `package` names the Debian
// package that holds the library, for the reason (may be empty).
void* openSharedLibrary(const std::string& soname, const std::string& package, std::string& why);
void closeSharedLibrary(void* handle);

// The reason for a function missing in an opened library (German).
std::string missingFunctionText(const std::string& soname, const std::string& function);

// A library and its table of functions, opened with the first open().
//   bind(table, resolve): resolve(table.f, "f") for each function the program calls;
//   start(table): runs once after every function was found (the library's global set-up);
//                 returns a German reason when the library cannot be used, empty otherwise.
template <class Table>
class SystemLibrary {
public:
    using Bind = std::function<void(Table&, SymbolResolver&)>;
    using Start = std::function<std::string(const Table&)>;

    SystemLibrary(std::string soname, std::string package, Bind bind, Start start = {})
        : soname_(std::move(soname)), package_(std::move(package)), bind_(std::move(bind)), start_(std::move(start)) {}
    SystemLibrary(const SystemLibrary&) = delete;
    SystemLibrary& operator=(const SystemLibrary&) = delete;

    // The table when the library and every function are at hand; otherwise null, and `why` (when
    // given) gets the reason. Only the first call opens; later calls give the same answer.
    const Table* open(std::string* why = nullptr) {
        std::call_once(once_, [this] { load(); });
        if (!ready_ && why) *why = error_;
        return ready_ ? &table_ : nullptr;
    }

    const std::string& soname() const { return soname_; }

private:
    void load() {
        void* handle = openSharedLibrary(soname_, package_, error_);
        if (!handle) return;
        SymbolResolver resolve(handle);
        bind_(table_, resolve);
        if (!resolve.missing().empty()) {
            error_ = missingFunctionText(soname_, resolve.missing());
            table_ = Table{};
            closeSharedLibrary(handle);
            return;
        }
        if (start_) {
            error_ = start_(table_);
            if (!error_.empty()) return;  // stays open: the library's own state may point into it
        }
        ready_ = true;
    }

    const std::string soname_;
    const std::string package_;
    const Bind bind_;
    const Start start_;
    std::once_flag once_;
    Table table_{};
    bool ready_ = false;
    std::string error_;
};

}  // namespace quintor
