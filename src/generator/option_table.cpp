/*
 * Holds the fixed tables behind the options: one row per switch, per spin value and per rejection
 * filter, plus lookups from a control number to its row. The header's def() helpers index these
 * vectors by enum value, so a row's position is its identity. Each table is a local static, built
 * at the first call and unchanged afterwards, so references and pointers into it stay valid.
 */
#include "generator/option_table.h"

namespace quintor {

// Rows must stand in Switch enum order, since def(s) reads position index(s) without comparing
// ids. Position and control number drift apart because the numbering skips 21: RequirePrimes sits
// at position 20 but has control 22. The control number must be unique, as it forms the stored
// key.
const std::vector<SwitchDef>& switchDefs() {
    using S = Switch;
    // The flags ending a row are defaultOn and stored; the three unstored rows are on by default.
    // Blanks inside a caption leave room for a spin control, so their length matters. Three rows
    // share the caption "seltensten", so a caption can't identify a row.
    static const std::vector<SwitchDef> defs = {
        {S::PreferFrequentPairs, 1, "Zahlen mit einer häufigen Paarebildung bevorzugen", false, true},
        {S::PreferFrequentNumbers, 2, "Zahlen die besonders oft gezogen wurden bevorzugen", false, true},
        {S::LimitOverlap, 3, "maximal                      Übereinstimmungen mit anderen Tipps", true, true},
        {S::LimitCurrentDrawHits, 4, "maximal                     Zahl der letzten Ziehung zulassen", true, true},
        {S::LimitPreviousDrawHits, 5, "maximal                     Zahl der vorletzten Ziehung zulassen", true, true},
        {S::PreferFrequentTriples, 6, "Zahlen mit einer häufigen Dreiergruppenbildung bevorzugen", false, true},
        {S::PreferFrequentQuadruples, 7, "Zahlen mit einer häufigen Viergruppenbildung bevorzugen", false, true},
        {S::ForcePair, 8, "eine Paarbildung pro Tipp erzwingen", false, true},
        {S::AvoidWindowHits, 9, "Tipp darf noch keinen                 er aus der Datenbank entsprechen", true, true},
        {S::PreferOverdueNumbers, 10, "Zahlen die am längsten überfällig sind", true, true},
        {S::RarestPairs, 11, "seltensten", false, true},
        {S::RarestTriples, 12, "seltensten", false, true},
        {S::RarestQuadruples, 13, "seltensten", false, true},
        {S::PreferRareNumbers, 14, "Zahlen die besonders selten gezogen wurden bevorzugen", true, true},
        {S::OnlyPreferredNumbers, 15, "für den Tipp nur bevorzugte Zahlen verwenden!", false, true},
        {S::SaturdayDraws, 16, "Samstag Ziehungen", true, false},
        {S::WednesdayDraws, 17, "Mittwoch Ziehungen", true, false},
        {S::NoRunOfThree, 18, "keine Dreie, Vierer... Gruppen", true, true},
        {S::PreferNeighboursOfCurrentDraw, 19, "benachbarte Zahlen der letzten Ziehung bevorzugen", false, true},
        {S::ReviewNumberPool, 20, "Liste bearbeiten", false, true},
        {S::RequirePrimes, 22, "mindestens                    Primzahlen in jedem Tipp", false, true},
        {S::LimitBeforePreviousDrawHits, 23, "maximal                     Zahl der vorvorletzten Ziehung zulassen",
         true, true},
        {S::RequireOverlap, 24, "minimal                       Übereinstimmungen mit anderen Tipps", true, true},
        {S::RequireEven, 25, "mindestens                    gerade Zahlen in jedem Tipp", false, true},
        {S::RequireOdd, 26, "mindestens                    ungerade Zahlen in jedem Tipp", false, true},
        {S::OverlapWithEveryTip, 27, "Min/Max: jeder Tipp muss mit jedem Tipp diese Bedingung erfüllen", true, true},
        {S::ClearBeforeRun, 28, "Löschen vor neuer Berechnung", true, false},
        {S::LogInBeforeSubmission, 29, "Vor Abgabe automatisch einloggen?", false, true},
        {S::AvoidFirstRecentHits, 30,
         "Tipp darf keinen                  er aus den letzten                      Ziehungen sein", true, true},
        {S::AvoidSecondRecentHits, 31,
         "Tipp darf keinen                  er aus den letzten                    Ziehungen sein", true, true},
        {S::AvoidMonthNumbers, 32, "vermeiden der Zahlen 1-12 (Monat oft getippt durch Datums-Tipper) ", false, true},
        {S::LowerDateNumbers, 33, "Wertigkeit der Zahlen von 1-31 verringern (Datum)  -  selterner im Tipp enthalten",
         false, true},
        {S::RecomputeOnlyAfterThree, 34, "Nur neu berechnen wenn mindestens ein 3er gefunden wurde", false, true},
        {S::SendDirectly, 35, "Direkt senden", false, true},
        {S::PlayWinSound, 36, "Gewinn Sound spielen", true, true},
        {S::AvoidRecentSuperzahlen, 37, "Superzahlen der letzten Ziehungen nicht verwenden", false, true},
        {S::LimitNumberOccurrences, 38, "maximal                      maliges Vorkommen einer Zahl auf dem Schein(en)",
         true, true},
        {S::LoadActiveSlipsAtStart, 39, "Aktive Schein laden beim Start", false, true},
    };
    return defs;
}

// Row order must match the Value enum here too. The control numbers run from 1 to 24 without a
// gap, so TipSize at position 17 has control 18.
const std::vector<ValueDef>& valueDefs() {
    using V = Value;
    // After the control number come edit box, min, max and default. GeneratorOptions::setSpin
    // passes min and max to std::clamp, which requires min not to exceed max. The cross sum limits
    // 21 and 279 are the sums of 1..6 and 44..49.
    static const std::vector<ValueDef> defs = {
        {V::MinOverlap, 1, 88, 0, 5, 0},
        {V::CrossSumMin, 2, 37, 21, 279, 125},
        {V::MaxOverlap, 3, 39, 0, 22, 3},
        {V::CurrentDrawHits, 4, 40, 0, 5, 0},
        {V::PreviousDrawHits, 5, 41, 0, 5, 1},
        {V::WindowHits, 6, 42, 3, 6, 5},
        {V::AttemptsInThousands, 7, 55, 1, 30000, 100},
        {V::TipsPerSlip, 8, 80, 1, 14, 12},
        {V::TipsTotal, 9, 1, 1, 960, 12},
        {V::MinPrimes, 10, 83, 0, 6, 2},
        {V::BeforePreviousDrawHits, 11, 84, 0, 5, 2},
        {V::FrequentPercent, 12, 85, 5, 75, 30},
        {V::OverduePercent, 13, 86, 5, 75, 30},
        {V::RarePercent, 14, 87, 5, 75, 30},
        {V::CrossSumMax, 15, 38, 21, 279, 175},
        {V::MinEven, 16, 89, 0, 6, 2},
        {V::MinOdd, 17, 90, 0, 6, 2},
        {V::TipSize, 18, 5, 6, 26, 6},
        {V::FirstRecentHits, 19, 91, 2, 6, 4},
        {V::FirstRecentDraws, 20, 92, 4, 128, 40},
        {V::SecondRecentHits, 21, 6, 2, 6, 3},
        {V::SecondRecentDraws, 22, 7, 4, 128, 10},
        {V::RecentSuperzahlDraws, 23, 93, 1, 8, 1},
        {V::MaxOccurrences, 24, 8, 0, 1024, 14},
    };
    return defs;
}

// Searches by number because positions can't be derived from it directly: 26 finds RequireOdd at
// position 24, 21 finds nothing. The pointer refers into the static table and must not be deleted.
const SwitchDef* switchByControl(int control) {
    for (const auto& d : switchDefs())
        if (d.control == control) return &d;
    return nullptr;
}

// Same search over the spin values: 17 finds MinOdd, 25 gives nullptr.
const ValueDef* valueByControl(int control) {
    for (const auto& d : valueDefs())
        if (d.control == control) return &d;
    return nullptr;
}

// Rows follow the Filter enum, as def(f) requires. That order is not the switches' order: Odd
// comes well before Even here. A new filter needs its enum entry and its row at the same place.
const std::vector<FilterDef>& filterDefs() {
    using F = Filter;
    using S = Switch;
    // oneRow is false for the three filters that need the other tips, and for None, which tests
    // nothing.
    static const std::vector<FilterDef> defs = {
        {F::None, std::nullopt, false},
        {F::MaxOverlap, S::LimitOverlap, false},
        {F::MinOverlap, S::RequireOverlap, false},
        {F::NumberOccurrences, S::LimitNumberOccurrences, false},
        {F::Pair, S::ForcePair, true},
        {F::RunOfThree, S::NoRunOfThree, true},
        {F::CrossSum, std::nullopt, true},
        {F::Odd, S::RequireOdd, true},
        {F::Primes, S::RequirePrimes, true},
        {F::CurrentDrawHits, S::LimitCurrentDrawHits, true},
        {F::PreviousDrawHits, S::LimitPreviousDrawHits, true},
        {F::BeforePreviousDrawHits, S::LimitBeforePreviousDrawHits, true},
        {F::Even, S::RequireEven, true},
        {F::FirstRecentPeriod, S::AvoidFirstRecentHits, true},
        {F::SecondRecentPeriod, S::AvoidSecondRecentHits, true},
        {F::StatisticsWindow, S::AvoidWindowHits, true},
    };
    return defs;
}

}  // namespace quintor
