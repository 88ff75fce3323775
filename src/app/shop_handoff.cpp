/*
 * Hands the tip list over slip by slip, either as shop basket addresses or through filled click
 * scripts run by an external program, and records the slips the user confirms. Both routes cut the
 * list into blocks with slipBlocks, hand a block over, then fill the shared books.slipForm, show
 * the dialog and record. The index first runs along as the block's place in ws.tipList, so that a
 * recorded block can be marked there. The basket route needs an address prefix beforehand and also
 * distributes the stake among the players; the script route does neither.
 */
#include "app/shop_handoff.h"

#include <filesystem>

#include "app/internet_update.h"
#include "base/numbers.h"
#include "base/textfile.h"
#include "draws/update.h"
#include "online/click_script.h"
#include "online/costs.h"
#include "syndicate/accounts.h"

namespace quintor {

namespace {

// r comes by value with the counts so far, so a failure at the third slip still tells the caller
// that two were handed over.
HandOffResult failed(HandOffResult r, Prompts& ask, const std::string& text) {
    r.error = text;
    ask.message(text);
    return r;
}

std::vector<std::string> withoutSuffixes(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    out.reserve(lines.size());
    for (const auto& l : lines) out.push_back(stripSuperzahlSuffix(l));
    return out;
}

// The recorded block's lines in the tip list get the Superzahl of the slip's lot number; an older
// suffix goes first.
void markRecorded(std::vector<std::string>& tipList, size_t first, size_t count, const std::string& lot) {
    // The test against the list's size cuts off a block that reaches past its end, and an empty
    // block marks nothing.
    for (size_t i = first; i < first + count && i < tipList.size(); ++i)
        tipList[i] = withSuperzahlSuffix(tipList[i], lotSuperzahl(lot));
}

// The connection to the script and shop part of the update service; nullopt after a message.
std::optional<ServiceConnection> shopConnection(const AppSettings& settings, HttpClient& client, std::string* why) {
    // The proxy settings come from the common connection; only the server is exchanged for the
    // script server. The client is given the proxy here, so this must run before the fetch. The
    // error text goes to why for the caller to use.
    ServiceConnection c = serviceConnection(settings);
    c.server = settings.scriptServer;
    auto proxy = proxyOf(c, why);
    if (!proxy) return std::nullopt;
    client.setProxy(*proxy);
    return c;
}

}  // namespace

ShopPrefix askShopPrefix(const AppSettings& settings, int tipsPerSlip, HttpClient& client, const Fetch& fetch) {
    // Without a script server no request is sent and the prefix comes from the stored fallback
    // address alone; otherwise that address goes along with the reply.
    if (settings.scriptServer.empty()) return shopPrefixWithoutService(settings.shop);
    ShopPrefix failed;
    auto c = shopConnection(settings, client, &failed.error);
    if (!c) return failed;
    return shopPrefixFrom(fetch(client, shopPrefixRequestUrl(c->server, tipsPerSlip)), settings.shop);
}

bool recordBasketSlip(Database& db, const SlipForm& form, double stake, DayNumber now, Prompts& ask) {
    auto slip = slipFromForm(form, now, false);
    if (!slip) {
        ask.message("Der Einsatz \"" + form.stake + "\" ist keine Zahl. Der Schein wurde nicht eingetragen.");
        return false;
    }
    // Date and lot number identify a slip. With a match there are three ways on: add the stakes,
    // replace the old slip, or leave everything and return false.
    const auto existing = findSlip(db, slip->Datum, slip->Losnummer);
    if (!existing) {
        saveSlip(db, *slip);
        return true;
    }
    if (ask.yesNo(kStakeAgainText, kStakeAgainCaption)) {
        // Played again: the stakes add up, and what the slip won before stays with it.
        slip->Einsatz = existing->Einsatz + stake;
        slip->Gewonnen = existing->Gewonnen;
    } else if (!ask.yesNo(kOverwriteText, kOverwriteCaption)) {
        return false;
    }
    // Delete and save belong together: without the transaction a failed save would lose the old
    // slip. Adding 6 to a booked 12 leaves one slip with 18, not two.
    inTransaction(db, [&] {
        deleteSlip(db, existing->id);
        saveSlip(db, *slip);
    });
    return true;
}

void prepareRouteSlipForm(SlipForm& form, const SubmissionBoxes& boxes, DayNumber today) {
    SubmissionFields submission;
    submission.saturday = boxes.saturday;
    submission.wednesday = boxes.wednesday;
    submission.spiel77 = boxes.spiel77;
    submission.super6 = boxes.super6;
    prepareSlipForm(form, today, submission, today);
}

HandOffResult handOffToBasket(Workspace& ws, SyndicateBooks& books, HandOffHost& host, HttpClient& client,
                              Prompts& ask, const AmountDialogRun& amount) {
    HandOffResult r;
    const int perSlip = ws.settings.spin(Value::TipsPerSlip);
    // A reference into ws, so changes made to the submission between two slips show in the next
    // round.
    const SubmissionState& sub = ws.submission;

    const ShopPrefix prefix = askShopPrefix(ws.settings, perSlip, client, [&host](HttpClient& c, const std::string& url) {
        return host.fetch(c, url);
    });
    // A notice is an answer in place of a prefix: it is shown as a page and no slip is handed
    // over. The result then carries no error, just as after a stopped request.
    if (prefix.kind == ShopPrefix::Kind::Notice) {
        const std::string page = ws.home + kNoticePageName;
        std::string error;
        if (!writeTextLinesAtomic(page, splitLines(prefix.notice), &error)) return failed(r, ask, error);
        host.open(page);
        return r;
    }
    if (prefix.kind == ShopPrefix::Kind::Failed) {
        if (host.cancelled()) return r;  // the user stopped the request: no message about it
        return failed(r, ask, prefix.error);
    }

    // The dialog is prepared once: what the user chooses for one slip stays for the next.
    SlipForm& form = books.slipForm;
    {
        const DayNumber today = books.today();
        form.pickDate(today);
        form.spiel77 = sub.boxes.spiel77;
        form.super6 = sub.boxes.super6;
        form.duration = 1;
        if (!form.saturday && !form.wednesday) form.setSaturday(true, today);
    }
    const auto blocks = slipBlocks(ws.tipList, perSlip);
    size_t first = 0;
    // first grows by the size of the finished block: blocks of 12, 12 and 6 tips start at 0, 12
    // and 24. It must be raised before k, or the next block's size would be added.
    for (size_t k = 0; k < blocks.size(); first += blocks[k].size(), ++k) {
        if (host.cancelled()) break;
        const auto& block = blocks[k];
        const std::string address = prefix.prefix + basketParameters(sub.boxes, lotNumberText(sub.digits), block);
        // Tested before anything is opened for this slip; slips opened earlier stay handed over.
        if (address.size() > kBasketAddressLimit)
            return failed(r, ask, "Die Adresse des Warenkorbs für Schein " + formatInt(static_cast<int>(k) + 1) +
                                      " ist " + formatInt(static_cast<std::int64_t>(address.size())) +
                                      " Zeichen lang; ein Browser nimmt sicher nur " + formatInt(kBasketAddressLimit) +
                                      ". Sie wurde nicht geöffnet.");
        if (std::string w = tipsLeftOutWarning(block, static_cast<int>(first) + 1); !w.empty()) ask.message(w);
        if (ws.settings.showGameChoice) {
            const std::string page = ws.home + kForwardingPageName;
            std::string error;
            if (!writeTextLinesAtomic(page, forwardingPage(address), &error)) return failed(r, ask, error);
            host.open(page);
        } else {
            host.open(address);
            host.showHint(kOpenLinkPageHint);
        }
        ++r.slipsHandedOver;
        host.progress(r.slipsHandedOver, static_cast<int>(blocks.size()));

        const double stake = basketStake(static_cast<int>(block.size()), sub.boxes, sub.fees);
        ws.settings.lastStake = stake;
        form.digits = sub.digits;
        // The form gets the tips without Superzahl suffixes. markRecorded later adds the one that
        // belongs to the lot number the form holds after the dialog.
        form.tips = withoutSuffixes(block);
        form.stake = formatGeneral(stake);
        host.showSlipPage();
        bool recorded = false;
        // Leaving the dialog or a database error while recording only skips this slip's record;
        // the loop goes on to the next slip.
        if (host.runSlipDialog(form)) {
            try {
                recorded = recordBasketSlip(books.db, form, stake, currentMoment(), ask);
            } catch (const DatabaseError& e) {
                ask.message(std::string("Der Schein konnte nicht eingetragen werden: ") + e.what());
            }
        }
        if (recorded) {
            ++r.slipsRecorded;
            markRecorded(ws.tipList, first, block.size(), form.lotNumber());
            books.refreshStatistic();
            host.slipRecorded();
            host.showPlayerPage();
            // Stakes are booked on players, so an empty syndicate gets a message instead; the slip
            // stays recorded.
            if (listPlayers(books.db).empty()) ask.message(kNoPlayerText);
            else books.distribute(Distribution::Stake, ask, amount);
            host.slipRecorded();  // the balances after the booking
        }
        host.showHint(kCheckBasketHint);
        // Only between slips: after the last one no new number is drawn and nothing waits.
        if (k + 1 < blocks.size() && !host.cancelled()) {
            ws.generateSubmissionLotNumber(ask);
            if (ws.settings.showGameChoice) {
                if (!host.showSubmissionDialog()) break;
            } else {
                host.wait(5000);
            }
        }
    }
    return r;
}

namespace {

// Asks the service whether it has the installer; opens its address only when it does.
void offerInstaller(const Workspace& ws, HandOffHost& host, HttpClient& client, Prompts& ask) {
    if (!ask.yesNo(kInstallClickScriptText, kInstallClickScriptCaption)) return;
    if (ws.settings.updateServer.empty()) {
        ask.message(kNoServerText);
        return;
    }
    std::string why;
    ServiceConnection c = serviceConnection(ws.settings);
    auto proxy = proxyOf(c, &why);
    if (!proxy) {
        ask.message(why);
        return;
    }
    client.setProxy(*proxy);
    const std::string url = buildUrl(ws.settings.updateServer, kInstallerPath);
    const HttpResponse reply = host.fetch(client, url);
    // The fetch only finds out whether the installer is there; its body is not used, and host.open
    // gets the same address afterwards.
    if (reply.status == 404) {
        ask.message(kInstallerMissingText);
        return;
    }
    if (!reply.success) {
        ask.message("Der Installer des Klickläufers konnte nicht abgerufen werden: " +
                    (reply.status ? formatInt(reply.status) + " " : std::string{}) + reply.statusText);
        return;
    }
    host.open(url);
}

}  // namespace

HandOffResult handOffToClickScript(Workspace& ws, SyndicateBooks& books, HandOffHost& host, HttpClient& client,
                                   Prompts& ask, ClickScriptSettings& settings,
                                   const std::function<void(const ClickScriptSettings&)>& saveSettings) {
    HandOffResult r;
    const std::string program = clickScriptProgram(settings.programFolder);
    if (program.empty()) {
        offerInstaller(ws, host, client, ask);
        return r;
    }
    auto chosen = host.runScriptDialog(settings);
    // Cancelling leaves the caller's settings as they were; a choice is written back and saved
    // before the run, so it survives a failure later on.
    if (!chosen) return r;
    settings = *chosen;
    if (saveSettings) saveSettings(settings);

    auto bytes = readFileBytes(settings.script);
    if (!bytes)
        return failed(r, ask, "Die Skriptvorlage \"" + settings.script + "\" " + unreadableReason(settings.script) + ".");
    // The template is read once and converted to UTF-8 for filling; each filled script goes back
    // to Windows-1252 when it is written.
    const std::string templ = cp1252ToUtf8(*bytes);
    const std::string folder = ws.home + kFilledScriptFolderName;
    // A failure to create the folder is not reported here; it shows up when atomicReplace cannot
    // write the script, and that ends the run with a message.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);

    const SubmissionState& sub = ws.submission;
    auto blocks = slipBlocks(ws.tipList, ws.settings.spin(Value::TipsPerSlip));
    if (blocks.empty()) blocks.emplace_back();  // an empty list still gives one slip
    size_t first = 0;
    for (size_t k = 0; k < blocks.size(); first += blocks[k].size(), ++k) {
        if (host.cancelled()) break;
        // Every slip has its own lot number: two slips of one number and date would replace each other.
        if (k > 0 && !ws.generateSubmissionLotNumber(ask)) break;
        const auto& block = blocks[k];
        const DayNumber today = books.today();
        const std::string script = folder + "/" + filledScriptFileName(today);
        std::string error;
        if (!atomicReplace(script, utf8ToCp1252(fillClickScript(templ, block, sub.boxes, sub.digits)), &error))
            return failed(r, ask, error);
        if (!host.start(program, clickScriptArguments(script, settings.parameters)))
            return failed(r, ask, "Der Klickläufer \"" + program + "\" konnte nicht gestartet werden.");
        ++r.slipsHandedOver;
        host.progress(r.slipsHandedOver, static_cast<int>(blocks.size()));

        // The cost of this slip alone, by the submission's cost rule.
        const double stake =
            roundSignificant(costOf(rowAmountOfList(block), 1, sub.boxes, sub.fees).total, 11);
        SlipForm& form = books.slipForm;
        form.digits = sub.digits;
        // The rounding to 11 significant digits takes off binary noise, so 12.600000000000001
        // becomes 12.6 in the form.
        form.stake = formatGeneral(stake);
        prepareRouteSlipForm(form, sub.boxes, today);
        form.tips = withoutSuffixes(block);
        host.showSlipPage();
        // continue still runs the loop's step, so first stays right for the blocks after an
        // unrecorded slip.
        if (!host.runSlipDialog(form)) continue;
        auto slip = slipFromForm(form, currentMoment(), false);
        if (!slip) {
            ask.message("Der Einsatz \"" + form.stake + "\" ist keine Zahl. Der Schein wurde nicht eingetragen.");
            continue;
        }
        try {
            if (!recordSlip(books.db, *slip, ask)) continue;
        } catch (const DatabaseError& e) {
            ask.message(std::string("Der Schein konnte nicht eingetragen werden: ") + e.what());
            continue;
        }
        ++r.slipsRecorded;
        markRecorded(ws.tipList, first, block.size(), form.lotNumber());
        books.refreshStatistic();
        host.slipRecorded();
    }
    return r;
}

bool updateClickScriptTemplate(const Workspace& ws, HandOffHost& host, HttpClient& client,
                               const std::string& templatePath) {
    std::string why;
    // why is filled but not shown: without a usable proxy, or with no request to send, the
    // template stays as it is and false is returned.
    auto connection = shopConnection(ws.settings, client, &why);
    if (!connection) return false;
    const std::string url = templateUpdateRequest(templatePath, ws.home + kScriptFolderName, connection->server);
    if (url.empty()) return false;
    return applyTemplateUpdate(templatePath, host.fetch(client, url));
}

}  // namespace quintor
