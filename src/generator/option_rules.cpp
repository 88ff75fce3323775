/*
 * Keeps numeric option controls consistent with each other and supplies the German notes, captions
 * and hints for the option tabs. A coupling rule reads positions from SpinControls, limits one
 * control through setMax or setMin, and change notes whether that control really altered.
 * applyValueCoupling runs the press rules and then the release rules on the same array, so the
 * second pass sees what the first one did. The text functions build a string or search a table
 * that is filled once.
 */
#include "generator/option_rules.h"

#include <algorithm>

namespace quintor {

// The minimum is moved first because std::clamp requires min <= max. With range 2..6 and position
// 5, setMax(1) gives range 1..1 and position 1.
void SpinControl::setMax(int v) {
    max = v;
    if (min > max) min = max;
    position = std::clamp(position, min, max);
}

void SpinControl::setMin(int v) {
    min = v;
    if (max < min) max = min;
    position = std::clamp(position, min, max);
}

namespace {

// Applies a range change and records the control when anything about it changed.
template <class Step>
void change(SpinControls& spins, Value value, std::vector<Value>& changed, Step f) {
    SpinControl& s = spins[index(value)];
    // A copy, since f alters s in place and the fields are compared afterwards. A rule that leaves
    // all three equal reports nothing.
    const SpinControl before = s;
    f(s);
    if (s.position != before.position || s.min != before.min || s.max != before.max) changed.push_back(value);
}

// The even and odd minimums together never ask for more than six numbers.
constexpr int kEvenOddTotal = 6;

}  // namespace

std::vector<Value> applySpinCoupling(SpinControls& spins, Value value, SpinArrow event) {
    using V = Value;
    std::vector<Value> changed;
    // The positions are read before a rule runs, so the lambdas work with the state on entry even
    // though change alters the array.
    const int maxOverlap = spins[index(V::MaxOverlap)].position;
    const int minOverlap = spins[index(V::MinOverlap)].position;
    const int minEven = spins[index(V::MinEven)].position;
    const int minOdd = spins[index(V::MinOdd)].position;
    if (event == SpinArrow::Pressed) {
        // Pressing MaxOccurrences applies the same limit, taken from MaxOverlap's position and not
        // from its own.
        if (value == V::MaxOverlap || value == V::MaxOccurrences)
            change(spins, V::MinOverlap, changed, [&](SpinControl& s) { s.setMax(maxOverlap); });
        // With MinOdd at 4, MinEven gets the maximum 2, and a MinEven of 3 is pulled down to 2.
        if (value == V::MinOdd)
            change(spins, V::MinEven, changed, [&](SpinControl& s) { s.setMax(kEvenOddTotal - minOdd); });
    } else {
        if (value == V::MinOverlap)
            change(spins, V::MaxOverlap, changed, [&](SpinControl& s) { s.setMin(minOverlap); });
        // Here the control limits itself: with MinOdd at 2, a MinEven that reached 5 goes back to
        // 4 and MinOdd stays put.
        if (value == V::MinEven)
            change(spins, V::MinEven, changed, [&](SpinControl& s) { s.setMax(kEvenOddTotal - minOdd); });
        if (value == V::MinOdd)
            change(spins, V::MinOdd, changed, [&](SpinControl& s) { s.setMax(kEvenOddTotal - minEven); });
    }
    return changed;
}

std::vector<Value> applyValueCoupling(SpinControls& spins, Value value) {
    // The press pass must come first. If MinOdd is set to 5 while MinEven is 3, it lowers MinEven
    // to 1, and the release pass then allows MinOdd up to 5; in the reverse order MinOdd itself
    // would be cut to 3.
    std::vector<Value> changed = applySpinCoupling(spins, value, SpinArrow::Pressed);
    // The search keeps the list free of duplicates. The release rules of MinEven and MinOdd act on
    // their own control, so the list can contain value itself.
    for (Value v : applySpinCoupling(spins, value, SpinArrow::Released))
        if (std::find(changed.begin(), changed.end(), v) == changed.end()) changed.push_back(v);
    return changed;
}

int attemptsPerTipFor(int attemptsInThousands) { return attemptsInThousands * 1000; }

std::string percentNoteInitialText() {
    return "Für die Tippberechnung werden die jeweils ersten x% verwendet. (z.B. bis 30% vom Maximum)";
}

// Each tail begins with the percent sign, so the number goes directly before it: 30 with
// FrequentPercent reads "die ersten 30% ausgehend von der am häufigsten Gezogenen".
std::string percentNoteText(Value value, int percent) {
    const char* tail = nullptr;
    switch (value) {
        case Value::FrequentPercent: tail = "% ausgehend von der am häufigsten Gezogenen verwendet."; break;
        case Value::RarePercent: tail = "% ausgehend von der am seltesten Gezogenen verwendet."; break;
        case Value::OverduePercent: tail = "% ausgehend von der am längsten Ausstehenden verwendet."; break;
        default: return percentNoteInitialText();
    }
    return "Für die Tippberechnung werden die ersten " + std::to_string(percent) + tail;
}

// The table is a function-local static, built on the first call and then shared, so callers may
// keep the reference. Its entries point to string literals and own nothing. Rows without a fifth
// value keep ChartLink::None.
const std::vector<OptionTabText>& optionTabTexts() {
    using K = OptionTextKind;
    static const char* const kPercentHint = "Die erste X Prozent werden mit einer Höheren Wahrscheinlichkeit versehen";
    static const char* const kHitsHint = "Setzen Sie den Wert auf 4 oder 5 falls Sie die Ziehungszahl sehr groß wählen";
    static const char* const kPeriodHint = "Hier können Sie nochmal  ab ev. 3 oder 4 der letzten Ziehungen ausschließen";
    static const char* const kRecentHint =
        "Tipp vor noch keinen Xer aus der Datenbank entsprechen, beginnen mit dem Datum  aus deer Diagrammübersicht";
    static const std::vector<OptionTabText> texts = {
        {"Statistisch", "Label63", K::Caption, "Zahlen für die Tipps über Statistik bevorzugen"},
        {"Statistisch", "Label64", K::Caption,
         "Unter \"Allgemein\" können Sie festlegen, dass nur diese Zahlen für die Tippberechnung verwendet werden"},
        {"Statistisch", "Label76", K::Caption,
         "Für die Tippberechnung werden die jeweils ersten x% verwendet. (z.B. bis 30% vom Maximum)"},
        {"Statistisch", "Edit85", K::Hint, kPercentHint},
        {"Statistisch", "Edit87", K::Hint, kPercentHint},
        {"Statistisch", "Edit86", K::Hint, kPercentHint},

        {"Schein Optimierung", "Label36", K::Caption, "Optimierung der einzelnen Tipps miteinander im Schein "},
        {"Schein Optimierung", "Label62", K::Caption, "Optimierung der einzelnen Tipps über die vergangenen Ziehungen"},
        {"Schein Optimierung", "Label96", K::Caption,
         "Für höherer Quoten können verschiedene Zahlen  \"benachteiligt\" werden"},
        {"Schein Optimierung", "Edit91", K::Hint, kHitsHint},
        {"Schein Optimierung", "Edit6", K::Hint, kHitsHint},
        {"Schein Optimierung", "Edit92", K::Hint, kPeriodHint},
        {"Schein Optimierung", "Edit7", K::Hint, kPeriodHint},
        {"Schein Optimierung", "CheckBox30", K::Hint, kRecentHint},
        {"Schein Optimierung", "CheckBox31", K::Hint, kRecentHint},

        {"Mathematisch", "Label65", K::Caption, "Diese Bedingungen werden in jeder Tippreihe berücksichtigt"},
        {"Mathematisch", "Label42", K::Caption,
         "Quersumme von                   bis                        im Tipp zulassen"},
        {"Mathematisch", "Label70", K::Caption,
         "Durch das Begrenzen der Quersummer können Sie Tipps wie 1-2-3-4-5-6 oder 39-41-43-46-47-49"},
        {"Mathematisch", "Label74", K::Caption,
         "Die Quersummerverteilung der vergangenen Ziehungen sehen Sie im Diagramm unter QS  ", ChartLink::CrossSum},
        {"Mathematisch", "Label66", K::Caption,
         "Paare entstehen meist automatisch, aber hier können Sie auch erzwungen werden.", ChartLink::Pairs},
        {"Mathematisch", "Label75", K::Caption, "Dreier, ", ChartLink::Triples},
        {"Mathematisch", "Label69", K::Caption,
         "Vierer ... (3-4-5  oder 28-29-30-31) entstehen relativ sellten, können hier ganz verhindert werden",
         ChartLink::Quadruples},

        {"Allgemein", "Label80", K::Caption, "Allgemeine Berechnungsoptionen"},
        {"Allgemein", "Label57", K::Caption, "Max.Berechnungsläufe"},
        {"Allgemein", "Label58", K::Caption, "Tausend"},
        {"Allgemein", "Label78", K::Caption,
         "Sie können versuchen die Berechnungsläufe zu erhöhen, falls mit Ihren Einstellungen nicht alle Reihen "
         "berechnet werden konnten. "},
        {"Allgemein", "Label92", K::Caption, "Berechnungsoptionen für  Losnummer - nur bei Online Abgabe nutzbar"},
        {"Allgemein", "CheckBox37", K::Hint,
         "Bei Zufall und selten gezogenen Zahlen werden die letzt x darf keine Superzahl aus den letzten x Ziehungen "
         "verwendet werden"},
    };
    return texts;
}

// Both name and kind must match, so asking for the hint of "Label63", which has only a caption,
// gives nullptr. The first matching row wins.
const char* optionTabText(const std::string& control, OptionTextKind kind) {
    for (const auto& t : optionTabTexts())
        if (control == t.control && t.kind == kind) return t.text;
    return nullptr;
}

}  // namespace quintor
