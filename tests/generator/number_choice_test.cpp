/*
 * Tests the state behind a dialog of 49 number boxes by calling the methods that clicks, timer
 * events and closing lead to. Each box has a tick and a weight held as text, and the tests follow
 * both through clicks, pool display, entry counts and files. closeQuery decides whether the dialog
 * may close by returning a refusal text or nothing. A random pick needs beginPick first, then one
 * randomPickStep to start, then a timerTick before each further step that is to fix a number. File
 * tests write only below a temporary directory.
 */
#include "generator/number_choice.h"

#include <gtest/gtest.h>

#include <set>

#include "base/dates.h"
#include "base/textfile.h"
#include "support/test_support.h"

using namespace quintor;
using quintor::test::TempDir;
using quintor::test::readFile;
using quintor::test::writeFile;

namespace {

// The state expected after this click. Clicks of a case build on each other, and the weight is
// text because it may be no number or exceed an int.
struct Click {
    char button;  // 'L' or 'R'
    bool tickedAfter;
    const char* weightAfter;
};

struct RuleCase {
    const char* name;
    bool tickedBefore;
    const char* weightBefore;
    std::vector<Click> clicks;
};

}  // namespace

TEST(NumberChoiceWeightRule, MouseClicksChangeTickAndWeight) {
    // Ticking adds 1 and unticking keeps the weight; a right click takes 1 off a ticked box and
    // unticks it at 0, so "3" goes to 2, 1, then 0 without tick. Text that is no int restarts at
    // 1. In the last case 2147483647 + 1 becomes "2147483648", which no longer fits an int, so the
    // right click gives 1.
    const std::vector<RuleCase> cases = {
        {"left click ticks and raises", false, "3", {{'L', true, "4"}}},
        {"left click unticks and keeps the weight", true, "3", {{'L', false, "3"}}},
        {"right click lowers a ticked weight", true, "3", {{'R', true, "2"}, {'R', true, "1"}, {'R', false, "0"}}},
        {"right click leaves an unticked box alone", false, "3", {{'R', false, "3"}}},
        {"loaded weight 0: right click unticks", true, "0", {{'R', false, "0"}}},
        {"loaded weight 0: untick and tick again gives 1", true, "0", {{'L', false, "0"}, {'L', true, "1"}}},
        {"negative weight on an unticked box becomes 0", false, "-4", {{'R', false, "0"}}},
        {"empty weight of a new dialog becomes 1 on ticking", false, "", {{'L', true, "1"}}},
        {"text that is no number becomes 1 and the box stays ticked", true, "abc", {{'R', true, "1"}}},
        {"text that is no number on an unticked box", false, "x7", {{'L', true, "1"}}},
        {"weight at the int limit does not overflow", false, "2147483647", {{'L', true, "2147483648"}, {'R', true, "1"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NumberChoice m;
        m.setTicked(12, c.tickedBefore);
        m.setWeight(12, c.weightBefore);
        for (const auto& click : c.clicks) {
            if (click.button == 'L') m.toggle(12);
            else m.lowerWeight(12);
            EXPECT_EQ(m.ticked(12), click.tickedAfter);
            EXPECT_EQ(m.weight(12), click.weightAfter);
            // The sentence is renewed by each click, even by a right click that leaves an unticked
            // box as it was.
            EXPECT_EQ(m.statusText(),
                      std::string("Die Zahl 12 geht mit der Gewichtung ") + click.weightAfter + " in die Berechnung ein");
        }
    }
}

TEST(NumberChoiceWeightRule, ClicksTouchOnlyTheirBoxAndHoverShowsTheSentence) {
    NumberChoice m;
    // Setting a weight does not tick a box, so the ticks expected below come from the initial
    // state of a new NumberChoice.
    for (int n = 1; n <= 49; ++n) m.setWeight(n, "5");
    m.toggle(7);
    m.lowerWeight(8);
    for (int n = 1; n <= 49; ++n) {
        if (n == 7 || n == 8) continue;
        EXPECT_TRUE(m.ticked(n));
        EXPECT_EQ(m.weight(n), "5");
    }
    // Hovering alone switches the sentence to another box; no click is needed.
    m.hover(40);
    EXPECT_EQ(m.statusText(), "Die Zahl 40 geht mit der Gewichtung 5 in die Berechnung ein");
    // Valid numbers are 1 to 49. Both click methods throw for the neighbours of that range instead
    // of touching a box.
    EXPECT_THROW(m.toggle(50), std::out_of_range);
    EXPECT_THROW(m.lowerWeight(0), std::out_of_range);
}

TEST(NumberChoicePool, ShowsPoolWeightsAndRebuildsEntryCounts) {
    // Number n sits at index n, so index 0 stays unused and 50 places are needed for 49 numbers.
    std::array<int, 50> weights{};
    weights[1] = 3;
    weights[2] = 1;
    weights[9] = 0;
    weights[49] = 2;
    NumberChoice m;
    // A weight above 0 ticks its box and a 0 leaves it unticked. The 6 becomes minTipp, while
    // maxTipp goes to 49.
    m.showPoolWeights(weights, 6);
    EXPECT_EQ(m.maxTipp(), 49);
    EXPECT_EQ(m.minTipp(), 6);
    EXPECT_TRUE(m.ticked(1));
    EXPECT_EQ(m.weight(1), "3");
    EXPECT_FALSE(m.ticked(9));
    EXPECT_EQ(m.weight(9), "0");
    EXPECT_EQ(m.tickedNumbers(), (std::vector<int>{1, 2, 49}));

    // Unchanged weights: every ticked number gets one entry more than it had.
    auto counts = m.rebuildEntryCounts();
    // Weight 3 plus the one extra entry gives 4. An unticked number gets 0 entries, not 1.
    EXPECT_EQ(counts[1], 4);
    EXPECT_EQ(counts[2], 2);
    EXPECT_EQ(counts[9], 0);
    EXPECT_EQ(counts[49], 3);
    EXPECT_EQ(counts[0], 0);

    // Weight 0 on a ticked number counts as 1; a negative one gives nothing.
    m.setTicked(9, true);
    m.setTicked(10, true);
    m.setWeight(10, "-2");
    counts = m.rebuildEntryCounts();
    // The 0 counts as 1 and the extra entry makes 2. For the negative weight the result is held at
    // 0, so no count drops below zero.
    EXPECT_EQ(counts[9], 2);
    EXPECT_EQ(counts[10], 0);
}

TEST(NumberChoiceClose, ClosesOnlyWhenTheCountFitsOrNotAsked) {
    struct Case {
        const char* name;
        int maxTipp, minTipp, ticked;
        ChoiceResult result;
        bool closes;
    };
    // With maxTipp 49 even three ticks pass, although minTipp is 6. With both at 6, OK needs
    // exactly six, while abort and cancel close with any of the counts tried.
    const std::vector<Case> cases = {
        {"weight mode OK with any count", 49, 6, 3, ChoiceResult::Ok, true},
        {"pick mode OK with five of six", 6, 6, 5, ChoiceResult::Ok, false},
        {"pick mode OK with seven of six", 6, 6, 7, ChoiceResult::Ok, false},
        {"pick mode OK with exactly six", 6, 6, 6, ChoiceResult::Ok, true},
        {"pick mode abort with five", 6, 6, 5, ChoiceResult::Abort, true},
        {"pick mode window closed with five", 6, 6, 5, ChoiceResult::Cancel, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NumberChoice m;
        m.setMaxTipp(c.maxTipp);
        m.setMinTipp(c.minTipp);
        // Sets each box explicitly, because the boxes of a new object start ticked and would spoil
        // the count.
        for (int n = 1; n <= 49; ++n) m.setTicked(n, n <= c.ticked);
        auto refusal = m.closeQuery(c.result);
        // An empty result means the dialog may close; a text is the reason it may not.
        EXPECT_EQ(!refusal.has_value(), c.closes);
        if (refusal) {
            EXPECT_EQ(*refusal, "Es müssen " + std::to_string(c.maxTipp) + " Zahlen seinen!");
        }
    }
}

TEST(NumberChoiceClose, RebuildIsRefusedWhileATickedWeightIsNoWholeNumber) {
    std::array<int, 50> weights{};
    for (int n = 1; n <= 49; ++n) weights[n] = 1;
    NumberChoice m;
    m.showPoolWeights(weights, 6);
    m.setWeight(3, "abc");
    m.setWeight(12, "");
    m.setTicked(20, false);
    m.setWeight(20, "unused");  // unticked: not part of the rebuild

    auto refusal = m.closeQuery(ChoiceResult::Retry);
    ASSERT_TRUE(refusal.has_value());
    // The full stop directly after 12 shows that the list ends there, in ascending order and
    // without the unticked 20.
    EXPECT_NE(refusal->find("3, 12."), std::string::npos) << *refusal;
    EXPECT_EQ(refusal->find("20"), std::string::npos) << *refusal;
    // Keeping the pool or abandoning the run does not need the weights.
    EXPECT_FALSE(m.closeQuery(ChoiceResult::Ok).has_value());
    EXPECT_FALSE(m.closeQuery(ChoiceResult::Abort).has_value());

    // A right click repairs the text; then the rebuild may go ahead.
    m.lowerWeight(3);
    // An empty weight is repaired like any other text that is no number: it becomes 1 and the box
    // stays ticked, so it still takes part in the rebuild.
    m.lowerWeight(12);
    EXPECT_EQ(m.weight(3), "1");
    EXPECT_FALSE(m.closeQuery(ChoiceResult::Retry).has_value());
}

TEST(NumberChoiceFiles, SaveWritesFortyNineCp1252LinesAndLoadRestoresThem) {
    TempDir dir;
    NumberChoice m;
    // Gives weights 0 to 4. Boxes such as 5 and 10 are therefore ticked with weight 0, and loading
    // must not mistake that for an unticked box.
    for (int n = 1; n <= 49; ++n) m.setWeight(n, std::to_string(n % 5));
    m.setTicked(7, false);
    m.setWeight(8, "3");
    m.setWeight(20, "");  // ticked without weight: saved as 1
    ASSERT_TRUE(m.saveList(dir.file("a.hlw")));
    // Saving also writes the replacement 1 back into the object, so the comparison after loading
    // can use m directly.
    EXPECT_EQ(m.weight(20), "1");

    std::string bytes = readFile(dir.file("a.hlw"));
    std::vector<std::string> lines;
    size_t start = 0;
    // start moves past each CR LF and stops behind the last one. If it then equals the file size,
    // nothing follows without a line end.
    for (size_t p; (p = bytes.find("\r\n", start)) != std::string::npos; start = p + 2)
        lines.push_back(bytes.substr(start, p - start));
    EXPECT_EQ(start, bytes.size()) << "every line ends with CR LF";
    ASSERT_EQ(lines.size(), 49u);
    // Line index 6 belongs to number 7. An unticked number is saved as an empty line, so its
    // weight of 2 is not kept.
    EXPECT_EQ(lines[6], "");
    EXPECT_EQ(lines[7], "3");
    EXPECT_EQ(lines[19], "1");
    EXPECT_EQ(lines[0], "1");

    NumberChoice back;
    ASSERT_TRUE(back.loadList(dir.file("a.hlw")));
    for (int n = 1; n <= 49; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(back.ticked(n), m.ticked(n));
        EXPECT_EQ(back.weight(n), n == 7 ? "1" : m.weight(n));  // an unticked number loads with 1
    }
}

TEST(NumberChoiceFiles, LoadReadsShortFilesAndKeepsTextsAsWritten) {
    TempDir dir;
    // Eleven empty lines, then "0", " 4", LF only line ends, nothing after line 13.
    writeFile(dir.file("b.hlw"), "\n\n\n\n\n\n\n\n\n\n\n0\n 4\n");
    // An empty line means unticked, while any valid text ticks the box, even "0".
    NumberChoice m;
    ASSERT_TRUE(m.loadList(dir.file("b.hlw")));
    EXPECT_TRUE(m.ticked(12));
    EXPECT_EQ(m.weight(12), "0");
    EXPECT_TRUE(m.ticked(13));
    EXPECT_EQ(m.weight(13), " 4");
    // The text keeps its leading blank, yet its value is read as 4.
    EXPECT_EQ(m.weightValue(13), 4);
    // 1 and 11 have empty lines, 14 and 49 lie behind the end of the file; both kinds load as
    // unticked with weight 1.
    for (int n : {1, 11, 14, 49}) {
        EXPECT_FALSE(m.ticked(n)) << n;
        EXPECT_EQ(m.weight(n), "1") << n;
    }
    EXPECT_EQ(m.tickedCount(), 2);
}

TEST(NumberChoiceFiles, BadFilesChangeNothingAndSayWhy) {
    TempDir dir;
    writeFile(dir.file("tips.hlw"), "01,02,03,04,05,06:Normal\r\n");
    // Two valid lines come before the bad one, so a loader that stored values while reading would
    // be caught.
    writeFile(dir.file("half.hlw"), "2\r\n3\r\n4,5\r\n");
    NumberChoice m;
    for (int n = 1; n <= 49; ++n) m.setWeight(n, "7");
    // With one box unticked, a failed load that changed ticks in either direction would be
    // noticed.
    m.setTicked(5, false);
    const NumberChoice before = m;
    auto same = [&] {
        for (int n = 1; n <= 49; ++n)
            if (m.ticked(n) != before.ticked(n) || m.weight(n) != before.weight(n)) return false;
        return true;
    };

    std::string error;
    EXPECT_FALSE(m.loadList(dir.file("tips.hlw"), &error));
    EXPECT_NE(error.find("Zeile 1 "), std::string::npos) << error;
    EXPECT_TRUE(same());
    EXPECT_FALSE(m.loadList(dir.file("half.hlw"), &error));
    EXPECT_NE(error.find("Zeile 3 enthält \"4,5\""), std::string::npos) << error;
    EXPECT_TRUE(same()) << "the valid lines before the bad one are not taken either";
    EXPECT_FALSE(m.loadList(dir.file("missing.hlw"), &error));
    EXPECT_NE(error.find("kann nicht gelesen werden"), std::string::npos) << error;
    EXPECT_TRUE(same());
}

TEST(NumberChoiceFiles, DialogsProposeTodaysNameAndReportErrors) {
    TempDir dir;
    const DayNumber day = dayFromCivil(2025, 4, 5);
    // The proposed name is the day as year, month and day with padding: 5 April 2025 gives
    // 20250405. It is the same for both values of the first argument.
    auto dialogSpec = NumberChoice::fileDialogSpec(true, day);
    EXPECT_EQ(dialogSpec.presetPath, "20250405.hlw");
    EXPECT_EQ(dialogSpec.defaultExtension, "hlw");
    EXPECT_EQ(dialogSpec.filter, "Werteliste|*.hlw");
    EXPECT_EQ(NumberChoice::fileDialogSpec(false, day).presetPath, "20250405.hlw");
    EXPECT_EQ(NumberChoice::fileDialogSpec(false, day, "/daten/listen").presetPath, "/daten/listen/20250405.hlw");

    NumberChoice m;
    m.setWeight(1, "9");
    RecordingPrompts ask;
    ask.savePath = dir.file("liste");  // typed without extension
    // The missing extension is added, so "liste" ends up as liste.hlw, and a successful save shows
    // no message.
    m.saveWithDialog(ask, day);
    EXPECT_TRUE(quintor::fileExists(dir.file("liste.hlw")));
    EXPECT_TRUE(ask.messages.empty());

    // The folder does not exist, so writing fails and exactly one message must appear.
    ask.savePath = dir.file("kein/ordner/x.hlw");
    m.saveWithDialog(ask, day);
    ASSERT_EQ(ask.messages.size(), 1u);
    EXPECT_NE(ask.messages[0].find("nicht gespeichert"), std::string::npos);

    NumberChoice other;
    ask.openPath = dir.file("liste.hlw");
    other.loadWithDialog(ask, day);
    EXPECT_EQ(other.weight(1), "9");
    ask.openPath.reset();  // cancelled: nothing happens
    // The file still holds 9, so a load despite the cancelled dialog would overwrite this 2.
    // Cancelling adds no message either, and the count stays at 1.
    other.setWeight(1, "2");
    other.loadWithDialog(ask, day);
    EXPECT_EQ(other.weight(1), "2");
    EXPECT_EQ(ask.messages.size(), 1u);
}

TEST(NumberChoicePick, PickModeSetupAndRestore) {
    NumberChoice m;
    m.beginPick(6, {3, 0, 17, 44, 50, 8});
    EXPECT_FALSE(m.aendernVisible());
    EXPECT_TRUE(m.zufallVisible());
    EXPECT_EQ(m.maxTipp(), 6);
    EXPECT_EQ(m.minTipp(), 6);
    // 0 is skipped, 50 ends the ticking so 8 stays unticked.
    EXPECT_EQ(m.tickedNumbers(), (std::vector<int>{3, 17, 44}));
    EXPECT_EQ(m.colour(3), BoxColour::Yellow);
    EXPECT_EQ(m.colour(8), BoxColour::TooltipBackground);

    // Ends the pick mode: the buttons swap back, minTipp returns to 0 and the yellow boxes 3, 17
    // and 44 lose their colour.
    m.endPick();
    EXPECT_TRUE(m.aendernVisible());
    EXPECT_FALSE(m.zufallVisible());
    EXPECT_EQ(m.minTipp(), 0);
    EXPECT_EQ(m.caption(), "Zahlen für Berechnung wählen");
    for (int n = 1; n <= 49; ++n) EXPECT_EQ(m.colour(n), BoxColour::TooltipBackground);
}

TEST(NumberChoicePick, RandomPickFixesNumbersOneByOneWithoutRepeats) {
    NumberChoice m;
    m.beginPick(6, {});
    RandomGenerator rnd(12345);

    // The first press only starts the pick. losgeht then names the position to be fixed next, and
    // no box is ticked until the timer has run.
    m.randomPickStep();
    EXPECT_TRUE(m.pickRunning());
    EXPECT_EQ(m.losgeht(), 1);
    EXPECT_EQ(m.tickedCount(), 0);
    m.randomPickStep();  // nothing on show yet: nothing to fix
    EXPECT_EQ(m.losgeht(), 1);

    std::vector<int> fixed;
    // In round r the positions before r are fixed and the others may still change. Thirty ticks
    // per round give a repeat or a lost fixed number many chances to show up.
    for (int round = 1; round <= 6; ++round) {
        for (int step = 0; step < 30; ++step) {
            m.timerTick(rnd);
            EXPECT_EQ(m.zufallCaption(), std::to_string(round) + " Stopp");
            std::set<int> shown;
            for (int i = 1; i <= 6; ++i) shown.insert(m.tippreihe(i));
            ASSERT_EQ(shown.size(), 6u) << "a number shown twice";
            // The set is sorted, so it can be compared with the ascending list of ticked boxes:
            // what is on show is what is ticked.
            ASSERT_EQ(m.tickedNumbers(), std::vector<int>(shown.begin(), shown.end()));
            for (size_t k = 0; k < fixed.size(); ++k) ASSERT_EQ(m.tippreihe(static_cast<int>(k) + 1), fixed[k]);
            for (int n : m.tickedNumbers()) ASSERT_EQ(m.colour(n), BoxColour::Yellow);
        }
        // Read before the press, so that the following rounds prove the press kept the very number
        // on show.
        fixed.push_back(m.tippreihe(round));
        m.randomPickStep();
    }
    // The sixth press stopped the pick; the ticked boxes are the pick.
    EXPECT_FALSE(m.pickRunning());
    EXPECT_EQ(m.zufallCaption(), "Zufall");
    EXPECT_EQ(m.losgeht(), 1);
    std::vector<int> sorted = fixed;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(m.tickedNumbers(), sorted);
    EXPECT_FALSE(m.closeQuery(ChoiceResult::Ok).has_value());
    m.timerTick(rnd);  // a late timer event changes nothing
    EXPECT_EQ(m.tickedNumbers(), sorted);
}

TEST(NumberChoicePick, SameSeedGivesTheSamePickAndWeightsStayAlone) {
    auto pick = [](std::uint32_t seed) {
        NumberChoice m;
        for (int n = 1; n <= 49; ++n) m.setWeight(n, "2");
        // Takes the weight of 5 from 2 to 1, which the pick must leave as it is.
        m.lowerWeight(5);  // a right click just before must not disturb the pick
        m.beginPick(7, {});
        RandomGenerator rnd(seed);
        m.randomPickStep();
        // One tick per press is enough, as each press needs only a number on show. The seventh
        // press ends the pick.
        for (int i = 0; i < 7; ++i) {
            m.timerTick(rnd);
            m.randomPickStep();
        }
        for (int n = 1; n <= 49; ++n) EXPECT_EQ(m.weight(n), n == 5 ? "1" : "2");
        return m.tickedNumbers();
    };
    auto a = pick(99);
    EXPECT_EQ(a.size(), 7u);
    EXPECT_EQ(a, pick(99));
    // Holds for these two fixed seeds; different seeds do not in general have to give different
    // picks.
    EXPECT_NE(a, pick(100));
}

TEST(NumberChoicePick, ClosingStopsThePick) {
    NumberChoice m;
    m.beginPick(6, {});
    m.randomPickStep();
    // No particular number is expected here, so the program's own generator will do.
    m.timerTick(programRandom());
    m.randomPickStep();
    // The first press started the pick and the second fixed position 1, so position 2 is next.
    EXPECT_EQ(m.losgeht(), 2);
    // Numbers on show are ticked before they are fixed, so OK finds its six although only one is
    // settled. After formClose the pick is stopped and position and caption are back at their
    // starting values.
    EXPECT_FALSE(m.closeQuery(ChoiceResult::Ok).has_value()) << "six numbers are on show";
    m.formClose();
    EXPECT_FALSE(m.pickRunning());
    EXPECT_EQ(m.losgeht(), 1);
    EXPECT_EQ(m.zufallCaption(), "Zufall");
}
