#include <gtest/gtest.h>

#include <map>

#include "base/textfile.h"
#include "draws/history_file.h"
#include "draws/update.h"
#include "support/standin_server.h"
#include "support/draw_fixtures.h"
#include "support/test_support.h"

namespace quintor {
namespace {

using test::httpReply;
using test::SeenRequest;
using test::StandInServer;
using test::WireReply;

// Consecutive draw days, Wednesday and Saturday by turns. The tests derive other weekdays from
// them, so kWed1604 - 1 is a Tuesday.
const DayNumber kWed0204 = dayFromCivil(2025, 4, 2);
const DayNumber kSat0504 = dayFromCivil(2025, 4, 5);
const DayNumber kWed0904 = dayFromCivil(2025, 4, 9);
const DayNumber kSat1204 = dayFromCivil(2025, 4, 12);
const DayNumber kWed1604 = dayFromCivil(2025, 4, 16);

TEST(DrawLine, ReadsNumbersLotNumbersAndLabels) {
    std::string rest;
    // The three semicolon fields after the draw are the two lot numbers and an amount that the
    // draw record does not take.
    auto p = parseDrawLine("05.04.2025,3,11,17,28,36,44,20,7;1234567;654321;12.345.678,00;", kSat0504, &rest);
    ASSERT_TRUE(p) << rest;
    EXPECT_EQ(p->record, test::makeDraw(kSat0504, {3, 11, 17, 28, 36, 44}, 20, 7, {1, 2, 3, 4, 5, 6, 7}, {6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(p->drawLabel, "Sa 05.04.25     3  11  17  28  36  44 Z:20 S:7");
    // The sum covers the six numbers only: 3 + 11 + 17 + 28 + 36 + 44 = 139. The 20 and the 7 stay
    // out of it.
    EXPECT_EQ(p->crossSum, "Quersumme: 139");
    EXPECT_EQ(p->spiel77Label, "Sa 05.04.25   1234567");
    EXPECT_EQ(p->super6Label, "Sa 05.04.25   654321");

    // Numbers stay in the order received; Zusatzzahl 0 leaves four blanks in the label.
    p = parseDrawLine("x,44,3,36,11,28,17,0,7;1234567;654321;", kSat0504, &rest);
    // The leading x is accepted because the record takes its date from the argument, not from the
    // line.
    ASSERT_TRUE(p);
    EXPECT_EQ(p->record.numbers, (std::array<std::uint8_t, 6>{44, 3, 36, 11, 28, 17}));
    EXPECT_EQ(p->drawLabel, "Sa 05.04.25     44  3  36  11  28  17     S:7");
}

TEST(DrawLine, MissingOrMalformedLotNumbersGiveZeros) {
    struct Case {
        const char* line;
        const char* spiel77;
        const char* super6;
        std::array<std::uint8_t, 7> spiel77Digits;
        std::array<std::uint8_t, 6> super6Digits;
    };
    // A lot number counts only when a semicolon closes it, so "1234567;123456" loses the second
    // one. The text keeps what was received, while the digits need enough leading figures: 12345
    // and 12a4567 give all zeros, and 12345678 is cut to its first seven.
    const std::vector<Case> cases = {
        {"x,1,2,3,4,5,6,0,1;1234567;", "1234567", "000000", {1, 2, 3, 4, 5, 6, 7}, {}},
        {"x,1,2,3,4,5,6,0,1;1234567;123456", "1234567", "000000", {1, 2, 3, 4, 5, 6, 7}, {}},
        {"x,1,2,3,4,5,6,0,1;", "0000000", "000000", {}, {}},
        {"x,1,2,3,4,5,6,0,1;1234567", "0000000", "000000", {}, {}},
        {"x,1,2,3,4,5,6,0,1;12a4567;12345;", "12a4567", "12345", {}, {}},
        {"x,1,2,3,4,5,6,0,1;12345678;1234567;", "12345678", "1234567", {1, 2, 3, 4, 5, 6, 7}, {1, 2, 3, 4, 5, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // A caller that does not want the unread remainder may pass null for it.
        auto p = parseDrawLine(c.line, kSat0504, nullptr);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->spiel77Text, c.spiel77);
        EXPECT_EQ(p->super6Text, c.super6);
        EXPECT_EQ(p->record.spiel77, c.spiel77Digits);
        EXPECT_EQ(p->record.super6, c.super6Digits);
        // The label is built from the text, not from the digits, so a number such as 12345 is
        // shown although its digits are stored as zeros.
        EXPECT_EQ(p->super6Label, std::string("Sa 05.04.25   ") + c.super6);
    }
}

TEST(DrawLine, RefusesLinesThatWouldCorruptTheHistory) {
    struct Case {
        const char* line;
        const char* rest;  // what the message box shows
    };
    // The remainder starts at the first field refused and runs to the end of the line. Numbers
    // must be 1 to 49 without repeats, the next field 0 or a number not among the six, and the
    // last a single digit closed by a semicolon. In "2,3,4,5,6,7,8,9;" the 2 is taken as the
    // leading field, so the numbers are 3 to 8 and the 9 fails for want of a following comma.
    const std::vector<Case> cases = {
        {"x,1,2,3,4,5,a,0,1;", "a,0,1;"},
        {"x,1,2,3,4,5,50,0,1;", "50,0,1;"},
        {"x,0,2,3,4,5,6,0,1;", "0,2,3,4,5,6,0,1;"},
        {"x,1,2,3,4,2,6,0,1;", "2,6,0,1;"},
        {"x,1,2,3,4,5,6,50,1;", "50,1;"},
        {"x,1,2,3,4,5,6,6,1;", "6,1;"},  // the Zusatzzahl among the six (found by fuzzing)
        {"x,1,2,3,4,5,6,-1,1;", "-1,1;"},
        {"x,1,2,3,4,5,6,0,10;", "10;"},
        {"x,1,2,3,4,5,6,0,1", "1"},
        {"x,1,2,3,4,5,6;", "6;"},
        {"2,3,4,5,6,7,8,9;", "9;"},
        {"<html>Fehler</html>", "<html>Fehler</html>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::string rest;
        EXPECT_FALSE(parseDrawLine(c.line, kSat0504, &rest));
        EXPECT_EQ(rest, c.rest);
    }
}

TEST(DrawDates, StepToTheNextDrawDay) {
    struct Case {
        DayNumber from, to;
    };
    const DayNumber sun = dayFromCivil(2025, 4, 6);
    // The result lies strictly after the given day: a Saturday gives Wednesday and a Wednesday
    // gives Saturday, not the same day. The last case adds 18 hours to a Saturday, which must not
    // shift the result.
    const std::vector<Case> cases = {
        {kSat0504, kWed0904},   {kWed0204, kSat0504},   {sun, kWed0904},        {sun + 1, kWed0904},
        {sun + 2, kWed0904},    {sun + 4, kSat1204},    {sun + 5, kSat1204},    {kSat0504 + 0.75, kWed0904},
    };
    for (const auto& c : cases) EXPECT_EQ(nextDrawDate(c.from), c.to) << formatDate(c.from);
}

// The service as a map from requested date to reply; every other date answers 500.
class Service {
public:
    // Declared before the server because the handler reads it. Members are destroyed in reverse
    // order, so the server goes first and the map outlives it.
    std::map<std::string, WireReply> replies;
    StandInServer server{[this](const SeenRequest& req) {
        auto pos = req.target.find("Datum=");
        // Skips the six characters of "Datum=" and takes the eight of yyyymmdd, the form used for
        // the keys of the map.
        std::string date = pos == std::string::npos ? "" : req.target.substr(pos + 6, 8);
        auto it = replies.find(date);
        return it != replies.end() ? it->second : httpReply(500, "Internal Server Error", "");
    }};
    // The requested dates in order of arrival, over the whole life of the fixture and not per run.
    // Here the value runs to the end of the target, so anything sent after the date would show up
    // in a comparison.
    std::vector<std::string> dates() const {
        std::vector<std::string> out;
        for (const auto& r : server.requests()) {
            auto pos = r.target.find("Datum=");
            out.push_back(pos == std::string::npos ? r.target : r.target.substr(pos + 6));
        }
        return out;
    }
};

struct StopAfter : UpdateProgress {
    int requestsBeforeStop = 1000;
    int asked = 0;
    std::vector<StatusReport> reports;
    // Counts the questions, not the requests. With a limit of 1 the first question compares 0 and
    // lets the request go, and the second compares 1 and stops. The count carries over from run to
    // run within a test, which the default of 1000 leaves room for.
    bool stopRequested() override { return asked++ >= requestsBeforeStop; }
    void status(const StatusReport& s) override { reports.push_back(s); }
};

class DrawUpdate : public ::testing::Test {
protected:
    test::TempDir home;
    Service service;
    HttpClient client;
    StopAfter progress;
    RecordingPrompts prompts;
    std::string path() const { return home.file("Zahlen08.dat"); }

    // Bounds the wait for the reply that never comes; without a limit that case would hold up the
    // whole test run.
    void SetUp() override { client.setTotalTimeoutMs(1500); }

    // Returns void because a failing ASSERT leaves the function with a plain return.
    void writeHistoryFile(const std::vector<DrawRecord>& records) {
        std::string err;
        ASSERT_TRUE(writeHistory(path(), records, &err)) << err;
    }
    // A picker of 0 stands for today, so most tests give only one date. The port is a parameter so
    // that a test can pass one that is not a number.
    DrawUpdateResult run(DayNumber today, DayNumber picker = 0, const std::string& port = "80") {
        DrawUpdateInput in;
        in.historyPath = path();
        in.picker = picker == 0 ? today : picker;
        in.today = today;
        in.connection = {service.server.base(), "", port};
        return updateDraws(in, client, progress, prompts);
    }
    // Compares with a fresh encoding of the expected records, so a stray byte or a changed order
    // fails as well as a wrong number.
    void expectFileHolds(const std::vector<DrawRecord>& records) {
        auto bytes = readFileBytes(path());
        ASSERT_TRUE(bytes);
        EXPECT_EQ(*bytes, encodeHistory(records)) << "the history file differs byte for byte";
    }
};

// Both must follow the date constants: within one source file such globals are initialised from
// top to bottom.
const DrawRecord kSaturday = test::makeDraw(kSat0504, {3, 11, 17, 28, 36, 44}, 20, 7);
const DrawRecord kWednesday = test::makeDraw(kWed0204, {1, 2, 4, 5, 6, 7}, 0, 1);

TEST_F(DrawUpdate, AfterASaturdayAsksForWednesdayAndSkipsA500) {
    writeHistoryFile({kSaturday});
    service.replies["20250412"] = httpReply(200, "OK", "12.04.2025,49,1,2,3,4,5,0,9;7654321;123456;\r\n");
    // Today is Tuesday 15.04. The dates due are 09.04. and 12.04.; the next, 16.04., lies after
    // today, which ends the run and becomes the new picker.
    DrawUpdateResult r = run(kWed1604 - 1);
    EXPECT_EQ(service.dates(), (std::vector<std::string>{"20250409", "20250412"}));
    EXPECT_EQ(r.end, DrawUpdateResult::End::Finished);
    ASSERT_EQ(r.requests.size(), 2u);
    EXPECT_EQ(r.requests[0].status.summary, "09.04.2025 noch nicht da!");
    // The count is of the raw body with its line end: 43 characters and the two of CR LF.
    EXPECT_EQ(r.requests[1].status.summary, "Received 45 bytes");
    EXPECT_EQ(r.requests[1].status.detail, "Keine Gewähr für die Richtigkeit der Zahlen!");
    EXPECT_EQ(r.requests[1].url,
              service.server.base() + "/zahlen/lotto_neu.asp?Programm=Varello&Datum=20250412");
    const DrawRecord sat = test::makeDraw(kSat1204, {49, 1, 2, 3, 4, 5}, 0, 9, {7, 6, 5, 4, 3, 2, 1}, {1, 2, 3, 4, 5, 6});
    // The 500 leaves no gap record: 12.04. follows 05.04. directly in the file.
    expectFileHolds({kSaturday, sat});
    EXPECT_EQ(r.picker, kWed1604);
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(DrawUpdate, AfterAWednesdayAsksForSaturdayAndTakesOneDrawWithTheRequestedDate) {
    writeHistoryFile({kWednesday});
    // a leading field that is no date is not read
    service.replies["20250405"] = httpReply(200, "OK", "a,1,2,3,4,5,6,7,8;1111111;222222;\r\n");
    // Today is itself the draw day, and it is still asked for: only dates after today are held
    // back.
    DrawUpdateResult r = run(kSat0504);
    EXPECT_EQ(service.dates(), (std::vector<std::string>{"20250405"}));
    expectFileHolds({kWednesday, test::makeDraw(kSat0504, {1, 2, 3, 4, 5, 6}, 7, 8, {1, 1, 1, 1, 1, 1, 1}, {2, 2, 2, 2, 2, 2})});
    EXPECT_EQ(r.appended.size(), 1u);
    EXPECT_EQ(r.end, DrawUpdateResult::End::Finished);
}

// A reply is one draw of the requested date: the numbers of another draw are not stored under it.
TEST_F(DrawUpdate, AReplyOfSeveralDrawsOrOfAnotherDateIsRefusedAndNothingOfItAppended) {
    std::string many;
    // Each line would pass alone and names the requested date, so the number of lines is the only
    // ground for refusal. The body also has to stay below the size limit that the oversized reply
    // in a later test exceeds.
    for (int i = 0; i < 60000; ++i) many += "05.04.2025,1,2,3,4,5,6,7,8;1111111;222222;\r\n";  // about 3 MB
    struct Case {
        const char* what;
        std::string body;
        const char* says;
    };
    // In the first case the second line has no line end and still counts. The last two show that
    // the leading field is read as a date in either form, although a field that is no date is let
    // through.
    const std::vector<Case> cases = {
        {"two lines", "a,1,2,3,4,5,6,7,8;1111111;222222;\r\nb,11,12,13,14,15,16,0,0;;;", "2 Zeilen"},
        {"3 MB of lines", many, "60000 Zeilen"},
        {"another date", "29.03.2025,1,2,3,4,5,6,7,8;1111111;222222;", "nennt die Ziehung vom 29.03.2025"},
        {"another date as yyyymmdd", "20250329,1,2,3,4,5,6,7,8;1111111;222222;", "nennt die Ziehung vom 29.03.2025"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeHistoryFile({kWednesday});
        // The prompts are shared by all the cases, so without this the check for exactly one
        // message would fail from the second case on.
        prompts.messages.clear();
        service.replies["20250405"] = httpReply(200, "OK", c.body);
        DrawUpdateResult r = run(kSat1204);
        EXPECT_EQ(r.end, DrawUpdateResult::End::Failed);
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_NE(prompts.messages[0].find("05.04.2025"), std::string::npos) << prompts.messages[0];
        EXPECT_NE(prompts.messages[0].find(c.says), std::string::npos) << prompts.messages[0];
        ASSERT_FALSE(r.requests.empty());
        // The refused request is the last one, although today would allow two more draw dates: a
        // refusal ends the update.
        EXPECT_EQ(r.requests.back().problem, prompts.messages[0]);
        EXPECT_TRUE(r.appended.empty());
        expectFileHolds({kWednesday});
    }
}

TEST_F(DrawUpdate, NoRequestWhenTheNextDrawDateLiesAfterToday) {
    writeHistoryFile({kSaturday});
    // Today is Tuesday 08.04., one day before the next draw. The quota check is still due, as it
    // depends on how the run ended and not on whether anything was fetched.
    DrawUpdateResult r = run(kWed0904 - 1);
    EXPECT_TRUE(service.dates().empty());
    EXPECT_EQ(r.end, DrawUpdateResult::End::Finished);
    EXPECT_TRUE(r.quotaCheckDue());
    expectFileHolds({kSaturday});
}

TEST_F(DrawUpdate, EmptyHistoryStartsAtTheNextDrawDayAfterThePicker) {
    // A missing file is created; from a Saturday the next Wednesday lies after today.
    DrawUpdateResult r = run(kSat0504);
    EXPECT_TRUE(service.dates().empty());
    EXPECT_TRUE(fileExists(path()));
    expectFileHolds({});
    EXPECT_EQ(r.picker, kWed0904);

    // A Monday chosen by hand is not asked for: the first request is the Wednesday after it.
    run(kSat1204, dayFromCivil(2025, 4, 7));
    // The first run sent nothing, so the list holds only the second run's requests. Both were
    // answered with 500, which does not stop the step from 09.04. to 12.04.
    EXPECT_EQ(service.dates(), (std::vector<std::string>{"20250409", "20250412"}));
}

TEST_F(DrawUpdate, HostileRepliesPassTheDateOverAndKeepTheFileExact) {
    WireReply truncated;
    // The body is a complete, valid draw line of 42 bytes, but the header promises 200. It must
    // not be stored, since what is missing cannot be known.
    truncated.bytes = "HTTP/1.1 200 OK\r\nContent-Length: 200\r\n\r\n09.04.2025,1,2,3,4,5,6,0,1;1234567;123456;";
    WireReply silent;
    silent.silent = true;
    struct Case {
        const char* name;
        WireReply reply;
        const char* summaryStart;
    };
    // Trouble with the transport or an empty body only passes the date over, unlike a line with
    // wrong numbers, which ends the update. The 404 carries a valid line to show that the status
    // decides before the body is read. With no answer there is no status, hence the 0.
    const std::vector<Case> cases = {
        {"truncated", truncated, "Failed : 200 Die Antwort des Servers ist unvollständig"},
        {"oversized", httpReply(200, "OK", std::string(5 * 1024 * 1024, '1')), "Failed : 200 Die Antwort des Servers ist zu groß"},
        {"wrong status", httpReply(404, "Not Found", "09.04.2025,1,2,3,4,5,6,0,1;"), "Failed : 404 Not Found"},
        {"no answer", silent, "Failed : 0 Der Server antwortet nicht"},
        {"empty body", httpReply(200, "OK", "\r\n"), "Received 2 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case appended the draw of 12.04., so each case starts again from one
        // record; otherwise no date would be left to ask for.
        writeHistoryFile({kSaturday});
        service.replies.clear();
        service.replies["20250409"] = c.reply;
        service.replies["20250412"] = httpReply(200, "OK", "x,5,6,7,8,9,10,0,3;");
        DrawUpdateResult r = run(kSat1204);
        ASSERT_EQ(r.requests.size(), 2u);
        // rfind with position 0 tests whether the summary starts with the text, leaving open what
        // follows it.
        EXPECT_EQ(r.requests[0].status.summary.rfind(c.summaryStart, 0), 0u) << r.requests[0].status.summary;
        EXPECT_EQ(r.end, DrawUpdateResult::End::Finished);
        expectFileHolds({kSaturday, test::makeDraw(kSat1204, {5, 6, 7, 8, 9, 10}, 0, 3)});
    }
}

TEST_F(DrawUpdate, ALineWithWrongNumbersEndsTheUpdateAndKeepsEarlierRecords) {
    writeHistoryFile({kSaturday});
    service.replies["20250409"] = httpReply(200, "OK", "x,1,2,3,4,5,6,0,1;");
    service.replies["20250412"] = httpReply(200, "OK", "y,1,2,3,4,5,77,0,1;");
    // A valid draw that must never be asked for. Today is 16.04., so only the failure on 12.04.
    // keeps this request from being sent.
    service.replies["20250416"] = httpReply(200, "OK", "x,5,6,7,8,9,10,0,3;");
    DrawUpdateResult r = run(kWed1604);
    EXPECT_EQ(r.end, DrawUpdateResult::End::Failed);
    // A failed run suppresses the quota check, whereas a run stopped by the user still leaves it
    // due.
    EXPECT_FALSE(r.quotaCheckDue());
    const std::string why = "Zeile 1 der Antwort ist keine gültige Ziehung: \"77,0,1;\"";
    EXPECT_EQ(prompts.messages, (std::vector<std::string>{why}));
    EXPECT_EQ(r.failureMessage, why);
    EXPECT_EQ(r.failureDate, kSat1204);
    EXPECT_EQ(service.dates(), (std::vector<std::string>{"20250409", "20250412"}));
    // The draw of 09.04. is kept, so a failure does not roll back what the same run stored before
    // it.
    expectFileHolds({kSaturday, test::makeDraw(kWed0904, {1, 2, 3, 4, 5, 6}, 0, 1)});
}

// A web page in place of the draw lines: the message quotes a short excerpt and its line.
TEST_F(DrawUpdate, AWebPageIsQuotedByAShortExcerptOfItsLine) {
    writeHistoryFile({kSaturday});
    std::string page = "\r\n<!DOCTYPE html><html><head><title>Wartung</title></head><body>";
    for (int i = 0; i < 500; ++i) page += "<p>Der Dienst ist gerade nicht erreichbar.</p>";
    page += "</body></html>\r\n";
    service.replies["20250409"] = httpReply(200, "OK", page);
    DrawUpdateResult r = run(kSat1204);
    EXPECT_EQ(r.end, DrawUpdateResult::End::Failed);
    ASSERT_EQ(prompts.messages.size(), 1u);
    // The quote is cut after 40 characters, in the middle of "Wartung", and ends in an ellipsis.
    EXPECT_EQ(prompts.messages[0],
              "Zeile 2 der Antwort ist keine gültige Ziehung: \"<!DOCTYPE html><html><head><title>Wartun\u2026\"");
    EXPECT_EQ(r.failureMessage, prompts.messages[0]);
    expectFileHolds({kSaturday});
}

TEST_F(DrawUpdate, StopTakesEffectBeforeTheNextRequest) {
    writeHistoryFile({kSaturday});
    service.replies["20250409"] = httpReply(200, "OK", "x,1,2,3,4,5,6,0,1;");
    service.replies["20250412"] = httpReply(200, "OK", "x,5,6,7,8,9,10,0,3;");
    // One request goes out, then the question before the second one stops the run. This relies on
    // the update asking once before each request.
    progress.requestsBeforeStop = 1;
    DrawUpdateResult r = run(kSat1204);
    EXPECT_EQ(r.end, DrawUpdateResult::End::Stopped);
    EXPECT_TRUE(r.quotaCheckDue());
    EXPECT_EQ(service.dates(), (std::vector<std::string>{"20250409"}));
    expectFileHolds({kSaturday, test::makeDraw(kWed0904, {1, 2, 3, 4, 5, 6}, 0, 1)});
}

TEST_F(DrawUpdate, UnusableProxyPortSendsNothing) {
    DrawUpdateResult r = run(kSat1204, kSat0504, "80a");
    EXPECT_EQ(r.end, DrawUpdateResult::End::Failed);
    EXPECT_TRUE(service.dates().empty());
    EXPECT_NE(r.status.detail.find("Proxy-Port \"80a\""), std::string::npos) << r.status.detail;
    // The history file is created before the port is checked, so an empty one exists although the
    // run failed.
    expectFileHolds({});
}

TEST_F(DrawUpdate, NoServerAndDamagedHistorySendNothing) {
    DrawUpdateInput in;
    in.historyPath = path();
    in.today = kSat1204;
    // The connection is left at its defaults, so no server is set. That is checked before the file
    // is touched, and no history is created.
    DrawUpdateResult none = updateDraws(in, client, progress, prompts);
    EXPECT_EQ(none.end, DrawUpdateResult::End::NoServer);
    EXPECT_EQ(none.status.summary, "Kein Update-Server eingestellt");
    EXPECT_FALSE(fileExists(path()));

    // Three bytes too many after a valid record make the whole file count as damaged. It must be
    // left as it is, since appending to it would misplace every later record.
    const std::string damaged = encodeHistory({kSaturday}) + "abc";
    test::writeFile(path(), damaged);
    DrawUpdateResult r = run(kSat1204);
    EXPECT_EQ(r.end, DrawUpdateResult::End::Failed);
    EXPECT_TRUE(service.dates().empty());
    // The prompts span both runs, so this also shows that the run without a server raised no
    // message.
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_NE(prompts.messages[0].find("beschädigt"), std::string::npos);
    EXPECT_EQ(*readFileBytes(path()), damaged);
}

// ---- quota download ----

struct MemoryQuotas : QuotaStore {
    // Keyed by the whole day: the cast drops a time of day, so find and save meet at the same row.
    std::map<long, QuotaRow> rows;
    bool failSave = false;
    std::optional<QuotaRow> find(DayNumber d) override {
        auto it = rows.find(static_cast<long>(d));
        if (it == rows.end()) return std::nullopt;
        return it->second;
    }
    bool save(const QuotaRow& r) override {
        if (failSave) return false;
        rows[static_cast<long>(r.date)] = r;
        return true;
    }
};

class QuotaDownloadTest : public DrawUpdate {
protected:
    MemoryQuotas store;
    QuotaDownload download(const std::string& body, int status = 200) {
        // The reply is registered under the one date that the download below asks for; both must
        // change together.
        service.replies["20250405"] = httpReply(status, status == 200 ? "OK" : "Internal Server Error", body);
        return downloadQuotas(kSat0504, {service.server.base(), "", "80"}, client, store, progress);
    }
};

TEST_F(QuotaDownloadTest, ReadsStakeAndNineClasses) {
    // The fourth semicolon field is the stake, and the nine classes follow it. The sixth class
    // repeats the stake figure without EUR and is expected to read as 0, as is "unbesetzt".
    QuotaDownload d = download(
        "05.04.2025,3,11,17,28,36,44,0,7;1234567;654321; 39.834.657,00 ;unbesetzt;1.234.567,50 EUR;12.345,60 EUR;"
        "3.456,70 EUR;190,60 EUR;39.834.657,00;22,30 EUR;11,00 EUR;6,00 EUR;");
    ASSERT_TRUE(d.caption);
    EXPECT_EQ(*d.caption, "Spieleinsatz: 39.834.657,00 EUR");
    // The edit texts drop the thousands points, EUR and trailing zeros but keep the decimal comma:
    // "1.234.567,50 EUR" becomes "1234567,5".
    EXPECT_EQ(*d.edits, (std::array<std::string, 9>{"0", "1234567,5", "12345,6", "3456,7", "190,6", "0", "22,3",
                                                     "11", "6"}));
    ASSERT_EQ(store.rows.count(static_cast<long>(kSat0504)), 1u);
    const QuotaRow& row = store.rows[static_cast<long>(kSat0504)];
    EXPECT_EQ(row.einsatz, 39834657.0);
    // The row holds eight classes; the ninth, 6,00, appears only in the edit texts.
    EXPECT_EQ(row.klasse, (std::array<double, 8>{0, 1234567.5, 12345.6, 3456.7, 190.6, 0, 22.3, 11}));
    EXPECT_EQ(d.status.summary, "Angabe ohne Gewähr");
    EXPECT_EQ(d.status.detail, "Quote für den 05.04.25 geladen");
    // Same page as for the draws; only the value of Programm tells the two requests apart.
    EXPECT_EQ(d.url, service.server.base() + "/zahlen/lotto_neu.asp?Programm=Tessaro&Datum=20250405");
}

TEST_F(QuotaDownloadTest, UnconvertibleFieldsAndUnusableReplies) {
    // Classes 1 to 3 show what could not be read, the others 0; all store 0.
    QuotaDownload d = download("x,1,2,3,4,5,6,0,1;1;2;offen;?;k.A. EUR;n/a;xx;1,2,3;;;;");
    ASSERT_TRUE(d.caption);
    EXPECT_EQ(*d.caption, "Spieleinsatz: noch nicht verfügbar!");
    EXPECT_EQ(*d.edits, (std::array<std::string, 9>{"?", "kA", "n/a", "0", "0", "0", "0", "0", "0"}));
    EXPECT_EQ(store.rows[static_cast<long>(kSat0504)].klasse, (std::array<double, 8>{}));

    // The download above stored a row for this date, which would defeat the checks for an empty
    // store below.
    store.rows.clear();
    // The first reply has status 200 but no fields; the second has fields but status 500. Either
    // is enough to refuse it.
    for (auto [body, status] : std::vector<std::pair<std::string, int>>{{"kein Semikolon", 200},
                                                                        {"x,1;2;3;4;5;", 500}}) {
        QuotaDownload bad = download(body, status);
        EXPECT_FALSE(bad.caption);
        EXPECT_EQ(bad.status.detail, "konnte Quote nicht laden");
        EXPECT_TRUE(store.rows.empty());
    }

    // a quota or stake that cannot be money is not stored
    for (const char* body : {"x,1,2,3,4,5,6,0,1;1;2;100,00;1e308;2,00;3,00;4,00;5,00;6,00;7,00;8,00;9,00;",
                             "x,1,2,3,4,5,6,0,1;1;2;100,00;1,00;2,00;3,00;4,00;5,00;6,00;7,00;-5;9,00;",
                             "x,1,2,3,4,5,6,0,1;1;2;-100,00;1,00;2,00;3,00;4,00;5,00;6,00;7,00;8,00;9,00;"}) {
        SCOPED_TRACE(body);
        QuotaDownload bad = download(body);
        EXPECT_FALSE(bad.caption);
        EXPECT_EQ(bad.status.detail, "konnte Quote nicht laden");
        EXPECT_NE(bad.problem.find("kein gültiger Betrag"), std::string::npos) << bad.problem;
        EXPECT_TRUE(store.rows.empty());
    }

    store.failSave = true;
    QuotaDownload unsaved = download("x,1,2,3,4,5,6,0,1;1;2;100,00;1,00;2,00;3,00;4,00;5,00;6,00;7,00;8,00;9,00;");
    // A failed save is reported only through this flag; the status still says the quota was
    // loaded.
    EXPECT_FALSE(unsaved.saved);
    EXPECT_EQ(unsaved.status.detail, "Quote für den 05.04.25 geladen");
}

}  // namespace
}  // namespace quintor
