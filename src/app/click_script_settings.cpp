/*
 * Moves the click-script values between one settings group and a plain struct, with the password
 * alone going through the secret store on both load and save.
 */
#include "app/click_script_settings.h"

#include <QSettings>

#include "app/secret_store.h"

namespace quintor {

namespace {

// Asks whether the key exists rather than whether its text is empty, so a value stored as empty
// stays empty and the fallback serves only an absent key.
std::string text(QSettings& s, const char* key, const std::string& fallback) {
    return s.contains(key) ? s.value(key).toString().toStdString() : fallback;
}

}  // namespace

ClickScriptSettings loadClickScriptSettings(QSettings& settings, SecretStore& secrets) {
    ClickScriptSettings c;
    settings.beginGroup("Settings");
    c.programFolder = text(settings, "Path", "");
    c.script = text(settings, "LottoScript", "");
    c.parameters.zahl1 = text(settings, "LottoZahl1", c.parameters.zahl1);
    c.parameters.text1 = text(settings, "LottoText1", c.parameters.text1);
    c.parameters.zahl2 = text(settings, "LottoZahl2", c.parameters.zahl2);
    if (settings.contains("LottoText2")) {
        const QString legacy = settings.value("LottoText2").toString();
        // A password already in the store wins; the legacy text fills only an empty place.
        if (secrets.read(kClickScriptPasswordKey).isEmpty()) secrets.write(kClickScriptPasswordKey, legacy);
        settings.remove("LottoText2");
    }
    settings.endGroup();
    settings.sync();
    // Read after the move above, so a password that has just been migrated is part of this same
    // load. An empty result keeps the default of the parameters.
    const QString password = secrets.read(kClickScriptPasswordKey);
    if (!password.isEmpty()) c.parameters.text2 = password.toStdString();
    return c;
}

void saveClickScriptSettings(QSettings& settings, SecretStore& secrets, const ClickScriptSettings& s) {
    settings.beginGroup("Settings");
    settings.setValue("LottoScript", QString::fromStdString(s.script));
    settings.setValue("LottoZahl1", QString::fromStdString(s.parameters.zahl1));
    settings.setValue("LottoText1", QString::fromStdString(s.parameters.text1));
    settings.setValue("LottoZahl2", QString::fromStdString(s.parameters.zahl2));
    settings.remove("LottoText2");
    settings.endGroup();
    settings.sync();
    secrets.write(kClickScriptPasswordKey, QString::fromStdString(s.parameters.text2));
}

}  // namespace quintor
