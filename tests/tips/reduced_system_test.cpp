/*
 * Checks how rows written with x marks become position lists and bit masks, and how a library
 * finds such definitions by code. The first tests pass lines straight to parseReducedSystem, while
 * the library tests write files to a temporary folder and ask for systems by code. In both,
 * failure shows as a result with an error text and no rows. The last test loads the definitions in
 * the data folder.
 */
#include <gtest/gtest.h>

#include "base/textfile.h"
#include "support/test_support.h"
#include "tips/reduced_system.h"
#include "tips/tip_line.h"

namespace quintor {
namespace {

TEST(ReducedSystemFile, RowsBecomePositionMasks) {
    ReducedSystem s = parseReducedSystem("610", {"xxxxxx----", "", "----xxxxxx  ", "x.x.x.x.x.x"});
    // a stray mark beyond the system's ten positions is rejected
    EXPECT_FALSE(s.ok());
    // The third line still has two blanks after column ten: only a mark out there is an error.
    s = parseReducedSystem("610", {"xxxxxx----", "", "----xxxxxx  ", "xx-x-x-x-x"});
    ASSERT_TRUE(s.ok()) << s.error;
    ASSERT_EQ(s.reihen(), 3);  // blank lines are no rows
    EXPECT_EQ(s.size, 10);
    EXPECT_EQ(s.masks[0], 0b111111u);
    // The leftmost character is the lowest bit, so marks in columns 5 to 10 set bits 4 to 9.
    EXPECT_EQ(s.masks[1], 0b1111110000u);
    EXPECT_EQ(s.rows[1], (std::array<std::uint8_t, 6>{4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(s.masks[2], 0b1010101011u);
    EXPECT_EQ(s.rows[2], (std::array<std::uint8_t, 6>{0, 1, 3, 5, 7, 9}));
}

TEST(ReducedSystemFile, DamagedDefinitionsAreRejectedWithAGermanText) {
    struct Case {
        const char* code;
        std::vector<std::string> lines;
        const char* says;
    };
    // Each row is valid by itself, so only the count, one above the limit, can fail.
    std::vector<std::string> tooMany(1001, "xxxxxx---");
    const std::vector<Case> cases = {
        {"609", {"xxxxxx---", "xxxxx----"}, "Zeile 2: 5 statt 6"},
        {"609", {"xxxxxxx--"}, "7 statt 6"},
        {"609", {"xxxxx---x", "xxxxx----x"}, "Markierung hinter Spalte 9"},
        {"609", tooMany, "mehr als 1000"},
        {"609", {"", "  "}, "keine Reihen"},
        {"613", {"xxxxxx---"}, "Unbekanntes Spielsystem"},
    };
    for (const auto& c : cases) {
        ReducedSystem s = parseReducedSystem(c.code, c.lines);
        EXPECT_FALSE(s.ok()) << c.says;
        // A good row before the damaged one is dropped too, as in the first case.
        EXPECT_EQ(s.reihen(), 0) << c.says;
        EXPECT_NE(s.error.find(c.says), std::string::npos) << s.error;
    }
}

TEST(ReducedSystemLibrary, LoadsOnceAndKeepsTheDefinition) {
    test::TempDir dir;
    test::writeFile(dir.file("609.txt"), "xxxxxx---\r\n---xxxxxx\r\n");
    ReducedSystemLibrary lib(dir.path());
    const ReducedSystem& first = lib.system("609");
    EXPECT_EQ(first.reihen(), 2);
    test::writeFile(dir.file("609.txt"), "xxxxxx---\r\n");
    // The same address and the old row count show that the rewritten file was not read again.
    EXPECT_EQ(&lib.system("609"), &first);
    EXPECT_EQ(lib.system("609").reihen(), 2);
}

TEST(ReducedSystemLibrary, MissingUnknownAndForeignCodesHaveNoRows) {
    test::TempDir dir;
    test::writeFile(dir.file("secret.txt"), "xxxxxx---\r\n");
    ReducedSystemLibrary lib(dir.path());
    EXPECT_NE(lib.system("612").error.find("fehlt"), std::string::npos);
    // codes from tip lines never name other files
    for (const char* code : {"secret", "../vew/609", "", "Normal"}) {
        // secret.txt exists and holds a valid row, so the code itself must be refused, not the
        // file found missing.
        const ReducedSystem& s = lib.system(code);
        EXPECT_EQ(s.reihen(), 0) << code;
        EXPECT_NE(s.error.find("Unbekanntes Spielsystem"), std::string::npos) << code;
    }
}

TEST(ReducedSystemLibrary, ShippedDefinitionsAreValid) {
    ReducedSystemLibrary lib(std::string(QUINTOR_DATA_DIR) + "/vew/");
    for (const auto& code : reducedSystemCodes()) {
        ASSERT_TRUE(fileExists(lib.folder() + code + ".txt")) << code << " is offered in the system box but not shipped";
        EXPECT_TRUE(lib.system(code).ok()) << code << ": " << lib.system(code).error;
    }
}

}  // namespace
}  // namespace quintor
