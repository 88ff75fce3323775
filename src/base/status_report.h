#pragma once
// What an action reports about itself for the status bar. The action says what happened; the
// window decides where it shows the texts (the main window and the evaluation window show the
// summary in their narrow first field and the detail beside it).
#include <string>

namespace quintor {

struct StatusReport {
    // The outcome in a few words: the best hit of the list ("Max-Gewinn 4er"), the rows a
    // generator run tested, the state of a transfer ("Loading", "Received 812 bytes").
    std::string summary;
    // The message of the action that runs or ran last ("Keine Gewähr für die Richtigkeit der
    // Zahlen!", "Tipps wurden neu berechnet").
    std::string detail;

    bool operator==(const StatusReport&) const = default;
};

}  // namespace quintor
