/*
 * Runs the whole tip generator against a fake host and checks what it leaves behind: list, end
 * state, attempts per tip, status text, messages and options. Most tests prepare a FakeHost and a
 * RunInput and pass both to runWith, which seeds the random numbers, runs a GeneratorRun and
 * returns its result with the host as the run left it. Hooks on the host change options or press
 * stop while a run is under way. Two tests call only prepare() to look at the reference draws and
 * the statistics start, and the last three cover the lucky number that becomes the seed.
 */
#include <gtest/gtest.h>

#include <set>

#include "generator/run.h"
#include "generator/search.h"
#include "generator_fixtures.h"

namespace quintor {
namespace {

using test::FakeHost;
using test::numbersOf;

// Built on the first call and shared by the tests from then on, so history().back() is the same
// draw in the input and in the expectations of a test.
const std::vector<DrawRecord>& history() {
    static const auto h = test::syntheticHistory(800);
    return h;
}

// What a run reported, next to the host it worked on. Assertions have to look at this host,
// because the one a test set up is only the starting point.
struct Outcome {
    RunResult result;
    FakeHost host;
};

// Takes the host by value, so a test can start several runs from the same settings. It sets
// in.random itself and thereby replaces a generator the caller put there; the fixed default seed
// makes the tips repeatable. The generator is declared before the run that points to it and so
// outlives it.
Outcome runWith(FakeHost host, RunInput in, std::uint32_t seed = 12345) {
    RandomGenerator random(seed);
    in.random = &random;
    // The host moves into the outcome before the run starts, so the lines, messages and status the
    // run writes end up in the returned object.
    Outcome o{{}, std::move(host)};
    GeneratorRun run(o.host, std::move(in));
    o.result = run.run();
    return o;
}

// The date lies after the last draw of the history; the run then takes that last draw as its
// reference, which is why tests compare with history().back().
RunInput defaultInput() { return test::inputFor(history(), "31.12.2030"); }

// Returns the given options with every preference taken from the statistics switched off, so
// numbers are not weighted by the history. Switch::OnlyPreferredNumbers is not among them: turned
// on after this call, it leaves nothing to choose from. The other filters, such as the cross sum
// and the current draw's hits, keep their settings.
GeneratorOptions statisticsOff(GeneratorOptions o = {}) {
    for (Switch box :
         {Switch::PreferFrequentPairs, Switch::PreferFrequentNumbers, Switch::PreferFrequentTriples,
          Switch::PreferFrequentQuadruples, Switch::PreferOverdueNumbers, Switch::RarestPairs, Switch::RarestTriples,
          Switch::RarestQuadruples, Switch::PreferRareNumbers, Switch::PreferNeighboursOfCurrentDraw})
        o.setFlag(box, false);
    return o;
}

// Covers the default options from end to end: twelve tips, each with six ascending numbers, within
// the cross-sum bounds and without a number of the current draw.
TEST(GeneratorRun, DefaultRunFillsTheListWithFilteredTips) {
    FakeHost host;
    host.list = {"01,02,03,04,05,06:Normal"};
    Outcome o = runWith(host, defaultInput());
    ASSERT_EQ(o.result.end, RunEnd::Completed);
    ASSERT_EQ(o.host.list.size(), 12u);  // "Löschen vor neuer Berechnung" emptied the list first
    EXPECT_EQ(o.result.added, o.host.list);
    const DrawRecord& current = history().back();
    for (const auto& line : o.host.list) {
        // ":Normal" has seven characters; on a shorter line the subtraction would wrap and substr
        // would throw.
        ASSERT_EQ(line.substr(line.size() - 7), ":Normal");
        auto n = numbersOf(line);
        ASSERT_EQ(n.size(), 6u) << line;
        EXPECT_TRUE(std::is_sorted(n.begin(), n.end())) << line;
        int sum = 0;
        for (int v : n) {
            sum += v;
            // "maximal 0 Zahl der letzten Ziehung": the current draw's numbers never occur.
            EXPECT_EQ(std::count(current.numbers.begin(), current.numbers.end(), v), 0) << line;
        }
        // Both bounds belong to the permitted range. The plain sum can be compared, since the
        // scaling to six numbers leaves a tip of six as it is.
        EXPECT_GE(sum, 125);
        EXPECT_LE(sum, 175);
    }
    EXPECT_EQ(o.result.status.detail, kRunCompletedText);
    EXPECT_EQ(o.host.status.detail, kRunCompletedText);
    EXPECT_TRUE(o.result.evaluateList);
    EXPECT_TRUE(o.host.restored);
    EXPECT_EQ(o.result.referenceDate, current.date);
    // One entry per tip; a run that ends early has one more, for the tip it could not finish.
    EXPECT_EQ(o.result.attempts.size(), 12u);
}

// Handling events between attempts must not use up random numbers. Otherwise the tips of a lucky
// number would depend on the speed of the machine, because the time slice decides how often the
// event loop gets its turn.
TEST(GeneratorRun, SameLuckyNumberGivesTheSameTipsWhateverTheTimeSlice) {
    RunInput a = defaultInput();
    RunInput b = defaultInput();
    b.timeSlice = std::chrono::microseconds(0);  // the event loop runs before every attempt
    Outcome first = runWith(FakeHost{}, std::move(a), 777);
    Outcome second = runWith(FakeHost{}, std::move(b), 777);
    EXPECT_GT(second.host.pumps, 0);
    EXPECT_EQ(first.result.added, second.result.added);
    EXPECT_EQ(first.result.attempts, second.result.attempts);
    // A neighbouring seed has to give other tips; without this check a run that ignored the seed
    // would pass as well.
    Outcome other = runWith(FakeHost{}, defaultInput(), 778);
    EXPECT_NE(first.result.added, other.result.added);
}

// The tips of a lucky number are the user's to keep: a faster search must draw the same
// candidates and judge each the same way, so the tips and the attempts they took stay as they are.
// Reference date on the last draw of the history, so that the recent periods hold draws.
TEST(GeneratorRun, LuckyNumberKeepsItsTipsAndAttempts) {
    // One recorded run: the settings, the seed and the exact tips and attempts expected from them.
    struct Case {
        const char* name;
        std::uint32_t seed;
        bool statistics;  // false: every number once in the pool
        int windowDraws;  // the draws of the statistics window, 0 for all
        std::vector<std::pair<Value, int>> spins;
        std::vector<std::pair<Switch, bool>> flags;
        std::string systemText;
        std::vector<std::string> tips;
        std::vector<long> attempts;
    };
    // Each tip depends on all random numbers used before it, so a single additional draw shifts
    // everything after it. The attempts catch what the tips may hide: with {8, 2, 2, 3} the fourth
    // tip must be the fifteenth candidate of the run. The cases differ in which history rules
    // decide, in the pool (weighted or each number once) and in the tip size. The last tip of
    // "every rule on" takes 23195 candidates, so even a rare difference in judging is likely to
    // show.
    const Case cases[] = {
        {"defaults",
         4711,
         true,
         0,
         {{Value::TipsTotal, 4}},
         {},
         "Normal",
         {"03,20,22,36,40,48:Normal", "10,18,24,29,30,39:Normal", "03,04,24,33,40,46:Normal", "03,22,24,38,40,43:Normal"},
         {8, 2, 2, 3}},
        {"three hits in the window",
         9,
         false,
         200,
         {{Value::TipsTotal, 3}, {Value::WindowHits, 3}, {Value::AttemptsInThousands, 200}},
         {},
         "Normal",
         {"17,20,25,26,36,45:Normal", "01,12,28,34,45,48:Normal", "09,11,20,28,42,48:Normal"},
         {148, 62, 71}},
        {"recent periods, the first the shorter",
         77,
         true,
         0,
         {{Value::TipsTotal, 3},
          {Value::FirstRecentHits, 2},
          {Value::FirstRecentDraws, 6},
          {Value::SecondRecentHits, 3},
          {Value::SecondRecentDraws, 60},
          {Value::WindowHits, 6}},
         {},
         "Normal",
         {"03,14,19,24,46,49:Normal", "12,14,19,21,23,36:Normal", "03,04,22,24,42,45:Normal"},
         {96, 299, 20}},
        {"every rule on",
         2024,
         false,
         0,
         {{Value::TipsTotal, 5},
          {Value::MinOverlap, 1},
          {Value::MaxOverlap, 2},
          {Value::MaxOccurrences, 2},
          {Value::MinOdd, 2},
          {Value::MinEven, 2},
          {Value::MinPrimes, 1},
          {Value::CurrentDrawHits, 1},
          {Value::PreviousDrawHits, 1},
          {Value::BeforePreviousDrawHits, 1},
          {Value::WindowHits, 4}},
         {{Switch::RequireOverlap, true},
          {Switch::LimitNumberOccurrences, true},
          {Switch::ForcePair, true},
          {Switch::RequireOdd, true},
          {Switch::RequireEven, true},
          {Switch::RequirePrimes, true},
          {Switch::LimitBeforePreviousDrawHits, true}},
         "Normal",
         {"02,11,25,33,37,38:Normal", "13,17,18,20,33,38:Normal", "07,11,18,21,22,46:Normal", "15,20,21,25,29,46:Normal", "07,13,29,30,34,37:Normal"},
         {12, 43, 222, 609, 23195}},
        {"full system of eight",
         31,
         true,
         0,
         {{Value::TipsTotal, 3}, {Value::TipSize, 8}},
         {},
         "Vollsystem",
         {"06,11,15,18,31,36,48,49:008", "01,03,12,20,24,33,40,45:008", "13,18,22,24,29,30,38,45:008"},
         {4, 5, 4}},
    };
    const DrawRecord& last = history().back();
    for (const auto& c : cases) {
        FakeHost host;
        if (!c.statistics) host.opts = statisticsOff();
        for (auto [v, n] : c.spins) host.opts.setSpin(v, n);
        for (auto [b, on] : c.flags) host.opts.setFlag(b, on);
        host.opts.systemText = c.systemText;
        // Counts back from the last draw: 200 draws in a history of 800 give index 800 - 1 - 200 =
        // 599. The draw on the start date is itself outside the window, so the window opens with
        // index 600. For 0 the value is not used and the fixed early date below takes its place.
        const DayNumber start = c.windowDraws ? history()[history().size() - 1 - static_cast<size_t>(c.windowDraws)].date : 0;
        Outcome o = runWith(host, test::inputFor(history(), formatDate(last.date), c.windowDraws ? formatDate(start) : "02.04.2005"), c.seed);
        EXPECT_EQ(o.result.added, c.tips) << c.name;
        EXPECT_EQ(o.result.attempts, c.attempts) << c.name;
    }
}

// Settings under which twelve tips cannot be found, so the run has to give up.
struct EarlyEndCase {
    const char* name;
    std::vector<std::pair<Value, int>> spins;
    std::vector<std::pair<Switch, bool>> flags;
};

// When a tip uses up its attempts, the run ends as Exhausted and keeps what it has: the list stays
// short, the status says incomplete, and the list is still to be evaluated.
TEST(GeneratorRun, ImpossibleOverlapRulesEndTheRunEarly) {
    const EarlyEndCase cases[] = {
        // No shared number: at most eight tips of six numbers fit into 49.
        {"no overlap", {{Value::MaxOverlap, 0}, {Value::AttemptsInThousands, 1}}, {}},
        // UpDown3 typed below UpDown1: every tip after the first is rejected.
        {"maximum below minimum",
         {{Value::MaxOverlap, 1}, {Value::MinOverlap, 2}, {Value::AttemptsInThousands, 1}},
         {}},
    };
    for (const auto& c : cases) {
        FakeHost host;
        // Replaces the whole set of options, so it has to come before the spins and flags of the
        // case.
        host.opts = statisticsOff();
        for (auto [n, v] : c.spins) host.opts.setSpin(n, v);
        for (auto [b, on] : c.flags) host.opts.setFlag(b, on);
        Outcome o = runWith(host, defaultInput());
        EXPECT_EQ(o.result.end, RunEnd::Exhausted) << c.name;
        EXPECT_LT(o.host.list.size(), 12u) << c.name;
        // The last entry belongs to the tip that was given up and equals the limit: 1 thousand
        // attempts.
        EXPECT_EQ(o.result.attempts.back(), 1000) << c.name;
        EXPECT_EQ(o.host.status.detail, kRunIncompleteText) << c.name;
        EXPECT_TRUE(o.result.evaluateList) << c.name;
    }
    // The same rule once more with the default limit of attempts, this time to look at the tips
    // themselves: with no shared number allowed, each number may turn up once in the whole list.
    FakeHost host;
    host.opts = statisticsOff();
    host.opts.setSpin(Value::MaxOverlap, 0);
    Outcome o = runWith(host, defaultInput());
    std::set<int> seen;
    for (const auto& line : o.host.list)
        for (int v : numbersOf(line)) EXPECT_TRUE(seen.insert(v).second) << v << " in two tips";
    EXPECT_LE(o.host.list.size(), 8u);
}

// Stopping is tried at two moments, right after a line was added and in the middle of a search.
// Both times the finished tips stay and the run ends as Stopped with the incomplete text.
TEST(GeneratorRun, StopKeepsTheTipsBeforeIt) {
    // Pressed between two tips.
    FakeHost between;
    // The hook sees the list with the new line already in it: stop is set at size 2, and exactly
    // two lines remain.
    between.onAppend = [](FakeHost& h) { h.stop = h.list.size() == 2; };
    Outcome a = runWith(between, defaultInput());
    EXPECT_EQ(a.host.list.size(), 2u);
    EXPECT_EQ(a.result.end, RunEnd::Stopped);
    EXPECT_EQ(a.host.status.detail, kRunIncompleteText);
    // Two finished tips and the one that was stopped, which is entered with the full number of
    // attempts per tip.
    EXPECT_EQ(a.result.attempts.size(), 3u);
    EXPECT_EQ(a.result.attempts.back(), a.host.opts.attemptsPerTip);

    // Pressed while the event loop runs during the search of the fourth tip.
    FakeHost during;
    // Three lines in the list mean that the fourth tip is being searched.
    during.onPump = [](FakeHost& h) { h.stop = h.list.size() == 3; };
    RunInput in = defaultInput();
    // With no time slice the event loop runs before every attempt, so the hook is certain to be
    // called during the fourth search.
    in.timeSlice = std::chrono::microseconds(0);
    Outcome b = runWith(during, std::move(in));
    EXPECT_EQ(b.host.list.size(), 3u);
    EXPECT_EQ(b.result.end, RunEnd::Stopped);
    EXPECT_EQ(b.host.status.detail, kRunIncompleteText);
    // The same first three tips as an undisturbed run.
    Outcome full = runWith(FakeHost{}, defaultInput());
    // Stopping cuts the list off but does not alter what came before. The undisturbed run fills
    // twelve lines, so there are three to compare.
    EXPECT_EQ(std::vector<std::string>(full.result.added.begin(), full.result.added.begin() + 3), b.result.added);
}

// Options changed by the user during the event loop must reach the running search. The loop runs
// ahead of the first attempt here, so not even one tip gets through under the old bounds.
TEST(GeneratorRun, ChangedOptionsApplyFromTheNextCandidate) {
    FakeHost host;
    host.onPump = [](FakeHost& h) {
        h.opts.setSpin(Value::CrossSumMin, 279);  // cross sum from 279 to 21: nothing can pass
        h.opts.setSpin(Value::CrossSumMax, 21);
    };
    // Keeps the hopeless search down to a thousand candidates.
    host.opts.setSpin(Value::AttemptsInThousands, 1);
    RunInput in = defaultInput();
    in.timeSlice = std::chrono::microseconds(0);
    Outcome o = runWith(host, std::move(in));
    EXPECT_TRUE(o.host.list.empty());
    EXPECT_EQ(o.result.end, RunEnd::Exhausted);
    EXPECT_EQ(o.host.status.detail, kRunIncompleteText);
}

// The total counts the lines already there. With as many or more of them the run adds nothing,
// removes nothing and still ends with the completed text and an evaluation.
TEST(GeneratorRun, NothingToComputeWhenTheListIsAlreadyFull) {
    struct Case { int existing; int total; };
    // Two lines more than wanted, exactly as many, and a long list with 40 too many.
    for (Case c : {Case{12, 10}, Case{12, 12}, Case{1000, 960}}) {
        FakeHost host;
        // Without this the old lines would be cleared first and the run would have tips to
        // compute.
        host.opts.setFlag(Switch::ClearBeforeRun, false);
        host.opts.setSpin(Value::TipsTotal, c.total);
        RunInput in = defaultInput();
        in.tipList.assign(static_cast<size_t>(c.existing), "01,02,03,04,05,06:Normal");
        // The run takes the existing lines from its input, while the host holds the list that is
        // shown; both have to start out alike.
        host.list = in.tipList;
        Outcome o = runWith(host, std::move(in));
        EXPECT_TRUE(o.result.added.empty());
        EXPECT_EQ(o.host.list.size(), static_cast<size_t>(c.existing));
        EXPECT_EQ(o.host.status.detail, kRunCompletedText);
        EXPECT_TRUE(o.result.evaluateList);
    }
}

// Lines kept from before count as earlier rows. Together the two use up 1 to 12, and with no
// shared number allowed the one new tip must lie entirely above 12. The blank after "07," must not
// spoil the reading of the second line.
TEST(GeneratorRun, ExistingLinesTakePartInTheOverlapRule) {
    FakeHost host;
    host.opts = statisticsOff();
    host.opts.setFlag(Switch::ClearBeforeRun, false);
    host.opts.setSpin(Value::MaxOverlap, 0);
    host.opts.setSpin(Value::TipsTotal, 3);
    RunInput in = defaultInput();
    in.tipList = {"01,02,03,04,05,06:Normal", "07, 08,09,10,11,12:Normal"};
    host.list = in.tipList;
    Outcome o = runWith(host, std::move(in));
    ASSERT_EQ(o.host.list.size(), 3u);
    for (int v : numbersOf(o.host.list[2])) EXPECT_GT(v, 12);
}

// An entry that is not a number is reported once, with the line counted from 1 and the text in
// quotation marks, and the run goes on. The faulty line still counts towards the total: 3 wanted,
// 2 there, 1 added.
TEST(GeneratorRun, UnreadableNumbersInTheListAreNamed) {
    FakeHost host;
    host.opts.setFlag(Switch::ClearBeforeRun, false);
    host.opts.setSpin(Value::TipsTotal, 3);
    RunInput in = defaultInput();
    in.tipList = {"01,02,03,04,05,06:Normal", "07,x8,09,10,11,12:Normal"};
    Outcome o = runWith(host, std::move(in));
    ASSERT_EQ(o.host.messages.size(), 1u);
    EXPECT_NE(o.host.messages[0].find("Zeile 2"), std::string::npos);
    EXPECT_NE(o.host.messages[0].find("\"x8\""), std::string::npos);
    EXPECT_EQ(o.result.added.size(), 1u);
}

// No statistic is switched on, so no number is preferred, and restricting the pool to preferred
// numbers leaves it empty. The run ends before the search, shows the message and opens the page
// where the setting can be changed.
TEST(GeneratorRun, PreferredOnlyWithNothingPreferredEndsWithTheMessage) {
    FakeHost host;
    host.opts = statisticsOff();
    host.opts.setFlag(Switch::OnlyPreferredNumbers, true);
    host.list = {"01,02,03,04,05,06:Normal"};
    Outcome o = runWith(host, defaultInput());
    EXPECT_EQ(o.result.end, RunEnd::TooFewNumbers);
    ASSERT_EQ(o.host.messages.size(), 1u);
    EXPECT_EQ(o.host.messages[0],
              "Es stehen zu wenig Zahlen für eine Berechnung zu Verfügung. Ändern Sie die Einstellungen unter "
              "Optionen=>Statistisch");
    EXPECT_EQ(o.host.pages.back(), RunPage::StatisticsOptions);
    EXPECT_TRUE(o.host.list.empty());  // emptied before the pool was built
    EXPECT_FALSE(o.result.evaluateList);
}

// Days and months share 1 to 12, so the smallest number left is 13.
TEST(GeneratorRun, MonthNumbersAvoided) {
    FakeHost host;
    host.opts = statisticsOff();
    host.opts.setFlag(Switch::AvoidMonthNumbers, true);
    Outcome o = runWith(host, defaultInput());
    ASSERT_EQ(o.host.list.size(), 12u);
    for (const auto& line : o.host.list)
        for (int v : numbersOf(line)) EXPECT_GE(v, 13) << line;
}

// A full system is marked by its size in three digits instead of the text of the box: eight
// numbers give "008".
TEST(GeneratorRun, FullSystemLinesCarryTheirCode) {
    FakeHost host;
    host.opts.setSpin(Value::TipSize, 8);
    host.opts.setSpin(Value::TipsTotal, 3);
    host.opts.systemText = "Vollsystem";
    Outcome o = runWith(host, defaultInput());
    ASSERT_EQ(o.host.list.size(), 3u);
    for (const auto& line : o.host.list) {
        EXPECT_EQ(line.substr(line.size() - 4), ":008");
        EXPECT_EQ(numbersOf(line).size(), 8u);
    }
}

// Review dialog that leaves only the given numbers ticked (with their weights) and answers.
ScriptedNumberChoiceDialog reviewKeeping(std::vector<int> keep, ChoiceResult answer, std::string weight = "") {
    ScriptedNumberChoiceDialog d;
    // The values are captured by copy because the script runs later, when the parameters of this
    // function are gone.
    d.script = [keep, answer, weight](NumberChoice& c) {
        // Goes through all 49 numbers, so ticks the pool had set beforehand are removed as well.
        for (int x = 1; x <= 49; ++x) {
            bool on = std::find(keep.begin(), keep.end(), x) != keep.end();
            c.setTicked(x, on);
            // An empty weight stands for "1".
            if (on) c.setWeight(x, weight.empty() ? "1" : weight);
        }
        return answer;
    };
    return d;
}

// Even numbers are at least two apart, so no candidate can hold a pair. The first tip fails until
// half of its 1000 attempts are used; then the rule is dropped and the search can succeed.
TEST(GeneratorRun, PairRuleIsDroppedAfterHalfTheAttemptsAndRestoredAtTheEnd) {
    // Retry is the answer that makes the run take over the ticked numbers; with Ok the pool stays
    // as it was.
    auto dialog = reviewKeeping({2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36, 38, 40,
                                 42, 44, 46, 48},
                                ChoiceResult::Retry);
    FakeHost host;
    host.opts.setFlag(Switch::ForcePair, true);  // a pair is required, but the pool holds even numbers only
    host.opts.setFlag(Switch::ReviewNumberPool, true);
    host.opts.setSpin(Value::AttemptsInThousands, 1);
    host.opts.setSpin(Value::TipsTotal, 2);
    RunInput in = defaultInput();
    in.review = &dialog;
    Outcome o = runWith(host, std::move(in));
    EXPECT_EQ(dialog.shown, 1);
    // Dropped once for the whole run: the second tip does not wait for another 500 attempts and
    // another call.
    EXPECT_EQ(o.host.pairRuleOffCalls, 1);
    ASSERT_EQ(o.host.list.size(), 2u);
    EXPECT_GT(o.result.attempts[0], 500);
    EXPECT_TRUE(o.host.opts.flag(Switch::ForcePair));  // given back at the end
    for (const auto& line : o.host.list)
        for (int v : numbersOf(line)) EXPECT_EQ(v % 2, 0) << line;
}

// Only Retry applies the changes made in the dialog. Ok with three ticked numbers still yields
// twelve tips, which three numbers could not fill; abort and closing end the run without a tip.
TEST(GeneratorRun, ReviewOutcomes) {
    struct Case {
        const char* name;
        std::vector<int> keep;
        ChoiceResult answer;
        std::string weight;
        RunEnd end;
        size_t tips;
    };
    const Case cases[] = {
        {"OK keeps the pool", {1, 2, 3}, ChoiceResult::Ok, "", RunEnd::Completed, 12},
        {"abort ends the run", {}, ChoiceResult::Abort, "", RunEnd::ReviewAborted, 0},
        {"closing ends the run", {}, ChoiceResult::Cancel, "", RunEnd::ReviewAborted, 0},
        {"too few numbers left", {5, 9, 14, 22, 31}, ChoiceResult::Retry, "", RunEnd::NarrowPool, 0},
    };
    for (const auto& c : cases) {
        auto dialog = reviewKeeping(c.keep, c.answer, c.weight);
        FakeHost host;
        host.opts.setFlag(Switch::ReviewNumberPool, true);
        RunInput in = defaultInput();
        in.review = &dialog;
        Outcome o = runWith(host, std::move(in));
        EXPECT_EQ(o.result.end, c.end) << c.name;
        EXPECT_EQ(o.host.list.size(), c.tips) << c.name;
        // Five numbers cannot fill a tip of six, and the message has to say how many are left.
        if (c.end == RunEnd::NarrowPool) {
            ASSERT_EQ(o.host.messages.size(), 1u);
            EXPECT_NE(o.host.messages[0].find("nur 5 verschiedene Zahlen"), std::string::npos) << o.host.messages[0];
        }
    }
}

// A pool that cannot hold all entries is cut off, and the run still completes. 49 x 21 makes 1029
// entries, far above the 540 the status has to mention.
TEST(GeneratorRun, FullPoolIsSaidInTheStatusBar) {
    std::vector<int> keep;
    for (int x = 1; x <= 49; ++x) keep.push_back(x);
    auto dialog = reviewKeeping(keep, ChoiceResult::Retry, "20");  // 49 x 21 entries do not fit
    FakeHost host;
    host.opts.setFlag(Switch::ReviewNumberPool, true);
    host.opts.setSpin(Value::TipsTotal, 2);
    RunInput in = defaultInput();
    in.review = &dialog;
    Outcome o = runWith(host, std::move(in));
    EXPECT_TRUE(o.result.poolTruncated);
    // rfind with position 0 tests for a prefix: the completed text comes first and the remark
    // about the pool follows.
    EXPECT_EQ(o.host.status.detail.rfind(kRunCompletedText, 0), 0u);
    EXPECT_NE(o.host.status.detail.find("540"), std::string::npos);
}

// The missing history is noticed before the list is cleared, so the old line survives although
// clearing is on by default. A pool without numbers is noticed later, when the list is already
// empty.
TEST(GeneratorRun, WithoutHistoryNothingChanges) {
    FakeHost host;
    host.list = {"01,02,03,04,05,06:Normal"};
    RunInput in;
    in.history.missing = true;
    Outcome o = runWith(host, std::move(in));
    EXPECT_EQ(o.result.end, RunEnd::NoHistory);
    EXPECT_EQ(o.host.messages, std::vector<std::string>{"Lesen Sie zuerst die Daten der Ziehungen ein"});
    EXPECT_EQ(o.host.list.size(), 1u);
    EXPECT_FALSE(o.result.evaluateList);
}

// The chosen date is a Sunday without a draw. The reference moves forward to the next draw of a
// permitted weekday, 15.07., and from there back over Wednesdays only: 08.07. and 01.07. With
// Saturdays included, the draw before would be 11.07.
TEST(GeneratorRun, ReferenceDrawsFollowTheChosenDateAndWeekdays) {
    std::vector<DrawRecord> h = {
        test::draw("01.07.2026", {1, 2, 3, 4, 5, 6}, 7, 1),       // Wednesday
        test::draw("04.07.2026", {11, 12, 13, 14, 15, 16}, 0, 2), // Saturday
        test::draw("08.07.2026", {21, 22, 23, 24, 25, 26}, 9, 3), // Wednesday
        test::draw("11.07.2026", {31, 32, 33, 34, 35, 36}, 0, 4), // Saturday
        test::draw("15.07.2026", {41, 42, 43, 44, 45, 46}, 1, 5), // Wednesday
    };
    FakeHost host;
    host.opts.setFlag(Switch::SaturdayDraws, false);  // Wednesdays only: stepping back skips the Saturdays
    RunInput in = test::inputFor(h, "12.07.2026");
    GeneratorRun run(host, std::move(in));
    // prepare() is enough to fix the reference draws; no tip is searched.
    ASSERT_TRUE(run.prepare());
    EXPECT_EQ(run.result().referenceDate, *parseDate("15.07.2026"));
    EXPECT_EQ(run.referenceDraws().current.numbers[0], 41);
    EXPECT_EQ(run.referenceDraws().previous.numbers[0], 21);
    EXPECT_EQ(run.referenceDraws().beforePrevious.numbers[0], 1);
    // The Zusatzzahl travels with its draw and is kept apart from the six numbers.
    EXPECT_EQ(run.referenceDraws().beforePrevious.zusatz, 7);
}

// A start after the reference would leave an empty window, so it is replaced by the reference
// minus 365 days. That is counted from the last draw, not from the date typed in, and the host is
// told the new start too.
TEST(GeneratorRun, StatisticsStartAfterTheReferenceMovesAYearBack) {
    FakeHost host;  // "besonders selten" is on by default and computes the number frequency
    RunInput in = test::inputFor(history(), "31.12.2030", "01.01.2031");
    GeneratorRun run(host, std::move(in));
    ASSERT_TRUE(run.prepare());
    DayNumber expected = history().back().date - 365;
    EXPECT_EQ(run.result().statisticsStart, expected);
    EXPECT_EQ(host.statisticsStart, expected);
}

// Blanks around the number are ignored and a minus sign is accepted; -1 becomes the unsigned seed
// with the same bits, 0xFFFFFFFF. 2147483648 is one above the largest signed 32-bit value and is
// refused like "12a" or an empty answer: no status, one message, and the generator keeps its seed
// 4242.
TEST(LuckyNumber, SetsTheSeedFromAWholeNumber) {
    struct Case { std::string answer; bool set; std::uint32_t seed; const char* status; };
    const Case cases[] = {
        {"12345", true, 12345u, "GlücksZahl 12345 gesetzt"},
        {" -1 ", true, 0xFFFFFFFFu, "GlücksZahl -1 gesetzt"},
        {"99999999", true, 99999999u, "GlücksZahl 99999999 gesetzt"},
        {"2147483648", false, 0, nullptr},
        {"12a", false, 0, nullptr},
        {"", false, 0, nullptr},
    };
    for (const auto& c : cases) {
        RandomGenerator random(4242);
        RecordingPrompts ask;
        ask.inputs = {c.answer};
        auto status = askLuckyNumber(ask, random);
        EXPECT_EQ(status.has_value(), c.set) << c.answer;
        if (c.set) {
            EXPECT_EQ(*status, c.status);
            EXPECT_EQ(random.seed(), c.seed);
            EXPECT_TRUE(ask.messages.empty());
        } else {
            EXPECT_EQ(random.seed(), 4242u) << c.answer;
            ASSERT_EQ(ask.messages.size(), 1u) << "a typing error is answered, not ignored: " << c.answer;
            EXPECT_EQ(ask.messages[0], "\"" + std::string(c.answer) + "\" ist keine Glückszahl: bitte eine ganze Zahl von 1 bis 99999999 eingeben.");
        }
    }
}

// The preset shows the seed as a signed number: 0xFFFFFFF6 is 2^32 - 10 and appears as -10. Since
// it comes back unchanged, reading it must lead to the same 32 bits again.
TEST(LuckyNumber, CancelKeepsTheSeedShownAsSignedNumber) {
    RandomGenerator random(0xFFFFFFF6u);
    RecordingPrompts ask;  // no answer: the preset comes back
    auto status = askLuckyNumber(ask, random);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, "GlücksZahl -10 gesetzt");
    EXPECT_EQ(random.seed(), 0xFFFFFFF6u);
}

// Follows the number from the input box to the finished tips.
TEST(LuckyNumber, TheNumberEnteredDecidesTheTips) {
    // Does without runWith, which would put its own generator in place of the one that
    // askLuckyNumber has just seeded. The generator starts with seed 1, so equal tips can only
    // come from the number entered.
    auto runAfterLuckyNumber = [](const std::string& number) {
        RecordingPrompts ask;
        ask.inputs = {number};
        RandomGenerator random(1);
        EXPECT_TRUE(askLuckyNumber(ask, random)) << number;
        FakeHost host;
        RunInput in = defaultInput();
        in.random = &random;
        GeneratorRun run(host, std::move(in));
        RunResult r = run.run();
        EXPECT_EQ(r.end, RunEnd::Completed) << number;
        return r.added;
    };
    const auto first = runAfterLuckyNumber("4711");
    ASSERT_EQ(first.size(), 12u);
    EXPECT_EQ(runAfterLuckyNumber("4711"), first);
    // The same tips as a run seeded with 4711 directly, other tips for another number.
    EXPECT_EQ(runWith(FakeHost{}, defaultInput(), 4711).result.added, first);
    EXPECT_NE(runAfterLuckyNumber("4712"), first);
}

}  // namespace
}  // namespace quintor
