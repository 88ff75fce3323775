#include "generator/option_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace quintor;

namespace {

// The coupled controls at their usual ranges.
SpinControls startSpins(int pos1, int pos3, int pos16, int pos17) {
    SpinControls s{};
    s[1] = {pos1, 0, 5};
    s[3] = {pos3, 0, 22};
    s[16] = {pos16, 0, 6};
    s[17] = {pos17, 0, 6};
    s[24] = {14, 0, 1024};
    s[7] = {100, 1, 30000};
    return s;
}

}  // namespace

TEST(SpinCoupling, EachArrowEventChangesExactlyItsTarget) {
    struct Case {
        const char* name;
        int updown;
        SpinArrow event;
        int target;  // 0: nothing changes
        SpinControl expected;
    };
    // Start: UpDown1 = 2, UpDown3 = 4, UpDown16 = 1, UpDown17 = 3.
    const std::vector<Case> cases = {
        {"press UpDown3: UpDown1 max follows UpDown3", 3, SpinArrow::Pressed, 1, {2, 0, 4}},
        {"press UpDown24: the same handler", 24, SpinArrow::Pressed, 1, {2, 0, 4}},
        {"release UpDown3: nothing", 3, SpinArrow::Released, 0, {}},
        {"release UpDown1: UpDown3 min follows UpDown1", 1, SpinArrow::Released, 3, {4, 2, 22}},
        {"press UpDown1: nothing", 1, SpinArrow::Pressed, 0, {}},
        {"release UpDown16: own max is 6 - UpDown17", 16, SpinArrow::Released, 16, {1, 0, 3}},
        {"press UpDown16: nothing", 16, SpinArrow::Pressed, 0, {}},
        {"release UpDown17: own max is 6 - UpDown16", 17, SpinArrow::Released, 17, {3, 0, 5}},
        {"press UpDown17: UpDown16 max is 6 - UpDown17", 17, SpinArrow::Pressed, 16, {1, 0, 3}},
        {"UpDown7 is not coupled", 7, SpinArrow::Pressed, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SpinControls spins = startSpins(2, 4, 1, 3);
        const SpinControls before = spins;
        auto changed = applySpinCoupling(spins, c.updown, c.event);
        for (int k = 1; k <= 24; ++k) {
            const SpinControl& s = spins[static_cast<size_t>(k)];
            if (k == c.target) {
                EXPECT_EQ(s.position, c.expected.position);
                EXPECT_EQ(s.min, c.expected.min);
                EXPECT_EQ(s.max, c.expected.max);
            } else {
                EXPECT_TRUE(s.position == before[k].position && s.min == before[k].min && s.max == before[k].max)
                    << "UpDown" << k << " changed";
            }
        }
        EXPECT_EQ(changed, c.target ? std::vector<int>{c.target} : std::vector<int>{});
    }
}

TEST(SpinCoupling, PositionsArePulledIntoNarrowedRanges) {
    // Rule 1 reads UpDown3 before the step and narrows UpDown1 below its position.
    SpinControls spins = startSpins(4, 2, 0, 0);
    applySpinCoupling(spins, 3, SpinArrow::Pressed);
    EXPECT_EQ(spins[1].max, 2);
    EXPECT_EQ(spins[1].position, 2);

    // Rule 1 may also widen UpDown1 beyond its usual 5.
    spins = startSpins(1, 9, 0, 0);
    applySpinCoupling(spins, 24, SpinArrow::Pressed);
    EXPECT_EQ(spins[1].max, 9);

    // UpDown3 typed below UpDown1; releasing UpDown1 raises UpDown3 to it.
    spins = startSpins(3, 1, 0, 0);
    auto changed = applySpinCoupling(spins, 1, SpinArrow::Released);
    EXPECT_EQ(spins[3].min, 3);
    EXPECT_EQ(spins[3].position, 3);
    EXPECT_EQ(changed, std::vector<int>{3});

    // Even 5 and odd 4 together: releasing UpDown16 caps it at 2.
    spins = startSpins(0, 3, 5, 4);
    applySpinCoupling(spins, 16, SpinArrow::Released);
    EXPECT_EQ(spins[16].max, 2);
    EXPECT_EQ(spins[16].position, 2);
}

TEST(SpinCoupling, EvenAndOddMinimumsNeverAskForMoreThanSix) {
    // Any sequence of arrow use on UpDown16 and UpDown17 keeps even + odd <= 6 after each release.
    SpinControls spins = startSpins(0, 3, 2, 2);
    const int script[][2] = {{16, +1}, {16, +1}, {16, +1}, {17, +1}, {17, +1}, {17, +1},
                             {16, -1}, {17, +1}, {17, +1}, {16, +1}, {16, +1}, {17, -1}};
    for (const auto& step : script) {
        const int ud = step[0];
        SpinControl& s = spins[static_cast<size_t>(ud)];
        applySpinCoupling(spins, ud, SpinArrow::Pressed);
        s.position = std::clamp(s.position + step[1], s.min, s.max);  // the arrow's step
        applySpinCoupling(spins, ud, SpinArrow::Released);
        EXPECT_LE(spins[16].position + spins[17].position, 6);
    }
}

TEST(OptionRules, LaufMaxAndLabel76Texts) {
    EXPECT_EQ(laufMaxFor(100), 100000);
    EXPECT_EQ(laufMaxFor(30000), 30000000);
    EXPECT_EQ(laufMaxFor(7), 7000);

    EXPECT_EQ(label76InitialText(),
              "Für die Tippberechnung werden die jeweils ersten x% verwendet. (z.B. bis 30% vom Maximum)");
    EXPECT_EQ(label76ClickText(12, 30),
              "Für die Tippberechnung werden die ersten 30% ausgehend von der am häufigsten Gezogenen verwendet.");
    EXPECT_EQ(label76ClickText(14, 5),
              "Für die Tippberechnung werden die ersten 5% ausgehend von der am seltesten Gezogenen verwendet.");
    EXPECT_EQ(label76ClickText(13, 75),
              "Für die Tippberechnung werden die ersten 75% ausgehend von der am längsten Ausstehenden verwendet.");
    EXPECT_EQ(label76ClickText(18, 6), label76InitialText());
}

TEST(OptionRules, TabTextsAreUniquePerControlAndFindable) {
    std::set<std::pair<std::string, int>> seen;
    const std::set<std::string> tabs = {"Statistisch", "Schein Optimierung", "Mathematisch", "Allgemein"};
    for (const auto& t : optionTabTexts()) {
        EXPECT_TRUE(tabs.count(t.tab)) << t.control;
        EXPECT_TRUE(seen.insert({t.control, static_cast<int>(t.kind)}).second) << "twice: " << t.control;
        EXPECT_STREQ(optionTabText(t.control, t.kind), t.text);
    }
    for (const char* c : {"Label63", "Label64", "Label36", "Label62", "Label96", "Label65", "Label70", "Label74",
                          "Label66", "Label75", "Label69", "Label80", "Label78", "Label92"})
        EXPECT_NE(optionTabText(c, OptionTextKind::Caption), nullptr) << c;
    for (const char* c : {"Edit85", "Edit86", "Edit87", "Edit91", "Edit6", "Edit92", "Edit7", "CheckBox30", "CheckBox31"})
        EXPECT_NE(optionTabText(c, OptionTextKind::Hint), nullptr) << c;
    EXPECT_EQ(optionTabText("Label63", OptionTextKind::Hint), nullptr);
    EXPECT_STREQ(optionTabText("Label76", OptionTextKind::Caption), label76InitialText().c_str());
}
