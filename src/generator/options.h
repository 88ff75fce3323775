#pragma once
// The values that steer a tip calculation: the switches and values of the option tabs (described
// in generator/option_table.h), the text of the system box and the attempts limit. The coupling
// rules of the values are in generator/option_rules.h.
//
// A run reads the options at its start and again after every pump of the event loop. The user can
// only change a control while events are processed, so this gives the same values as reading the
// controls before every single candidate, at the cost of one copy per time slice.
#include <array>
#include <string>

#include "draws/day_filter.h"
#include "generator/option_table.h"

namespace quintor {

struct GeneratorOptions {
    std::array<bool, kSwitchCount> switches{};
    std::array<int, kValueCount> values{};
    std::string systemText = "Normal";  // the system box
    // The attempts allowed per tip. The run sets it from Value::AttemptsInThousands at its start;
    // the main window changes it (to the thousands shown before the change) while the run searches.
    long attemptsPerTip = 100000;

    // Every switch and value at its default (the day switches and "Löschen vor neuer Berechnung"
    // on), system "Normal".
    GeneratorOptions();

    // From the persisted settings (anything with flag(Switch) and spin(Value), e.g. AppSettings)
    // and the switches that are not stored.
    template <class Settings>
    static GeneratorOptions from(const Settings& s, bool saturday = true, bool wednesday = true,
                                 bool clearBeforeRun = true, std::string systemText = "Normal") {
        GeneratorOptions o;
        for (const SwitchDef& d : switchDefs())
            if (d.stored) o.setFlag(d.id, s.flag(d.id));
        for (const ValueDef& d : valueDefs()) o.values[index(d.id)] = s.spin(d.id);
        o.setFlag(Switch::SaturdayDraws, saturday);
        o.setFlag(Switch::WednesdayDraws, wednesday);
        o.setFlag(Switch::ClearBeforeRun, clearBeforeRun);
        o.systemText = std::move(systemText);
        o.attemptsPerTip = 1000L * o.spin(Value::AttemptsInThousands);
        return o;
    }

    bool flag(Switch s) const { return switches[index(s)]; }
    int spin(Value v) const { return values[index(v)]; }
    void setFlag(Switch s, bool on) { switches[index(s)] = on; }
    // Clamped to the value's range like the platform's spin control.
    void setSpin(Value v, int value);

    int tipSize() const { return spin(Value::TipSize); }
    int tipsTotal() const { return spin(Value::TipsTotal); }
    DrawDayFilter days() const { return DrawDayFilter{flag(Switch::SaturdayDraws), flag(Switch::WednesdayDraws)}; }

    bool operator==(const GeneratorOptions&) const = default;
};

// Code of a generated line for the system box text: "Vollsystem" gives "007".."013" for 7..13
// numbers (empty otherwise); any other text the part after its first ":", or the whole text.
std::string codeForNewLine(const std::string& systemText, int size);
// The code the checks against the draws put behind the candidate's numbers: the part after the
// first ":" of the system box text, or the whole text ("Vollsystem" stays "Vollsystem").
std::string codeForCheckLine(const std::string& systemText);

}  // namespace quintor
