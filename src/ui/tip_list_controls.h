#pragma once
// The editing, file and printing actions of the tab "Lottotipp" around the tip list: add, edit
// and delete tips, the slip numbers, the position of the selected tip, tip files, the text
// printout with print and PDF, and the hand-off to the slip printer. The rules live in
// src/tiplist; this class binds them to the list views and its own buttons. The lists are the
// workspace's: an action changes them through the workspace model, and the views follow.
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>

#include "app/workspace_model.h"
#include "base/prompts.h"
#include "generator/number_choice.h"
#include "tiplist/printout.h"
#include "tiplist/slip_printer.h"

class QLabel;
class QLineEdit;
class QListView;
class QSpinBox;
class QToolButton;
class QWidget;

namespace quintor {
class NumberChoiceWindow;
}

namespace quintor::ui {

// The controls of the tab that the actions read or write.
struct TipListWidgets {
    QListView* tips = nullptr;           // "Spielreihen"
    QListView* results = nullptr;        // "Richtige+Zusatz"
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
    // The views show `state`'s lists.
    TipListControls(WorkspaceModel& state, Prompts& prompts, const TipListWidgets& widgets, QWidget* bars);
    ~TipListControls() override;

    // What the window supplies.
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
    void showPosition();
    void runEdit(bool add);
    std::vector<PrintLine> printout() const;

    WorkspaceModel& state_;
    Workspace& ws_;  // state_'s core
    Prompts* prompts_;
    TipListWidgets w_;
    QLabel* slipLabel_ = nullptr;  // "2.Schein"
    QLabel* tipLabel_ = nullptr;   // "1.Tipp"
    NumberChoice* scriptedChoice_ = nullptr;
    NumberChoiceDialog* scriptedDialog_ = nullptr;
    ProgramStarter* starter_ = nullptr;
    std::unique_ptr<ProgramStarter> ownStarter_;
    bool syncing_ = false;
    int rowBeforeReset_ = -1;  // the selected tip, kept over a new evaluation
};

}  // namespace quintor::ui
