/*
 * Checks what the system box offers and announces for a count of numbers, and what picking one
 * entry yields. systemBoxState works out the panel from the count, the tips per slip, two dates
 * and the library; chooseSystem handles a single entry. The libraries read temporary folders, so a
 * reduced system has rows only where the test wrote its file.
 */
#include <gtest/gtest.h>

#include "support/test_support.h"
#include "tips/system_choice.h"
#include "tips/tip_line.h"

namespace quintor {
namespace {

TEST(SystemBox, BoxPanelAndPrintButtonPerCount) {
    test::TempDir home;
    ReducedSystemLibrary systems(home.path());  // no definition files
    struct Case {
        int n;
        bool enabled;
        const char* text;
        const char* message;
        int reihen;
        bool print;
    };
    // Full systems have one row per choice of six, so 13 numbers give 1716. 16 numbers have only a
    // reduced system, and its file is absent here, hence 0 rows with the box still enabled.
    const std::vector<Case> cases = {
        {6, true, "Normal", "Wählen Sie Ihre Spielsystem", 1, true},
        {7, true, "Vollsystem", "7 Tippreihen pro Tipp!", 7, false},
        {13, true, "Vollsystem", "1716 Tippreihen pro Tipp!", 1716, false},
        {14, false, "", "14-Zahlentipp bei Lotto nicht möglich", 0, false},
        {25, false, "", "25-Zahlentipp bei Lotto nicht möglich", 0, false},
        {16, true, "VEW:616", "0Tippreihen pro Tipp!", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        SystemBoxState s = systemBoxState(c.n, 1, 100, 50, systems);
        EXPECT_EQ(s.enabled, c.enabled);
        EXPECT_EQ(s.text, c.text);
        EXPECT_EQ(s.message, c.message);
        EXPECT_EQ(s.choice.reihen, c.reihen);
        EXPECT_EQ(s.printEnabled, c.print);
        EXPECT_EQ(s.entries, systemBoxEntries(c.n));
    }
}

TEST(SystemBox, TipsPerSlipLimitAndDateCorrection) {
    test::TempDir home;
    ReducedSystemLibrary systems(home.path());
    // The 10 tips asked for are cut to the maximum of 3; with six numbers the same 10 stays, as 14
    // fit.
    SystemBoxState s = systemBoxState(8, 10, 100, 50, systems);
    EXPECT_EQ(s.tipsPerSlip, 3);
    EXPECT_EQ(s.tipsPerSlipMax, 3);
    EXPECT_FALSE(s.startDate);

    s = systemBoxState(6, 10, 100, 50, systems);
    EXPECT_EQ(s.tipsPerSlip, 10);
    EXPECT_EQ(s.tipsPerSlipMax, 14);

    // an end date before the start date moves the start a year before the end
    s = systemBoxState(6, 1, 1000, 2000, systems);
    // The end date comes before the start date in the arguments: 1000 - 365 = 635.
    ASSERT_TRUE(s.startDate);
    EXPECT_EQ(*s.startDate, 635);
}

TEST(SystemChoice, ReducedSystemLoadsItsRowsAndAsksForAnEvaluation) {
    test::TempDir home;
    test::writeFile(home.file("609.txt"), "xxxxxx---\r\n---xxxxxx\r\nxxx---xxx\r\n");
    ReducedSystemLibrary systems(home.path());
    SystemChoice c = chooseSystem("VEW:609", 9, systems);
    EXPECT_EQ(c.reihen, 3);
    EXPECT_EQ(c.rowsText, "3Tippreihen pro Tipp!");
    EXPECT_TRUE(c.evaluateList);
    EXPECT_EQ(c.loadError, "");

    // A missing file still gives a row text, and the reason travels separately in loadError.
    c = chooseSystem("VEW:610", 10, systems);
    EXPECT_EQ(c.reihen, 0);
    EXPECT_EQ(c.rowsText, "0Tippreihen pro Tipp!");
    EXPECT_NE(c.loadError.find("fehlt"), std::string::npos) << c.loadError;

    c = chooseSystem("Normal", 6, systems);
    EXPECT_FALSE(c.rowsText);
    EXPECT_FALSE(c.evaluateList);
}

}  // namespace
}  // namespace quintor
