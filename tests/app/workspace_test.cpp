/*
 * Runs the Workspace against real tips and history files in a temporary folder. A test typically
 * stores records, calls an action such as enterDraw or showDrawForChosenDate, and then reads the
 * file back or looks at current, status and the recorded messages. The draw dialog is replaced by
 * a function from answer(), and evaluateList just counts its calls unless a test points it at
 * evaluateTipList. The actions share chosenDrawDate and current, so the order of calls within a
 * test matters.
 */
#include <gtest/gtest.h>

#include "app/workspace.h"
#include "base/dates.h"
#include "draws/history_file.h"
#include "support/test_support.h"

using namespace quintor;

namespace {

// The casts narrow the plain ints to the bytes of the record; fields not set here keep their
// defaults.
DrawRecord draw(int y, int m, int d, std::array<int, 6> n, int superzahl = 0) {
    DrawRecord r;
    r.date = dayFromCivil(y, m, d);
    for (size_t i = 0; i < 6; ++i) r.numbers[i] = static_cast<std::uint8_t>(n[i]);
    r.superzahl = static_cast<std::uint8_t>(superzahl);
    return r;
}

struct Fixture {
    test::TempDir dir;
    Workspace ws;
    RecordingPrompts prompts;
    int evaluations = 0;
    Fixture() {
        ws.home = dir.path();
        ws.evaluateList = [this] { ++evaluations; };
    }
    // ASSERT needs a function returning void, and on failure it leaves just this helper, not the
    // test that called it.
    void history(const std::vector<DrawRecord>& rs) { ASSERT_TRUE(writeHistory(ws.historyPath(), rs, nullptr)); }
    std::vector<DrawRecord> records() { return loadHistory(ws.historyPath()).records; }
};

// Builds a dialog that returns e whatever it is offered; nullopt plays the user's abort. The
// prefill is copied to seenPrefill if one is given, and that target has to outlive the dialog.
DrawEntryDialog answer(std::optional<DrawEntry> e, DrawEntry* seenPrefill = nullptr) {
    return [e, seenPrefill](const DrawEntry& prefill) {
        if (seenPrefill) *seenPrefill = prefill;
        return e;
    };
}

DrawEntry entry(int y, int m, int d, std::array<int, 6> n, int superzahl = 0) {
    DrawEntry e;
    e.date = dayFromCivil(y, m, d);
    e.numbers = n;
    e.superzahl = superzahl;
    return e;
}

}  // namespace

TEST(Workspace, TipListRoundTripLineForLine) {
    Fixture f;
    // The empty last entry becomes a blank line in the file and has to come back as an entry of
    // its own.
    f.ws.tipList = {"01,02,03,04,05,06:Normal", "07,08,09,10,11,12,13:007:S4", ""};
    ASSERT_TRUE(f.ws.saveTipList());
    EXPECT_EQ(test::readFile(f.ws.tipsPath()), "01,02,03,04,05,06:Normal\r\n07,08,09,10,11,12,13:007:S4\r\n\r\n");
    Workspace other;
    other.home = f.dir.path();
    ASSERT_TRUE(other.loadTipList());
    EXPECT_EQ(other.tipList, f.ws.tipList);
    Workspace none;
    none.home = f.dir.path() + "missing/";
    EXPECT_FALSE(none.loadTipList());
    EXPECT_TRUE(none.tipList.empty());
}

TEST(Workspace, ShowChosenDrawAndMissingFile) {
    Fixture f;
    // No draw is stored for 03.04.2025. Once a history exists, the next one, 05.04., is shown and
    // chosenDrawDate moves to it.
    f.ws.chosenDrawDate = dayFromCivil(2025, 4, 3);
    f.ws.showDrawForChosenDate(f.prompts);
    ASSERT_EQ(f.prompts.messages, std::vector<std::string>{"Lesen Sie zuerst die Daten der Ziehungen ein"});
    EXPECT_EQ(f.evaluations, 0);
    f.history({draw(2025, 4, 2, {1, 2, 3, 4, 5, 6}), draw(2025, 4, 5, {3, 11, 17, 28, 36, 44}, 7)});
    f.ws.showDrawForChosenDate(f.prompts);
    EXPECT_EQ(f.ws.current.position, 1);
    EXPECT_EQ(f.ws.chosenDrawDate, dayFromCivil(2025, 4, 5));
    EXPECT_EQ(f.evaluations, 1);
    f.ws.showPreviousDraw(f.prompts);
    EXPECT_EQ(f.ws.current.position, 0);
    // after stepping, choosing by the picker shows the same draw
    f.ws.showDrawForChosenDate(f.prompts);
    EXPECT_EQ(f.ws.current.position, 0);
}

TEST(Workspace, EnterDrawAppendsReplacesInsertsAndSorts) {
    Fixture f;
    DrawRecord last = draw(2025, 4, 9, {7, 8, 9, 10, 11, 12}, 2);
    last.spiel77 = {1, 2, 3, 4, 5, 6, 7};
    f.history({draw(2025, 4, 2, {1, 2, 3, 4, 5, 6}), last});
    const auto before = test::readFile(f.ws.historyPath()).size();

    DrawEntry seen;
    // The numbers are entered unsorted and must be stored in ascending order.
    f.ws.enterDraw(f.prompts, answer(entry(2025, 4, 12, {40, 3, 17, 49, 8, 22}, 5), &seen));
    EXPECT_EQ(seen.date, dayFromCivil(2025, 4, 9)) << "prefilled from the last draw";
    EXPECT_EQ(seen.superzahl, 2);
    auto rs = f.records();
    ASSERT_EQ(rs.size(), 3u);
    EXPECT_EQ(exportLine(rs[2]), "12.04.2025,3,8,17,22,40,49,0,5;");
    EXPECT_EQ(rs[2].spiel77Text(), "1234567") << "a hand entry carries the lot digits of the last draw";
    EXPECT_EQ(f.ws.current.position, 2);

    f.ws.enterDraw(f.prompts, answer(entry(2025, 4, 9, {1, 2, 3, 4, 5, 7})));
    rs = f.records();
    ASSERT_EQ(rs.size(), 3u) << "same date replaces";
    EXPECT_EQ(rs[1].numbers[5], 7);

    f.ws.enterDraw(f.prompts, answer(entry(2025, 4, 5, {1, 2, 3, 4, 5, 8})));
    rs = f.records();
    ASSERT_EQ(rs.size(), 4u);
    EXPECT_EQ(rs[1].day(), dayFromCivil(2025, 4, 5)) << "inserted between, date order kept";
    // Two of the three entries added a draw, 32 bytes each; the replacement added nothing.
    EXPECT_EQ(test::readFile(f.ws.historyPath()).size(), before + 64);

    f.ws.enterDraw(f.prompts, answer(std::nullopt));
    EXPECT_EQ(f.records().size(), 4u) << "abort changes nothing";

    f.ws.enterDraw(f.prompts, answer(entry(2025, 4, 16, {1, 1, 2, 3, 4, 5})));
    EXPECT_EQ(f.records().size(), 4u) << "a double number is refused";
    EXPECT_NE(f.prompts.messages.back().find("doppelt"), std::string::npos);
}

TEST(Workspace, EnterIntoAnEmptyHistoryPrefillsToday) {
    Fixture f;
    DrawEntry seen;
    f.ws.enterDraw(f.prompts, answer(entry(2025, 4, 5, {6, 5, 4, 3, 2, 1}), &seen));
    // With no last draw to copy, the dialog is offered today's date, the numbers 1 to 6 and
    // Superzahl 0.
    EXPECT_EQ(seen.date, today());
    EXPECT_EQ(seen.numbers, (std::array<int, 6>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(seen.superzahl, 0);
    ASSERT_EQ(f.records().size(), 1u);
    EXPECT_EQ(exportLine(f.records()[0]), "05.04.2025,1,2,3,4,5,6,0,0;");
}

TEST(Workspace, DeleteShownDrawAndExport) {
    Fixture f;
    f.history({draw(2025, 4, 2, {1, 2, 3, 4, 5, 6}), draw(2025, 4, 5, {3, 11, 17, 28, 36, 44}, 7),
               draw(2025, 4, 9, {7, 8, 9, 10, 11, 12})});
    f.ws.chosenDrawDate = dayFromCivil(2025, 4, 5);
    f.ws.showDrawForChosenDate(f.prompts);

    f.prompts.savePath = f.dir.file("Zahlen.txt");
    f.ws.exportChosenDate(f.prompts);
    EXPECT_EQ(test::readFile(f.dir.file("Zahlen.txt")), "05.04.2025,3,11,17,28,36,44,0,7;\r\n");

    // 05.04. is both chosen and shown here, so its removal leaves the chosen date without a draw.
    f.ws.deleteShownDraw(f.prompts);
    auto rs = f.records();
    ASSERT_EQ(rs.size(), 2u);
    EXPECT_EQ(rs[1].day(), dayFromCivil(2025, 4, 9));
    EXPECT_EQ(f.ws.current.date, dayFromCivil(2025, 4, 9)) << "shows the first draw on or after the chosen date";

    // Showing 06.04. would move on to the draw of 09.04.; the export goes by the exact date and
    // yields no line.
    f.ws.chosenDrawDate = dayFromCivil(2025, 4, 6);
    f.prompts.savePath = f.dir.file("leer.txt");
    f.ws.exportChosenDate(f.prompts);
    EXPECT_EQ(test::readFile(f.dir.file("leer.txt")), "");
}

TEST(Workspace, EnteredDrawsThatCannotBeStoredAreRefused) {
    Fixture f;
    f.history({draw(2025, 4, 2, {1, 2, 3, 4, 5, 6})});
    // Works on a copy of the entry and sets the Zusatzzahl, which entry() leaves at its default.
    auto withZusatz = [](DrawEntry e, int zusatz) {
        e.zusatz = zusatz;
        return e;
    };
    // Taken from the clock, so the case lies in the future on whatever day the test runs.
    const CivilDate tomorrow = civilFromDay(wholeDay(today()) + 1);
    const std::pair<DrawEntry, const char*> cases[] = {
        {entry(tomorrow.year, tomorrow.month, tomorrow.day, {1, 2, 3, 4, 5, 6}), "liegt in der Zukunft"},
        {entry(1800, 1, 1, {1, 2, 3, 4, 5, 6}), "vor der ersten Ziehung am 09.10.1955"},
        {withZusatz(entry(2025, 4, 5, {1, 2, 3, 4, 5, 6}), 4), "die Zusatzzahl 4 ist eine der sechs Gewinnzahlen"},
    };
    for (const auto& [e, says] : cases) {
        f.ws.enterDraw(f.prompts, answer(e));
        EXPECT_EQ(f.records().size(), 1u) << says;
        EXPECT_NE(f.prompts.messages.back().find(says), std::string::npos) << f.prompts.messages.back();
    }

    // 08.04.2025 is a Tuesday: stored only when the user agrees.
    f.prompts.yesAnswer = false;
    f.ws.enterDraw(f.prompts, answer(entry(2025, 4, 8, {1, 2, 3, 4, 5, 6})));
    EXPECT_EQ(f.records().size(), 1u);
    // The question is the message before last, because another one follows it when the user
    // declines. at() throws if there are fewer than two messages, where a plain index would read
    // outside the vector.
    EXPECT_NE(f.prompts.messages.at(f.prompts.messages.size() - 2).find("ist ein Dienstag"), std::string::npos);
    f.prompts.yesAnswer = true;
    f.ws.enterDraw(f.prompts, answer(entry(2025, 4, 8, {1, 2, 3, 4, 5, 6})));
    EXPECT_EQ(f.records().size(), 2u);
    // The early draws were on Sundays: no question.
    const size_t asked = f.prompts.messages.size();
    // 09.10.1955 is the first draw day itself, so the lower limit is inclusive. yesAnswer is still
    // true and would hide a question; the unchanged message count shows that none was asked.
    f.ws.enterDraw(f.prompts, answer(entry(1955, 10, 9, {3, 12, 13, 16, 23, 41})));
    EXPECT_EQ(f.records().size(), 3u);
    EXPECT_EQ(f.prompts.messages.size(), asked);
}

TEST(Workspace, TheTipListIsStoredWheneverItChanges) {
    Fixture f;
    f.ws.evaluateList = [&f] { f.ws.evaluateTipList(); };
    // Set as after the start, so that the list is evaluated; the evaluation is also what writes
    // the tips file here.
    f.ws.sortieren = true;
    f.ws.tipList = {"01,02,03,04,05,06:Normal"};
    f.ws.evaluateTipList();
    EXPECT_EQ(test::readFile(f.ws.tipsPath()), "01,02,03,04,05,06:Normal\r\n");
    f.ws.tipList.push_back("07,08,09,10,11,12:Normal");
    f.ws.evaluateTipList();
    EXPECT_EQ(test::readFile(f.ws.tipsPath()), "01,02,03,04,05,06:Normal\r\n07,08,09,10,11,12:Normal\r\n");

    // A file that cannot be written is reported, and the list stays as it is.
    f.ws.home = f.dir.path() + "missing/";
    f.ws.tipList.push_back("13,14,15,16,17,18:Normal");
    EXPECT_FALSE(f.ws.tipListChanged());
    EXPECT_NE(f.ws.status.detail.find("Die Tippliste konnte nicht gespeichert werden"), std::string::npos) << f.ws.status.detail;
    EXPECT_EQ(f.ws.tipList.size(), 3u);
}

TEST(Workspace, StatusTextsOfTheEvaluationAndTheSystemChoice) {
    Fixture f;
    f.ws.evaluateList = [&f] { f.ws.evaluateTipList(); };
    f.ws.sortieren = true;
    f.history({draw(2025, 4, 5, {3, 11, 17, 28, 36, 44}, 7)});
    f.ws.tipList = {"03,11,17,28,40,41:Normal"};
    f.ws.chosenDrawDate = dayFromCivil(2025, 4, 5);
    f.ws.status.detail = "vorher";
    // The line shares 3, 11, 17 and 28 with the draw, hence 4er.
    f.ws.showDrawForChosenDate(f.prompts);
    EXPECT_EQ(f.ws.status, (StatusReport{"Max-Gewinn 4er", "vorher"})) << "the evaluation sets the best hit alone";

    // A system chosen: the best hit belonged to the one before; a system of several rows says how many.
    f.ws.settings.setSpin(Value::TipSize, 7);
    f.ws.systemText = "Vollsystem";
    f.ws.systemChosen();
    EXPECT_EQ(f.ws.status, (StatusReport{"", "7 Tippreihen pro Tipp!"}));
    f.ws.status.summary = "Max-Gewinn 4er";
    f.ws.settings.setSpin(Value::TipSize, 6);
    f.ws.systemText = "Normal";
    f.ws.systemChosen();
    EXPECT_EQ(f.ws.status, (StatusReport{"", "7 Tippreihen pro Tipp!"})) << "\"Normal\" leaves the detail as it was";

    // "Zahlen pro Tipp" changed: the box is rebuilt and says what it offers.
    const std::vector<std::pair<int, StatusReport>> sizes = {
        {6, {"", "Wählen Sie Ihre Spielsystem"}},
        {8, {"", "28 Tippreihen pro Tipp!"}},
        {14, {"", "14-Zahlentipp bei Lotto nicht möglich"}},
    };
    for (const auto& [size, expected] : sizes) {
        SCOPED_TRACE(size);
        // Filled again in each round, so the empty summary has to come from systemBoxForSize.
        f.ws.status.summary = "Max-Gewinn 4er";
        f.ws.settings.setSpin(Value::TipSize, size);
        f.ws.systemBoxForSize();
        EXPECT_EQ(f.ws.status, expected);
    }
}
