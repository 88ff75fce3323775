/*
 * Gives an otherwise empty dialog its object name and its window title.
 */
#include "ui/secondary_windows.h"


namespace quintor::ui {

ShellWindow::ShellWindow(const QString& objectName, const QString& caption, QWidget* parent) : QDialog(parent) {
    setObjectName(objectName);
    setWindowTitle(caption);
}

}  // namespace quintor::ui
