#pragma once
// Where the mail window keeps its values: the INI file "kliz5.ini" beside the program's settings
// (sections "SMTP" and "MAIL"), and the password in the system keyring.
#include <QString>

#include "syndicate/mail_form.h"

class QSettings;

namespace quintor {

inline constexpr const char* kMailSettingsFileName = "kliz5.ini";
inline constexpr const char* kMailPasswordKey = "SMTP-Passwort";

// "kliz5.ini" in the folder of the program's settings file (for the registry on Windows: the
// per-user INI folder of the organisation "Vorndahl").
QString mailSettingsFile(const QSettings& programSettings);

// Values of a missing file or key are empty (the port 25). A key "Pass" is never read.
MailSettings loadMailSettings(const QString& file);
// Writes every value and removes a key "Pass" that a hand-made file may hold: no password is kept in
// the clear. False (with a German text) when the file cannot be written.
bool saveMailSettings(const QString& file, const MailSettings& s, std::string* error = nullptr);

}  // namespace quintor
