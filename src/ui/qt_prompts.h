#pragma once
#include <QWidget>

#include "base/prompts.h"

namespace quintor::ui {

// "Textdatei|*.txt;*.csv" -> "Textdatei (*.txt *.csv)", filters joined by ";;".
QString qtFileFilter(const std::string& filter);

// Opens a file with the desktop's viewer; false when none opened it.
bool openInViewer(const std::string& path);
// What the user reads when no viewer opened a file the program wrote.
std::string noViewerMessage(const std::string& path);

// Real dialogs for the core's questions.
class QtPrompts : public Prompts {
public:
    explicit QtPrompts(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* p) { parent_ = p; }
    void message(const std::string& text) override;
    bool yesNo(const std::string& text, const std::string& title) override;
    std::string input(const std::string& title, const std::string& prompt, const std::string& preset) override;
    std::optional<std::string> askInput(const std::string& title, const std::string& prompt,
                                        const std::string& preset) override;
    std::optional<std::string> saveFile(const FileDialogSpec& dialogSpec) override;
    std::optional<std::string> openFile(const FileDialogSpec& dialogSpec) override;
    bool messageOffering(const std::string& text, const std::string& action) override;

private:
    // The dialog the user works in when one is open, so a message stays above it (a message
    // over the main window would push an open dialog behind it); the main window otherwise.
    QWidget* owner() const;
    QWidget* parent_;
};

}  // namespace quintor::ui
