#pragma once
#include <QSettings>
#include <memory>

#include "app/settings_model.h"

namespace quintor {

// The settings store of the program: QSettings (organisation "Vorndahl", application "Tessaro";
// the registry key \SOFTWARE\Vorndahl\Tessaro on Windows, an INI file elsewhere), or any INI file.
class QSettingsStore : public SettingsStore {
public:
    QSettingsStore();                                  // the user's settings
    explicit QSettingsStore(const QString& iniFile);   // a settings file of the same format
    StoredValue read(const std::string& name) override;
    void write(const std::string& name, const StoredValue& value) override;
    void sync();
    QSettings& settings() { return *settings_; }

private:
    std::unique_ptr<QSettings> settings_;
};

}  // namespace quintor
