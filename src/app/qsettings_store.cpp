#include "app/qsettings_store.h"

namespace quintor {

QSettingsStore::QSettingsStore() : settings_(std::make_unique<QSettings>("Vorndahl", "Tessaro")) {}

QSettingsStore::QSettingsStore(const QString& iniFile)
    : settings_(std::make_unique<QSettings>(iniFile, QSettings::IniFormat)) {}

StoredValue QSettingsStore::read(const std::string& name) {
    QVariant v = settings_->value(QString::fromStdString(name));
    if (!v.isValid()) return {};
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::Bool:
            return StoredValue::ofInt(v.toLongLong());
        case QMetaType::Double:
        case QMetaType::Float:
            return StoredValue::ofDouble(v.toDouble());
        case QMetaType::QStringList:
            // An INI line with unquoted commas ("EINPREIS=0,75") reads as a list; its text is the line's.
            return StoredValue::ofText(v.toStringList().join(',').toStdString());
        default:
            // INI files keep every value as text; the loader decides what the text means.
            return StoredValue::ofText(v.toString().toStdString());
    }
}

void QSettingsStore::write(const std::string& name, const StoredValue& value) {
    QString key = QString::fromStdString(name);
    switch (value.kind) {
        case StoredValue::Kind::Absent: settings_->remove(key); break;
        case StoredValue::Kind::Int: settings_->setValue(key, static_cast<qlonglong>(value.i)); break;
        case StoredValue::Kind::Double: settings_->setValue(key, value.d); break;
        case StoredValue::Kind::Text: settings_->setValue(key, QString::fromStdString(value.s)); break;
    }
}

void QSettingsStore::sync() { settings_->sync(); }

}  // namespace quintor
