#include <gtest/gtest.h>

#include "base/dates.h"
#include "support/test_support.h"
#include "tiplist/printout.h"

namespace quintor {
namespace {

std::vector<std::string> tips(int n) {
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i) v.push_back("01,02,03,04,05," + std::to_string(10 + i) + ":Normal");
    return v;
}

TEST(Printout, DateOfTheNextDraw) {
    const DayNumber wednesday = dayFromCivil(2024, 6, 5), saturday = dayFromCivil(2024, 6, 8),
                    sunday = dayFromCivil(2024, 6, 9);
    struct Case {
        DayNumber current;
        bool sa, mi;
        DayNumber expected;
    } cases[] = {
        {wednesday, true, true, saturday},  {saturday, true, true, wednesday + 7},
        {sunday, true, true, wednesday + 8},
        {wednesday, true, false, wednesday + 7}, {saturday, false, true, saturday + 7},
        {saturday, false, false, saturday + 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(printoutDate(c.current, DrawDayFilter{c.sa, c.mi}), c.expected) << formatDate(c.current) << c.sa << c.mi;
}

TEST(Printout, SlipsAndTipsAsTheFileShowsThem) {
    const DayNumber date = dayFromCivil(2024, 6, 8);
    test::TempDir home;
    std::string error;
    const std::string path = writePrintoutFile(home.path(), printoutLines(date, tips(13), 12), &error);
    ASSERT_EQ(path, home.file("Tipp.txt")) << error;
    std::string expected = "Lotto-Quintor Tipp f\xFCr Samstag 08.06.24\r\n" + std::string(39, '~') +
                           "\r\n 1. Lotto-Schein\r\n";
    for (int t = 1; t <= 12; ++t)
        expected += (t < 10 ? " " : "") + std::to_string(t) + ". Tipp:  01,02,03,04,05," + std::to_string(9 + t) + ":Normal\r\n";
    expected += " 2. Lotto-Schein\r\n 1. Tipp:  01,02,03,04,05,22:Normal\r\n";
    EXPECT_EQ(test::readFile(path), expected);

    // One tip per slip: every tip is a slip of its own, numbered " 1".
    auto single = printoutTexts(printoutLines(date, tips(3), 1));
    EXPECT_EQ(single, (std::vector<std::string>{"Lotto-Quintor Tipp für Samstag 08.06.24", std::string(39, '~'),
                                                " 1. Lotto-Schein", " 1. Tipp:  01,02,03,04,05,10:Normal",
                                                " 2. Lotto-Schein", " 1. Tipp:  01,02,03,04,05,11:Normal",
                                                " 3. Lotto-Schein", " 1. Tipp:  01,02,03,04,05,12:Normal"}));
    EXPECT_EQ(printoutLines(date, {}, 12).size(), 2u);
}

// Draw data out of date: the notice follows the title, in bold, and stays with it on the first page.
TEST(Printout, OutOfDateNoticeFollowsTheTitle) {
    const DayNumber date = dayFromCivil(2026, 7, 25);
    const std::string notice = "Ziehungsdaten veraltet: letzte Ziehung 22.07.2026";
    const auto lines = printoutLines(date, tips(13), 12, notice);
    const auto texts = printoutTexts(lines);
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(texts[0], "Lotto-Quintor Tipp für Samstag 25.07.26");
    EXPECT_EQ(texts[1], notice);
    EXPECT_EQ(texts[2], std::string(39, '~'));
    EXPECT_EQ(texts[3], " 1. Lotto-Schein");
    EXPECT_TRUE(lines[1].bold());
    // Title, notice and rule stay with the first slip; the second slip starts the next page.
    auto pages = paginate(lines, 17);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].size(), 16u);
    EXPECT_EQ(pages[1][0].text, " 2. Lotto-Schein");
    // No notice, no line.
    EXPECT_EQ(printoutLines(date, tips(1), 12, "").size(), printoutLines(date, tips(1), 12).size());
}

TEST(Printout, PagesBreakBetweenSlips) {
    const DayNumber date = dayFromCivil(2024, 6, 8);
    auto sizes = [](const std::vector<std::vector<PrintLine>>& pages) {
        std::vector<size_t> s;
        for (const auto& p : pages) s.push_back(p.size());
        return s;
    };
    struct Case {
        int tipCount, perSlip, linesPerPage;
        std::vector<size_t> pageSizes;
    } cases[] = {
        {24, 12, 60, {28}},          // everything fits
        {24, 12, 20, {15, 13}},      // title + first slip, then the second slip whole
        {36, 12, 27, {15, 26}},      // the second slip does not fit beside the first; the third joins it
        {12, 12, 10, {10, 5}},       // a slip longer than a page is split
        {0, 12, 10, {2}},
    };
    for (const Case& c : cases) {
        auto pages = paginate(printoutLines(date, tips(c.tipCount), c.perSlip), c.linesPerPage);
        EXPECT_EQ(sizes(pages), c.pageSizes) << c.tipCount << "/" << c.linesPerPage;
    }
    auto pages = paginate(printoutLines(date, tips(24), 12), 20);
    EXPECT_TRUE(pages[0][0].bold());
    EXPECT_FALSE(pages[0][1].bold());
    EXPECT_EQ(pages[1][0].text, " 2. Lotto-Schein");
    EXPECT_TRUE(pages[1][0].bold());
    EXPECT_FALSE(pages[1][1].bold());
}

}  // namespace
}  // namespace quintor
