#include <gtest/gtest.h>

#include "base/dates.h"
#include "draws/current_draw.h"

using namespace quintor;

namespace {

DrawRecord drawOn(int y, int m, int d) {
    DrawRecord r;
    r.date = dayFromCivil(y, m, d);
    r.numbers = {1, 2, 3, 4, 5, 6};
    return r;
}

}  // namespace

// The newest stored draw more than 14 days before today: the draw data are out of date.
TEST(OutOfDateNotice, MoreThanFourteenDaysAfterTheNewestDraw) {
    const DayNumber newest = dayFromCivil(2026, 7, 22);
    const char* const notice = "Ziehungsdaten veraltet: letzte Ziehung 22.07.2026";
    struct Case {
        DayNumber today;
        const char* expected;
    } cases[] = {
        {newest, ""},
        {newest + 14, ""},                        // 05.08.2026: two weeks, not more
        {newest + 14.99, ""},                     // a time of day does not count
        {newest + 15, notice},                    // 06.08.2026
        {DayNumber(dayFromCivil(2026, 12, 14)), notice},     // months later
        {newest - 3, ""},                         // a clock set back
    };
    for (const Case& c : cases) EXPECT_EQ(outOfDateNotice(newest, c.today), c.expected) << formatDate(c.today);
}

TEST(OutOfDateNotice, OfAHistoryTakesItsNewestDraw) {
    const DayNumber today = dayFromCivil(2026, 8, 10);
    EXPECT_EQ(outOfDateNotice(std::vector<DrawRecord>{}, today), "");
    // Out of date order (a damaged file): the newest draw counts, not the last record.
    EXPECT_EQ(outOfDateNotice({drawOn(2026, 7, 29), drawOn(2026, 7, 1)}, today), "");
    EXPECT_EQ(outOfDateNotice({drawOn(2026, 7, 1), drawOn(2026, 7, 22)}, today),
              "Ziehungsdaten veraltet: letzte Ziehung 22.07.2026");
}
