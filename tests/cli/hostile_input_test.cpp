// What the command line does with files and values that are not what they should be: every
// case ends with a German message and a status other than 0, and nothing stored is changed.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/dates.h"
#include "draws/history_file.h"
#include "support/test_support.h"

namespace quintor {
namespace {

using test::CliRun;

// The date is dereferenced without a check, so pass only valid dates. Fields not set here keep
// their defaults, which the draws command prints as the closing 0,0.
DrawRecord record(const char* date, std::array<std::uint8_t, 6> numbers) {
    DrawRecord r;
    r.date = *parseDate(date);
    r.numbers = numbers;
    return r;
}

// These three are in date order. The tests rely on that when they pass them to encodeHistory in
// another order.
const DrawRecord kFirst = record("10.09.2008", {1, 2, 3, 4, 5, 6});
const DrawRecord kSecond = record("13.09.2008", {7, 8, 9, 10, 11, 12});
const DrawRecord kLatest = record("30.12.2026", {13, 14, 15, 16, 17, 18});

TEST(HostileInput, FoldersInPlaceOfFilesAreNamed) {
    test::TempDir home;
    // With a folder under the name of the history file, any command that reads the draws has to
    // fail on it.
    std::filesystem::create_directory(home.file("Zahlen08.dat"));
    std::filesystem::create_directory(home.file("tipps"));
    test::writeFile(home.file("tipps.txt"), "01,02,03,04,05,06:Normal\r\n");
    const std::string tips = home.file("tipps.txt"), folder = home.file("tipps");
    // The history is a folder in all these cases, yet the later ones must name the tip or settings
    // file. The fault in the user's own argument therefore has to be reported even when the draws
    // are unreadable too.
    const std::pair<std::string, const char*> cases[] = {
        {"draws", "Die Ziehungsdatei"},
        {"stats zahlen", "Die Ziehungsdatei"},
        {"evaluate " + tips, "Die Ziehungsdatei"},
        {"tips --seed 1", "Die Ziehungsdatei"},
        {"census --date 01.01.2027", "Die Ziehungsdatei"},
        {"evaluate " + folder, "Die Tippdatei"},
        {"stats tippverteilung " + folder, "Die Tippdatei"},
        {"tipfile " + folder, "Die Tippdatei"},
        {"tips --seed 1 --existing " + folder, "Die Tippdatei"},
        {"tips --seed 1 --settings " + folder, "Die Einstellungsdatei"},
    };
    for (const auto& [args, what] : cases) {
        SCOPED_TRACE(args);
        CliRun r = test::runCli(home, args);
        EXPECT_NE(r.code, 0);
        EXPECT_NE(r.err.find(what), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("ist ein Ordner"), std::string::npos) << r.err;
    }
    // None of the commands may have removed or replaced the folder.
    EXPECT_TRUE(std::filesystem::is_directory(home.file("Zahlen08.dat")));
}

TEST(HostileInput, AShuffledHistoryIsNamedAndRepairedByAnImport) {
    test::TempDir home;
    // encodeHistory keeps the order it is given, which is what makes a shuffled file possible. The
    // first break is at record 2, where 10.09.2008 follows 30.12.2026; records 2 and 3 are in
    // order again.
    const std::string shuffled = encodeHistory({kLatest, kFirst, kSecond});
    test::writeFile(home.file("Zahlen08.dat"), shuffled);
    test::writeFile(home.file("tipps.txt"), "01,02,03,04,05,06:Normal\r\n");
    for (const std::string& args : {std::string("draws"), std::string("stats zahlen"),
                                    "evaluate --date 01.01.2027 " + home.file("tipps.txt")}) {
        SCOPED_TRACE(args);
        CliRun r = test::runCli(home, args);
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find("nicht nach dem Datum geordnet: Datensatz 2 vom 10.09.2008 steht hinter Datensatz 1 vom "
                             "30.12.2026"),
                  std::string::npos)
            << r.err;
        // Nothing may be printed before the order has been checked, or a script could take part of
        // a bad history for a result.
        EXPECT_EQ(r.out, "");
    }
    // The new draw falls between the second and the latest one, so the listing below shows that
    // the import sorts old and new records together instead of appending.
    test::writeFile(home.file("neu.csv"), "17.09.2008,19,20,21,22,23,24\n");
    CliRun r = test::runCli(home, "import " + home.file("neu.csv"));
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("nicht nach dem Datum geordnet"), std::string::npos) << r.out;
    // The repair keeps the previous content, byte for byte, in a file beside the history.
    EXPECT_EQ(test::readFile(home.file("Zahlen08.dat.beschaedigt")), shuffled);
    r = test::runCli(home, "draws");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "10.09.2008,1,2,3,4,5,6,0,0;\n13.09.2008,7,8,9,10,11,12,0,0;\n17.09.2008,19,20,21,22,23,24,0,0;\n"
                     "30.12.2026,13,14,15,16,17,18,0,0;\n");
}

TEST(HostileInput, SystemTextsAndSettingsFilesAreChecked) {
    test::TempDir home;
    ASSERT_TRUE(writeHistory(home.file("Zahlen08.dat"), {kFirst, kSecond}, nullptr));
    // The explicit length of 10 keeps the NUL bytes, at which a plain literal would end. The
    // literal is split after \x7f because the E would otherwise count as another hex digit. A
    // valid assignment follows, so the file must be refused for its binary start alone.
    test::writeFile(home.file("binaer.ini"), std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10) + "UpDown9=3\n");
    test::writeFile(home.file("kaputt.ini"), "[General\nUpDown9=3\n");
    test::writeFile(home.file("ohne.ini"), "[General]\nUpDown9 3\n");
    // UpDown18 sets the numbers per tip. VEW:626 is refused for 7 and, with the setting left
    // alone, for 6, but with another message than a text that names no system, such as the empty
    // one. For settings files the message gives the line number and quotes the line.
    const std::pair<std::string, const char*> cases[] = {
        {"--set ComboBox1=VEW:../../../etc/passwd", "Unbekanntes Spielsystem \"VEW:../../../etc/passwd\""},
        {"--set UpDown18=7 --set ComboBox1=VEW:626", "Das System \"VEW:626\" gibt es nicht für 7 Zahlen pro Tipp"},
        {"--set ComboBox1=VEW:626", "gibt es nicht für 6 Zahlen pro Tipp"},
        {"--set ComboBox1=", "Unbekanntes Spielsystem \"\""},
        {"--settings " + home.file("binaer.ini"), "kann nicht als Einstellungen gelesen werden: sie enthält Binärdaten"},
        {"--settings " + home.file("kaputt.ini"), "Zeile 1 \"[General\" ist kein Abschnitt"},
        {"--settings " + home.file("ohne.ini"), "Zeile 2 \"UpDown9 3\" ist keine Zuweisung NAME=WERT"},
    };
    for (const auto& [args, says] : cases) {
        SCOPED_TRACE(args);
        CliRun r = test::runCli(home, "tips --seed 1 --date 20.09.2008 " + args);
        EXPECT_NE(r.code, 0);
        EXPECT_NE(r.err.find(says), std::string::npos) << r.err;
        // The settings are checked before the first tip is printed, so a refused run leaves
        // standard output empty.
        EXPECT_EQ(r.out, "");
    }
    // The same texts are refused where a system comes in elsewhere.
    test::writeFile(home.file("tipps.txt"), "01,02,03,04,05,06:Normal\r\n");
    for (const std::string command : {"evaluate --system VEW:../x ", "tipfile --system VEW:../x "}) {
        CliRun r = test::runCli(home, command + home.file("tipps.txt"));
        // Here the system is a command line option of its own, and a bad value ends with status 2.
        EXPECT_EQ(r.code, 2) << command;
        EXPECT_NE(r.err.find("Unbekanntes Spielsystem"), std::string::npos) << r.err;
    }
    // A good system text still works.
    CliRun ok = test::runCli(home, "tips --seed 1 --date 20.09.2008 --set UpDown18=10 --set ComboBox1=VEW:610");
    EXPECT_EQ(ok.code, 0) << ok.err;
    EXPECT_NE(ok.out.find(":610"), std::string::npos) << ok.out;
}

TEST(HostileInput, AHugeTipLineAndStaleTemporaries) {
    test::TempDir home;
    std::string line;
    // Five million times three characters make a single line of about 15 MB. It has to be read to
    // its end and counted, not refused. The home has no history yet, so this command must also
    // work without one.
    for (int i = 0; i < 5'000'000; ++i) line += "07,";
    test::writeFile(home.file("lang.txt"), line + ":Normal\r\n");
    CliRun r = test::runCli(home, "stats tippverteilung " + home.file("lang.txt"));
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("[7, 26, "), std::string::npos) << r.out.substr(0, 300);

    // Leftovers of an import killed while writing go with the next write.
    ASSERT_TRUE(writeHistory(home.file("Zahlen08.dat"), {kFirst}, nullptr));
    // Two leftovers with different endings show that cleaning up goes by the pattern of the name
    // and does not stop at the first match.
    for (const char* name : {"Zahlen08.dat.tmp-AbC123", "Zahlen08.dat.tmp-zz0000"})
        test::writeFile(home.file(name), std::string(2'000'000, '\0'));
    // The draw is new, so the import really has to write the history; that write is what clears
    // the leftovers.
    test::writeFile(home.file("neu.csv"), "13.09.2008,7,8,9,10,11,12\n");
    r = test::runCli(home, "import " + home.file("neu.csv"));
    EXPECT_EQ(r.code, 0) << r.err;
    // The loop looks at the whole home, so a temporary file left by this import itself would fail
    // the test as well.
    for (auto& e : std::filesystem::directory_iterator(home.path()))
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
}

}  // namespace
}  // namespace quintor
