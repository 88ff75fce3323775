/*
 * Drives the submission steps of a Workspace from prepared settings to the close, and checks what
 * each step leaves in ws.submission. prepareSubmission fills digits, slips, boxes and price, the
 * search step reads those digits, and submissionClosed carries the result over into losNr and the
 * settings. RecordingPrompts keeps adding to its message list, so it is cleared before messages
 * are counted afresh.
 */
#include <gtest/gtest.h>

#include "app/workspace.h"
#include "draws/history_file.h"
#include "stats/stats_fixtures.h"
#include "support/test_support.h"

namespace quintor {
namespace {

struct Fixture {
    test::TempDir dir;
    Workspace ws;
    RecordingPrompts prompts;
    Fixture() {
        ws.home = dir.path();
        ws.tipList = std::vector<std::string>(13, "03,11,17,28,36,44:Normal");
        ws.settings.setSpin(Value::TipsTotal, 13);
        ws.settings.setSpin(Value::TipsPerSlip, 12);
        ws.settings.superzahlChoice = 0;
        ws.settings.lotNumberChoice = 0;
    }
};

TEST(SubmissionSteps, HistoryIsReadOnlyWhenTheOptionsNeedIt) {
    Fixture f;
    f.ws.settings.feeOneDayText = "0,60";
    ASSERT_TRUE(f.ws.prepareSubmission(f.prompts)) << "random Superzahl, random lot number: no file needed";
    EXPECT_TRUE(f.prompts.messages.empty());
    const SubmissionState& st = f.ws.submission;
    EXPECT_EQ(st.digits[6], st.superzahl);
    EXPECT_EQ(st.losNr.size(), 7u);
    EXPECT_EQ(st.slips, 2);
    EXPECT_NEAR(st.rowAmount, 13 * 1.2, 1e-9);
    EXPECT_NE(st.boxes.saturday, st.boxes.wednesday) << "one day preset by today's weekday";
    // 13 * 1.2 = 15.6 for the rows and 2 * 0.6 = 1.2 in fees make 16.8. Thirteen tips at twelve
    // per slip need a second slip, so the fee counts twice.
    EXPECT_NEAR(st.price, 13 * 1.2 + 2 * 0.6, 1e-9);

    // No history has been written to the temporary folder, so every choice from 1 to 4 must stop
    // with the one message asking for the draws.
    for (int mode = 1; mode <= 4; ++mode) {
        f.ws.settings.lotNumberChoice = mode;
        f.prompts.messages.clear();
        EXPECT_FALSE(f.ws.prepareSubmission(f.prompts));
        ASSERT_EQ(f.prompts.messages.size(), 1u);
        EXPECT_EQ(f.prompts.messages[0], "Lesen Sie zuerst die Daten der Ziehungen ein");
    }
    f.ws.settings.lotNumberChoice = 0;
    f.ws.settings.setFlag(Switch::AvoidRecentSuperzahlen, true);
    EXPECT_FALSE(f.ws.prepareSubmission(f.prompts)) << "the recent-draws rule reads the Superzahl statistic";
}

TEST(SubmissionSteps, ButtonsAndClose) {
    Fixture f;
    std::string error;
    ASSERT_TRUE(writeHistory(f.ws.historyPath(),
                             {test::draw("12.06.2021", {1, 2, 3, 4, 5, 6}, 0, 0, "234567", "0000000")}, &error))
        << error;
    f.ws.settings.lotNumberChoice = 2;
    ASSERT_TRUE(f.ws.prepareSubmission(f.prompts));
    // The last six digits, 234567, equal the Super 6 number of the stored draw.
    f.ws.submission.digits = {1, 2, 3, 4, 5, 6, 7};
    f.ws.searchSubmissionLotNumber(f.prompts);
    ASSERT_EQ(f.prompts.messages.size(), 1u);
    EXPECT_EQ(f.prompts.messages[0], "LosNr. wurde am 12.06.2021 bei der Super 6 gezogen");

    ASSERT_TRUE(f.ws.generateSubmissionLotNumber(f.prompts));
    EXPECT_EQ(f.ws.submission.losNr, lotNumberText(f.ws.submission.digits));
    // The digits change without touching losNr, so the text checked below can only come from
    // submissionClosed.
    f.ws.submission.digits = {7, 6, 5, 4, 3, 2, 1};
    f.ws.submission.price = 42.5;
    f.ws.submissionClosed(SubmissionRoute::ClickScript);
    EXPECT_EQ(f.ws.submission.losNr, "7654321");
    EXPECT_DOUBLE_EQ(f.ws.settings.lastStake, 42.5);
}

TEST(SubmissionSteps, LotteryBoxesComeFromTheSettingsAndAreSavedAtClose) {
    Fixture f;
    MemorySettingsStore store;
    store.values["Spiel77"] = StoredValue::ofInt(1);
    store.values["Glueck"] = StoredValue::ofInt(1);
    f.ws.loadAtStart(store);
    EXPECT_TRUE(f.ws.submission.boxes.spiel77);
    // Super6 has no entry in the store and so comes out unticked.
    EXPECT_FALSE(f.ws.submission.boxes.super6);
    EXPECT_TRUE(f.ws.submission.boxes.glueck);

    f.ws.submission.boxes.spiel77 = false;
    f.ws.submission.boxes.super6 = true;
    ASSERT_TRUE(f.ws.saveAtClose(store));
    EXPECT_EQ(store.values["Spiel77"].i, 0);
    EXPECT_EQ(store.values["Super6"].i, 1);
    EXPECT_EQ(store.values["Glueck"].i, 1);
}

}  // namespace
}  // namespace quintor
