#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/home.h"
#include "support/test_support.h"

using namespace quintor;
namespace fs = std::filesystem;

namespace {

void makeDir(const std::string& path) { fs::create_directories(path); }

}  // namespace

// The shipped data is found from the executable's folder, whatever the install prefix.
TEST(ShippedData, FoundBesideTheExecutableUnderAnyPrefix) {
    test::TempDir root;
    struct Case {
        std::string binDir, dataDir;  // below root; empty dataDir: nothing found
    };
    const Case cases[] = {
        {"usr/bin", "usr/share/lotto-quintor"},
        {"usr/local/bin", "usr/local/share/lotto-quintor"},
        {"opt/Lotto Quintor/bin", "opt/Lotto Quintor/share/lotto-quintor"},
        {"portable", "portable/data"},
        {"nowhere/bin", ""},
    };
    for (const Case& c : cases) {
        makeDir(root.file(c.binDir));
        if (!c.dataDir.empty()) makeDir(root.file(c.dataDir));
        const std::string expected = c.dataDir.empty() ? "" : fs::canonical(root.file(c.dataDir)).string();
        EXPECT_EQ(shippedDataDirFor(root.file(c.binDir)), expected) << c.binDir;
    }
    // An installed share folder wins over a "data" folder beside the executable.
    makeDir(root.file("usr/bin/data"));
    EXPECT_EQ(shippedDataDirFor(root.file("usr/bin")), fs::canonical(root.file("usr/share/lotto-quintor")).string());
}

TEST(ShippedData, FirstStartCopiesMissingFilesAndKeepsTheUsersOwn) {
    test::TempDir data, home;
    makeDir(data.file("vew"));
    test::writeFile(data.file("vew/610.txt"), "xxxxxx----\n");
    test::writeFile(data.file("yippee.wav"), "shipped");
    test::writeFile(home.file("yippee.wav"), "mine");
    fs::permissions(data.file("vew/610.txt"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    EXPECT_EQ(populateHome(home.path(), data.path()), "");
    EXPECT_EQ(test::readFile(home.file("vew/610.txt")), "xxxxxx----\n");
    EXPECT_EQ(test::readFile(home.file("yippee.wav")), "mine");
    // The copy is the user's: writable, even when the installed file is not.
    EXPECT_NE(fs::status(home.file("vew/610.txt")).permissions() & fs::perms::owner_write, fs::perms::none);
}
