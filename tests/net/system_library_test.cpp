// Opening a system library on first use: the table of functions, the German reasons when the
// library or a function is missing, and one opening however many threads ask at once.
#include "net/system_library.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "net/curl_library.h"
#include "net/gmime_library.h"

namespace quintor {
namespace {

struct StringFunctions {
    decltype(&::strlen) length = nullptr;
    void (*extra)() = nullptr;  // a second function, by a name each case chooses
};

TEST(SystemLibrary, HandsOutTheTableOnlyWhenTheLibraryAndEveryFunctionAreThere) {
    struct Case {
        const char* what;
        const char* soname;
        const char* extra;   // name of the second function; null: only strlen is asked for
        const char* reason;  // empty: the table is handed out
    };
    const Case cases[] = {
        {"everything there", "libc.so.6", nullptr, ""},
        {"second function there", "libc.so.6", "abort", ""},
        {"library missing", "libquintor-gibt-es-nicht.so.7", nullptr,
         "Die Bibliothek libquintor-gibt-es-nicht.so.7 fehlt oder lässt sich nicht laden (Paket quintor-test): "
         "libquintor-gibt-es-nicht.so.7: "},
        {"function missing", "libc.so.6", "quintor_gibt_es_nicht",
         "Die Bibliothek libc.so.6 ist zu alt oder unvollständig: die Funktion quintor_gibt_es_nicht fehlt."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SystemLibrary<StringFunctions> library(c.soname, "quintor-test", [&c](StringFunctions& t, SymbolResolver& resolve) {
            resolve(t.length, "strlen");
            if (c.extra) resolve(t.extra, c.extra);
        });
        std::string why = "unverändert";
        const StringFunctions* table = library.open(&why);
        if (*c.reason == '\0') {
            ASSERT_NE(table, nullptr) << why;
            EXPECT_EQ(why, "unverändert");
            EXPECT_EQ(table->length("Quintor"), 7u) << "the looked-up function is the library's";
            EXPECT_EQ(table->extra != nullptr, c.extra != nullptr);
        } else {
            EXPECT_EQ(table, nullptr);
            EXPECT_EQ(why.rfind(c.reason, 0), 0u) << why;
        }
        // The answer stays the same: the library is not opened again.
        std::string again;
        EXPECT_EQ(library.open(&again), table);
        EXPECT_EQ(again, *c.reason ? why : std::string());
    }
}

TEST(SystemLibrary, StartsTheLibraryOnceAndRefusesItWhenTheStartFails) {
    for (const bool startWorks : {true, false}) {
        SCOPED_TRACE(startWorks ? "start works" : "start fails");
        int starts = 0;
        SystemLibrary<StringFunctions> library(
            "libc.so.6", "", [](StringFunctions& t, SymbolResolver& resolve) { resolve(t.length, "strlen"); },
            [&](const StringFunctions& t) {
                ++starts;
                EXPECT_NE(t.length, nullptr) << "the start sees the resolved table";
                return startWorks ? std::string() : std::string("Die Bibliothek libc.so.6 lässt sich nicht starten.");
            });
        EXPECT_EQ(starts, 0) << "nothing is opened before the first use";
        for (int round = 0; round < 3; ++round) {
            std::string why;
            const StringFunctions* table = library.open(&why);
            EXPECT_EQ(table != nullptr, startWorks);
            EXPECT_EQ(why, startWorks ? "" : "Die Bibliothek libc.so.6 lässt sich nicht starten.");
        }
        EXPECT_EQ(starts, 1);
    }
}

TEST(SystemLibrary, ThreadsAskingAtOnceShareOneOpening) {
    std::atomic<int> starts{0};
    SystemLibrary<StringFunctions> library(
        "libc.so.6", "", [](StringFunctions& t, SymbolResolver& resolve) { resolve(t.length, "strlen"); },
        [&](const StringFunctions&) {
            ++starts;
            std::this_thread::yield();  // widen the window in which the others arrive
            return std::string();
        });
    std::atomic<bool> go{false};
    std::vector<const StringFunctions*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&, i] {
            while (!go.load()) std::this_thread::yield();
            const StringFunctions* table = library.open();
            seen[i] = table;
            if (table) {
                EXPECT_EQ(table->length("abc"), 3u);  // fully resolved when handed out
            }
        });
    }
    go = true;
    for (auto& t : threads) t.join();
    EXPECT_EQ(starts.load(), 1);
    for (const auto* table : seen) {
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table, seen.front());
    }
}

// Every slot of a table is filled: a function left out of the look-up would be a null call later.
template <class Table>
std::vector<std::size_t> emptySlots(const Table& table) {
    using Slot = void (*)();
    static_assert(sizeof(Table) % sizeof(Slot) == 0, "a table holds function pointers only");
    std::vector<std::size_t> empty;
    for (std::size_t i = 0; i < sizeof(Table) / sizeof(Slot); ++i) {
        Slot slot;
        std::memcpy(&slot, reinterpret_cast<const char*>(&table) + i * sizeof(Slot), sizeof(Slot));
        if (!slot) empty.push_back(i);
    }
    return empty;
}

TEST(SystemLibrary, TheNetworkAndMailLibrariesOpenWithEveryFunction) {
    std::string why;
    const CurlLibrary* curl = curlLibrary(&why);
    ASSERT_NE(curl, nullptr) << why;
    EXPECT_EQ(emptySlots(*curl), std::vector<std::size_t>{});
    EXPECT_STREQ(curl->curl_easy_strerror(CURLE_OK), "No error");

    const GMimeLibrary* gmime = gmimeLibrary(&why);
    ASSERT_NE(gmime, nullptr) << why;
    EXPECT_EQ(emptySlots(*gmime), std::vector<std::size_t>{});
}

}  // namespace
}  // namespace quintor
