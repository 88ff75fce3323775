#pragma once
// The internet update of the draw history and the download of a draw's prize quotas from the
// update service. Plain C++: the desktop program and quintor-cli drive the same code and show
// its progress through UpdateProgress.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "base/dates.h"
#include "base/prompts.h"
#include "base/status_report.h"
#include "draws/draw_record.h"
#include "net/http_client.h"

namespace quintor {

inline constexpr const char* kDrawRequestPath = "/zahlen/lotto_neu.asp";
inline constexpr const char* kDrawProgram = "Varello";   // draw lines
inline constexpr const char* kQuotaProgram = "Tessaro";  // draw line with stake and quotas
inline constexpr const char* kNoServerText = "Kein Update-Server eingestellt";
inline constexpr const char* kNoWarrantyText = "Keine Gewähr für die Richtigkeit der Zahlen!";
inline constexpr const char* kQuotaFailedText = "konnte Quote nicht laden";
inline constexpr const char* kStopHint = "Stoppt das Einlesen";
// The largest quota or draw stake taken from the service, in euro.
inline constexpr double kQuotaAmountLimit = 100'000'000.0;

// "<base>/zahlen/lotto_neu.asp?Programm=<program>&Datum=yyyymmdd"
std::string drawRequestUrl(const std::string& base, DayNumber date, const char* program);

// The draw date after `date`: Sunday and Wednesday + 3 days, Saturday + 4 days, any other
// weekday the next Wednesday or Saturday.
DayNumber nextDrawDate(DayNumber date);

// Where and how the service is reached.
struct ServiceConnection {
    std::string server;         // base address of "/zahlen/"; empty: no update server set
    std::string proxyHost;      // empty: direct connection
    std::string proxyPortText;  // must be a whole number
};

// The proxy of the connection; nullopt with a German reason when the port text is unusable.
std::optional<HttpProxy> proxyOf(const ServiceConnection& c, std::string* why);

// One draw line of the service, read into a record with the texts the window shows for it.
struct ParsedDrawLine {
    DrawRecord record;
    std::string drawLabel;     // "Sa 05.04.25     3  11  17  28  36  44 Z:20 S:7"
    std::string crossSum;      // "Quersumme: 139"
    std::string super6Label;   // "Sa 05.04.25   654321"
    std::string spiel77Label;  // "Sa 05.04.25   1234567"
    std::string super6Text;    // as received ("000000" when missing)
    std::string spiel77Text;
};

// Reads "x,n1,n2,n3,n4,n5,n6,z,s;spiel77;super6;..." for the draw on `date`. A line whose first
// nine fields do not convert, or whose numbers are not six distinct numbers 1..49, a Zusatzzahl
// 0..49 that is none of them and a Superzahl 0..9, gives nullopt and the part of the line not yet read in `rest`.
std::optional<ParsedDrawLine> parseDrawLine(const std::string& line, DayNumber date, std::string* rest);

// What the window shows and asks while a request runs. The defaults do nothing and fetch on
// the calling thread; the desktop program fetches on a worker thread and keeps painting.
class UpdateProgress {
public:
    virtual ~UpdateProgress() = default;
    // The status texts as they are now (summary: the state of the transfer; detail: its note).
    virtual void status(const StatusReport& /*status*/) {}
    virtual void pickerChanged(DayNumber /*date*/) {}
    virtual void drawRead(const ParsedDrawLine& /*draw*/) {}
    // Read before each request: true ends the update before it.
    virtual bool stopRequested() { return false; }
    virtual HttpResponse fetch(HttpClient& client, const std::string& url) { return client.get(url); }
};

struct UpdateRequest {
    DayNumber date = 0;
    std::string url;
    StatusReport status;         // as shown after the reply
    std::string problem;         // German: the request failed or its reply was refused ("" otherwise)
};

struct DrawUpdateResult {
    enum class End {
        NoServer,  // nothing was sent
        Finished,  // the next draw date lies after today
        Stopped,   // the stop button ended the loop
        Failed,    // a line did not convert, the proxy port is unusable, the file cannot be used
    };
    End end = End::Finished;
    std::vector<UpdateRequest> requests;
    std::vector<DrawRecord> appended;
    std::optional<DayNumber> failureDate;
    std::string failureMessage;
    DayNumber picker = 0;   // the date picker after the loop
    StatusReport status;    // the status texts after the loop
    // The quota check follows a loop that was not ended by a failure.
    bool quotaCheckDue() const { return end == End::Finished || end == End::Stopped; }
};

struct DrawUpdateInput {
    std::string historyPath;
    DayNumber picker = 0;  // the chosen date; the start when the history is empty
    DayNumber today = 0;
    ServiceConnection connection;
    StatusReport status;   // the status texts before the update
};

// Asks the service for every draw date after the last stored draw up to today and appends the
// draw it returns. A reply must be exactly one draw line of the requested date (when its leading
// field names a date); any other reply is refused with a German message and ends the update,
// nothing of it appended. A failure is told through `prompts` (a line that does not convert shows what
// was left of it) and ends the update; records appended before it stay.
DrawUpdateResult updateDraws(const DrawUpdateInput& in, HttpClient& client, UpdateProgress& progress,
                             Prompts& prompts);

// The quotas of one draw as the table "Quote" keeps them; klasse[0] is class 1.
struct QuotaRow {
    DayNumber date = 0;
    double einsatz = 0;
    std::array<double, 8> klasse{};
};

// The table "Quote" as the download needs it.
class QuotaStore {
public:
    virtual ~QuotaStore() = default;
    virtual std::optional<QuotaRow> find(DayNumber date) = 0;
    // Replaces the row of that date or adds it; false when it could not be saved.
    virtual bool save(const QuotaRow& row) = 0;
};

struct QuotaDownload {
    std::string url;
    StatusReport status;                               // the evaluation window's status texts
    std::optional<std::string> caption;                // set when the reply was used
    std::optional<std::array<std::string, 9>> edits;   // quota fields, class 1 first
    std::optional<QuotaRow> row;                       // what was read (and saved when `saved`)
    bool saved = false;
    std::string problem;                               // German: a quota that is no amount; nothing stored
};

// Fetches the quotas of the draw on `date` and stores them. An unusable reply, or one with a quota
// or stake that is negative, not finite or above kQuotaAmountLimit, leaves the table as it was; a row that cannot be saved is dropped silently.
QuotaDownload downloadQuotas(DayNumber date, const ServiceConnection& connection, HttpClient& client,
                             QuotaStore& store, UpdateProgress& progress);

// "dd.mm.yy"
std::string formatDateShortYear(DayNumber d);

}  // namespace quintor
