#pragma once
// The settings of the click-script program, shared with that program: QSettings organisation
// "Vorndahl", application "Tastwerk", group "Settings". The shop password (TEXT2) lives in the
// system keyring, never in these settings.
#include <QString>
#include <string>

#include "online/click_script.h"

class QSettings;

namespace quintor {

class SecretStore;

inline constexpr const char* kClickScriptOrganisation = "Vorndahl";
inline constexpr const char* kClickScriptApplication = "Tastwerk";
inline constexpr const char* kClickScriptPasswordKey = "Klickläufer-TEXT2";

struct ClickScriptSettings {
    std::string programFolder;  // "Path": the folder of the click-script program (never written)
    std::string script;         // "LottoScript": the template chosen last
    ScriptParameters parameters;
};

// Reads "Path", "LottoScript", "LottoZahl1", "LottoText1", "LottoZahl2" and the password of the
// keyring (its default "pass" when none is kept). A "LottoText2" left in the settings by an older
// version moves into the keyring and out of the file.
ClickScriptSettings loadClickScriptSettings(QSettings& settings, SecretStore& secrets);
// Writes everything but "Path"; the password goes to the keyring.
void saveClickScriptSettings(QSettings& settings, SecretStore& secrets, const ClickScriptSettings& s);

}  // namespace quintor
