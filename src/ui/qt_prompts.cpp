/*
 * Puts the program's questions to the user through Qt's ready-made dialogs and converts between
 * std::string and QString on the way. Each QtPrompts call blocks until its dialog closes and then
 * turns the outcome into a plain value: a bool, a text, or an empty optional for a cancelled
 * choice. The file dialogs get their patterns from qtFileFilter, which rewrites the core's filter
 * notation into Qt's. Two free functions cover showing a file in the desktop's viewer and the text
 * for when that fails.
 */
#include "ui/qt_prompts.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QUrl>
#include <QPushButton>

namespace quintor::ui {

// fromLocalFile treats the text as a path, so a '#' or '%' in a file name is not read as URL
// syntax. True means the desktop took the request; the viewer itself can still fail afterwards.
bool openInViewer(const std::string& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

std::string noViewerMessage(const std::string& path) {
    return "Kein Programm zum Anzeigen gefunden. Die Datei liegt unter " + path;
}

// A name that already shows its pattern keeps it once.
QString qtFileFilter(const std::string& filter) {
    // Captions and patterns alternate. "Alle|*.*|Text (*.txt)|*.txt" splits into four parts and
    // gives "Alle (*.*);;Text (*.txt)": the second caption already ends with its pattern. A last
    // caption without a pattern is dropped.
    QStringList parts = QString::fromStdString(filter).split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString pattern = "(" + parts[i + 1].replace(';', ' ') + ")";
        out << (parts[i].endsWith(pattern) ? parts[i] : parts[i] + " " + pattern);
    }
    return out.join(";;");
}

// Looked up anew for each dialog, since the active modal window changes between calls. The result
// can be null when no parent was set.
QWidget* QtPrompts::owner() const {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return parent_;
}

void QtPrompts::message(const std::string& text) {
    QMessageBox::information(owner(), QApplication::applicationName(), QString::fromStdString(text));
}

bool QtPrompts::messageOffering(const std::string& text, const std::string& action) {
    QMessageBox box(QMessageBox::Information, QApplication::applicationName(), QString::fromStdString(text),
                    QMessageBox::NoButton, parent_);
    QPushButton* take = box.addButton(QString::fromStdString(action), QMessageBox::AcceptRole);
    take->setObjectName("OfferButton");
    box.addButton(QMessageBox::Close);
    box.setDefaultButton(take);
    box.exec();
    // Compares the button itself, because exec() gives no meaningful standard code for a button
    // added by text. Leaving through Close or Escape yields false.
    return box.clickedButton() == take;
}

bool QtPrompts::yesNo(const std::string& text, const std::string& title) {
    // Only Yes gives true; dismissing the box counts as No.
    return QMessageBox::question(owner(), QString::fromStdString(title), QString::fromStdString(text),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

std::string QtPrompts::input(const std::string& title, const std::string& prompt, const std::string& preset) {
    bool ok = false;
    QString v = QInputDialog::getText(owner(), QString::fromStdString(title), QString::fromStdString(prompt),
                                      QLineEdit::Normal, QString::fromStdString(preset), &ok);
    // Cancel returns the preset, so a caller cannot tell it from an unchanged OK; askInput keeps
    // the two apart.
    return ok ? v.toStdString() : preset;
}

std::optional<std::string> QtPrompts::askInput(const std::string& title, const std::string& prompt,
                                               const std::string& preset) {
    bool ok = false;
    QString v = QInputDialog::getText(owner(), QString::fromStdString(title), QString::fromStdString(prompt),
                                      QLineEdit::Normal, QString::fromStdString(preset), &ok);
    // An empty optional means cancelled, while OK on an empty field returns an empty string.
    if (!ok) return std::nullopt;
    return v.toStdString();
}

std::optional<std::string> QtPrompts::saveFile(const FileDialogSpec& dialogSpec) {
    QFileDialog dlg(parent_, QString::fromStdString(dialogSpec.title), QString::fromStdString(dialogSpec.presetPath),
                    qtFileFilter(dialogSpec.filter));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    // Qt appends this suffix only when the typed name has none.
    dlg.setDefaultSuffix(QString::fromStdString(dialogSpec.defaultExtension));
    if (!dialogSpec.presetPath.empty()) dlg.selectFile(QString::fromStdString(dialogSpec.presetPath));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    return dlg.selectedFiles().first().toStdString();
}

std::optional<std::string> QtPrompts::openFile(const FileDialogSpec& dialogSpec) {
    QString f = QFileDialog::getOpenFileName(parent_, QString::fromStdString(dialogSpec.title),
                                             QString::fromStdString(dialogSpec.presetPath), qtFileFilter(dialogSpec.filter));
    // Qt reports a cancelled dialog as an empty name.
    if (f.isEmpty()) return std::nullopt;
    return f.toStdString();
}

}  // namespace quintor::ui
