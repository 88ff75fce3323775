/*
 * Checks how the first start fills an empty draw history from a shipped JSON archive and what
 * status line it reports. The tests run in fresh temporary folders: they write an archive and
 * perhaps a history file, call importShippedDrawsIfEmpty with a fixed day, then read the history
 * back from disk. Passing the day in keeps the reported age of the last draw independent of the
 * real clock. The last test runs the same path on the project's own data folder and then populates
 * the program folder.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/home.h"
#include "app/shipped_draws.h"
#include "base/dates.h"
#include "draws/history_file.h"
#include "support/test_support.h"

using namespace quintor;
namespace fs = std::filesystem;

namespace {

// The later draw, 22.07.2026, is the one the status lines name, so the ages expected below are
// counted from that day.
const char* const kTwoDraws =
    R"({"data":[{"id":1,"date":"18.07.2026","Lottozahl":[5,17,33,35,39,47],"Superzahl":6},)"
    R"({"id":2,"date":"22.07.2026","Lottozahl":[3,5,10,14,25,49],"Superzahl":3}]})";

// A draw that is not in the archive text above, so finding it again after the import proves that
// the history was kept and not replaced by archive data.
DrawRecord storedDraw() {
    DrawRecord r;
    r.date = dayFromCivil(2025, 4, 5);
    r.numbers = {3, 11, 17, 28, 36, 44};
    r.superzahl = 7;
    return r;
}

}  // namespace

// First start: a history without draws takes the shipped archive; one with draws, or a damaged
// one, is never touched.
TEST(FirstStart, EmptyHistoryTakesTheShippedArchive) {
    const DayNumber today = dayFromCivil(2026, 7, 25);
    enum class History { Missing, Empty, WithDraws, Damaged };
    struct Case {
        const char* name;
        History history;
        bool archivePresent;
        const char* status;           // part of the status line; "" for none at all
        std::size_t storedDraws;      // draws in the history afterwards (Damaged: bytes unchanged)
    } cases[] = {
        {"no history file", History::Missing, true,
         "Mitgeliefertes Ziehungsarchiv übernommen: 2 Ziehungen, die letzte vom 22.07.2026 ist 3 Tage alt.", 2},
        {"empty history file", History::Empty, true, "2 Ziehungen, die letzte vom 22.07.2026", 2},
        {"history with draws", History::WithDraws, true, "", 1},
        {"damaged history", History::Damaged, true, "", 0},
        {"archive missing", History::Missing, false, "Das mitgelieferte Ziehungsarchiv fehlt", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir data, home;
        const std::string archive = data.file("Lottonumbers_complete.json");
        if (c.archivePresent) test::writeFile(archive, kTwoDraws);
        const std::string history = historyFilePath(home.path());
        const std::string damaged = "not a history";
        // An empty file and a missing one are set up separately, because both count as a history
        // without draws but reach the loader differently.
        if (c.history == History::Empty) test::writeFile(history, "");
        if (c.history == History::WithDraws) test::writeFile(history, encodeHistory({storedDraw()}));
        if (c.history == History::Damaged) test::writeFile(history, damaged);

        const std::string status = importShippedDrawsIfEmpty(home.path(), archive, today);
        // An empty text is found in any string, so a search would pass for whatever status came
        // back; silence needs the exact comparison.
        if (std::string(c.status).empty()) {
            EXPECT_EQ(status, "");
        } else {
            EXPECT_NE(status.find(c.status), std::string::npos) << status;
        }

        if (c.history == History::Damaged) {
            EXPECT_EQ(test::readFile(history), damaged);
            continue;
        }
        HistoryLoad h = loadHistory(history);
        // With no archive to take from, the import must not leave a history file behind: the
        // loader has to report it as missing, not as present and empty.
        if (c.storedDraws == 0) {
            EXPECT_TRUE(h.missing);
            continue;
        }
        ASSERT_TRUE(h.ok()) << h.error;
        EXPECT_EQ(h.records.size(), c.storedDraws);
        if (c.history == History::WithDraws) {
            EXPECT_EQ(h.records.front(), storedDraw());
        }
    }
}

TEST(FirstStart, AgeOfTheLastDrawInDays) {
    struct Case {
        DayNumber today;
        const char* says;
    } cases[] = {
        {DayNumber(dayFromCivil(2026, 7, 22)), "die letzte vom 22.07.2026 ist von heute."},
        {DayNumber(dayFromCivil(2026, 7, 23)), "die letzte vom 22.07.2026 ist 1 Tag alt."},
        {DayNumber(dayFromCivil(2026, 12, 14)), "die letzte vom 22.07.2026 ist 145 Tage alt."},
    };
    // The three days cover the wordings for today, one day and several days. The last one counts 9
    // days left in July, then 31, 30, 31 and 30 for August to November, and 14 in December, which
    // makes 145.
    for (const Case& c : cases) {
        test::TempDir data, home;
        test::writeFile(data.file("a.json"), kTwoDraws);
        const std::string status = importShippedDrawsIfEmpty(home.path(), data.file("a.json"), c.today);
        EXPECT_NE(status.find(c.says), std::string::npos) << status;
    }
}

// The archive shipped in the project's data folder: all draws since 1955.
TEST(FirstStart, TheProjectsArchiveGivesAllDraws) {
    EXPECT_EQ(shippedArchivePath(QUINTOR_DATA_DIR), test::archiveJsonPath());
    test::TempDir home;
    // The day passed in equals the date of the archive's last draw, hence "von heute" in the
    // expected status.
    const std::string status =
        importShippedDrawsIfEmpty(home.path(), shippedArchivePath(QUINTOR_DATA_DIR), dayFromCivil(2026, 7, 22));
    EXPECT_EQ(status, "Mitgeliefertes Ziehungsarchiv übernommen: 5031 Ziehungen, die letzte vom 22.07.2026 ist von heute.");
    HistoryLoad h = loadHistory(historyFilePath(home.path()));
    ASSERT_TRUE(h.ok()) << h.error;
    ASSERT_EQ(h.records.size(), 5031u);
    EXPECT_EQ(formatDate(h.records.front().date), "09.10.1955");
    // The archive is read where it is installed, not copied into the program folder.
    EXPECT_EQ(populateHome(home.path(), QUINTOR_DATA_DIR), "");
    EXPECT_TRUE(fs::exists(home.file("vew/610.txt")));
    EXPECT_FALSE(fs::exists(home.file("draws")));
}
