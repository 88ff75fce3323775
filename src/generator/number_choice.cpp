/*
 * Holds the state behind a form of 49 numbers and the moves that edit it. Clicks run through
 * weightRule, which adjusts one box and then the status sentence, while the file functions turn
 * the same boxes into 49 text lines and back. The random pick is driven from two sides:
 * randomPickStep starts it, advances losgeht_ or stops it, and timerTick redraws the positions
 * from losgeht_ up to maxTipp_. Equal values in minTipp_ and maxTipp_ make closeQuery insist on an
 * exact count.
 */
#include "generator/number_choice.h"

#include <algorithm>
#include <stdexcept>

#include "base/numbers.h"
#include "base/textfile.h"

namespace quintor {

NumberChoice::NumberChoice() = default;

// Numbers are 1-based and the array 0-based, so box(49) is element 48. The check comes before the
// cast because n = 0 would turn -1 into a huge size_t index.
NumberChoice::Box& NumberChoice::box(int n) {
    if (n < 1 || n > kNumbers) throw std::out_of_range("Zahl außerhalb 1..49");
    return boxes_[static_cast<size_t>(n - 1)];
}

const NumberChoice::Box& NumberChoice::box(int n) const {
    if (n < 1 || n > kNumbers) throw std::out_of_range("Zahl außerhalb 1..49");
    return boxes_[static_cast<size_t>(n - 1)];
}

// timerTick uses positions up to maxTipp_ as indexes into tippreihe_, which has 50 elements, so
// the upper bound of 49 keeps them inside.
void NumberChoice::setMaxTipp(int v) { maxTipp_ = std::clamp(v, 0, kNumbers); }
void NumberChoice::setMinTipp(int v) { minTipp_ = std::clamp(v, 0, kNumbers); }

std::optional<int> NumberChoice::weightValue(int n) const { return parseInt(box(n).weight); }

std::vector<int> NumberChoice::tickedNumbers() const {
    std::vector<int> out;
    for (int n = 1; n <= kNumbers; ++n)
        if (ticked(n)) out.push_back(n);
    return out;
}

int NumberChoice::tickedCount() const {
    return static_cast<int>(std::count_if(boxes_.begin(), boxes_.end(), [](const Box& b) { return b.ticked; }));
}

void NumberChoice::showPoolWeights(const std::array<int, 50>& weights, int tipSize) {
    setMaxTipp(kNumbers);
    setMinTipp(tipSize);
    for (int n = 1; n <= kNumbers; ++n) {
        Box& b = box(n);
        b.ticked = weights[static_cast<size_t>(n)] > 0;
        b.weight = std::to_string(weights[static_cast<size_t>(n)]);
    }
}

std::array<std::int64_t, 50> NumberChoice::rebuildEntryCounts() const {
    std::array<std::int64_t, 50> counts{};
    for (int n = 1; n <= kNumbers; ++n) {
        if (!ticked(n)) continue;
        std::int64_t w = weightValue(n).value_or(1);
        if (w == 0) w = 1;
        // The sum is taken in 64 bits, so a weight at the int limit can still gain one. Weight 3
        // gives 4 entries, 0 gives 2, -2 gives none.
        counts[static_cast<size_t>(n)] = w < 0 ? 0 : w + 1;
    }
    return counts;
}

void NumberChoice::beginPick(int count, const std::vector<int>& numbers) {
    aendernVisible_ = false;
    zufallVisible_ = true;
    for (Box& b : boxes_) {
        b.ticked = false;
        b.colour = BoxColour::TooltipBackground;
    }
    for (int n : numbers) {
        if (n == 0) continue;
        // Stops instead of calling box, which would throw. With {3, 0, 17, 50, 8} the numbers 3
        // and 17 are ticked and 8 is no longer reached.
        if (n < 1 || n > kNumbers) break;
        box(n).ticked = true;
        box(n).colour = BoxColour::Yellow;
    }
    setMaxTipp(count);
    setMinTipp(count);
}

// Ticks and maxTipp_ stay as the pick left them, so tickedNumbers still returns the chosen tip
// afterwards.
void NumberChoice::endPick() {
    aendernVisible_ = true;
    zufallVisible_ = false;
    for (Box& b : boxes_) b.colour = BoxColour::TooltipBackground;
    caption_ = "Zahlen für Berechnung wählen";
    minTipp_ = 0;
}

std::string NumberChoice::weightSentence(int n) const {
    return "Die Zahl " + std::to_string(n) + " geht mit der Gewichtung " + weight(n) + " in die Berechnung ein";
}

// Works on the tick as it stands on entry, with minus_ giving the direction, so callers set both
// first. Ticking a box with weight "3" makes it "4", unticking it leaves "4", and lowering a
// ticked "1" ends at "0" without a tick.
void NumberChoice::weightRule(int n) {
    Box& b = box(n);
    const int d = minus_ ? -1 : 1;
    if (auto w = parseInt(b.weight)) {
        // 64 bits: a loaded weight at the int limit must not overflow; the text simply grows.
        std::int64_t v = *w;
        if (b.ticked) {
            v += d;
            b.weight = std::to_string(v);
        }
        if (v <= 0) {
            b.ticked = false;
            b.weight = "0";
        }
    } else {
        // An unreadable text is replaced without adding or subtracting, and the tick stays as it
        // is.
        b.weight = "1";
    }
    status_ = weightSentence(n);
}

void NumberChoice::toggle(int n) {
    minus_ = false;
    box(n).ticked = !box(n).ticked;
    weightRule(n);
}

void NumberChoice::lowerWeight(int n) {
    minus_ = true;
    weightRule(n);
}

void NumberChoice::hover(int n) { status_ = weightSentence(n); }

std::string NumberChoice::proposedFileName(DayNumber day) { return formatDateYmd(day) + ".hlw"; }

FileDialogSpec NumberChoice::fileDialogSpec(bool save, DayNumber day, const std::string& folder) {
    FileDialogSpec dialogSpec;
    dialogSpec.title = save ? "Werteliste speichern" : "Werteliste laden";
    dialogSpec.presetPath = proposedFileName(day);
    // back() needs a non-empty string. The slash is added only if missing, so "Listen" and
    // "Listen/" give the same path.
    if (!folder.empty()) dialogSpec.presetPath = folder + (folder.back() == '/' ? "" : "/") + dialogSpec.presetPath;
    dialogSpec.defaultExtension = "hlw";
    dialogSpec.filter = "Werteliste|*.hlw";
    return dialogSpec;
}

bool NumberChoice::saveList(const std::string& path, std::string* error) {
    std::vector<std::string> lines;
    lines.reserve(kNumbers);
    for (int n = 1; n <= kNumbers; ++n) {
        Box& b = box(n);
        // The weight of an unticked number is not written; after a reload it is "1".
        if (!b.ticked) {
            lines.emplace_back();
            continue;
        }
        // A list written here must load again, so a ticked number always gets a whole number.
        if (!parseInt(b.weight)) b.weight = "1";
        lines.push_back(b.weight);
    }
    return writeTextLinesAtomic(path, lines, error);
}

bool NumberChoice::loadList(const std::string& path, std::string* error) {
    auto lines = readTextLines(path);
    if (!lines) {
        if (error) *error = "Die Werteliste \"" + path + "\" kann nicht gelesen werden.";
        return false;
    }
    lines->resize(kNumbers);
    for (int n = 1; n <= kNumbers; ++n) {
        const std::string& line = (*lines)[static_cast<size_t>(n - 1)];
        if (!line.empty() && !parseInt(line)) {
            if (error)
                *error = "Die Datei \"" + path + "\" ist keine gültige Werteliste: Zeile " + std::to_string(n) +
                         " enthält \"" + line + "\" statt einer ganzen Zahl. Es wurde nichts geladen.";
            return false;
        }
    }
    for (int n = 1; n <= kNumbers; ++n) {
        const std::string& line = (*lines)[static_cast<size_t>(n - 1)];
        Box& b = box(n);
        b.ticked = !line.empty();
        b.weight = line.empty() ? "1" : line;
    }
    return true;
}

namespace {

// A dot counts only after the last separator: "v1.2/liste" has no extension, "v1.2/liste.hlw" has
// one.
bool hasExtension(const std::string& path) {
    auto slash = path.find_last_of("/\\");
    auto dot = path.find_last_of('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

}  // namespace

void NumberChoice::saveWithDialog(Prompts& ask, DayNumber day, const std::string& folder) {
    auto path = ask.saveFile(fileDialogSpec(true, day, folder));
    if (!path || path->empty()) return;
    std::string target = hasExtension(*path) ? *path : *path + ".hlw";
    std::string error;
    if (!saveList(target, &error)) ask.message("Die Werteliste konnte nicht gespeichert werden: " + error);
}

void NumberChoice::loadWithDialog(Prompts& ask, DayNumber day, const std::string& folder) {
    auto path = ask.openFile(fileDialogSpec(false, day, folder));
    if (!path || path->empty()) return;
    std::string error;
    if (!loadList(*path, &error)) ask.message(error);
}

// With maxTipp_ at 6 and a timer step after the start, a full pick takes seven presses: one to
// start, five that move losgeht_ from 1 to 6, and one that stops and leaves the last draw ticked.
void NumberChoice::randomPickStep() {
    if (!pickRunning_) {
        pickRunning_ = true;
        for (Box& b : boxes_) {
            b.ticked = false;
            b.colour = BoxColour::TooltipBackground;
        }
        tippreihe_.fill(0);
        losgeht_ = 1;
    } else if (losgeht_ < maxTipp_) {
        // Only a number already on show can be fixed; a press before the first timer step
        // would otherwise fix an empty position and the pick would come out one short.
        if (tippreihe_[static_cast<size_t>(losgeht_)] != 0) ++losgeht_;
    } else {
        pickRunning_ = false;
        zufallCaption_ = "Zufall";
        losgeht_ = 1;
    }
}

void NumberChoice::timerTick(RandomGenerator& random) {
    if (!pickRunning_) return;
    zufallCaption_ = std::to_string(losgeht_) + " Stopp";
    for (Box& b : boxes_) {
        b.ticked = false;
        b.colour = BoxColour::TooltipBackground;
    }
    // Fixed numbers are ticked again before drawing, so that the loop below sees them as taken.
    for (int i = 1; i < losgeht_; ++i) {
        int fixed = tippreihe_[static_cast<size_t>(i)];
        if (fixed < 1) continue;
        Box& b = box(fixed);
        b.ticked = true;
        b.colour = BoxColour::Yellow;
    }
    for (int i = losgeht_; i <= maxTipp_; ++i) {
        for (;;) {
            int a = static_cast<int>(random.next(kNumbers)) + 1;
            // Stored before the test for a duplicate; a rejected number is overwritten by the next
            // draw for this position.
            tippreihe_[static_cast<size_t>(i)] = a;
            Box& b = box(a);
            if (b.ticked) continue;
            b.ticked = true;
            b.colour = BoxColour::Yellow;
            break;
        }
    }
}

int NumberChoice::tippreihe(int position) const {
    if (position < 1 || position > kNumbers) throw std::out_of_range("Position außerhalb 1..49");
    return tippreihe_[static_cast<size_t>(position)];
}

std::optional<std::string> NumberChoice::closeQuery(ChoiceResult result) const {
    if (result == ChoiceResult::Retry) {
        // The pool is rebuilt from these weights; a text that is not a whole number would have to
        // be guessed at, so the user fixes it first.
        std::string bad;
        for (int n = 1; n <= kNumbers; ++n) {
            if (ticked(n) && !weightValue(n)) bad += (bad.empty() ? "" : ", ") + std::to_string(n);
        }
        if (!bad.empty())
            return "Die Gewichtung ist keine ganze Zahl bei: " + bad +
                   ". Ein Rechtsklick auf die Zahl setzt ihre Gewichtung auf 1.";
    }
    // Only Ok is held to the count, and only when both limits agree: with 6 and 6, five ticks are
    // refused, while limits of 6 and 49 skip the test.
    if (result != ChoiceResult::Ok || maxTipp_ != minTipp_ || tickedCount() == maxTipp_) return std::nullopt;
    return "Es müssen " + std::to_string(maxTipp_) + " Zahlen seinen!";
}

// Ticks survive, and a timer step arriving later returns at once because pickRunning_ is false.
void NumberChoice::formClose() {
    pickRunning_ = false;
    zufallCaption_ = "Zufall";
    losgeht_ = 1;
}

}  // namespace quintor
