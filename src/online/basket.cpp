/*
 * Prepares handing tips over to a web shop: it finds the address prefix, cuts the tips into slips,
 * and writes a slip as shop parameters. The prefix comes from the update server's reply or,
 * failing that, from the address in the settings. The shop's address travels as one parameter
 * inside another URL, so its own separators are written percent-encoded, "%26" for "&" and "%3D"
 * for "=". Tips beyond the boxes of a slip are not written, and a separate warning names them.
 */
#include "online/basket.h"

#include <algorithm>

#include "base/numbers.h"
#include "draws/update.h"
#include "tips/tip_line.h"

namespace quintor {

namespace {

// The fallback address, or Failed saying `why` there is none.
ShopPrefix fallbackOr(const ShopFallback& fallback, const std::string& why) {
    ShopPrefix p;
    if (!fallback.usable()) {
        p.error = why + ", und unter „Internet-Optionen“ ist keine Ersatzadresse des Web-Shops eingestellt. Die "
                        "Tipps wurden nicht übergeben.";
        return p;
    }
    p.kind = ShopPrefix::Kind::Fallback;
    p.prefix = fallbackBasketPrefix(fallback);
    return p;
}

const char* yesNoFlag(bool on) { return on ? "1" : "0"; }

}  // namespace

// Only these two are required; the other fields may be empty and then give empty parameters.
bool ShopFallback::usable() const { return !trimBlanks(network).empty() && !trimBlanks(shopHost).empty(); }

std::string fallbackBasketPrefix(const ShopFallback& shop) {
    std::string network = trimBlanks(shop.network);
    while (!network.empty() && network.back() == '/') network.pop_back();
    // The result ends in an encoded "&", so further shop parameters can be appended directly.
    return network + "/click.asp?ref=" + urlEncode(shop.ref) + "&site=" + urlEncode(shop.site) +
           "&type=text&tnb=" + urlEncode(shop.tnb) + "&diurl=https%3A%2F%2F" + urlEncode(trimBlanks(shop.shopHost)) +
           "%2Flotto%2Fin-den-warenkorb-legen?mc=" + urlEncode(shop.mc) + "%26";
}

std::string shopPrefixRequestUrl(const std::string& base, int tipsPerSlip) {
    return buildUrl(base, "/lotto/lotto.asp", {{"Spiel", "Lotto"}, {"Wo", "Lotto"}, {"Tipps", formatInt(tipsPerSlip)}});
}

ShopPrefix shopPrefixFrom(const HttpResponse& reply, const ShopFallback& fallback) {
    ShopPrefix p;
    // Status 0 means no reply at all; this ends in an error and does not try the fallback.
    if (reply.status == 0) {
        p.error = "Der Update-Server antwortet nicht: " + reply.statusText;
        return p;
    }
    if (reply.status < 400) {
        // A blank reply is not an address: it leaves this branch and ends at the fallback below,
        // as does an error reply without "Mitteilung".
        p.prefix = trimBlanks(reply.text);
        if (!p.prefix.empty()) {
            p.kind = ShopPrefix::Kind::Service;
            return p;
        }
    } else if (reply.text.find("Mitteilung") != std::string::npos) {
        p.kind = ShopPrefix::Kind::Notice;
        p.notice = reply.text;
        return p;
    }
    return fallbackOr(fallback, "Der Update-Server kennt keine Adresse des Web-Shops");
}

ShopPrefix shopPrefixWithoutService(const ShopFallback& fallback) {
    return fallbackOr(fallback, kNoServerText);
}

std::vector<std::vector<std::string>> slipBlocks(const std::vector<std::string>& lines, int perSlip) {
    std::vector<std::vector<std::string>> blocks;
    // At least 1, since a step of 0 would never end the loop. 30 lines at 12 per slip give blocks
    // of 12, 12 and 6; no lines give no block.
    const size_t step = static_cast<size_t>(std::max(1, perSlip));
    for (size_t i = 0; i < lines.size(); i += step)
        blocks.emplace_back(lines.begin() + static_cast<std::ptrdiff_t>(i),
                            lines.begin() + static_cast<std::ptrdiff_t>(std::min(lines.size(), i + step)));
    return blocks;
}

std::string basketBoxText(std::string_view tipLine) {
    const TipLine line = parseTipLine(tipLine);
    std::string out;
    // Positions count from 1, and a shorter line gives fewer values. 3, 17 and 42 become
    // "3%2C17%2C42"; an entry that is not a number is passed on as its encoded text.
    for (int p = 1; p <= std::min(6, line.count()); ++p) {
        if (p > 1) out += "%2C";
        if (auto v = line.numberValue(p)) out += formatInt(*v);
        else out += urlEncode(line.numberText(p));
    }
    return out;
}

std::string basketParameters(const SubmissionBoxes& boxes, const std::string& lotNumber,
                             const std::vector<std::string>& slipLines) {
    std::string out;
    // With no day chosen the parameter is left out, and the text starts with "%26".
    if (boxes.saturday && boxes.wednesday) out += "tag_teilnahme%3Dmisa";
    else if (boxes.saturday) out += "tag_teilnahme%3Dsa";
    else if (boxes.wednesday) out += "tag_teilnahme%3Dmi";
    out += std::string("%26spiel77_teilnahme%3D") + yesNoFlag(boxes.spiel77);
    out += std::string("%26super6_teilnahme%3D") + yesNoFlag(boxes.super6);
    out += std::string("%26gs_teilnahme%3D") + yesNoFlag(boxes.glueck);
    out += "%26laufzeit%3D1%26is_dauerspiel%3D0";
    out += "%26spielscheinnummer%3D" + urlEncode(lotNumber);
    out += "%26dauerspiel_name%3D0%26jackpotknacker%3D0";
    // Every box is written, those without a tip with an empty value. Lines beyond the last box are
    // dropped here; tipsLeftOutWarning reports them.
    for (int t = 1; t <= kBasketBoxes; ++t) {
        out += "%26kasten" + formatInt(t) + "%3D";
        if (t <= static_cast<int>(slipLines.size())) out += basketBoxText(slipLines[static_cast<size_t>(t - 1)]);
    }
    return out;
}

double basketStake(int tips, const SubmissionBoxes& boxes, const Fees& fees) {
    if (!boxes.saturday && !boxes.wednesday) return 0;
    // Each tip counts as 1, and the extra games are added once per slip.
    double s = tips;
    if (boxes.spiel77) s += kSpiel77PerSlip;
    if (boxes.super6) s += kSuper6PerSlip;
    if (boxes.glueck) s += kGlueckPerSlip;
    // Both days double tips and extra games but not the fee: 12 tips without extras cost 24 plus
    // fees.bothDays.
    if (boxes.saturday && boxes.wednesday) return 2 * s + fees.bothDays;
    return s + fees.oneDay;
}

std::vector<std::string> forwardingPage(const std::string& address) {
    // The script opens the address as soon as the page loads; the link holds the same address for
    // browsers that run no script.
    return {"<html>",
            "<head>",
            "<title>Lotto-Quintor Online-Abgabe über Tippwarte</Title>",
            "<script language=\"JavaScript\">",
            "function aufruf() {",
            "window.location.href=\"" + address + "\";}",
            "</script>",
            "</head>",
            "<body onload=aufruf()>",
            "<a href=\"" + address +
                "\">Tipp an Tippwarte übergeben. Sie können den Tipp anschließend kontrollieren und sich erst dann "
                "anmelden.</a>",
            "</body>",
            "</html>"};
}

std::string tipsLeftOutWarning(const std::vector<std::string>& slipLines, int firstLineNumber) {
    if (static_cast<int>(slipLines.size()) <= kBasketBoxes) return "";
    std::string text = "Der Warenkorb fasst zwölf Tipps je Schein. Nicht übergeben:";
    for (size_t i = kBasketBoxes; i < slipLines.size(); ++i)
        text += "\nZeile " + formatInt(firstLineNumber + static_cast<int>(i)) + ": " + slipLines[i];
    return text;
}

}  // namespace quintor
