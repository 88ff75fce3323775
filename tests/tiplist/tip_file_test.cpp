#include <gtest/gtest.h>

#include "base/dates.h"
#include "support/test_support.h"
#include "tiplist/tip_file.h"

namespace quintor {
namespace {

TEST(TipFile, ProposedNameIsTheNextDrawAfterThePickerDate) {
    const DayNumber today = dayFromCivil(2024, 6, 12);
    struct Case {
        CivilDate picker;
        std::string expected;
    } cases[] = {
        {{2024, 6, 1}, "20240605.hlt"},  // Saturday
        {{2024, 6, 2}, "20240605.hlt"},  // Sunday
        {{2024, 6, 5}, "20240608.hlt"},  // Wednesday
        {{2024, 6, 3}, "20240612.hlt"},  // Monday: today
        {{2024, 6, 7}, "20240612.hlt"},  // Friday: today
    };
    for (const Case& c : cases) EXPECT_EQ(proposedTipFileName(dayFromCivil(c.picker), today), c.expected);
    FileDialogSpec save = tipFileSaveDialog("/home/x/", dayFromCivil(2024, 6, 1), today);
    EXPECT_EQ(save.presetPath, "/home/x/20240605.hlt");
    EXPECT_EQ(save.filter, "Tippdatei|*.hlt");
    EXPECT_EQ(save.defaultExtension, "hlt");
    EXPECT_EQ(tipFileOpenDialog("/home/x/").filter, "Tippdatei|*.hlt");
}

TEST(TipFile, LoadRewritesEveryLineInNormalForm) {
    const std::vector<std::string> file = {
        "49,01,07,12,33,20:Normal",                  // sorted
        "03,11,17,28,36,44:Normal:S7",               // the Superzahl stays
        "",                                          // removed
        "5, 1, 9, 2, 8, 3",                          // no code: the system box so far
        "01,01,02,03,04,05,06:Normal",               // a number written twice counts once
        "07,00,08,09,10,11,12:Normal",               // 0 is dropped
        "01,02,03,50,04,05:Normal",                  // 50 ends the numbers taken
        "50,01,02,03,04,05:Normal",                  // ... so nothing is left: removed
        "02,05,09,14,21,27,33,40:Vollsystem",        // a full system gets its size as code
        "01,04,08,12,19,23,30,35,41,47:610:S3",
        "01,02,x3,04,05,06:Normal",                  // not a number: stays for the evaluation to report
        ",10,20,30,40,41,42:Normal",                 // a leading comma is ignored
        "   ",                                       // blanks only: removed like an empty line
        "\t ",
    };
    NormalisedTips n = normaliseTipLines(file, "Normal");
    EXPECT_EQ(n.lines, (std::vector<std::string>{
                           "01,07,12,20,33,49:Normal",
                           "03,11,17,28,36,44:Normal:S7",
                           "01,02,03,05,08,09:Normal",
                           "01,02,03,04,05,06:Normal",
                           "07,08,09,10,11,12:Normal",
                           "01,02,03:Normal",
                           "02,05,09,14,21,27,33,40:008",
                           "01,04,08,12,19,23,30,35,41,47:610:S3",
                           "01,02,x3,04,05,06:Normal",
                           "10,20,30,40,41,42:Normal",
                       }));
    EXPECT_EQ(n.systemBoxText, "Normal");
    // A line without a code takes the system the line before it named.
    EXPECT_EQ(normaliseTipLines({"01,02,03,04,05,06,07,08,09,10:610", "10,9,8,7,6,5,4,3,2,1"}, "Normal").lines[1],
              "01,02,03,04,05,06,07,08,09,10:610");
    EXPECT_EQ(normaliseTipLines({}, "Vollsystem").systemBoxText, "Vollsystem");
    EXPECT_EQ(tipsTotalAfterLoad(0), 1);
    EXPECT_EQ(tipsTotalAfterLoad(13), 13);
    EXPECT_EQ(tipsTotalAfterLoad(5000), 960);
}

TEST(TipFile, SavedFileReadsBackAndAcceptsUtf8) {
    test::TempDir dir;
    const std::vector<std::string> lines = {"01,07,12,20,33,49:Normal", "03,11,17,28,36,44:Normal:S7"};
    std::string error;
    ASSERT_TRUE(saveTipFile(dir.file("a.hlt"), lines, &error)) << error;
    EXPECT_EQ(test::readFile(dir.file("a.hlt")), "01,07,12,20,33,49:Normal\r\n03,11,17,28,36,44:Normal:S7\r\n");
    EXPECT_EQ(readTipFile(dir.file("a.hlt")), lines);

    struct Case {
        std::string bytes;
        std::string firstLine;
    } cases[] = {
        {"Tipp f\xFCr Oma\r\n01,02,03,04,05,06:Normal\r\n", "Tipp für Oma"},          // Windows-1252
        {"Tipp f\xC3\xBCr Oma\n01,02,03,04,05,06:Normal\n", "Tipp für Oma"},          // UTF-8
        {"\xEF\xBB\xBF" "01,02,03,04,05,06:Normal\r\n", "01,02,03,04,05,06:Normal"},  // with byte-order mark
    };
    for (const Case& c : cases) {
        test::writeFile(dir.file("b.hlt"), c.bytes);
        auto read = readTipFile(dir.file("b.hlt"));
        ASSERT_TRUE(read);
        ASSERT_FALSE(read->empty());
        EXPECT_EQ(read->front(), c.firstLine);
    }
    EXPECT_FALSE(readTipFile(dir.file("missing.hlt"), &error));
    EXPECT_NE(error.find("missing.hlt"), std::string::npos);
    EXPECT_FALSE(saveTipFile(dir.file("no/such/folder.hlt"), lines, &error));
}

}  // namespace
}  // namespace quintor
