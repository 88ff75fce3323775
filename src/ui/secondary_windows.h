#pragma once
// The secondary windows that are created at start and live as long as the program.
#include <QDialog>


namespace quintor::ui {

// A window whose content comes with its own feature; for now it carries its caption.
class ShellWindow : public QDialog {
    Q_OBJECT
public:
    ShellWindow(const QString& objectName, const QString& caption, QWidget* parent = nullptr);
};

}  // namespace quintor::ui
