/*
 * Checks how a click script template is filled and how the files around it are chosen.
 * fillClickScript swaps bracketed placeholders for tip numbers, JA or NEIN and lot digits,
 * ignoring case as replaceIgnoringCase does. The remaining tests cover the file name and program
 * arguments, the template list and the rule for replacing a template by a newer one; those that
 * touch files work in a temporary directory.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "base/dates.h"
#include "online/basket.h"
#include "online/click_script.h"
#include "support/test_support.h"

namespace quintor {
namespace {

TEST(ClickScript, ReplaceIgnoresCaseAndNeverSearchesAReplacementAgain) {
    struct Case {
        std::string text, search, replacement, result;
    };
    // The brackets belong to the search text, which is why [MI] leaves [MISA] alone.
    const std::vector<Case> cases = {
        {"[mi] und [MI] und [Mi]", "[MI]", "JA", "JA und JA und JA"},
        {"aaa", "a", "aa", "aaaaaa"},  // the inserted text is not searched again
        {"[MISA]", "[MI]", "NEIN", "[MISA]"},
        {"xAbAbx", "ab", "", "xx"},
        {"", "[SA]", "JA", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(replaceIgnoringCase(c.text, c.search, c.replacement), c.result) << c.text;
}

TEST(ClickScript, NumbersOfTheSlipAndEmptiedPlaceholders) {
    std::vector<std::string> slip(12, "01,02,03,04,05,06:Normal");
    slip[1] = "04,11,19,23,38,45:Normal:S3";
    SubmissionBoxes boxes;
    boxes.saturday = true;
    // [Z3_2] is the third number of tip 2, here 19; leading zeros stay, unlike in basketBoxText. A
    // number the tip lacks gives 0. Placeholders are emptied for the 15 tips after the last one,
    // so with 12 tips 13 to 27 vanish and 28 stays.
    const std::string filled =
        fillClickScript("a=[Z3_2] b=[Z7_2] c=[Z1_13] d=[Z26_27] f=[Z1_28] e=[z1_1]", slip, boxes, LotDigits{1, 2, 3, 4, 5, 6, 7});
    EXPECT_EQ(filled, "a=19 b=0 c= d= f=[Z1_28] e=01");
}

TEST(ClickScript, DaysLotteriesAndLotDigits) {
    // LOS placeholders count from 1, so LOS1, LOS4 and LOS7 read digits 0, 3 and 6: 9, 5 and 3.
    const std::string templ = "[MELDUNGFERTIG]|[mi]|[SA]|[MISA]|[GLUECK]|[SPIEL77]|[SUPER6]|[LOS1][LOS4][LOS7]";
    SubmissionBoxes none;
    EXPECT_EQ(fillClickScript(templ, {}, none, LotDigits{9, 0, 0, 5, 0, 0, 3}),
              std::string(kScriptReadyText) + "|NEIN|NEIN|NEIN|NEIN|NEIN|NEIN|953");
    SubmissionBoxes all{true, true, true, true, true};
    EXPECT_EQ(fillClickScript(templ, {}, all, LotDigits{}), std::string(kScriptReadyText) + "|JA|JA|JA|JA|JA|JA|000");
}

TEST(ClickScript, AnEmptyListEmptiesTheFirstFifteenTips) {
    // The same reach of 15 applies from zero tips: tip 15 is emptied, tip 16 is left as it stands.
    const std::string filled = fillClickScript("[Z1_1][Z26_15]x[Z1_16]", {}, SubmissionBoxes{}, LotDigits{});
    EXPECT_EQ(filled, "x[Z1_16]");
}

TEST(ClickScript, NamesArgumentsAndTemplates) {
    EXPECT_EQ(filledScriptFileName(dayFromCivil(2026, 12, 5)), "20261205.vks");
    ScriptParameters p;
    EXPECT_EQ(clickScriptArguments("/h/Tipps/20261205.vks", p),
              (std::vector<std::string>{"START", "/h/Tipps/20261205.vks", "0", "Login", "0", "pass"}));

    test::TempDir dir;
    test::writeFile(dir.file("b.vks"), "x");
    test::writeFile(dir.file("A.VKS"), "x");
    test::writeFile(dir.file("c.txt"), "x");
    // A directory with a matching name must not be listed. The extension is matched in either
    // case.
    std::filesystem::create_directory(dir.file("d.vks"));
    const auto found = listScriptTemplates(dir.path());
    EXPECT_EQ(found, (std::vector<std::string>{dir.file("A.VKS"), dir.file("b.vks")}));
    // An empty field gets the last template of this list. A field already filled is kept, even if
    // its path is not in the list.
    EXPECT_EQ(scriptFieldOnShow("", found), dir.file("b.vks"));
    EXPECT_EQ(scriptFieldOnShow("/x/y.vks", found), "/x/y.vks");
    EXPECT_EQ(scriptFieldOnShow("", {}), "");

    EXPECT_EQ(clickScriptProgram(dir.path()), "");
    test::writeFile(dir.file("Klicklauf"), "#!/bin/sh\n");
    EXPECT_EQ(clickScriptProgram(dir.path()), dir.file("Klicklauf"));
}

TEST(ClickScript, TemplateUpdateOnlyForPlainNamesAndNewerReplies) {
    // The name becomes part of the update URL, so separators, line breaks and two dots in a row
    // are refused.
    for (const std::string& bad : std::vector<std::string>{"", ".", "..", "../x.vks", "a/b.vks", "a\\b.vks", "x..vks", "a\nb.vks"})
        EXPECT_FALSE(isPlainFileName(bad)) << bad;
    EXPECT_TRUE(isPlainFileName("Lotto Shop.vks"));
    EXPECT_EQ(templateUpdateUrl("http://h:8080/", "Lotto Shop.vks"), "http://h:8080/scripts/Lotto%20Shop.vks.txt");
    // The reply's time comes first, the local file's second. Equal times or a missing one leave
    // the template alone.
    EXPECT_TRUE(templateIsNewer(200, 100));
    EXPECT_FALSE(templateIsNewer(100, 200));
    EXPECT_FALSE(templateIsNewer(100, 100));
    EXPECT_FALSE(templateIsNewer(std::nullopt, 100));
    EXPECT_FALSE(templateIsNewer(200, std::nullopt));  // no local file: nothing is replaced
}

}  // namespace
}  // namespace quintor
