#pragma once
// The submission dialog "Onlineabgabe des Tippscheins": draw days, lotteries, the cost, the seven
// lot-number digits with their generation and search, and the two routes out. Its state lives in
// the workspace (Workspace::submission); the dialog shows it and passes the user's actions on.
#include <QDialog>
#include <array>

#include "base/prompts.h"
#include "online/submission.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace quintor {
class Workspace;
}

namespace quintor::ui {

class SubmissionDialog : public QDialog {
    Q_OBJECT
public:
    SubmissionDialog(Workspace& ws, Prompts& prompts, QWidget* parent = nullptr);

    // Shows the workspace's state, runs the cost rule and waits for the user; how it was closed.
    SubmissionRoute showModal();
    // Copies the workspace's state into the controls (digits, boxes, cost label).
    void refresh();

protected:
    // Enter in a digit moves to the next digit; it never presses a route button.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void boxesToState();   // a click on any of the five boxes: the cost rule
    void showCost(const Cost& cost);
    void showDigits();
    void generateLotNumber();
    void searchLotNumber();
    void closeWith(SubmissionRoute route);

    Workspace& ws_;
    Prompts& prompts_;
    SubmissionRoute route_ = SubmissionRoute::None;
    bool refreshing_ = false;

    QCheckBox* saturdayBox_;
    QCheckBox* wednesdayBox_;
    QCheckBox* spiel77Box_;
    QCheckBox* super6Box_;
    QCheckBox* glueckBox_;
    QLabel* costCaption_;
    QLabel* costLabel_;
    std::array<QSpinBox*, 7> digitSpins_{};
    QToolButton* generateButton_;
    QToolButton* searchButton_;
    QLabel* instruction_;
    QPushButton* abortButton_;
    QPushButton* clickScriptButton_;
    QPushButton* basketButton_;
};

}  // namespace quintor::ui
