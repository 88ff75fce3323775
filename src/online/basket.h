#pragma once
// Handing a slip to the web shop's basket: the address prefix of the hand-off service (or the
// fallback address of the settings), the parameter text of one slip, the slip's stake and the
// small forwarding page that opens the address in the browser.
#include <string>
#include <string_view>
#include <vector>

#include "net/http_client.h"
#include "online/costs.h"
#include "online/lot_number.h"

namespace quintor {

// Longest address the program hands to the browser.
inline constexpr size_t kBasketAddressLimit = 2048;
// Boxes of the basket page: later tips of a slip cannot be put into the address.
inline constexpr int kBasketBoxes = 12;

inline constexpr const char* kForwardingPageName = "tipp.htm";
inline constexpr const char* kNoticePageName = "Meldung.htm";
inline constexpr const char* kOpenLinkPageHint = "Tippwarte nicht geöffnet? => Linkseite aktivieren!";
inline constexpr const char* kCheckBasketHint = "Überprüfen Sie die Tipps im Warenkorb!";

// The fallback address when the service has no prefix: an affiliate network's "/click.asp"
// with the partner identifiers, leading to the shop's basket page. From "Internet-Optionen".
struct ShopFallback {
    std::string network;   // base address of the affiliate network, "https://partner.example"
    std::string ref;       // partner identifiers
    std::string site;
    std::string tnb;
    std::string shopHost;  // host of the shop, "shop.example"
    std::string mc;        // partner identifier of the shop
    bool usable() const;   // the network and the shop are named
};
std::string fallbackBasketPrefix(const ShopFallback& shop);

// "<base>/lotto/lotto.asp?Spiel=Lotto&Wo=Lotto&Tipps=<perSlip>"
std::string shopPrefixRequestUrl(const std::string& base, int tipsPerSlip);

// What the service's reply means for the hand-off.
struct ShopPrefix {
    enum class Kind {
        Service,   // the reply is the prefix
        Fallback,  // the service has none: the fallback address of the settings
        Notice,    // the service has a notice for the user ("Mitteilung"): show it and stop
        Failed,    // no prefix at all: `error` says why in German
    };
    Kind kind = Kind::Failed;
    std::string prefix;
    std::string notice;  // the reply text of a notice
    std::string error;
};
ShopPrefix shopPrefixFrom(const HttpResponse& reply, const ShopFallback& fallback);
// No update server is set: the fallback address, or Failed when none is set either.
ShopPrefix shopPrefixWithoutService(const ShopFallback& fallback);

// The tip list in slips of `perSlip` lines from the first line on; the last may be shorter. An
// empty list gives no slip.
std::vector<std::vector<std::string>> slipBlocks(const std::vector<std::string>& lines, int perSlip);

// The numbers of one basket box: the first six numbers of the tip line, without leading zeros,
// joined by "%2C" ("03,11,17,28,36,44:Normal:S7" -> "3%2C11%2C17%2C28%2C36%2C44").
std::string basketBoxText(std::string_view tipLine);

// The parameter text of one slip: draw days, lotteries, lot number and the twelve boxes. Tips
// after the twelfth are not sent.
std::string basketParameters(const SubmissionBoxes& boxes, const std::string& lotNumber,
                             const std::vector<std::string>& slipLines);

// The slip's stake: one unit per tip, the lotteries, then both days doubled plus the fee for
// both days, one day plus the fee for one day, no day 0.
double basketStake(int tips, const SubmissionBoxes& boxes, const Fees& fees);

// The twelve lines of the forwarding page for `address` (UTF-8; written in Windows-1252, CR LF).
std::vector<std::string> forwardingPage(const std::string& address);

// Tips of a slip that do not fit into the basket's twelve boxes, as a German warning naming
// them ("" when all fit).
std::string tipsLeftOutWarning(const std::vector<std::string>& slipLines, int firstLineNumber);

}  // namespace quintor
