// quintor-cli basket, script: what the two routes out of the submission dialog hand over, slip by
// slip, without opening a browser or starting the click-script program.
#include <nlohmann/json.hpp>
#include <ostream>

#include "app/internet_update.h"
#include "app/shop_handoff.h"
#include "app/qsettings_store.h"
#include "app/settings_model.h"
#include "base/numbers.h"
#include "base/textfile.h"
#include "cli/cli.h"
#include "online/basket.h"
#include "online/click_script.h"

namespace quintor::cli {

namespace {

// The tip lines of FILE without blank lines; nullopt after a message.
std::optional<std::vector<std::string>> readTipFile(Context& ctx, const std::string& path) {
    auto lines = readTextLines(path);
    if (!lines) {
        ctx.err << "Fehler: Die Tippdatei \"" << path << "\" " << unreadableReason(path) << ".\n";
        return std::nullopt;
    }
    // Only spaces and tabs count as blank; the remaining lines keep their order. The strings are
    // moved out, so *lines must not be read afterwards.
    std::vector<std::string> tips;
    for (auto& l : *lines)
        if (l.find_first_not_of(" \t") != std::string::npos) tips.push_back(std::move(l));
    return tips;
}

// "--lot" given once or more: slip k uses the k-th, later slips the last one; false after a message.
bool readLots(Context& ctx, const Args& a, const std::string& cmd, std::vector<LotDigits>& lots) {
    // The numbers are appended in the order a.all gives them, because lotOfSlip assigns them by
    // position. The value of usageError is dropped here, since the commands return 2 themselves
    // when this fails.
    for (const auto& text : a.all("lot")) {
        auto d = lotDigitsFromText(text);
        if (!d) {
            usageError(ctx, cmd, "--lot erwartet eine Losnummer aus 7 Ziffern, nicht \"" + text + "\".");
            return false;
        }
        lots.push_back(*d);
    }
    // At least one number is required, because lotOfSlip picks from the list without checking that
    // it has entries.
    if (lots.empty()) {
        usageError(ctx, cmd, "--lot 7 Ziffern fehlt (die Losnummer des Scheins).");
        return false;
    }
    return true;
}

// The options both commands share: lot numbers, tips per slip, draw days and lotteries.
struct SlipOptions {
    std::vector<LotDigits> lots;
    // Default and limits come from the same settings definition, so the command accepts the range
    // that the settings define.
    int perSlip = def(Value::TipsPerSlip).defaultValue;
    SubmissionBoxes boxes;
};
// The && chain stops at the first option that fails, so later ones are not looked at and o may be
// left partly filled. Both commands give up on false without using o.
bool readSlipOptions(Context& ctx, const Args& a, const std::string& cmd, SlipOptions& o) {
    return readLots(ctx, a, cmd, o.lots) &&
           readIntOption(ctx, a, cmd, "per-slip", def(Value::TipsPerSlip).min, def(Value::TipsPerSlip).max,
                         o.perSlip) &&
           readSubmissionBoxes(ctx, a, cmd, o.boxes);
}

// Slips beyond the list share its last number: with two numbers, slips 0, 1, 2 and 3 use entries
// 0, 1, 1 and 1. lots must not be empty, as size() - 1 would wrap round to the largest size_t and
// the index would run past the end.
const LotDigits& lotOfSlip(const std::vector<LotDigits>& lots, size_t k) { return lots[std::min(k, lots.size() - 1)]; }

}  // namespace

// Builds one shop address per slip. Options and tips are read first, then the address prefix is
// settled, and only then are the tips cut into slips, so an unreadable file ends the command
// before any request is made.
int runBasket(Context& ctx, const std::vector<std::string>& argv) {
    const std::string cmd = "basket";
    Args a = Args::parse(argv, {"lot", "prefix", "server", "per-slip", "days", "ein", "zwei"},
                         {"spiel77", "super6", "glueck", "json"});
    if (!a.error.empty()) return usageError(ctx, cmd, a.error);
    if (a.positional.size() != 1) return usageError(ctx, cmd, "Genau eine Datei mit Tippzeilen angeben.");
    SlipOptions o;
    if (!readSlipOptions(ctx, a, cmd, o)) return 2;
    const Fees fees = readFees(a);
    auto tips = readTipFile(ctx, a.positional[0]);
    if (!tips) return 1;

    std::string prefix;
    // A given --prefix is used as it stands; neither the stored settings nor the server is
    // consulted then, and --server has no effect beside it.
    if (const auto* p = a.get("prefix")) {
        prefix = *p;
    } else {
        QSettingsStore store;
        AppSettings settings;
        loadSettings(store, settings);
        // Replaces the server in this local copy only; nothing here writes the settings back.
        if (const auto* s = a.get("server")) settings.scriptServer = *s;
        HttpClient client;
        const ShopPrefix sp =
            askShopPrefix(settings, o.perSlip, client, [](HttpClient& c, const std::string& url) { return c.get(url); });
        // A notice from the server counts as a stop, just like a failed request: no slip is
        // printed and the status is 1.
        if (sp.kind == ShopPrefix::Kind::Notice) {
            ctx.err << "Mitteilung des Update-Servers:\n" << sp.notice << "\n";
            return 1;
        }
        if (sp.kind == ShopPrefix::Kind::Failed) {
            ctx.err << "Fehler: " << sp.error << " (--server ADRESSE oder --prefix TEXT angeben)\n";
            return 1;
        }
        prefix = sp.prefix;
    }

    int status = 0;
    nlohmann::ordered_json slips = nlohmann::ordered_json::array();
    const auto blocks = slipBlocks(*tips, o.perSlip);
    for (size_t k = 0; k < blocks.size(); ++k) {
        const std::string address = prefix + basketParameters(o.boxes, lotNumberText(lotOfSlip(o.lots, k)), blocks[k]);
        const double stake = basketStake(static_cast<int>(blocks[k].size()), o.boxes, fees);
        // The second argument is the number that the slip's first tip has in the whole list,
        // counted from 1: with 12 tips per slip, the third slip (k = 2) starts at 2 * 12 + 1 = 25.
        const std::string leftOut = tipsLeftOutWarning(blocks[k], static_cast<int>(k) * o.perSlip + 1);
        if (!leftOut.empty()) ctx.err << "Hinweis zu Schein " << k + 1 << ": " << leftOut << "\n";
        // An address over the limit is reported but still printed, and the loop goes on with the
        // next slip; only the exit status changes.
        if (address.size() > kBasketAddressLimit) {
            ctx.err << "Fehler: Die Adresse für Schein " << k + 1 << " ist " << address.size()
                    << " Zeichen lang; der Browser nimmt höchstens " << kBasketAddressLimit << ".\n";
            status = 1;
        }
        if (a.has("json")) {
            slips.push_back({{"address", address}, {"stake", stake}});
        } else {
            ctx.out << "Schein " << k + 1 << ": Einsatz " << formatGeneral(stake) << "\n" << address << "\n";
        }
    }
    // JSON is collected and written once after the loop, so the output is a single document; an
    // empty tip list gives an empty array.
    if (a.has("json")) ctx.out << nlohmann::ordered_json{{"slips", slips}}.dump() << "\n";
    return status;
}

// Fills the script template once per slip. Tips and template must both be readable before anything
// is printed, and unlike runBasket this route makes no request.
int runScript(Context& ctx, const std::vector<std::string>& argv) {
    const std::string cmd = "script";
    Args a = Args::parse(argv, {"template", "lot", "per-slip", "days"}, {"spiel77", "super6", "glueck", "json"});
    if (!a.error.empty()) return usageError(ctx, cmd, a.error);
    if (a.positional.size() != 1) return usageError(ctx, cmd, "Genau eine Datei mit Tippzeilen angeben.");
    const auto* templatePath = a.get("template");
    if (!templatePath) return usageError(ctx, cmd, "--template DATEI fehlt (die Skriptvorlage).");
    SlipOptions o;
    if (!readSlipOptions(ctx, a, cmd, o)) return 2;
    auto tips = readTipFile(ctx, a.positional[0]);
    if (!tips) return 1;
    auto bytes = readFileBytes(*templatePath);
    if (!bytes) {
        ctx.err << "Fehler: Die Skriptvorlage \"" << *templatePath << "\" " << unreadableReason(*templatePath) << ".\n";
        return 1;
    }
    // Converted from Windows-1252 once, before the slips are filled in. The JSON output depends on
    // it, because dump() throws on strings that are not valid UTF-8.
    const std::string templ = cp1252ToUtf8(*bytes);

    auto blocks = slipBlocks(*tips, o.perSlip);
    if (blocks.empty()) blocks.emplace_back();  // an empty list still gives one script
    nlohmann::ordered_json slips = nlohmann::ordered_json::array();
    for (size_t k = 0; k < blocks.size(); ++k) {
        const std::string text = fillClickScript(templ, blocks[k], o.boxes, lotOfSlip(o.lots, k));
        // A line break is added only where a text lacks one, so the next heading starts on its own
        // line; an empty text gets none.
        if (a.has("json")) slips.push_back({{"text", text}});
        else ctx.out << "== Schein " << k + 1 << "\n" << text << (text.empty() || text.back() == '\n' ? "" : "\n");
    }
    if (a.has("json")) ctx.out << nlohmann::ordered_json{{"slips", slips}}.dump() << "\n";
    return 0;
}

}  // namespace quintor::cli
