#pragma once
// The win sound and the charts need large libraries (Qt Multimedia with PulseAudio and its codecs,
// Qt Charts with OpenGL). They live in small modules beside the program that are opened the first
// time they are needed, so a start that needs neither does not load them.
#include <QString>
#include <QStringList>

namespace quintor::ui {

// The folders searched for the modules of a program in `exeDir`: the module folder below the
// program's install prefix (which may have been moved as a whole), and for a program or test
// built in the build folder the build folder's module folder.
QStringList moduleFoldersFor(const QString& exeDir);

// Searches `folders` instead of the usual ones from now on; an empty list goes back to them.
void setModuleFolders(const QStringList& folders);

struct ModuleEntry {
    void* address = nullptr;  // the entry point, or nullptr with `error`
    QString error;            // in German, for the user
};

// Opens the module `name` (file name without ".so") and finds its entry point `symbol`. A module
// once opened stays open.
ModuleEntry openModule(const QString& name, const char* symbol);

}  // namespace quintor::ui
