/*
 * Counts the signals of WorkspaceModel and compares them with what changed in the Workspace behind
 * it. A change arrives either through a method of the model or directly in ws followed by
 * publish(), which announces what differs from the state last told. The rows of tips() and
 * results() and the tips file are checked as well, because file and view do not move together:
 * setTipList writes the file at once, while a list filled line by line reaches it with the
 * evaluation.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app/workspace_model.h"
#include "base/dates.h"
#include "draws/history_file.h"
#include "support/test_support.h"

using namespace quintor;

namespace {

// How often each signal of the model was heard.
struct Heard {
    int tips = 0, results = 0, current = 0, status = 0, options = 0, evaluated = 0;
    // The lambdas keep this, so a Heard must stay where it was built, and the model may send none
    // of these signals once it is gone. The tests declare it after the Fixture, so it is destroyed
    // first.
    explicit Heard(WorkspaceModel& m) {
        QObject::connect(&m, &WorkspaceModel::tipListChanged, [this] { ++tips; });
        QObject::connect(&m, &WorkspaceModel::resultListChanged, [this] { ++results; });
        QObject::connect(&m, &WorkspaceModel::currentDrawChanged, [this] { ++current; });
        QObject::connect(&m, &WorkspaceModel::statusChanged, [this] { ++status; });
        QObject::connect(&m, &WorkspaceModel::optionsChanged, [this] { ++options; });
        QObject::connect(&m, &WorkspaceModel::evaluated, [this] { ++evaluated; });
    }
    // The order must match the heard column of the cases in the publish test.
    std::array<int, 6> all() const { return {tips, results, current, status, options, evaluated}; }
};

struct Fixture {
    test::TempDir dir;
    Workspace ws;
    std::unique_ptr<WorkspaceModel> model;
    RecordingPrompts prompts;
    Fixture() {
        ws.home = dir.path();
        ws.sortieren = true;  // as after the start: the list is evaluated
        DrawRecord sat;
        sat.date = dayFromCivil(2025, 4, 5);
        sat.numbers = {3, 11, 17, 28, 36, 44};
        sat.superzahl = 7;
        // EXPECT instead of ASSERT, because the return inside ASSERT does not compile in a
        // constructor.
        EXPECT_TRUE(writeHistory(ws.historyPath(), {sat}, nullptr));
        ws.chosenDrawDate = sat.date;
        // Built last: the model takes the state it finds as already announced, so a first
        // publish() without a change is silent.
        model = std::make_unique<WorkspaceModel>(ws);
    }
    std::string tipsFile() { return test::readFile(ws.tipsPath()); }
    QStringList rows(QAbstractItemModel* m) {
        QStringList out;
        for (int i = 0; i < m->rowCount(); ++i) out << m->index(i, 0).data().toString();
        return out;
    }
};

}  // namespace

TEST(WorkspaceModel, ANewListIsAnnouncedOnceShownByItsModelAndWrittenToTheFile) {
    Fixture f;
    f.ws.resultList = {"4"};
    // Announces the planted hit before Heard connects, which keeps it out of the counts.
    f.model->publish();
    Heard heard(*f.model);
    f.model->setTipList({"03,11,17,28,40,41:Normal", "07,08,09,10,12,13:Normal"});
    EXPECT_EQ(heard.tips, 1);
    EXPECT_EQ(heard.results, 1);  // the hits of the old list went
    EXPECT_EQ(f.rows(f.model->tips()), (QStringList{"03,11,17,28,40,41:Normal", "07,08,09,10,12,13:Normal"}));
    EXPECT_EQ(f.model->results()->rowCount(), 0);
    EXPECT_EQ(f.tipsFile(), "03,11,17,28,40,41:Normal\r\n07,08,09,10,12,13:Normal\r\n");

    // The same list again is no change.
    f.model->setTipList({"03,11,17,28,40,41:Normal", "07,08,09,10,12,13:Normal"});
    EXPECT_EQ(heard.tips, 1);
}

TEST(WorkspaceModel, ACalculationFillsTheListLineByLineAndTheFileFollowsTheEvaluation) {
    Fixture f;
    f.model->setTipList({"01,02,03,04,05,06:Normal"});
    int resets = 0, inserted = 0;
    // Connected after setTipList, so that first fill is not counted. clearTipList gives the one
    // reset, and each appendTip one inserted row.
    QObject::connect(f.model->tips(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(f.model->tips(), &QAbstractItemModel::rowsInserted, [&] { ++inserted; });

    f.model->clearTipList();
    EXPECT_EQ(f.model->tips()->rowCount(), 0);
    f.model->appendTip("03,11,17,28,36,44:Normal");
    f.model->appendTip("07,08,09,10,12,13:Normal");
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(inserted, 2);
    EXPECT_EQ(f.rows(f.model->tips()), (QStringList{"03,11,17,28,36,44:Normal", "07,08,09,10,12,13:Normal"}));
    // A run that breaks off here leaves the user's last list in the file.
    EXPECT_EQ(f.tipsFile(), "01,02,03,04,05,06:Normal\r\n");

    Heard heard(*f.model);
    f.model->showDrawForChosenDate(f.prompts);
    EXPECT_EQ(heard.evaluated, 1);
    EXPECT_EQ(heard.current, 1);
    // The first line equals the stored draw, six hits; the second shares no number with it.
    EXPECT_EQ(f.rows(f.model->results()), (QStringList{"6", "0"}));
    EXPECT_EQ(f.tipsFile(), "03,11,17,28,36,44:Normal\r\n07,08,09,10,12,13:Normal\r\n");
}

TEST(WorkspaceModel, PublishAnnouncesExactlyWhatTheCoreChanged) {
    struct Case {
        const char* what;
        std::function<void(Workspace&)> change;
        std::array<int, 6> heard;  // tips, results, current, status, options, evaluated
    };
    // The outdated notice, the chosen date and the current draw are all heard as
    // currentDrawChanged. A line pushed straight into tipList leaves the hits alone, unlike
    // setTipList, which clears them.
    const Case cases[] = {
        {"nothing", [](Workspace&) {}, {0, 0, 0, 0, 0, 0}},
        {"a tip line", [](Workspace& ws) { ws.tipList.push_back("01,02,03,04,05,06:Normal"); }, {1, 0, 0, 0, 0, 0}},
        {"the hits", [](Workspace& ws) { ws.resultList.push_back("3"); }, {0, 1, 0, 0, 0, 0}},
        {"panel 1", [](Workspace& ws) { ws.status.detail = "Quote geladen"; }, {0, 0, 0, 1, 0, 0}},
        {"the outdated notice",
         [](Workspace& ws) { ws.drawsOutOfDate = "Ziehungsdaten veraltet"; },
         {0, 0, 1, 0, 0, 0}},
        {"the chosen date", [](Workspace& ws) { ws.chosenDrawDate += 7; }, {0, 0, 1, 0, 0, 0}},
        {"the current draw",
         [](Workspace& ws) {
             ws.current.position = 0;
             ws.current.drawLabel = "Sa 05.04.25";
         },
         {0, 0, 1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // A new fixture per case, so that no change is carried into the next one.
        Fixture f;
        Heard heard(*f.model);
        c.change(f.ws);
        f.model->publish();
        EXPECT_EQ(heard.all(), c.heard) << c.what;
        f.model->publish();  // told once
        EXPECT_EQ(heard.all(), c.heard) << c.what;
    }
}

TEST(WorkspaceModel, AnOptionIsAnnouncedWhenItsValueChanges) {
    Fixture f;
    Heard heard(*f.model);
    // These four setters get the value already in force and must stay silent.
    f.model->setSpin(Value::TipsTotal, f.ws.settings.spin(Value::TipsTotal));
    f.model->setFlag(Switch::ForcePair, f.ws.settings.flag(Switch::ForcePair));
    f.model->setDays(f.ws.days);
    f.model->setChosenDrawDate(f.ws.chosenDrawDate);
    EXPECT_EQ(heard.options, 0);
    f.model->setSpin(Value::TipsTotal, f.ws.settings.spin(Value::TipsTotal) + 1);
    f.model->setFlag(Switch::ForcePair, !f.ws.settings.flag(Switch::ForcePair));
    DrawDayFilter days = f.ws.days;
    days.wednesday = !days.wednesday;
    f.model->setDays(days);
    f.model->setChosenDrawDate(f.ws.chosenDrawDate - 3);
    f.model->setStatisticsStart(f.ws.settings.statisticsStart + 1);
    // One signal for each of the five setters given a new value.
    EXPECT_EQ(heard.options, 5);
    EXPECT_EQ(f.ws.days.wednesday, days.wednesday);
}
