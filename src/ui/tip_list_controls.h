#pragma once
// The editing, file and printing actions of the tab "Lottotipp" around the tip list: add, edit
// and delete tips, the slip numbers, the position of the selected tip, tip files, the text
// printout with print and PDF, and the hand-off to the slip printer. The rules live in
// src/tiplist; this class binds them to the list widgets and its own buttons.
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>

#include "app/workspace.h"
#include "base/prompts.h"
#include "generator/number_choice.h"
#include "tiplist/printout.h"
#include "tiplist/slip_printer.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QToolButton;
class QWidget;

namespace quintor {
class NumberChoiceWindow;
}

namespace quintor::ui {

// The controls of the tab that the actions read or write.
struct TipListWidgets {
    QListWidget* tips = nullptr;         // "Spielreihen"
    QListWidget* results = nullptr;      // "Richtige+Zusatz"
    QLabel* slipNumbers = nullptr;       // the clickable lot numbers
    QSpinBox* numbersPerTip = nullptr;   // "Zahlen pro Tipp"
    QSpinBox* tipsPerSlip = nullptr;     // "Tipps pro Schein"
    QSpinBox* tipsTotal = nullptr;       // "Tipps Gesamt"
    QToolButton* slipPrint = nullptr;    // "drucken": hand-off to the slip printer
    QLineEdit* slipPrinterPath = nullptr;  // the program of the slip printer
};

class TipListControls : public QObject {
    Q_OBJECT
public:
    // Creates the buttons and position labels inside `bars` and binds everything.
    TipListControls(Workspace& ws, Prompts& prompts, const TipListWidgets& widgets, QWidget* bars);
    ~TipListControls() override;

    // What the window supplies.
    std::function<void()> evaluateAndShow;        // evaluate the workspace's list, show lists and results
    std::function<void()> showDrawForChosenDate;  // the current draw of the chosen date, evaluated
    std::function<NumberChoiceWindow*()> numberChoiceForm;    // the shared number-choice dialog
    // Opens a file with the desktop's viewer; false when none opened it.
    std::function<bool(const std::string& path)> openWithViewer;

    // Replacements for tests.
    void setPrompts(Prompts* prompts) { prompts_ = prompts; }
    void setNumberChoice(NumberChoice* model, NumberChoiceDialog* dialog) {
        scriptedChoice_ = model;
        scriptedDialog_ = dialog;
    }
    void setProgramStarter(ProgramStarter* starter) { starter_ = starter; }

    void addTip();
    void editTip();
    void deleteTip();
    void deleteAllTips();
    void enterSlipNumbers();
    void saveTipFile();
    void loadTipFile();
    std::string writeTextPrintout();  // "Tipp.txt", opened with the viewer; its path or empty
    void printPrintout();
    void savePrintoutPdf();
    void handToSlipPrinter();

    // Both lists on row `row`, position labels from it.
    void selectRow(int row);
    int selectedRow() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Prompts& ask() { return *prompts_; }
    void pullList();  // the list widget into the workspace
    void showList();  // the workspace into the list widgets
    void showPosition();
    void runEdit(bool add);
    std::vector<PrintLine> printout() const;

    Workspace& ws_;
    Prompts* prompts_;
    TipListWidgets w_;
    QLabel* slipLabel_ = nullptr;  // "2.Schein"
    QLabel* tipLabel_ = nullptr;   // "1.Tipp"
    NumberChoice* scriptedChoice_ = nullptr;
    NumberChoiceDialog* scriptedDialog_ = nullptr;
    ProgramStarter* starter_ = nullptr;
    std::unique_ptr<ProgramStarter> ownStarter_;
    bool syncing_ = false;
};

}  // namespace quintor::ui
