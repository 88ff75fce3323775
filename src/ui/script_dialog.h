#pragma once
// The script dialog "Script für Zahlenübergabe auswählen!": which click-script template to fill
// and the four parameters handed to the click-script program.
#include <QDialog>
#include <functional>

#include "app/click_script_settings.h"

class QComboBox;
class QLineEdit;

namespace quintor::ui {

class ScriptDialog : public QDialog {
    Q_OBJECT
public:
    explicit ScriptDialog(QWidget* parent = nullptr);

    // The folder "Script" of Home: the templates offered and where the browse dialog starts.
    void setScriptFolder(const QString& folder) { scriptFolder_ = folder; }

    // Shows the settings, waits for the user; the values entered when closed with OK.
    std::optional<ClickScriptSettings> run(const ClickScriptSettings& settings);

private:
    void listTemplates();
    void browse();

    QString scriptFolder_;
    QComboBox* scriptField_;
    QLineEdit* zahl1_;
    QLineEdit* zahl2_;
    QLineEdit* text1_;
    QLineEdit* text2_;
};

}  // namespace quintor::ui
