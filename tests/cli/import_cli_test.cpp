/*
 * Runs the import command on files, folders and the shipped archive, then checks the report, the
 * exit status and the history file that results. The draws command serves to read the stored state
 * back. Refused input has to leave the history as it was, or absent if there was none, while a
 * damaged history is repaired by a successful import. The last test covers commands that only
 * read: given a home that does not exist, they must fail without creating it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "draws/history_file.h"
#include "support/test_support.h"

namespace quintor {
namespace {

using test::CliRun;

TEST(ImportCommand, ErrorsExitWithStatusOneAndWriteNothing) {
    test::TempDir home;
    test::writeFile(home.file("empty.csv"), "");
    test::writeFile(home.file("junk.csv"), "hallo\n");
    std::filesystem::create_directory(home.file("folder"));
    // These fail at different stages: the folder cannot be read as a file, the empty file has no
    // lines, and the junk file has a line but no usable draw.
    const std::pair<std::string, const char*> cases[] = {
        {"import " + home.file("folder"), "ist ein Ordner"},
        {"import " + home.file("empty.csv"), "ist leer"},
        {"import " + home.file("junk.csv"), "keine Ziehung, die übernommen werden kann"},
    };
    for (const auto& [args, says] : cases) {
        CliRun r = test::runCli(home, args);
        EXPECT_EQ(r.code, 1) << args;
        EXPECT_NE(r.err.find(says), std::string::npos) << args << ": " << r.err;
        EXPECT_EQ(r.out.find("hinzugefügt"), std::string::npos) << r.out;
    }
    // A failed import must not leave even an empty history behind.
    EXPECT_FALSE(std::filesystem::exists(home.file("Zahlen08.dat")));
}

TEST(ImportCommand, AnImpossibleDateIsRefusedAndADamagedHistoryRepaired) {
    test::TempDir home;
    test::writeFile(home.file("y.csv"), "01.01.1800,1,2,3,4,5,6\n");
    CliRun r = test::runCli(home, "import " + home.file("y.csv"));
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("vor der ersten Ziehung"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(home.file("Zahlen08.dat")));

    // A history that an older version damaged with such a record is repaired by the next import.
    DrawRecord bad;
    // Dates are stored as day numbers. With 45752 as 05.04.2025, day 0 is 30.12.1899, so -10000
    // falls in 1872.
    bad.date = -10000;
    bad.numbers = {1, 2, 3, 4, 5, 6};
    DrawRecord good;
    good.date = 45752;  // 05.04.2025
    good.numbers = {3, 11, 17, 28, 36, 44};
    // encodeHistory writes the impossible date unchecked. The two records are in date order, so
    // the date itself is the only damage.
    test::writeFile(home.file("Zahlen08.dat"), encodeHistory({bad, good}));
    CliRun draws = test::runCli(home, "draws");
    EXPECT_EQ(draws.code, 1);
    EXPECT_NE(draws.err.find("beschädigt"), std::string::npos) << draws.err;

    // The newer draw comes first, so the import has to sort. 09.04.2025 is new; 05.04.2025 is
    // already stored with 44 as its last number and is replaced by the line with 45. The bad
    // record is dropped and reported by its position.
    test::writeFile(home.file("z.csv"), "09.04.2025,1,2,3,4,5,6,0,3\n05.04.2025,3,11,17,28,36,45,0,0\n");
    r = test::runCli(home, "import " + home.file("z.csv"));
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("1 Ziehungen hinzugefügt, 1 ersetzt"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("05.04.2025: 3 11 17 28 36 45 S 0 (statt 3 11 17 28 36 44 S 0)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Datensatz 1: ungültiges Datum"), std::string::npos) << r.out;
    draws = test::runCli(home, "draws");
    EXPECT_EQ(draws.code, 0) << draws.err;
    EXPECT_EQ(draws.out, "05.04.2025,3,11,17,28,36,45,0,0;\n09.04.2025,1,2,3,4,5,6,0,3;\n");
}

// Without a file, import takes the archive of all draws shipped with the program.
TEST(ImportCommand, WithoutAFileTakesTheShippedArchive) {
    test::TempDir home;
    CliRun r = test::runCli(home, "import");
    ASSERT_EQ(r.code, 0) << r.err;
    // This count and the last draw checked below belong to the shipped archive and change whenever
    // the archive does.
    EXPECT_NE(r.out.find("5031 Ziehungen hinzugefügt"), std::string::npos) << r.out;
    CliRun draws = test::runCli(home, "draws --from 22.07.2026");
    EXPECT_EQ(draws.out, "22.07.2026,3,5,10,14,25,49,0,3;\n");
    // Once more: nothing new.
    r = test::runCli(home, "import");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("5031 unverändert"), std::string::npos) << r.out;
    // Two files are a usage error that leaves the history alone.
    const std::string before = test::readFile(home.file("Zahlen08.dat"));
    // Neither file exists. Status 2 instead of 1 shows that the number of arguments is checked
    // before a file is opened.
    r = test::runCli(home, "import a.csv b.csv");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("Höchstens eine Datei"), std::string::npos) << r.err;
    EXPECT_EQ(test::readFile(home.file("Zahlen08.dat")), before);
}

TEST(ReadOnlyCommands, AMissingHomeIsReportedNotCreated) {
    test::TempDir dir;
    const std::string missing = dir.file("gibt-es-nicht");
    // The input from /dev/null belongs to "evaluate -", which reads standard input and could
    // otherwise wait for it.
    for (const char* command : {"draws", "evaluate -", "stats zahlen", "census", "tips --seed 1"}) {
        CliRun r = test::runCli(dir, std::string("--home ") + missing + " " + command + " < /dev/null");
        EXPECT_EQ(r.code, 1) << command;
        EXPECT_NE(r.err.find("existiert nicht"), std::string::npos) << command << ": " << r.err;
        // Checking inside the loop names the command that created the folder.
        EXPECT_FALSE(std::filesystem::exists(missing)) << command;
    }
}

}  // namespace
}  // namespace quintor
