/*
 * Changes the tip list in place and works out which line is selected afterwards. editTip does the
 * main work: it reads the line, runs the number choice, asks for the Superzahl and writes the line
 * anew through writeTipLine. addTip only inserts an empty line and hands it to editTip, which
 * recognises a new tip by that emptiness. Selections are checked before use and again after the
 * evaluation, because that callback may shorten the list.
 */
#include "tiplist/tip_list_edit.h"

#include <algorithm>
#include <set>

#include "base/numbers.h"
#include "tips/komplettcheck.h"
#include "tips/tip_line.h"

namespace quintor {

// At least one tip per slip is assumed, which rules out a division by zero. With 12 tips per slip,
// index 12 is 12 / 12 + 1 = slip 2 and 12 % 12 + 1 = tip 1.
SlipPosition slipPositionOf(int index, int tipsPerSlip) {
    const int s = std::max(1, tipsPerSlip);
    return {index / s + 1, index % s + 1};
}

std::string slipCaption(int index, int tipsPerSlip) {
    if (index < 0) return {};
    return std::to_string(slipPositionOf(index, tipsPerSlip).slip) + ".Schein";
}

std::string tipCaption(int index, int tipsPerSlip) {
    if (index < 0) return {};
    return std::to_string(slipPositionOf(index, tipsPerSlip).tip) + ".Tipp";
}

std::string codeFromSystemBox(const std::string& systemBoxText, int count) {
    if (systemBoxText == "Vollsystem") {
        // A "full system" of six numbers is one row; written as "006" no reader would know it.
        if (count == 6) return "Normal";
        if (count < 7 || count > 13) return {};
        // Pads the count to three digits: 7 gives "007", 13 gives "013".
        return (count < 10 ? "00" : "0") + std::to_string(count);
    }
    auto colon = systemBoxText.find(':');
    return colon == std::string::npos ? systemBoxText : systemBoxText.substr(colon + 1);
}

std::optional<std::string> writeTipLine(const std::vector<int>& numbers, const std::string& systemBoxText,
                                        std::optional<int> superzahl) {
    // The set sorts and removes duplicates in one go, so the later cut to the maximum drops the
    // highest numbers.
    std::set<int> taken;
    for (int n : numbers)
        if (n >= 1 && n <= 49) taken.insert(n);
    std::vector<int> sorted(taken.begin(), taken.end());
    if (sorted.size() > static_cast<size_t>(kMaxTipNumbers)) sorted.resize(kMaxTipNumbers);
    if (sorted.empty()) return std::nullopt;
    // The code follows from the numbers left, not from those passed in: eight picks with one
    // duplicate under "Vollsystem" get "007".
    return formatTipLine(sorted, codeFromSystemBox(systemBoxText, static_cast<int>(sorted.size())), superzahl);
}

std::vector<int> numbersForPick(const std::string& line) {
    TipLine t = parseTipLine(line);
    std::vector<int> out;
    for (int p = 1; p <= t.count(); ++p) out.push_back(t.numberValue(p).value_or(-1));
    return out;
}

namespace {

// The Superzahl the evaluation read last: that of the list's last line, the edited one aside.
std::optional<int> superzahlReadLast(const std::vector<std::string>& lines, int skip) {
    for (int i = static_cast<int>(lines.size()) - 1; i >= 0; --i) {
        if (i == skip) continue;
        TipLine t = parseTipLine(lines[static_cast<size_t>(i)]);
        if (t.hasSuperzahl()) return t.superzahl;
        // Only the nearest other line counts. If it has no Superzahl, the search ends there
        // instead of going further up.
        return std::nullopt;
    }
    return std::nullopt;
}

// A Superzahl is one digit; anything else the user types means none.
std::optional<int> superzahlFromAnswer(const std::string& answer) {
    auto v = parseInt(answer);
    if (v && *v >= 0 && *v <= 9) return *v;
    return std::nullopt;
}

int validSelection(const std::vector<std::string>& lines, int index) {
    return index >= 0 && index < static_cast<int>(lines.size()) ? index : -1;
}

}  // namespace

int editTip(TipEditContext& ctx, std::vector<std::string>& lines, int selected) {
    if (validSelection(lines, selected) < 0) {
        ctx.ask.message(kChooseTipFirst);
        return -1;
    }
    const int remembered = selected;
    const std::string line = lines[static_cast<size_t>(selected)];
    TipLine read = parseTipLine(line);
    // Happens before the dialog opens, so the context keeps the line's system even when the user
    // cancels.
    if (read.hasCode) ctx.systemBoxText = systemBoxTextForCode(read.code);
    std::optional<int> readSuperzahl;
    if (read.hasSuperzahl()) readSuperzahl = read.superzahl;
    else if (line.empty()) readSuperzahl = superzahlReadLast(lines, selected);

    // Opens pick mode on the shared choice state; endPick below closes it on both the Ok and the
    // cancel path.
    ctx.choice.beginPick(ctx.numbersPerTip, numbersForPick(line));
    const ChoiceResult result = ctx.dialog.showModal(ctx.choice);
    if (result == ChoiceResult::Ok) {
        const std::vector<int> picked = ctx.choice.tickedNumbers();
        // The old line goes first and the new one is inserted at the same index. If no number was
        // ticked, writeTipLine gives nothing and the tip stays deleted.
        lines.erase(lines.begin() + remembered);
        const int proposal = readSuperzahl ? *readSuperzahl : static_cast<int>(ctx.random.next(9));
        const std::string answer = ctx.ask.input("Superzahl?", "welche Superzahl:", std::to_string(proposal));
        if (auto written = writeTipLine(picked, ctx.systemBoxText, superzahlFromAnswer(answer)))
            lines.insert(lines.begin() + remembered, *written);
    } else if (lines[static_cast<size_t>(remembered)].empty()) {
        // A cancelled edit leaves a filled line untouched; only an empty one, such as addTip
        // inserts, is taken out.
        lines.erase(lines.begin() + remembered);
    }
    ctx.choice.endPick();
    if (ctx.evaluate) ctx.evaluate();
    // Checked again because the line may be gone by now, through an empty pick, a cancel or the
    // evaluation; then the result is -1.
    return validSelection(lines, remembered);
}

int addTip(TipEditContext& ctx, std::vector<std::string>& lines, int selected) {
    const int at = validSelection(lines, selected) < 0 ? static_cast<int>(lines.size()) : selected + 1;
    lines.insert(lines.begin() + at, std::string());
    return editTip(ctx, lines, at);
}

int deleteTip(std::vector<std::string>& lines, int selected, const std::function<void()>& evaluate) {
    if (validSelection(lines, selected) < 0) return -1;
    lines.erase(lines.begin() + selected);
    if (evaluate) evaluate();
    if (lines.empty()) return -1;
    // The size is read after the evaluation, which may have removed lines too. Deleting index 4 of
    // five lines selects index 3 if nothing else goes.
    return std::min(selected, static_cast<int>(lines.size()) - 1);
}

bool deleteAllTips(Prompts& ask, std::vector<std::string>& lines, std::vector<std::string>& results) {
    if (!ask.yesNo("Tipps löschen?", "Sollen alle Tipps gelöscht werden?")) return false;
    lines.clear();
    // The results belong to the lines line by line, so they must not outlive them.
    results.clear();
    return true;
}

std::string enterSlipNumbers(Prompts& ask, const std::string& current) {
    const std::string answer = trimBlanks(ask.input("Schein-Nr mit ; getrennt eingeben", current, current));
    if (answer.empty()) return kSlipNumberPlaceholder;
    // An unchanged text skips the check, so the placeholder offered as default can simply be
    // confirmed.
    if (answer == current) return current;
    for (const std::string& part : lotNumberParts(answer)) {
        if (!isLotNumber(part)) {
            ask.message("\"" + part + "\" ist keine Losnummer: eine Losnummer hat sieben Ziffern. "
                        "Mehrere Losnummern trennen Sie mit \";\".");
            // One bad part refuses the whole answer; the good parts are not taken over.
            return current;
        }
    }
    return answer;
}

}  // namespace quintor
