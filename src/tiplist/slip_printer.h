#pragma once
// Hand-off of the tip list, slip by slip, to the outside slip-printing program ("Lotto-Quintor"):
// each slip's lines go to "Druck.txt" in Home and the program is started with the arguments
// "D" and the full path of that file.
#include <string>
#include <vector>

#include "base/prompts.h"

namespace quintor {

// Starts an outside program with an argument list, without a shell and without waiting.
struct ProgramStarter {
    virtual ~ProgramStarter() = default;
    virtual bool start(const std::string& program, const std::vector<std::string>& arguments) = 0;
};

// Where the setting "Lottodruck" points. Backslashes count as folder separators. A relative
// name is looked up beside our executable first, then in the working folder.
struct SlipPrinterLookup {
    std::string found;                  // full path; empty when not found
    std::vector<std::string> searched;  // the places looked at, in order
};
SlipPrinterLookup findSlipPrinter(const std::string& setting, const std::string& executableFolder,
                                  const std::string& workingFolder);

inline constexpr const char* kSlipPrinterMissing =
    "Kann den Lotto-Quintors nicht finden. Laden Sie das Programm oder stellen Sie die Position des "
    "Lotto-Quintors unter \"Internet-Optionen\" ein";
inline constexpr const char* kNextSlip = "WEITER wenn fertig gedruckt!";
inline constexpr const char* kAllSlipsHandedOver = "Fertig!";

struct SlipPrintJob {
    std::string home;             // with trailing separator; "Druck.txt" goes there
    std::string printerSetting;   // "Lottodruck"
    std::string executableFolder; // with or without trailing separator
    std::string workingFolder;
    int tipsPerSlip = 12;
};

// One start per slip of `tipsPerSlip` lines; after each full slip the user confirms the end of
// printing ("WEITER wenn fertig gedruckt!"), a last partial slip ends with "Fertig!". Returns the
// number of starts. Stops with a message when the program cannot be found or started or when
// "Druck.txt" cannot be written.
int handSlipsToPrinter(const SlipPrintJob& job, const std::vector<std::string>& lines, Prompts& ask,
                       ProgramStarter& starter);

}  // namespace quintor
