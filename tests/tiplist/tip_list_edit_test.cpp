/*
 * Exercises adding, editing and deleting lines of a tip list, along with the captions and slip
 * numbers shown around it. An Editor bundles the context that addTip and editTip take with a
 * scripted dialog and recorded prompts, so a test sets the user's ticks and answers first, makes
 * one call, and then inspects the lines, the questions asked and the number of evaluations. The
 * line passes from the dialog's ticks through the system code to the Superzahl question. The
 * delete functions work on the plain lists without a dialog.
 */
#include <gtest/gtest.h>

#include <set>

#include "tiplist/tip_list_edit.h"

namespace quintor {
namespace {

// Records what the edit asks; answers the Superzahl question from `inputs` (preset when empty).
struct AskLog : RecordingPrompts {
    struct Question {
        std::string title, prompt, preset;
    };
    std::vector<Question> questions;
    std::string input(const std::string& title, const std::string& prompt, const std::string& preset) override {
        questions.push_back({title, prompt, preset});
        // The base class still supplies the answer, so logging a question doesn't change how the
        // scripted inputs are used.
        return RecordingPrompts::input(title, prompt, preset);
    }
};

// A user who ticks `pick` (after unticking what the dialog showed) and presses OK, or cancels.
struct Editor {
    AskLog ask;
    NumberChoice choice;
    ScriptedNumberChoiceDialog dialog;
    // The fixed seed makes runs repeatable; the proposal test replaces it with its own seeds.
    RandomGenerator random{12345};
    std::vector<int> shownTicked;  // what the dialog showed ticked
    // -1 and the `true` below are values that the expectations contradict, so a dialog that was
    // never opened can't pass for one that showed the right state.
    int shownMax = -1;
    bool aendernWhileShown = true;
    int evaluations = 0;
    // The context is built from the members above, so it must stay declared after them. Its
    // callback captures `this`, which means an Editor must not be copied or moved once built: a
    // copy would count evaluations in the old object.
    TipEditContext ctx{ask, choice, dialog, random, 6, "Normal", [this] { ++evaluations; }};

    void user(std::vector<int> pick, ChoiceResult result = ChoiceResult::Ok) {
        // `pick` and `result` are captured by value because the script runs later, when the dialog
        // opens and user() has already returned.
        dialog.script = [this, pick, result](NumberChoice& c) {
            // What the dialog shows must be saved before the loops below change the ticks.
            shownTicked = c.tickedNumbers();
            shownMax = c.maxTipp();
            aendernWhileShown = c.aendernVisible();
            // Clearing 1 to 49 first leaves just `pick` ticked. When a line is edited, its old
            // numbers would otherwise mix with the new ones.
            for (int n = 1; n <= 49; ++n) c.setTicked(n, false);
            for (int n : pick) c.setTicked(n, true);
            return result;
        };
    }
};

// Only the last line carries a Superzahl, which lets a test tell whether a proposal of 4 came from
// that line or from the selected one.
const std::vector<std::string> kFive = {"01,02,03,04,05,06:Normal", "07,08,09,10,11,12:Normal",
                                        "13,14,15,16,17,18:Normal", "19,20,21,22,23,24:Normal",
                                        "25,26,27,28,29,30:Normal:S4"};

// Without a selection (-1) the new line goes to index 5, the end of the five lines. With a
// selection it goes directly behind it, so 3 gives 4, and the last line, 4, gives 5 as well.
TEST(TipListEdit, AddGoesBehindTheSelectionOrToTheEnd) {
    struct Case {
        int selected;
        int expectedIndex;
    } cases[] = {{-1, 5}, {3, 4}, {4, 5}, {0, 1}};
    for (const Case& c : cases) {
        Editor e;
        // The numbers are ticked out of order on purpose: the finished line has them ascending and
        // with two digits, so 3 and 8 become 03 and 08.
        e.user({49, 3, 17, 22, 8, 30});
        e.ask.inputs = {"5"};
        std::vector<std::string> lines = kFive;
        int sel = addTip(e.ctx, lines, c.selected);
        ASSERT_EQ(lines.size(), 6u) << c.selected;
        EXPECT_EQ(sel, c.expectedIndex);
        EXPECT_EQ(lines[static_cast<size_t>(c.expectedIndex)], "03,08,17,22,30,49:Normal:S5");
        EXPECT_EQ(e.evaluations, 1);
        EXPECT_TRUE(e.shownTicked.empty()) << "a new line starts with no number ticked";
    }
}

TEST(TipListEdit, CancelledAddLeavesTheListAsItWas) {
    for (ChoiceResult r : {ChoiceResult::Cancel, ChoiceResult::Abort, ChoiceResult::Retry}) {
        Editor e;
        e.user({1, 2, 3, 4, 5, 6}, r);
        std::vector<std::string> lines = kFive;
        addTip(e.ctx, lines, 2);
        EXPECT_EQ(lines, kFive);
        EXPECT_TRUE(e.ask.questions.empty()) << "no Superzahl question after a cancel";
    }
    // With an empty list and no selection, a cancelled add has no line to select and returns -1.
    Editor empty;
    empty.user({}, ChoiceResult::Cancel);
    std::vector<std::string> none;
    EXPECT_EQ(addTip(empty.ctx, none, -1), -1);
    EXPECT_TRUE(none.empty());
}

// "Vollsystem" is replaced by the count of numbers in three digits, so 9 numbers give 009 and 13
// give 013. "VEW:609" contributes the part after the colon, and "Normal" is written as it stands.
TEST(TipListEdit, SystemCodeComesFromTheSystemBox) {
    struct Case {
        std::string box;
        int perTip;
        std::vector<int> pick;
        std::string expected;
    } cases[] = {
        {"Vollsystem", 9, {1, 5, 9, 13, 17, 21, 25, 29, 33}, "01,05,09,13,17,21,25,29,33:009:S2"},
        {"VEW:609", 9, {1, 5, 9, 13, 17, 21, 25, 29, 33}, "01,05,09,13,17,21,25,29,33:609:S2"},
        {"Vollsystem", 13, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, "01,02,03,04,05,06,07,08,09,10,11,12,13:013:S2"},
        {"Normal", 6, {6, 5, 4, 3, 2, 1}, "01,02,03,04,05,06:Normal:S2"},
    };
    for (const Case& c : cases) {
        Editor e;
        e.ctx.systemBoxText = c.box;
        e.ctx.numbersPerTip = c.perTip;
        e.user(c.pick);
        e.ask.inputs = {"2"};
        std::vector<std::string> lines;
        addTip(e.ctx, lines, -1);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], c.expected);
        EXPECT_EQ(e.shownMax, c.perTip) << "the dialog wants exactly the numbers per tip";
    }
}

TEST(TipListEdit, EditingALineShowsItsNumbersAndKeepsItsOwnSystemAndSuperzahl) {
    Editor e;
    e.ctx.systemBoxText = "Normal";
    // Ten numbers per tip match the 610 line, while the box still says "Normal". The code in the
    // result must therefore come from the line and not from the box.
    e.ctx.numbersPerTip = 10;
    // No input is scripted, so the Superzahl question returns its preset. That is how the line's
    // own 3 comes back as :S3.
    e.user({2, 4, 6, 8, 10, 12, 14, 16, 18, 20});
    std::vector<std::string> lines = {"01,02,03,04,05,06:Normal", "01,04,08,12,19,23,30,35,41,47:610:S3",
                                      "07,08,09,10,11,12:Normal"};
    int sel = editTip(e.ctx, lines, 1);
    EXPECT_EQ(sel, 1);
    EXPECT_EQ(e.shownTicked, (std::vector<int>{1, 4, 8, 12, 19, 23, 30, 35, 41, 47}));
    EXPECT_FALSE(e.aendernWhileShown);
    ASSERT_EQ(e.ask.questions.size(), 1u);
    EXPECT_EQ(e.ask.questions[0].title, "Superzahl?");
    EXPECT_EQ(e.ask.questions[0].prompt, "welche Superzahl:");
    EXPECT_EQ(e.ask.questions[0].preset, "3");
    EXPECT_EQ(lines[1], "02,04,06,08,10,12,14,16,18,20:610:S3");
    // Editing also moves the box to the system of the line: code 610 turns "Normal" into
    // "VEW:610".
    EXPECT_EQ(e.ctx.systemBoxText, "VEW:610");
    // The dialog is back in its normal form.
    EXPECT_TRUE(e.choice.aendernVisible());
    EXPECT_FALSE(e.choice.zufallVisible());
    EXPECT_EQ(e.choice.minTipp(), 0);
    EXPECT_EQ(e.choice.caption(), "Zahlen für Berechnung wählen");
}

TEST(TipListEdit, SuperzahlProposalAndAnswer) {
    // Without a Superzahl on the line the proposal is a digit 0..8, never 9.
    std::set<std::string> proposals;
    // One seed shows one proposal, so 200 seeds are collected in a set. The comparison after the
    // loop fails if a 9 turns up and also if one of the nine digits is missing.
    for (std::uint32_t seed = 0; seed < 200; ++seed) {
        Editor e;
        e.random.setSeed(seed);
        e.user({1, 2, 3, 4, 5, 6});
        std::vector<std::string> lines = {"10,11,12,13,14,15:Normal"};
        editTip(e.ctx, lines, 0);
        ASSERT_EQ(e.ask.questions.size(), 1u);
        proposals.insert(e.ask.questions[0].preset);
        EXPECT_EQ(lines[0], "01,02,03,04,05,06:Normal:S" + e.ask.questions[0].preset) << "Cancel keeps the proposal";
    }
    EXPECT_EQ(proposals, (std::set<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", "8"}));

    struct Case {
        std::string answer, expected;
    } answers[] = {{"x", "01,02,03,04,05,06:Normal"}, {"", "01,02,03,04,05,06:Normal"},
                   {" 7 ", "01,02,03,04,05,06:Normal:S7"}, {"0", "01,02,03,04,05,06:Normal:S0"},
                   {"12", "01,02,03,04,05,06:Normal"}, {"-1", "01,02,03,04,05,06:Normal"}};
    // The line starts with :S4, so a result without a Superzahl shows that an unusable answer
    // removes the old one instead of keeping it. Blanks around a digit are ignored, but "12" and
    // "-1" are not single digits and count as no Superzahl.
    for (const Case& c : answers) {
        Editor e;
        e.user({1, 2, 3, 4, 5, 6});
        e.ask.inputs = {c.answer};
        std::vector<std::string> lines = {"10,11,12,13,14,15:Normal:S4"};
        editTip(e.ctx, lines, 0);
        EXPECT_EQ(lines[0], c.expected) << "answer \"" << c.answer << "\"";
    }
}

TEST(TipListEdit, AddProposesTheSuperzahlOfTheLineReadLast) {
    Editor e;
    e.user({1, 2, 3, 4, 5, 6});
    std::vector<std::string> lines = kFive;  // the last line carries :S4
    addTip(e.ctx, lines, 0);
    ASSERT_EQ(e.ask.questions.size(), 1u);
    EXPECT_EQ(e.ask.questions[0].preset, "4");
}

// A 0 is skipped, whereas a number above 49 or an unreadable one ends the ticking. In
// "05,00,07,50,09,10" that gives 5 and 7: the 0 is passed over, 50 stops, and 9 and 10 are lost
// although they are valid.
TEST(TipListEdit, TheDialogTicksUpToTheFirstNumberOutside1To49) {
    struct Case {
        std::string line;
        std::vector<int> ticked;
    } cases[] = {
        {"05,00,07,50,09,10:Normal", {5, 7}},
        {"05,07,x9,10,11,12:Normal", {5, 7}},
        {"0,3,8", {3, 8}},
        {"", {}},
    };
    for (const Case& c : cases) {
        Editor e;
        // Cancelling is enough here because the script notes the ticks before it returns, and the
        // line stays untouched.
        e.user({}, ChoiceResult::Cancel);
        std::vector<std::string> lines = {c.line, "01,02,03,04,05,06:Normal"};
        editTip(e.ctx, lines, 0);
        EXPECT_EQ(e.shownTicked, c.ticked) << c.line;
    }
}

TEST(TipListEdit, EditWithoutSelectionAsksForOne) {
    Editor e;
    e.user({1, 2, 3, 4, 5, 6});
    std::vector<std::string> lines = kFive;
    EXPECT_EQ(editTip(e.ctx, lines, -1), -1);
    // 5 is one past the last index of the five lines and is refused like -1, with the same
    // message.
    EXPECT_EQ(editTip(e.ctx, lines, 5), -1);
    EXPECT_EQ(e.ask.messages, (std::vector<std::string>{kChooseTipFirst, kChooseTipFirst}));
    EXPECT_EQ(e.dialog.shown, 0);
    EXPECT_EQ(lines, kFive);
}

TEST(TipListEdit, DeleteRemovesTheSelectedLineOnly) {
    std::vector<std::string> lines = kFive;
    int evaluations = 0;
    auto evaluate = [&] { ++evaluations; };
    EXPECT_EQ(deleteTip(lines, -1, evaluate), -1);
    EXPECT_EQ(lines, kFive);
    EXPECT_EQ(evaluations, 0);
    EXPECT_EQ(deleteTip(lines, 1, evaluate), 1);
    EXPECT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], kFive[2]);
    EXPECT_EQ(deleteTip(lines, 3, evaluate), 2) << "the new last line after removing the last";
    EXPECT_EQ(evaluations, 2);
}

TEST(TipListEdit, DeleteAllAsksFirst) {
    RecordingPrompts ask;
    // The results run parallel to the lines, so a refusal must leave both lists alone and a
    // consent must empty both.
    std::vector<std::string> lines = kFive, results = {"0", "1", "2", "3", "4"};
    ask.yesAnswer = false;
    EXPECT_FALSE(deleteAllTips(ask, lines, results));
    EXPECT_EQ(lines, kFive);
    EXPECT_EQ(results.size(), 5u);
    EXPECT_EQ(ask.messages, std::vector<std::string>{"Tipps löschen?"});
    ask.yesAnswer = true;
    EXPECT_TRUE(deleteAllTips(ask, lines, results));
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(results.empty());
}

// The index counts from 0 and the captions from 1. Index 27 with 14 tips per slip is 1 full slip
// and 13 further, hence "2.Schein" and "14.Tipp". Without a selection both captions are blank.
TEST(TipListEdit, PositionCaptions) {
    struct Case {
        int index, perSlip;
        std::string slip, tip;
    } cases[] = {{12, 12, "2.Schein", "1.Tipp"}, {11, 12, "1.Schein", "12.Tipp"}, {0, 12, "1.Schein", "1.Tipp"},
                 {4, 1, "5.Schein", "1.Tipp"},   {27, 14, "2.Schein", "14.Tipp"}, {-1, 12, "", ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(slipCaption(c.index, c.perSlip), c.slip) << c.index;
        EXPECT_EQ(tipCaption(c.index, c.perSlip), c.tip) << c.index;
    }
}

// Outer blanks are cut off, but those around the semicolon stay. One bad part rejects the whole
// entry with a message and keeps the current text, while an entry of blanks alone goes back to
// "Scheinnummer" without complaint.
TEST(TipListEdit, SlipNumbers) {
    struct Case {
        std::vector<std::string> inputs;  // empty: the user cancels
        std::string current, expected;
        bool complaint;
    } cases[] = {
        {{}, "Scheinnummer", "Scheinnummer", false},
        {{"1234567;0004567"}, "Scheinnummer", "1234567;0004567", false},
        {{" 1234567 ; 7654321 "}, "Scheinnummer", "1234567 ; 7654321", false},
        {{"123456"}, "1234567", "1234567", true},
        {{"1234567;abcdefg"}, "1234567", "1234567", true},
        {{"   "}, "1234567", "Scheinnummer", false},
    };
    for (const Case& c : cases) {
        AskLog ask;
        ask.inputs = c.inputs;
        EXPECT_EQ(enterSlipNumbers(ask, c.current), c.expected);
        ASSERT_EQ(ask.questions.size(), 1u);
        EXPECT_EQ(ask.questions[0].title, "Schein-Nr mit ; getrennt eingeben");
        EXPECT_EQ(ask.questions[0].prompt, c.current);
        EXPECT_EQ(ask.questions[0].preset, c.current);
        EXPECT_EQ(ask.messages.size(), c.complaint ? 1u : 0u);
    }
}

}  // namespace
}  // namespace quintor
