#pragma once
// The click-script route: script templates with placeholders, filled once per slip with the
// slip's numbers, draw days, lotteries and lot number, then handed to the click-script program.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/dates.h"
#include "online/costs.h"
#include "online/lot_number.h"

namespace quintor {

inline constexpr const char* kScriptFolderName = "Script";
inline constexpr const char* kFilledScriptFolderName = "Tipps";
inline constexpr const char* kScriptExtension = ".vks";
inline constexpr const char* kScriptReadyText = "Bitte überprüfen Sie jetzt den Tipp und dann können Sie ihn abgeben!";
// Tip numbers after the slip's last tip whose placeholders are emptied.
inline constexpr int kEmptiedTipsAfterSlip = 15;

// Replaces every occurrence of `search` (ASCII letters matched in either case) from the start
// of the text; the search resumes behind each inserted replacement, which is never searched again.
std::string replaceIgnoringCase(std::string text, std::string_view search, std::string_view replacement);

// The template filled for one slip: the numbers of each tip ([Z<l>_<t>]), the placeholders of
// the 15 tips after the slip emptied, then the texts, day and lottery answers and the seven
// lot-number digits.
std::string fillClickScript(std::string templ, const std::vector<std::string>& slipLines,
                            const SubmissionBoxes& boxes, const LotDigits& digits);

// "yyyymmdd.vks" of `day`: every slip of a day is written to this one file.
std::string filledScriptFileName(DayNumber day);

// The four parameters of the script dialog.
struct ScriptParameters {
    std::string zahl1 = "0";
    std::string text1 = "Login";
    std::string zahl2 = "0";
    std::string text2 = "pass";  // the shop password: kept in the keyring
};

// Arguments of the click-script program: START, the filled script, ZAHL1, TEXT1, ZAHL2, TEXT2.
std::vector<std::string> clickScriptArguments(const std::string& scriptPath, const ScriptParameters& p);

// The program file in the folder of the automation settings' "Path": "Klicklauf.exe", or
// "Klicklauf" when only that exists; empty when neither does.
std::string clickScriptProgram(const std::string& folder);

// Full paths of the files "*.vks" in `folder` (folders skipped), by name.
std::vector<std::string> listScriptTemplates(const std::string& folder);
// The script field on showing the dialog: the remembered text, or when that is empty the last
// template found.
std::string scriptFieldOnShow(const std::string& remembered, const std::vector<std::string>& found);

// The template's newer version from the service. Only a plain file name inside the script
// folder is ever replaced.
inline constexpr size_t kTemplateSizeLimit = 1024 * 1024;
bool isPlainFileName(const std::string& name);
// "<base>/scripts/<name>.txt"
std::string templateUpdateUrl(const std::string& base, const std::string& fileName);
// Whether a reply modified at `remote` replaces the local template modified at `local`.
bool templateIsNewer(std::optional<std::int64_t> remote, std::optional<std::int64_t> local);

}  // namespace quintor
