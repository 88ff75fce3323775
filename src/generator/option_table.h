#pragma once
// The options of the option tabs, named for what they do, and the one table that describes each:
// the key it is stored under, its caption, range and default. The settings model, the option
// tabs, the generator, the census, the command line's --set and the tests all read this table.
// The old control numbers ("Chekcbox26", "UpDown17") are data here, kept because stored settings
// and the windows' object names use them.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace quintor {

// The check boxes of the option tabs, in the order of their stored keys.
enum class Switch {
    PreferFrequentPairs,
    PreferFrequentNumbers,
    LimitOverlap,  // at most "Übereinstimmungen mit anderen Tipps"
    LimitCurrentDrawHits,  // at most so many numbers of the current draw
    LimitPreviousDrawHits,  // ... of the draw before
    PreferFrequentTriples,
    PreferFrequentQuadruples,
    ForcePair,
    AvoidWindowHits,  // no "…er aus der Datenbank" within the statistics window
    PreferOverdueNumbers,
    RarestPairs,  // "seltensten" beside the pair preference
    RarestTriples,
    RarestQuadruples,
    PreferRareNumbers,
    OnlyPreferredNumbers,
    SaturdayDraws,  // not stored
    WednesdayDraws,  // not stored
    NoRunOfThree,
    PreferNeighboursOfCurrentDraw,
    ReviewNumberPool,  // "Liste bearbeiten": the pool is shown for editing before the search
    RequirePrimes,
    LimitBeforePreviousDrawHits,  // ... of the draw before that
    RequireOverlap,  // at least "Übereinstimmungen mit anderen Tipps"
    RequireEven,
    RequireOdd,
    OverlapWithEveryTip,
    ClearBeforeRun,  // not stored
    LogInBeforeSubmission,
    AvoidFirstRecentHits,  // no "…er aus den letzten … Ziehungen", first period
    AvoidSecondRecentHits,  // the same with the second period
    AvoidMonthNumbers,
    LowerDateNumbers,
    RecomputeOnlyAfterThree,
    SendDirectly,
    PlayWinSound,
    AvoidRecentSuperzahlen,
    LimitNumberOccurrences,
    LoadActiveSlipsAtStart,
};
constexpr std::size_t kSwitchCount = static_cast<std::size_t>(Switch::LoadActiveSlipsAtStart) + 1;

// The spin controls of the option tabs, in the order of their stored keys.
enum class Value {
    MinOverlap,
    CrossSumMin,
    MaxOverlap,
    CurrentDrawHits,
    PreviousDrawHits,
    WindowHits,  // the "…er" of AvoidWindowHits
    AttemptsInThousands,  // "Max.Berechnungsläufe" in thousands
    TipsPerSlip,
    TipsTotal,
    MinPrimes,
    BeforePreviousDrawHits,
    FrequentPercent,  // the first x % of the most frequent numbers are preferred
    OverduePercent,  // ... of the longest overdue
    RarePercent,  // ... of the rarest
    CrossSumMax,
    MinEven,
    MinOdd,
    TipSize,  // "Zahlen pro Tipp"
    FirstRecentHits,
    FirstRecentDraws,
    SecondRecentHits,
    SecondRecentDraws,
    RecentSuperzahlDraws,
    MaxOccurrences,  // how often a number may appear on the slips
};
constexpr std::size_t kValueCount = static_cast<std::size_t>(Value::MaxOccurrences) + 1;

// The verdict of the candidate search: None when a candidate passes, else the first filter that
// rejected it, in the order the search applies them.
enum class Filter {
    None,
    MaxOverlap,
    MinOverlap,
    NumberOccurrences,
    Pair,
    RunOfThree,
    CrossSum,
    Odd,
    Primes,
    CurrentDrawHits,
    PreviousDrawHits,
    BeforePreviousDrawHits,
    Even,
    FirstRecentPeriod,
    SecondRecentPeriod,
    StatisticsWindow,
};
constexpr std::size_t kFilterCount = static_cast<std::size_t>(Filter::StatisticsWindow) + 1;

constexpr std::size_t index(Switch s) { return static_cast<std::size_t>(s); }
constexpr std::size_t index(Value v) { return static_cast<std::size_t>(v); }
constexpr std::size_t index(Filter f) { return static_cast<std::size_t>(f); }

struct SwitchDef {
    Switch id;
    int control;  // number of the check box: object name "CheckBox<n>", key "Chekcbox<n>"
    const char* caption;  // the gaps in some captions take the spin control of the same line
    bool defaultOn;
    bool stored;  // false: on at every program start, never stored
    std::string key() const { return "Chekcbox" + std::to_string(control); }
    std::string objectName() const { return "CheckBox" + std::to_string(control); }
};

struct ValueDef {
    Value id;
    int control;  // number of the spin control: object name and key "UpDown<n>"
    int edit;  // its edit box, object name "Edit<edit>"
    int min, max, defaultValue;
    std::string key() const { return "UpDown" + std::to_string(control); }
    std::string objectName() const { return key(); }
};

// Every switch and every value, in enum order (which is the order of their keys).
const std::vector<SwitchDef>& switchDefs();
const std::vector<ValueDef>& valueDefs();
inline const SwitchDef& def(Switch s) { return switchDefs()[index(s)]; }
inline const ValueDef& def(Value v) { return valueDefs()[index(v)]; }
// By control number ("CheckBox26" -> 26); nullptr when there is none.
const SwitchDef* switchByControl(int control);
const ValueDef* valueByControl(int control);

struct FilterDef {
    Filter id;
    std::optional<Switch> turnedOnBy;  // none: always on (the cross sum) or no filter (None)
    bool oneRow;  // looks at one row alone, not at the other tips
};
const std::vector<FilterDef>& filterDefs();  // in enum order, None first
inline const FilterDef& def(Filter f) { return filterDefs()[index(f)]; }

}  // namespace quintor
