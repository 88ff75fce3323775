#include <gtest/gtest.h>

#include "app/internet_update.h"
#include "base/dates.h"
#include "draws/history_file.h"
#include "support/standin_server.h"
#include "support/test_support.h"

using namespace quintor;

namespace {

using test::httpReply;
using test::SeenRequest;

// Three draw dates in a row: the history ends at the first, the server has the second, and the
// tests use the third as today.
const DayNumber kSat0504 = dayFromCivil(2025, 4, 5);
const DayNumber kWed0904 = dayFromCivil(2025, 4, 9);
const DayNumber kSat1204 = dayFromCivil(2025, 4, 12);

// Logs each call as text, so a test can compare the whole sequence at once. store, client and
// connection must be set before download, which dereferences the two pointers; SetUp does that.
struct ScriptedQuotaWindow : QuotaWindow {
    QuotaStore* store = nullptr;
    HttpClient* client = nullptr;
    ServiceConnection connection;
    std::vector<std::string> calls;
    void prepare(DayNumber date, const std::optional<QuotaRow>& stored) override {
        // "gefunden" means that a stored record was handed in, "fehlt" that there was none.
        calls.push_back("prepare " + formatDate(date) + (stored ? " gefunden" : " fehlt"));
    }
    std::optional<QuotaDownload> download(DayNumber date) override {
        calls.push_back("download " + formatDate(date));
        // A progress object of its own keeps this download apart from the fixture's `progress`.
        UpdateProgress quiet;
        return downloadQuotas(date, connection, *client, *store, quiet);
    }
    void showModal() override { calls.push_back("modal"); }
};

// Members are destroyed in reverse order, so the store goes before the database it refers to, and
// the database before the folder that holds its file.
struct UpdateFixture : ::testing::Test {
    test::TempDir dir;
    Workspace ws;
    RecordingPrompts prompts;
    Database db;
    test::StandInServer server{[](const SeenRequest& req) {
        if (req.target.find("Varello&Datum=20250409") != std::string::npos)
            return httpReply(200, "OK", "x,1,2,3,4,5,6,0,1;");
        // The same draw followed by the quota fields. "1.000,00" ends up as Einsatz 1000.0;
        // "unbesetzt" stands in the first class, so the "2,00" after it is Klasse[1].
        if (req.target.find("Tessaro&Datum=20250409") != std::string::npos)
            return httpReply(200, "OK", "x,1,2,3,4,5,6,0,1;1;2;1.000,00;unbesetzt;2,00;3,00;4,00;5,00;6,00;7,00;8,00;9,00;");
        return httpReply(500, "Internal Server Error", "");
    }};
    HttpClient client;
    UpdateProgress progress;
    std::unique_ptr<DatabaseQuotaStore> store;
    ScriptedQuotaWindow window;
    InternetUpdate update;
    int evaluations = 0;

    void SetUp() override {
        ws.home = dir.path();
        ws.evaluateList = [this] { ++evaluations; };
        DrawRecord sat;
        sat.date = kSat0504;
        sat.numbers = {3, 11, 17, 28, 36, 44};
        ASSERT_TRUE(writeHistory(ws.historyPath(), {sat}, nullptr));
        db.open(databasePath(ws.home));
        store = std::make_unique<DatabaseQuotaStore>(db);
        window.store = store.get();
        window.client = &client;
        window.connection = connection();
        // Deliberately not a date in the history: the first test sees the update move it to the
        // appended draw.
        ws.chosenDrawDate = kSat1204;
    }
    ServiceConnection connection() const { return {server.base(), "", "80"}; }
    // Uses the one `update` member each time, which is what lets a repeated run skip a date
    // already checked.
    InternetUpdateResult run(DayNumber today) {
        update.today = today;
        return update.run(ws, connection(), client, progress, *store, window, prompts);
    }
    int quotaRows() {
        return static_cast<int>(listQuotas(db).size());
    }
    // Each comparison adds 0 or 1, so the sum is the number of quota requests; requests for draws
    // are not counted.
    int quotaRequests() const {
        int n = 0;
        for (const auto& r : server.requests()) n += r.target.find("Tessaro") != std::string::npos;
        return n;
    }
};

TEST_F(UpdateFixture, RefreshesTheDrawAndChecksItsQuotasOncePerDate) {
    InternetUpdateResult r = run(kSat1204);
    EXPECT_EQ(r.draws.appended.size(), 1u);
    EXPECT_EQ(ws.current.date, kWed0904) << "the refresh shows the draw just appended";
    EXPECT_EQ(ws.chosenDrawDate, kWed0904);
    ASSERT_TRUE(r.quotaCheckDate);
    EXPECT_EQ(*r.quotaCheckDate, kWed0904);
    EXPECT_EQ(window.calls, (std::vector<std::string>{"prepare 09.04.2025 fehlt", "download 09.04.2025", "modal"}));
    auto stored = findQuota(db, kWed0904);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Einsatz, 1000.0);
    EXPECT_EQ(stored->Klasse[1], 2.0);
    EXPECT_GE(evaluations, 2);

    // The activation after the modal window runs the update again: no second quota check.
    window.calls.clear();
    // Same date and same object: neither the window nor the server is asked again.
    InternetUpdateResult again = run(kSat1204);
    EXPECT_FALSE(again.quotaCheckDate);
    EXPECT_TRUE(window.calls.empty());
    EXPECT_EQ(quotaRequests(), 1);
}

TEST_F(UpdateFixture, StoredQuotasAreShownAndADownloadReplacesTheRecord) {
    QuotaRow old;
    old.date = kWed0904;
    old.einsatz = 5;
    ASSERT_TRUE(store->save(old));
    run(kSat1204);
    // With a record in the database the window is only prepared: no download and no modal display.
    EXPECT_EQ(window.calls, (std::vector<std::string>{"prepare 09.04.2025 gefunden"}));
    EXPECT_EQ(quotaRequests(), 0);

    // Calls the window directly, outside the update: the row with a stake of 5 becomes one with
    // 1000, and the count stays at 1.
    window.download(kWed0904);
    EXPECT_EQ(quotaRows(), 1) << "the download replaces the record of the date";
    EXPECT_EQ(findQuota(db, kWed0904)->Einsatz, 1000.0);
}

TEST_F(UpdateFixture, NoQuotaCheckAfterAFailureOrWithoutServer) {
    // The 99 among the drawn numbers makes the reply unusable although its HTTP status is 200.
    test::StandInServer broken([](const SeenRequest&) { return httpReply(200, "OK", "x,1,2,3,4,5,99,0,1;"); });
    update.today = kSat1204;
    InternetUpdateResult r =
        update.run(ws, {broken.base(), "", "80"}, client, progress, *store, window, prompts);
    EXPECT_EQ(r.draws.end, DrawUpdateResult::End::Failed);
    EXPECT_FALSE(r.quotaCheckDate);
    EXPECT_EQ(ws.current.date, kSat0504) << "the current draw is refreshed after a failure too";

    // A marker text, so that the check below shows that the run without a server really set the
    // summary.
    ws.status.summary = "vorher";
    InternetUpdateResult none = update.run(ws, {"", "", "80"}, client, progress, *store, window, prompts);
    EXPECT_EQ(none.draws.end, DrawUpdateResult::End::NoServer);
    EXPECT_EQ(ws.status.summary, "Kein Update-Server eingestellt");
    // The log was never cleared in this test, so it covers the failed run and the run without a
    // server.
    EXPECT_TRUE(window.calls.empty());
}

}  // namespace
