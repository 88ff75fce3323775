#pragma once
// The number-choice dialog NumberChoiceWindow without its screen: 49 numbers, each ticked or not and carrying
// a weight text, the mouse rule that changes weights, the random pick, the weight-list files
// (".hlw") and the rule that decides whether the dialog may close.
//
// Two callers use it:
//  - the tip generator shows its number pool in weight mode (showPoolWeights) through a
//    NumberChoiceDialog; Ok keeps the pool, Retry rebuilds it from the edited weights
//    (rebuildEntryCounts), anything else ends the run;
//  - the tip-list editor picks the numbers of one tip in pick mode (beginPick / endPick).
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/dates.h"
#include "base/prompts.h"
#include "base/random.h"

namespace quintor {

// How the dialog was closed; the values are the modal results of its buttons.
enum class ChoiceResult { Ok = 1, Cancel = 2, Abort = 3, Retry = 4 };

enum class BoxColour { Plain, TooltipBackground, Yellow };

class NumberChoice {
public:
    static constexpr int kNumbers = 49;

    NumberChoice();  // all numbers ticked, empty weight texts, weight mode with MaxTipp 49

    // --- what callers set and read -------------------------------------------------------
    int maxTipp() const { return maxTipp_; }
    int minTipp() const { return minTipp_; }
    void setMaxTipp(int v);  // kept within 0..49
    void setMinTipp(int v);  // kept within 0..49

    bool ticked(int n) const { return box(n).ticked; }
    // A tick set by a caller or by the random pick leaves the weight alone; only the user's
    // clicks run the weight rule.
    void setTicked(int n, bool on) { box(n).ticked = on; }
    const std::string& weight(int n) const { return box(n).weight; }
    void setWeight(int n, std::string text) { box(n).weight = std::move(text); }
    // The weight as a whole number; nullopt for an empty or otherwise unreadable text.
    std::optional<int> weightValue(int n) const;
    BoxColour colour(int n) const { return box(n).colour; }
    void setColour(int n, BoxColour c) { box(n).colour = c; }
    std::vector<int> tickedNumbers() const;  // ascending
    int tickedCount() const;

    const std::string& caption() const { return caption_; }
    void setCaption(std::string c) { caption_ = std::move(c); }
    bool aendernVisible() const { return aendernVisible_; }  // the button "&Ändern"
    bool zufallVisible() const { return zufallVisible_; }  // the button "&Zufall"
    void setAendernVisible(bool v) { aendernVisible_ = v; }
    void setZufallVisible(bool v) { zufallVisible_ = v; }
    const std::string& statusText() const { return status_; }

    // --- the generator's review of its pool ----------------------------------------------
    // Weight mode: MaxTipp 49, MinTipp = tip size; a number is ticked when its weight is above 0
    // and its weight text is the weight. weights[0] is ignored.
    void showPoolWeights(const std::array<int, 50>& weights, int tipSize);
    // After "&Ändern": how many pool entries each number 1..49 gets. A ticked number with weight w
    // gets w + 1 entries (w = 0 counts as 1, a negative w gives none); an unticked one none.
    // closeQuery refuses "&Ändern" while a ticked weight is not a whole number; should such a
    // text reach here anyway it counts as the weight 1, as a click on the box would make it.
    std::array<std::int64_t, 50> rebuildEntryCounts() const;

    // --- editing one tip (pick mode) -----------------------------------------------------
    // Hides "&Ändern", shows "&Zufall", unticks everything, then ticks the given numbers in order
    // (0 is skipped, a number outside 1..49 ends the ticking) in yellow; MaxTipp = MinTipp = count.
    void beginPick(int count, const std::vector<int>& numbers);
    // Back to the normal form: "&Ändern" shown, "&Zufall" hidden, tooltip colour everywhere,
    // caption "Zahlen für Berechnung wählen", MinTipp 0.
    void endPick();

    // --- the user's mouse ----------------------------------------------------------------
    // Left click (also the keyboard's toggle): toggles the tick, then runs the weight rule, so
    // ticking raises the weight by one and unticking leaves it.
    void toggle(int n);
    // Right press: the tick stays; the weight rule lowers a ticked box's weight by one and unticks
    // it at 0.
    void lowerWeight(int n);
    // Mouse over a box: the status line shows its sentence.
    void hover(int n);
    // "Die Zahl 7 geht mit der Gewichtung 3 in die Berechnung ein"
    std::string weightSentence(int n) const;

    // --- weight-list files ---------------------------------------------------------------
    static std::string proposedFileName(DayNumber day);  // "yyyymmdd.hlw"
    // The proposed name lies in `folder` when one is given.
    static FileDialogSpec fileDialogSpec(bool save, DayNumber day, const std::string& folder = {});
    // 49 lines, Windows-1252, CR LF: the weight of a ticked number, an empty line for an unticked
    // one. A ticked number without a usable weight first gets "1". The old file stays intact when
    // writing fails.
    bool saveList(const std::string& path, std::string* error = nullptr);
    // Line i ticks number i with that weight text; an empty or missing line unticks it with "1".
    // A file with a line that is not a whole number is refused as a whole and nothing changes.
    bool loadList(const std::string& path, std::string* error = nullptr);
    // Save and load buttons: ask for the file, then save or load; errors go to ask.message.
    void saveWithDialog(Prompts& ask, DayNumber day = today(), const std::string& folder = {});
    void loadWithDialog(Prompts& ask, DayNumber day = today(), const std::string& folder = {});

    // --- random pick ---------------------------------------------------------------------
    // "Zufall": starts the pick, fixes one more number, or stops it.
    void randomPickStep();
    // One step of the 25 ms timer: fixed numbers stay, the others are drawn anew.
    void timerTick(RandomGenerator& random = programRandom());
    bool pickRunning() const { return pickRunning_; }
    int losgeht() const { return losgeht_; }
    int tippreihe(int position) const;  // 1..49
    const std::string& zufallCaption() const { return zufallCaption_; }

    // --- closing -------------------------------------------------------------------------
    // nullopt: the dialog may close with this result; otherwise it stays open and shows the text.
    std::optional<std::string> closeQuery(ChoiceResult result) const;
    // The dialog closes: the pick stops.
    void formClose();

private:
    struct Box {
        bool ticked = true;
        std::string weight;
        BoxColour colour = BoxColour::Plain;
    };
    Box& box(int n);
    const Box& box(int n) const;
    void weightRule(int n);  // after every tick or untick of box n
    void showPickState();

    std::array<Box, kNumbers> boxes_;
    int maxTipp_ = 49;
    int minTipp_ = 0;
    bool minus_ = false;
    std::string status_;
    std::string caption_ = "Welche Zahlen für die Berechnung";
    bool aendernVisible_ = true;
    bool zufallVisible_ = false;
    bool pickRunning_ = false;
    int losgeht_ = 1;
    std::array<int, kNumbers + 1> tippreihe_{};
    std::string zufallCaption_ = "&Zufall";
};

// Shows the dialog modally on a model and returns how it was closed; the model then holds the
// ticks and weights the user left. The desktop program implements it with NumberChoiceWindow.
struct NumberChoiceDialog {
    virtual ~NumberChoiceDialog() = default;
    virtual ChoiceResult showModal(NumberChoice& choice) = 0;
};

// For headless runs and tests: the script plays the user.
struct ScriptedNumberChoiceDialog : NumberChoiceDialog {
    std::function<ChoiceResult(NumberChoice&)> script;
    int shown = 0;
    ChoiceResult showModal(NumberChoice& choice) override {
        ++shown;
        return script ? script(choice) : ChoiceResult::Ok;
    }
};

}  // namespace quintor
