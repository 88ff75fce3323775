/*
 * Runs the historical analysis over synthetic and archived draws and checks its passes, counters,
 * report and messages. The helpers build an input around a history file and a chosen date, then
 * run it with a freshly seeded generator, so that equal inputs can be compared. The first tests
 * fix single rules, such as the stepping from draw to draw, the recalculation of tips and the
 * early ends. The last ones run the same input through different analysis paths and demand equal
 * results.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "backtest/historical_analysis.h"
#include "backtest_fixtures.h"

namespace quintor {
namespace {

using test::HistoryHome;
using test::RecordingHost;

// Wednesday (even index) and Saturday (odd index) draws from 05.01.2011.
const HistoryHome& synthetic() {
    // Written once at the first call and then shared by the tests, which must only read it. The
    // indexes run from 0 to 299, and 299 is odd, so the last draw is a Saturday.
    static const HistoryHome h(test::syntheticHistory(300));
    return h;
}

// The defaults put the statistics start before the first synthetic draw and today long after the
// last one, so neither bounds a run unless a test changes it. The lucky number is fixed to make
// runs repeatable.
AnalysisInput inputFrom(const HistoryHome& h, DayNumber chosen, GeneratorOptions options = {}) {
    AnalysisInput in;
    in.historyPath = h.path();
    in.options = options;
    in.chosenDate = chosen;
    in.statisticsStart = *parseDate("02.04.2005");
    in.today = *parseDate("01.01.2040");
    in.luckyNumber = 12345;
    return in;
}

// Works on a copy because the input carries a pointer to the generator, which lives only as long
// as this call. Without a host from the caller, the messages and progress go to a local one and
// are dropped.
AnalysisResult analyse(const AnalysisInput& in, RecordingHost* shownTo = nullptr) {
    RecordingHost own;
    RandomGenerator random(1);  // the lucky number decides, not the generator's state before
    AnalysisInput with = in;
    with.random = &random;
    return runHistoricalAnalysis(shownTo ? *shownTo : own, with);
}

// Dates in the order of the passes, with repeated dates kept.
std::vector<DayNumber> passDates(const AnalysisResult& r) {
    std::vector<DayNumber> d;
    for (const auto& p : r.passes) d.push_back(p.drawDate);
    return d;
}

// Sums both weekday histograms over hits without and with the Zusatzzahl. Each tested tip line
// falls into exactly one of these cells, so the sum must equal tips times passes.
long long linesCounted(const HitCounters& c) {
    long long n = 0;
    for (const auto* h : {&c.saturday, &c.wednesday})
        for (const auto& pair : *h) n += pair[0] + pair[1];
    return n;
}

// With the chosen date equal to today there is nothing left to step to. The run still counts as
// completed and gives a report, with its title and a count of 0, unlike a stopped run.
TEST(HistoricalAnalysis, ChosenDateOfTodayRunsNoPass) {
    const auto& h = synthetic();
    AnalysisInput in = inputFrom(h, h.date(250));
    in.today = h.date(250);
    AnalysisResult r = analyse(in);
    ASSERT_EQ(r.end, BacktestEnd::Completed);
    EXPECT_EQ(r.counters, HitCounters{});
    EXPECT_TRUE(r.passes.empty());
    EXPECT_EQ(r.report.front(), "Aktuelle Einstellung brachten für Sa. bzw. Mi.");
    EXPECT_EQ(r.report.back(), "Bei 0 Ziehungen");
}

TEST(HistoricalAnalysis, StepsThreeDaysWithBothWeekdaysAndSixWithOne) {
    const auto& h = synthetic();
    const int last = static_cast<int>(h.records.size()) - 1;  // a Saturday
    // With Wednesdays the start 280 is followed by 281 to 299, 19 draws, and the repeated last
    // draw makes 20 passes. With Saturdays alone it is 283, 285 up to 299, 9 draws, and 10 passes.
    struct Case {
        bool wednesday;
        int first;  // index of the draw shown at the start
        int stride;
    } cases[] = {{true, 280, 1}, {false, 281, 2}};
    for (const auto& c : cases) {
        GeneratorOptions o;
        o.setFlag(Switch::WednesdayDraws, c.wednesday);
        AnalysisResult r = analyse(inputFrom(h, h.date(c.first), o));
        std::vector<DayNumber> expected;
        for (int i = c.first + c.stride; i <= last; i += c.stride) expected.push_back(h.date(i));
        expected.push_back(h.date(last));  // the last draw once more, against tips calculated on it
        EXPECT_EQ(passDates(r), expected) << "Mittwoch " << c.wednesday;
        EXPECT_EQ(r.counters.passes, static_cast<int>(expected.size()));
        EXPECT_EQ(r.report.back(), "Bei " + std::to_string(expected.size()) + " Ziehungen");
        // The date left on show is the last draw, not the day the run was given as today.
        EXPECT_EQ(r.shownDate, h.date(last));
        // A deselected weekday must leave its histogram at zero, not merely be missing from the
        // list of passes.
        if (!c.wednesday) {
            EXPECT_EQ(r.counters.wednesday, HitHistogram{});
        }
        // Every pass tests the twelve new tips.
        EXPECT_EQ(linesCounted(r.counters), 12LL * r.counters.passes);
    }
}

// With the option set, a pass calculates new tips only if the pass before it had a line with at
// least three hits; otherwise it tests the old list again. The first pass has no predecessor and
// must calculate.
TEST(HistoricalAnalysis, OnlyAfterAThreeKeepsTheListOtherwise) {
    const auto& h = synthetic();
    GeneratorOptions o;
    o.setSpin(Value::TipsTotal, 1);  // one tip: passes without a 3 are common
    AnalysisInput in = inputFrom(h, h.date(150), o);
    in.onlyAfterHit = true;
    AnalysisResult r = analyse(in);
    ASSERT_GT(r.passes.size(), 100u);
    EXPECT_TRUE(r.passes.front().calculated);
    int kept = 0;
    for (size_t i = 1; i < r.passes.size(); ++i) {
        // The condition looks at the pass before, not at the current one: a three in pass 4 shows
        // up as a calculation in pass 5.
        EXPECT_EQ(r.passes[i].calculated, r.passes[i - 1].linesWithThree > 0) << "Durchgang " << i;
        kept += r.passes[i].calculated ? 0 : 1;
    }
    // Makes sure the loop met a kept list at all; if every pass had scored a three, the comparison
    // above would hold without testing that case.
    EXPECT_GT(kept, 0);

    in.onlyAfterHit = false;
    for (const auto& p : analyse(in).passes) EXPECT_TRUE(p.calculated);
}

// Each call of the helper starts from the same generator seed, so a difference between two reports
// can come only from the lucky number.
TEST(HistoricalAnalysis, TheLuckyNumberDecidesTheReport) {
    const auto& h = synthetic();
    AnalysisInput in = inputFrom(h, h.date(200));
    AnalysisResult first = analyse(in);
    AnalysisResult again = analyse(in);
    EXPECT_EQ(again.report, first.report);
    EXPECT_EQ(again.tipList, first.tipList);
    in.luckyNumber = 54321;
    EXPECT_NE(analyse(in).report, first.report);
}

// Forces the generator to give up in every run and checks that the passes still evaluate the list
// they have. As the list is not cleared, the two given lines stay and each pass counts two lines,
// whatever its draw.
TEST(HistoricalAnalysis, EveryPassIsEvaluatedAlsoAfterARunThatEndedEarly) {
    const auto& h = synthetic();
    GeneratorOptions o;
    for (Switch box :
         {Switch::PreferFrequentPairs, Switch::PreferFrequentNumbers, Switch::PreferFrequentTriples,
          Switch::PreferFrequentQuadruples, Switch::PreferOverdueNumbers, Switch::RarestPairs, Switch::RarestTriples,
          Switch::RarestQuadruples, Switch::PreferRareNumbers, Switch::PreferNeighboursOfCurrentDraw})
        o.setFlag(box, false);
    o.setFlag(Switch::OnlyPreferredNumbers, true);  // preferred numbers only, and there are none: every run ends early
    o.setFlag(Switch::ClearBeforeRun, false);  // the list is kept
    AnalysisInput in = inputFrom(h, h.date(280), o);
    in.tipList = {"01,02,03,04,05,06:Normal", "07,08,09,10,11,12:Normal"};
    RecordingHost host;
    AnalysisResult r = analyse(in, &host);
    // A generator run that ends early must not end the back-test as a whole.
    ASSERT_EQ(r.end, BacktestEnd::Completed);
    EXPECT_EQ(linesCounted(r.counters), 2LL * r.counters.passes);
    EXPECT_EQ(r.tipList, in.tipList);
    ASSERT_EQ(host.messages.size(), 1u);  // the same message is not repeated for every pass
    EXPECT_NE(host.messages[0].find("zu wenig Zahlen"), std::string::npos);
}

// Two ways of having no draws, with different messages: a history file that holds no records, and
// a path where no file exists. Both end as NoHistory without a report.
TEST(HistoricalAnalysis, NoDrawsEndsAtOnceWithAMessage) {
    HistoryHome empty({});
    RecordingHost host;
    AnalysisResult r = analyse(inputFrom(empty, *parseDate("01.01.2020")), &host);
    EXPECT_EQ(r.end, BacktestEnd::NoHistory);
    EXPECT_TRUE(r.report.empty());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], kEmptyHistoryText);

    AnalysisInput missing = inputFrom(empty, 0);
    missing.historyPath = empty.home.file("fehlt.dat");
    RecordingHost host2;
    EXPECT_EQ(analyse(missing, &host2).end, BacktestEnd::NoHistory);
    EXPECT_EQ(host2.messages, std::vector<std::string>{"Lesen Sie zuerst die Daten der Ziehungen ein"});
}

// Five reports trigger the stop. From draw 100 the fifth pass stands on draw 105, and the counters
// keep those five passes although no report is made.
TEST(HistoricalAnalysis, StopEndsWithoutReport) {
    const auto& h = synthetic();
    AnalysisInput in = inputFrom(h, h.date(100));
    // With no time slice to use up, the expected values require a progress report for each pass; a
    // longer slice could put several passes between two reports.
    in.timeSlice = std::chrono::microseconds(0);
    RecordingHost host;
    host.stopAfter = 5;
    AnalysisResult r = analyse(in, &host);
    EXPECT_EQ(r.end, BacktestEnd::Stopped);
    EXPECT_TRUE(r.report.empty());
    EXPECT_EQ(r.counters.passes, 5);
    EXPECT_EQ(host.shown.back().pass, 5);
    EXPECT_EQ(host.shown.back().drawDate, h.date(105));
}

// The passes sharing the history, the statistics and the indexes give what fresh runs from the
// history file give, pass for pass.
void expectSameAsPlain(const AnalysisInput& in, const std::string& what,
                       AnalysisPath plainPath = AnalysisPath::FreshRuns) {
    // The two inputs differ in the path alone, lucky number included, so any difference in the
    // results comes from the way the passes are computed.
    AnalysisInput plain = in;
    plain.path = plainPath;
    AnalysisResult fast = analyse(in), slow = analyse(plain);
    // Asserted first, since two runs that both broke off could agree in everything below.
    ASSERT_EQ(fast.end, BacktestEnd::Completed) << what;
    EXPECT_GT(fast.passes.size(), 20u) << what;
    EXPECT_EQ(fast.passes, slow.passes) << what;
    EXPECT_EQ(fast.report, slow.report) << what;
    EXPECT_EQ(fast.tipList, slow.tipList) << what;
    EXPECT_EQ(fast.statisticsStart, slow.statisticsStart) << what;
    EXPECT_EQ(fast.runMessage, slow.runMessage) << what;
}

// A named change to the analysis input. It is applied after the history and chosen date are set,
// because a variant may derive its values from them.
struct Variant {
    const char* name;
    void (*apply)(AnalysisInput&);
};

// The entry with the late statistics start adds 400 days to the chosen date. From synthetic draw
// 180 the last draw lies 416 days ahead, so the start falls inside the run and the first passes
// have it still before them.
const Variant kVariants[] = {
    {"Vorgaben", [](AnalysisInput&) {}},
    {"alle Statistikquellen, Liste behalten",
     [](AnalysisInput& in) {
         for (Switch box : {Switch::PreferFrequentPairs, Switch::PreferFrequentNumbers, Switch::PreferFrequentTriples,
                            Switch::PreferFrequentQuadruples, Switch::RarestPairs, Switch::RarestTriples,
                            Switch::RarestQuadruples, Switch::PreferNeighboursOfCurrentDraw})
             in.options.setFlag(box, true);
         // Keeping the list makes each pass depend on the ones before it, so a difference in one
         // pass carries on into the later ones.
         in.options.setFlag(Switch::ClearBeforeRun, false);
         in.options.setSpin(Value::TipsTotal, 16);
         in.tipList = {"01,02,03,04,05,06:Normal"};
     }},
    {"nur nach einem 3er, 4er aus der Datenbank",
     [](AnalysisInput& in) {
         // Here the result of a pass decides whether the next one calculates, so the hit counts
         // must agree as well as the tips.
         in.onlyAfterHit = true;
         in.options.setSpin(Value::TipsTotal, 2);
         in.options.setSpin(Value::WindowHits, 4);
     }},
    {"nur Mittwoch, Paare und Dreier",
     [](AnalysisInput& in) {
         // Only even indexes remain, so the shared data must skip the Saturdays in the same places
         // as the fresh runs do.
         in.options.setFlag(Switch::SaturdayDraws, false);
         in.options.setFlag(Switch::PreferFrequentPairs, true);
         in.options.setFlag(Switch::PreferFrequentTriples, true);
         in.options.setSpin(Value::WindowHits, 3);
     }},
    {"Statistik beginnt nach dem Datum", [](AnalysisInput& in) { in.statisticsStart = in.chosenDate + 400; }},
    {"Statistik beginnt vor der Historie", [](AnalysisInput& in) { in.statisticsStart = *parseDate("01.01.2000"); }},
};

TEST(HistoricalAnalysis, SharedPassesEqualFreshRunsOnASyntheticHistory) {
    const auto& h = synthetic();
    for (const auto& v : kVariants) {
        // From draw 180 on: the statistics window crosses the 256 draws of the short index form.
        AnalysisInput in = inputFrom(h, h.date(180));
        v.apply(in);
        expectSameAsPlain(in, v.name);
    }
    // The checks against the history read from the file for every candidate, on a shorter stretch.
    AnalysisInput in = inputFrom(h, h.date(260));
    // Both variants are applied to the same input one after the other. That works because the
    // first changes nothing, so the second still starts from the defaults; a variant added before
    // it would leak into it.
    for (const auto& v : {kVariants[0], kVariants[3]}) {
        v.apply(in);
        expectSameAsPlain(in, v.name, AnalysisPath::FileReading);
    }
}

TEST(HistoricalAnalysis, SharedPassesEqualFreshRunsOnTheArchive) {
    static const HistoryHome archive(test::archiveHistory());
    // The fortieth last draw leaves 39 later ones to step through. The archive must hold at least
    // 40 records, or the index would wrap around.
    const DayNumber from = archive.records[archive.records.size() - 40].date;
    for (const auto& v : kVariants) {
        AnalysisInput in = inputFrom(archive, from);
        v.apply(in);
        expectSameAsPlain(in, v.name);
    }
}

}  // namespace
}  // namespace quintor
