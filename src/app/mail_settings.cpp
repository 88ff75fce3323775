/*
 * Reads and writes the mail values in an INI file whose place follows the program's own settings.
 * Loading turns each entry into plain text and checks the port; saving writes the entries back and
 * reports whether the file took them. The password is not part of either direction.
 */
#include "app/mail_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>


namespace quintor {
namespace {

// An unquoted comma makes QSettings read a list ("a@x.de, b@y.de"): it is one text again.
std::string text(QSettings& ini, const char* key) {
    const QVariant v = ini.value(key);
    if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(", ").toStdString();
    return v.toString().toStdString();
}

}  // namespace

QString mailSettingsFile(const QSettings& programSettings) {
    // A native settings name that is no absolute file path, as with the Windows registry, has no
    // folder to share, so the per-user INI location is used instead. Settings in /a/b.conf give
    // /a/kliz5.ini.
    if (programSettings.format() == QSettings::IniFormat || QFileInfo(programSettings.fileName()).isAbsolute())
        return QFileInfo(programSettings.fileName()).absoluteDir().filePath(kMailSettingsFileName);
    QSettings perUser(QSettings::IniFormat, QSettings::UserScope, "Vorndahl", "kliz5");
    return perUser.fileName();
}

MailSettings loadMailSettings(const QString& file) {
    QSettings ini(file, QSettings::IniFormat);
    MailSettings s;
    s.host = text(ini, "SMTP/Host");
    s.user = text(ini, "SMTP/User");
    bool ok = false;
    const int port = ini.value("SMTP/Port").toInt(&ok);
    // Text, zero or a number such as 70000 leaves the default port of the struct in place.
    if (ok && port > 0 && port <= 65535) s.port = port;
    s.caFile = text(ini, "SMTP/CAFile");
    s.from = text(ini, "MAIL/From");
    s.to = text(ini, "MAIL/To");
    s.cc = text(ini, "MAIL/CC");
    return s;
}

bool saveMailSettings(const QString& file, const MailSettings& s, std::string* error) {
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSettings ini(file, QSettings::IniFormat);
    ini.setValue("SMTP/Host", QString::fromStdString(s.host));
    ini.setValue("SMTP/Port", s.port);
    ini.setValue("SMTP/User", QString::fromStdString(s.user));
    ini.remove("SMTP/Pass");
    ini.setValue("SMTP/CAFile", QString::fromStdString(s.caFile));
    ini.setValue("MAIL/From", QString::fromStdString(s.from));
    ini.setValue("MAIL/To", QString::fromStdString(s.to));
    ini.setValue("MAIL/CC", QString::fromStdString(s.cc));
    // QSettings defers its writes; only after the sync does the status tell whether the file could
    // be written.
    ini.sync();
    if (ini.status() != QSettings::NoError) {
        if (error) *error = "Die Mail-Einstellungen konnten nicht gespeichert werden: " + file.toStdString();
        return false;
    }
    return true;
}

}  // namespace quintor
