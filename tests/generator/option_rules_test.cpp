/*
 * Checks how spin controls limit one another when an arrow is pressed or released or a value is
 * entered, and checks the texts and derived numbers that belong to the options. The coupling
 * functions change the control array in place and return the values they touched. The two
 * table-driven tests therefore copy the array before the call and compare it with the result
 * afterwards, so that a side effect on a control the case does not name also fails. Each case
 * builds its own controls with startSpins, so the cases do not depend on their order.
 */
#include "generator/option_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>

using namespace quintor;

namespace {

using V = Value;

// The coupled values at their usual ranges.
SpinControls startSpins(int minOverlap, int maxOverlap, int minEven, int minOdd) {
    // Brace initialisation gives the values not set below a defined state, so comparing them
    // before and after a call is meaningful.
    SpinControls s{};
    // Braces hold position, min and max in that order. Nothing is clamped here, so a test can
    // start with a position that contradicts the coupling, such as MinOverlap 4 with MaxOverlap 2.
    s[index(V::MinOverlap)] = {minOverlap, 0, 5};
    s[index(V::MaxOverlap)] = {maxOverlap, 0, 22};
    s[index(V::MinEven)] = {minEven, 0, 6};
    s[index(V::MinOdd)] = {minOdd, 0, 6};
    s[index(V::MaxOccurrences)] = {14, 0, 1024};
    s[index(V::AttemptsInThousands)] = {100, 1, 30000};
    return s;
}

}  // namespace

TEST(SpinCoupling, EachArrowEventChangesExactlyItsTarget) {
    struct Case {
        const char* name;
        Value arrowOf;
        SpinArrow event;
        std::optional<Value> target;  // none: nothing changes
        // Position, min and max of the target after the event. Left empty when there is no target,
        // because it is not read then.
        SpinControl expected;
    };
    // Start: MinOverlap = 2, MaxOverlap = 4, MinEven = 1, MinOdd = 3.
    const std::vector<Case> cases = {
        {"press MaxOverlap: MinOverlap's max follows MaxOverlap",
         V::MaxOverlap,
         SpinArrow::Pressed,
         V::MinOverlap,
         {2, 0, 4}},
        {"press MaxOccurrences: the same handler", V::MaxOccurrences, SpinArrow::Pressed, V::MinOverlap, {2, 0, 4}},
        {"release MaxOverlap: nothing", V::MaxOverlap, SpinArrow::Released, std::nullopt, {}},
        {"release MinOverlap: MaxOverlap's min follows MinOverlap",
         V::MinOverlap,
         SpinArrow::Released,
         V::MaxOverlap,
         {4, 2, 22}},
        {"press MinOverlap: nothing", V::MinOverlap, SpinArrow::Pressed, std::nullopt, {}},
        {"release MinEven: own max is 6 - MinOdd", V::MinEven, SpinArrow::Released, V::MinEven, {1, 0, 3}},
        {"press MinEven: nothing", V::MinEven, SpinArrow::Pressed, std::nullopt, {}},
        {"release MinOdd: own max is 6 - MinEven", V::MinOdd, SpinArrow::Released, V::MinOdd, {3, 0, 5}},
        {"press MinOdd: MinEven's max is 6 - MinOdd", V::MinOdd, SpinArrow::Pressed, V::MinEven, {1, 0, 3}},
        {"the attempts are not coupled", V::AttemptsInThousands, SpinArrow::Pressed, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SpinControls spins = startSpins(2, 4, 1, 3);
        const SpinControls before = spins;
        auto changed = applySpinCoupling(spins, c.arrowOf, c.event);
        for (const ValueDef& d : valueDefs()) {
            const SpinControl& s = spins[index(d.id)];
            const SpinControl& b = before[index(d.id)];
            // Comparing a value with an empty optional yields false, so a case without a target
            // sends every control through the else branch and demands that nothing moved.
            if (d.id == c.target) {
                EXPECT_EQ(s.position, c.expected.position);
                EXPECT_EQ(s.min, c.expected.min);
                EXPECT_EQ(s.max, c.expected.max);
            } else {
                EXPECT_TRUE(s.position == b.position && s.min == b.min && s.max == b.max) << d.key() << " changed";
            }
        }
        // A target counts as changed even if only its range moved: pressing MaxOverlap lowers
        // MinOverlap's max from 5 to 4 while its position stays 2, and MinOverlap is still
        // reported.
        EXPECT_EQ(changed, c.target ? std::vector<Value>{*c.target} : std::vector<Value>{});
    }
}

// Narrowing a range has to move a position that falls outside it; otherwise a control would hold a
// value its own bounds forbid.
TEST(SpinCoupling, PositionsArePulledIntoNarrowedRanges) {
    // The rule reads MaxOverlap before the step and narrows MinOverlap below its position.
    SpinControls spins = startSpins(4, 2, 0, 0);
    applySpinCoupling(spins, V::MaxOverlap, SpinArrow::Pressed);
    EXPECT_EQ(spins[index(V::MinOverlap)].max, 2);
    EXPECT_EQ(spins[index(V::MinOverlap)].position, 2);

    // It may also widen MinOverlap beyond its usual 5.
    spins = startSpins(1, 9, 0, 0);
    // MaxOccurrences only triggers the rule. The new bound is MaxOverlap's position 9, not the 14
    // that MaxOccurrences itself holds.
    applySpinCoupling(spins, V::MaxOccurrences, SpinArrow::Pressed);
    EXPECT_EQ(spins[index(V::MinOverlap)].max, 9);

    // MaxOverlap typed below MinOverlap; releasing MinOverlap raises MaxOverlap to it.
    spins = startSpins(3, 1, 0, 0);
    auto changed = applySpinCoupling(spins, V::MinOverlap, SpinArrow::Released);
    EXPECT_EQ(spins[index(V::MaxOverlap)].min, 3);
    EXPECT_EQ(spins[index(V::MaxOverlap)].position, 3);
    EXPECT_EQ(changed, std::vector<Value>{V::MaxOverlap});

    // Even 5 and odd 4 together: releasing MinEven caps it at 2.
    spins = startSpins(0, 3, 5, 4);
    // The cap is 6 - 4 = 2, so the position drops from 5 to 2.
    applySpinCoupling(spins, V::MinEven, SpinArrow::Released);
    EXPECT_EQ(spins[index(V::MinEven)].max, 2);
    EXPECT_EQ(spins[index(V::MinEven)].position, 2);
}

TEST(SpinCoupling, EvenAndOddMinimumsNeverAskForMoreThanSix) {
    // Any sequence of arrow use on MinEven and MinOdd keeps even + odd <= 6 after each release.
    SpinControls spins = startSpins(0, 3, 2, 2);
    // The first three steps take MinEven from 2 to 4 and stop there, because its release set the
    // max to 6 - 2 = 4. The script then pushes MinOdd against that full sum, frees one unit by
    // lowering MinEven, and lets both compete for it again.
    const std::pair<Value, int> script[] = {{V::MinEven, +1}, {V::MinEven, +1}, {V::MinEven, +1}, {V::MinOdd, +1},
                                            {V::MinOdd, +1},  {V::MinOdd, +1},  {V::MinEven, -1}, {V::MinOdd, +1},
                                            {V::MinOdd, +1},  {V::MinEven, +1}, {V::MinEven, +1}, {V::MinOdd, -1}};
    for (const auto& [value, step] : script) {
        // A reference into the array, so the step below changes the same control that both
        // coupling calls work on.
        SpinControl& s = spins[index(value)];
        applySpinCoupling(spins, value, SpinArrow::Pressed);
        // The step uses the range as it stands, which can be out of date. At the first MinOdd step
        // its max is still 6, so it reaches 3 while MinEven is 4, a sum of 7. Only the release
        // brings it back to 6 - 4 = 2, which is why the sum is checked after the release and not
        // here.
        s.position = std::clamp(s.position + step, s.min, s.max);  // the arrow's step
        applySpinCoupling(spins, value, SpinArrow::Released);
        EXPECT_LE(spins[index(V::MinEven)].position + spins[index(V::MinOdd)].position, 6);
    }
}

TEST(SpinCoupling, EveryChangeOfValueKeepsTheBoundsApart) {
    struct Case {
        const char* name;
        Value changed;
        int newPosition;
        // An empty list means that no control besides the edited one may change.
        std::vector<std::pair<Value, SpinControl>> expected;  // the other controls that move
    };
    // Start: MinOverlap = 2, MaxOverlap = 4, MinEven = 1, MinOdd = 3.
    const std::vector<Case> cases = {
        {"MaxOverlap typed lower: MinOverlap may not pass it", V::MaxOverlap, 1, {{V::MinOverlap, {1, 0, 1}}}},
        {"MaxOverlap raised: MinOverlap may follow", V::MaxOverlap, 6, {{V::MinOverlap, {2, 0, 6}}}},
        {"MinOverlap typed higher: MaxOverlap is raised to it", V::MinOverlap, 5, {{V::MaxOverlap, {5, 5, 22}}}},
        {"MinOdd typed to 5: MinEven may keep only 1", V::MinOdd, 5, {{V::MinEven, {1, 0, 1}}}},
        {"MinEven raised: its own maximum is what MinOdd leaves", V::MinEven, 2, {}},
        {"the attempts are not coupled", V::AttemptsInThousands, 7, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SpinControls spins = startSpins(2, 4, 1, 3);
        // The new position is stored before the call, because the coupling takes it from the array
        // and is told only which value changed.
        spins[index(c.changed)].position = c.newPosition;
        const SpinControls before = spins;
        auto changed = applyValueCoupling(spins, c.changed);
        std::vector<Value> expectedChanged;
        for (const auto& [value, control] : c.expected) {
            expectedChanged.push_back(value);
            EXPECT_EQ(spins[index(value)].position, control.position);
            EXPECT_EQ(spins[index(value)].min, control.min);
            EXPECT_EQ(spins[index(value)].max, control.max);
        }
        for (const ValueDef& d : valueDefs()) {
            if (std::find(expectedChanged.begin(), expectedChanged.end(), d.id) != expectedChanged.end()) continue;
            // The edited control is exempt, since its own range may be adjusted: MinEven set to 2
            // beside MinOdd 3 may get the max 6 - 3 = 3.
            if (d.id == c.changed) continue;
            const SpinControl& s = spins[index(d.id)];
            const SpinControl& b = before[index(d.id)];
            EXPECT_TRUE(s.position == b.position && s.min == b.min && s.max == b.max) << d.key() << " changed";
        }
        // Whether the edited value reports itself is left open here; only the other values have to
        // match.
        changed.erase(std::remove(changed.begin(), changed.end(), c.changed), changed.end());
        EXPECT_EQ(changed, expectedChanged);
    }
}

TEST(OptionRules, AttemptsPerTipAndPercentNotes) {
    EXPECT_EQ(attemptsPerTipFor(100), 100000);
    EXPECT_EQ(attemptsPerTipFor(30000), 30000000);
    EXPECT_EQ(attemptsPerTipFor(7), 7000);

    EXPECT_EQ(percentNoteInitialText(),
              "Für die Tippberechnung werden die jeweils ersten x% verwendet. (z.B. bis 30% vom Maximum)");
    EXPECT_EQ(percentNoteText(V::FrequentPercent, 30),
              "Für die Tippberechnung werden die ersten 30% ausgehend von der am häufigsten Gezogenen verwendet.");
    EXPECT_EQ(percentNoteText(V::RarePercent, 5),
              "Für die Tippberechnung werden die ersten 5% ausgehend von der am seltesten Gezogenen verwendet.");
    EXPECT_EQ(percentNoteText(V::OverduePercent, 75),
              "Für die Tippberechnung werden die ersten 75% ausgehend von der am längsten Ausstehenden verwendet.");
    // A value without a sentence of its own falls back to the initial text.
    EXPECT_EQ(percentNoteText(V::TipSize, 6), percentNoteInitialText());
}

TEST(OptionRules, TabTextsAreUniquePerControlAndFindable) {
    std::set<std::pair<std::string, int>> seen;
    const std::set<std::string> tabs = {"Statistisch", "Schein Optimierung", "Mathematisch", "Allgemein"};
    for (const auto& t : optionTabTexts()) {
        EXPECT_TRUE(tabs.count(t.tab)) << t.control;
        // The key is control name plus kind, so one control may carry both a caption and a hint,
        // but not two of the same kind: the lookup could return only one of them.
        EXPECT_TRUE(seen.insert({t.control, static_cast<int>(t.kind)}).second) << "twice: " << t.control;
        EXPECT_STREQ(optionTabText(t.control, t.kind), t.text);
    }
    // The loop above would also pass on an empty table, so these names are looked up explicitly.
    for (const char* c : {"Label63", "Label64", "Label36", "Label62", "Label96", "Label65", "Label70", "Label74",
                          "Label66", "Label75", "Label69", "Label80", "Label78", "Label92"})
        EXPECT_NE(optionTabText(c, OptionTextKind::Caption), nullptr) << c;
    for (const char* c : {"Edit85", "Edit86", "Edit87", "Edit91", "Edit6", "Edit92", "Edit7", "CheckBox30", "CheckBox31"})
        EXPECT_NE(optionTabText(c, OptionTextKind::Hint), nullptr) << c;
    // A known name with the wrong kind yields null rather than the caption text.
    EXPECT_EQ(optionTabText("Label63", OptionTextKind::Hint), nullptr);
    // The table row and the function must give the same sentence, so a change to one needs the
    // other changed too.
    EXPECT_STREQ(optionTabText("Label76", OptionTextKind::Caption), percentNoteInitialText().c_str());
}
