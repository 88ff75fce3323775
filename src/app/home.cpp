/*
 * Decides which folder holds the user's data and fills it with the files shipped beside the
 * program. The data folder comes from the option, the environment or the per-user location, in
 * that order. The shipped folder is derived from where the executable lies, and the copy adds only
 * files the data folder lacks, so it can run repeatedly.
 */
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
    // An absolute path makes the result independent of later changes of the working folder. QDir
    // drops a trailing slash, so one is added back, except for the root, which already ends in it;
    // callers append file names directly.
    dir = QDir(dir).absolutePath();
    if (!dir.endsWith('/')) dir += '/';
    return dir.toStdString();
}

namespace {

QString canonicalDir(const QString& path) {
    // canonicalFilePath resolves symbolic links but is empty for a path that does not exist, hence
    // the cleaned absolute path as a substitute.
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(QDir(path).absolutePath()) : c;
}

QString executableDir() {
    // applicationDirPath needs an application object; without one the link in /proc leads to the
    // executable.
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
}

}  // namespace

std::string shippedDataDirFor(const std::string& exeDir) {
    const QString dir = canonicalDir(QString::fromStdString(exeDir));
    QStringList candidates{dir + "/../share/lotto-quintor", dir + "/data"};
    // Both sides are canonical, so a build folder reached through a symbolic link still compares
    // equal.
    if (dir == canonicalDir(QStringLiteral(QUINTOR_BUILD_DIR))) candidates << QStringLiteral(QUINTOR_SOURCE_DATA);
    for (const QString& c : candidates)
        if (QFileInfo(c).isDir()) return QDir::cleanPath(QDir(c).absolutePath()).toStdString();
    return {};
}

std::string shippedDataDir() { return shippedDataDirFor(executableDir().toStdString()); }

std::string populateHome(const std::string& home) { return populateHome(home, shippedDataDir()); }

std::string populateHome(const std::string& home, const std::string& src) {
    if (src.empty()) return {};
    QDir from(QString::fromStdString(src));
    QDirIterator it(from.absolutePath(), QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QString path = it.next();
        QString rel = from.relativeFilePath(path);
        // The archive of all draws is read where it is installed, not copied.
        if (rel.startsWith(QStringLiteral("draws/"))) continue;
        QString target = QString::fromStdString(home) + rel;
        if (QFileInfo::exists(target)) continue;
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!QFile::copy(path, target))
            return "Die mitgelieferte Datei \"" + rel.toStdString() + "\" konnte nicht nach \"" + home +
                   "\" kopiert werden.";
        // A copy takes over the permissions of its source, which may be read-only when installed;
        // the owner must be able to change the file.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    return {};
}

}  // namespace quintor
