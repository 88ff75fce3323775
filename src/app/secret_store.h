#pragma once
// Passwords live in the system keyring, never in the settings file. Without a keyring they are
// kept for the running session only.
#include <QString>
#include <map>

namespace quintor {

class SecretStore {
public:
    virtual ~SecretStore() = default;
    virtual QString read(const QString& key) = 0;
    virtual bool write(const QString& key, const QString& value) = 0;  // false: kept for this session only
    virtual bool persistent() const = 0;
};

// For tests and for machines without a keyring.
class SessionSecretStore : public SecretStore {
public:
    QString read(const QString& key) override { return values_[key]; }
    bool write(const QString& key, const QString& value) override {
        values_[key] = value;
        return false;
    }
    bool persistent() const override { return false; }

private:
    std::map<QString, QString> values_;
};

// QtKeychain under the service "Lotto-Quintor SG"; falls back to the session when the keyring fails.
class KeychainSecretStore : public SecretStore {
public:
    QString read(const QString& key) override;
    bool write(const QString& key, const QString& value) override;
    bool persistent() const override { return available_; }

private:
    SessionSecretStore session_;
    bool available_ = true;
};

}  // namespace quintor
