// quintor-cli on a system whose libcurl or GMime cannot be used: a file in a folder on
// LD_LIBRARY_PATH takes the place of the real library, either a shared library without any of the
// functions the program needs or a file that is no library at all. Every request and mail then
// fails with the library named; nothing is written, nothing crashes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "draws/history_file.h"
#include "support/draw_fixtures.h"
#include "support/test_support.h"
#include "syndicate/database.h"

namespace quintor {
namespace {

#ifdef QUINTOR_STAND_IN_LIBRARY

// For the programs this test starts: `soname` is found in a folder of its own first, as a
// library without the program's functions or (broken) as a file the loader cannot read.
class ShadowedLibrary {
public:
    ShadowedLibrary(const std::string& soname, bool broken) {
        if (broken)
            test::writeFile(folder_.file(soname), "keine Bibliothek");
        else
            std::filesystem::create_symlink(QUINTOR_STAND_IN_LIBRARY, folder_.file(soname));
        ::setenv("LD_LIBRARY_PATH", folder_.path().c_str(), 1);
    }
    ~ShadowedLibrary() { ::unsetenv("LD_LIBRARY_PATH"); }
    ShadowedLibrary(const ShadowedLibrary&) = delete;
    ShadowedLibrary& operator=(const ShadowedLibrary&) = delete;

private:
    test::TempDir folder_;
};

// A Home with the draw of Saturday 05.04.2025 and one active player with an address; mail
// settings for a server on 127.0.0.1 without login.
struct Home {
    test::TempDir home, config;

    Home() {
        std::string error;
        EXPECT_TRUE(writeHistory(home.file("Zahlen08.dat"), {test::drawOn(2025, 4, 5, {3, 11, 17, 28, 36, 44}, 7)},
                                 &error))
            << error;
        test::writeFile(home.file("tipps.txt"), "01,02,03,04,05,06:Normal\r\n");
        Database db;
        db.open(databasePath(home.path()));
        PlayerRecord p;
        p.Name = "anna";
        p.Email = "anna@example.org";
        p.Aktiv = true;
        savePlayer(db, p);
        ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
        std::filesystem::create_directories(config.file("Vorndahl"));
        test::writeFile(config.file("Vorndahl/kliz5.ini"),
                        "[SMTP]\nHost=127.0.0.1\nPort=9\n[MAIL]\nFrom=kasse@example.org\nTo=\nCC=\n");
    }
    ~Home() { ::unsetenv("XDG_CONFIG_HOME"); }
};

TEST(MissingLibrary, RequestsAndMailsFailWithTheLibraryNamed) {
    const std::string curlUnusable =
        "Die Bibliothek libcurl.so.4 ist zu alt oder unvollständig: die Funktion curl_global_init fehlt.";
    const std::string gmimeUnusable =
        "Die Bibliothek libgmime-3.0.so.0 ist zu alt oder unvollständig: die Funktion g_free fehlt.";
    const std::string curlUnloadable =
        "Die Bibliothek libcurl.so.4 fehlt oder lässt sich nicht laden (Paket libcurl4): ";
    const std::string gmimeUnloadable =
        "Die Bibliothek libgmime-3.0.so.0 fehlt oder lässt sich nicht laden (Paket libgmime-3.0-0): ";
    struct Case {
        const char* soname;  // the library that cannot be used
        bool broken;         // no library at all in its place
        std::string args;    // after --home
        std::string error;   // a line of the error output
    };
    const Case cases[] = {
        {"libcurl.so.4", false, "update --server http://127.0.0.1:9 --today 10.04.2025", curlUnusable},
        {"libcurl.so.4", true, "update --server http://127.0.0.1:9 --today 10.04.2025", curlUnloadable},
        {"libcurl.so.4", false, "quota --date 05.04.2025 --server http://127.0.0.1:9", curlUnusable},
        {"libcurl.so.4", false, "mail", "ERROR: Senden fehlgeschlagen: " + curlUnusable},
        {"libcurl.so.4", true, "mail", "ERROR: Senden fehlgeschlagen: " + curlUnloadable},
        {"libgmime-3.0.so.0", false, "mail", "ERROR: Senden fehlgeschlagen: " + gmimeUnusable},
        {"libgmime-3.0.so.0", false, "mail --dry-run OUT", "ERROR: " + gmimeUnusable},
        {"libgmime-3.0.so.0", true, "mail --dry-run OUT", "ERROR: " + gmimeUnloadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.soname) + (c.broken ? " (broken): " : ": ") + c.args);
        Home h;
        const std::string before = test::readFile(h.home.file("Zahlen08.dat"));
        std::string args = c.args;
        if (const auto out = args.find("OUT"); out != std::string::npos) args.replace(out, 3, h.home.file("out"));
        test::CliRun r;
        {
            ShadowedLibrary shadow(c.soname, c.broken);
            r = test::runCli(h.home, args);
        }
        EXPECT_EQ(r.code, 1) << r.out << r.err;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("Gesendet"), std::string::npos) << r.out;
        std::error_code ec;
        EXPECT_TRUE(std::filesystem::is_empty(h.home.file("out"), ec) || ec) << "no message written";
        EXPECT_EQ(test::readFile(h.home.file("Zahlen08.dat")), before) << "the draws stay as they were";
    }
}

#endif

}  // namespace
}  // namespace quintor
