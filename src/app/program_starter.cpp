/*
 * Starts other programs detached from this one and names the folders of the executable and of the
 * current work.
 */
#include "app/program_starter.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStringList>

namespace quintor {

bool DetachedProgramStarter::start(const std::string& program, const std::vector<std::string>& arguments) {
    QStringList args;
    for (const auto& a : arguments) args << QString::fromStdString(a);
    // True means that the program was started; how it ends is not known here.
    return QProcess::startDetached(QString::fromStdString(program), args);
}

std::string executableFolder() {
    if (!QCoreApplication::instance()) return {};
    const QString dir = QCoreApplication::applicationDirPath();
    return dir.isEmpty() ? std::string() : (dir + "/").toStdString();
}

std::string workingFolder() { return (QDir::currentPath() + "/").toStdString(); }

}  // namespace quintor
