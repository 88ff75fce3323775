#include "app/home.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace quintor {

std::string resolveHome(const std::optional<std::string>& homeOption) {
    const std::string dir = homeFolder(homeOption);
    QDir().mkpath(QString::fromStdString(dir));
    return dir;
}

std::string homeFolder(const std::optional<std::string>& homeOption) {
    QString dir;
    if (homeOption && !homeOption->empty()) dir = QString::fromStdString(*homeOption);
    else if (qEnvironmentVariableIsSet("QUINTOR_HOME") && !qEnvironmentVariable("QUINTOR_HOME").isEmpty())
        dir = qEnvironmentVariable("QUINTOR_HOME");
    else {
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Lotto-Quintor SG";
    }
    dir = QDir(dir).absolutePath();
    if (!dir.endsWith('/')) dir += '/';
    return dir.toStdString();
}

std::string shippedDataDir() {
    QStringList candidates;
    if (QCoreApplication::instance()) {
        QString exe = QCoreApplication::applicationDirPath();
        candidates << exe + "/../share/lotto-quintor/data" << exe + "/data";
    }
    candidates << QStringLiteral(QUINTOR_SHARED_DATA) << QStringLiteral(QUINTOR_SOURCE_DATA);
    for (const QString& c : candidates)
        if (QFileInfo(c).isDir()) return QDir(c).absolutePath().toStdString();
    return {};
}

std::string populateHome(const std::string& home) {
    std::string src = shippedDataDir();
    if (src.empty()) return {};
    QDir from(QString::fromStdString(src));
    QDirIterator it(from.absolutePath(), QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QString path = it.next();
        QString rel = from.relativeFilePath(path);
        QString target = QString::fromStdString(home) + rel;
        if (QFileInfo::exists(target)) continue;
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!QFile::copy(path, target))
            return "Die mitgelieferte Datei \"" + rel.toStdString() + "\" konnte nicht nach \"" + home +
                   "\" kopiert werden.";
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    return {};
}

}  // namespace quintor
