// The reply with a draw's stake and quotas, as the quota download reads it.
#include "draws/update.h"
#include "fuzz_support.h"
#include "net/http_client.h"

using namespace quintor;

namespace {

// Answers every request with `body` as a successful reply of status 200, in both `bytes` and
// `text`, without using the client it is given.
struct Reply : UpdateProgress {
    std::string body;
    HttpResponse fetch(HttpClient&, const std::string& url) override {
        HttpResponse r;
        r.success = true;
        r.status = 200;
        r.bytes = body;
        r.text = body;
        r.url = url;
        return r;
    }
};

// Keeps one row in memory: `find` ignores the day asked for and returns the row saved last, or
// none before the first save.
struct Table : QuotaStore {
    std::optional<QuotaRow> row;
    std::optional<QuotaRow> find(DayNumber) override { return row; }
    bool save(const QuotaRow& r) override {
        row = r;
        return true;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static HttpClient client;  // never asked: the reply comes from the input
    Reply reply;
    reply.body.assign(reinterpret_cast<const char*>(data), size);
    Table table;
    ServiceConnection connection;
    connection.server = "http://127.0.0.1:9";
    const QuotaDownload d = downloadQuotas(45752, connection, client, table, reply);
    // A row must belong to the day asked for and bring edits and caption with it.
    if (d.row) {
        QUINTOR_FUZZ_CHECK(d.row->date == 45752);
        QUINTOR_FUZZ_CHECK(d.edits.has_value() && d.caption.has_value());
    }
    return 0;
}
