/*
 * Translates the system box into rows per tip and works out the state of the input fields around
 * it. `systemBoxState` limits the tips per slip, fills the box, selects its first entry and then
 * runs `chooseSystem` on that text, whose row count replaces the general message.
 */
#include "tips/system_choice.h"

#include "tips/tip_line.h"

namespace quintor {

SystemChoice chooseSystem(const std::string& boxText, int numbersPerTip, const ReducedSystemSource& systems) {
    SystemChoice c;
    auto colon = boxText.find(':');
    if (colon == std::string::npos) {
        if (boxText == "Vollsystem") {
            // 8 numbers give binomial(8, 6) = 28 rows.
            c.reihen = static_cast<int>(binomial(numbersPerTip, 6));
            c.rowsText = std::to_string(c.reihen) + " Tippreihen pro Tipp!";
        } else if (boxText == "Normal") {
            c.reihen = 1;
        }
        return c;
    }
    const ReducedSystem& sys = systems.system(boxText.substr(colon + 1));
    c.reihen = sys.reihen();
    c.loadError = sys.error;
    c.rowsText = std::to_string(c.reihen) + "Tippreihen pro Tipp!";
    c.evaluateList = true;
    return c;
}

SystemBoxState systemBoxState(int numbersPerTip, int tipsPerSlip, DayNumber endDate, DayNumber startDate,
                             const ReducedSystemSource& systems) {
    SystemBoxState s;
    if (endDate < startDate) s.startDate = endDate - 365;

    // With 7 numbers, 10 tips become 3; with 6 numbers, 20 become 14.
    s.tipsPerSlip = tipsPerSlip;
    if (tipsPerSlip > 3 && numbersPerTip > 6) s.tipsPerSlip = 3;
    s.tipsPerSlipMax = numbersPerTip == 6 ? 14 : 3;
    if (s.tipsPerSlip > s.tipsPerSlipMax) s.tipsPerSlip = s.tipsPerSlipMax;

    s.entries = systemBoxEntries(numbersPerTip);
    s.enabled = !s.entries.empty();
    s.message = s.enabled ? "Wählen Sie Ihre Spielsystem"
                         : std::to_string(numbersPerTip) + "-Zahlentipp bei Lotto nicht möglich";
    if (s.enabled) s.text = s.entries.front();

    // Needs `text` set above; an empty text yields no `rowsText`, so the "nicht möglich" message
    // stays.
    s.choice = chooseSystem(s.text, numbersPerTip, systems);
    if (s.choice.rowsText) s.message = *s.choice.rowsText;
    s.printEnabled = numbersPerTip == 6;
    return s;
}

}  // namespace quintor
