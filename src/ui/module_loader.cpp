/*
 * Finds a module file by name in an ordered list of folders, loads it and returns the address of
 * one symbol. The list is the one setModuleFolders() last stored; while that is empty,
 * moduleFoldersFor() derives it from the folder of the running program. A failure comes back as a
 * message with a null address.
 */
#include "ui/module_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <map>
#include <memory>

namespace quintor::ui {

namespace {

QStringList& chosenFolders() {
    static QStringList folders;
    return folders;
}

// canonicalFilePath() is empty for a path that does not exist; such a path is only made absolute
// and cleaned.
QString canonicalDir(const QString& path) {
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(QDir(path).absolutePath()) : c;
}

// The added slash keeps /a/build2 from counting as inside /a/build.
bool isInside(const QString& dir, const QString& root) {
    return dir == root || dir.startsWith(root + '/');
}

// applicationDirPath() needs an application object; before one exists, the link to the running
// executable is followed instead.
QString executableDir() {
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
}

}  // namespace

QStringList moduleFoldersFor(const QString& exeDir) {
    const QString dir = canonicalDir(exeDir);
    QStringList folders{QDir::cleanPath(dir + "/" + QStringLiteral(QUINTOR_MODULES_FROM_BIN))};
    if (isInside(dir, canonicalDir(QStringLiteral(QUINTOR_BUILD_DIR))))
        folders << canonicalDir(QStringLiteral(QUINTOR_BUILD_MODULES));
    return folders;
}

void setModuleFolders(const QStringList& folders) { chosenFolders() = folders; }

ModuleEntry openModule(const QString& name, const char* symbol) {
    const QStringList folders = chosenFolders().isEmpty() ? moduleFoldersFor(executableDir()) : chosenFolders();
    // One library object per file: QLibrary counts loads per object and never unloads here.
    static std::map<QString, std::unique_ptr<QLibrary>> opened;
    const QString file = name + ".so";
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(file);
        // Only a missing file moves the search on; one that fails to load or lacks the symbol ends
        // it.
        if (!QFileInfo::exists(path)) continue;
        auto& lib = opened[path];
        if (!lib) lib = std::make_unique<QLibrary>(path);
        if (!lib->isLoaded() && !lib->load())
            return {nullptr, QString("Das Modul %1 lässt sich nicht laden (%2).").arg(path, lib->errorString())};
        if (void* address = reinterpret_cast<void*>(lib->resolve(symbol))) return {address, {}};
        return {nullptr, QString("Das Modul %1 ist unvollständig (%2 fehlt).").arg(path, QString::fromLatin1(symbol))};
    }
    return {nullptr, QString("Das Modul %1 fehlt (gesucht in %2).").arg(file, folders.join(", "))};
}

}  // namespace quintor::ui
