#pragma once
// The values that steer a tip calculation: the check boxes and spin controls of the option tabs,
// the three switches of the tab "Lottotipp" that are not stored, the text of the system box and
// the attempts limit. Captions, ranges, defaults and stored names of the stored controls live in
// the settings model (app/settings_model.h); the coupling rules in generator/option_rules.h.
//
// A run reads the options at its start and again after every pump of the event loop. The user can
// only change a control while events are processed, so this gives the same values as reading the
// controls before every single candidate, at the cost of one copy per time slice.
#include <array>
#include <string>

#include "draws/day_filter.h"

namespace quintor {

struct GeneratorOptions {
    static constexpr int kBoxes = 40;   // CheckBox1 .. CheckBox39
    static constexpr int kSpins = 25;   // UpDown1 .. UpDown24

    std::array<bool, kBoxes> box{};     // by check-box number
    std::array<int, kSpins> updown{};   // by spin-control number
    std::string systemText = "Normal";  // ComboBox1
    // LaufMax, the attempts allowed per tip. The run sets it from UpDown7 at its start; the main
    // window changes it (to the thousands shown before the change) while the run searches.
    long laufMax = 100000;

    // Every control at its default; CheckBox16, CheckBox17 and CheckBox28 on, system "Normal".
    GeneratorOptions();

    // From the persisted settings (anything with flag(n) and spin(n), e.g. AppSettings) and the
    // controls that are not stored.
    template <class Settings>
    static GeneratorOptions from(const Settings& s, bool saturday = true, bool wednesday = true,
                                 bool clearBeforeRun = true, std::string systemText = "Normal") {
        GeneratorOptions o;
        for (int n = 1; n < kBoxes; ++n)
            if (!isUnstoredBox(n)) o.box[static_cast<size_t>(n)] = s.flag(n);
        for (int n = 1; n < kSpins; ++n) o.updown[static_cast<size_t>(n)] = s.spin(n);
        o.box[16] = saturday;
        o.box[17] = wednesday;
        o.box[28] = clearBeforeRun;
        o.systemText = std::move(systemText);
        o.laufMax = 1000L * o.spin(7);
        return o;
    }

    bool flag(int n) const { return n > 0 && n < kBoxes && box[static_cast<size_t>(n)]; }
    int spin(int n) const { return (n > 0 && n < kSpins) ? updown[static_cast<size_t>(n)] : 0; }
    void setFlag(int n, bool on);
    // Clamped to the control's range like the platform's spin control.
    void setSpin(int n, int value);

    int tipSize() const { return spin(18); }       // "Zahlen pro Tipp"
    int tipsTotal() const { return spin(9); }      // "Tipps Gesamt"
    DrawDayFilter days() const { return DrawDayFilter{flag(16), flag(17)}; }

    // CheckBox16 "Samstag Ziehungen", CheckBox17 "Mittwoch Ziehungen", CheckBox28 "Löschen vor
    // neuer Berechnung": on at every program start, never stored.
    static bool isUnstoredBox(int n) { return n == 16 || n == 17 || n == 28; }
    static const char* unstoredCaption(int n);

    bool operator==(const GeneratorOptions&) const = default;
};

// Range of UpDown<n> (1..24).
struct SpinRange {
    int min = 0;
    int max = 0;
    int defaultValue = 0;
};
SpinRange spinRange(int n);

// Code of a generated line for the system box text: "Vollsystem" gives "007".."013" for 7..13
// numbers (empty otherwise); any other text the part after its first ":", or the whole text.
std::string codeForNewLine(const std::string& systemText, int size);
// The code the checks against the draws put behind the candidate's numbers: the part after the
// first ":" of the system box text, or the whole text ("Vollsystem" stays "Vollsystem").
std::string codeForCheckLine(const std::string& systemText);

}  // namespace quintor
