#pragma once
// quintor-service: the update service a syndicate runs for its members. It answers, from one
// Home folder and only by reading it:
//   /zahlen/lotto_neu.asp?Programm=Varello&Datum=yyyymmdd   the draw lines of that date
//   /zahlen/lotto_neu.asp?Programm=Tessaro&Datum=yyyymmdd   the draw line with stake and quotas
//   /lotto/lotto.asp?Spiel=Lotto&Wo=Lotto&Tipps=N          the web shop's address prefix
//   /scripts/<name>.vks.txt                                  a click-script template of Home/Script
// and nothing else.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/dates.h"

namespace quintor::service {

inline constexpr const char* kSettingsFileName = "quintor-service.ini";

struct ServiceConfig {
    std::string home;  // with trailing separator
    std::string shopPrefix;  // "Shop=" of Home/quintor-service.ini; empty: no shop
    // A connection that sends nothing for this long (a slow or idle client) is closed, so that
    // it cannot hold a worker.
    int readTimeoutSeconds = 3;
    int workers = 64;          // requests served at the same time
    int listenQueue = 1024;    // connections waiting to be accepted
};

// Reads Home/quintor-service.ini ("Shop=<address>", lines starting with '#' or ';' are notes).
ServiceConfig loadConfig(const std::string& home);

// The replies, without the network (status and body in the 8-bit code page of the files).
struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain; charset=windows-1252";
    std::optional<std::int64_t> lastModified;  // seconds since 1970, UTC
};

Reply drawReply(const ServiceConfig& c, const std::string& program, const std::string& date);
Reply shopReply(const ServiceConfig& c);
Reply scriptReply(const ServiceConfig& c, const std::string& requestedName);
// The click-script program's installer "klicklaufp.exe" from the script folder; 404 when it is not there.
Reply installerReply(const ServiceConfig& c);

// A plain file name: not empty, no path separator, no "..", no control character, no leading dot.
bool isPlainFileName(const std::string& name);

// "Sun, 06 Nov 1994 08:49:37 GMT"
std::string httpDate(std::int64_t secondsSince1970);

class UpdateService {
public:
    UpdateService(ServiceConfig config, std::ostream& log);
    ~UpdateService();
    // Binds the address; port 0 takes a free port. Returns the port, or -1 when binding failed.
    int bind(const std::string& address, int port);
    // Serves until stop(); false when the server could not run.
    bool run();
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace quintor::service
