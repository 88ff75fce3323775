#pragma once
// The tab "Lottotipp": the current draw, the tip list with its hits, the sizes of the tips and
// the buttons that calculate, evaluate, print and hand the tips on.
#include "ui/option_page.h"

class QComboBox;
class QListView;

namespace quintor::ui {

class TipListTab : public OptionPage {
public:
    explicit TipListTab(QWidget* parent = nullptr);
    void load(const AppSettings& s) override;        // also the slip numbers
    void save(AppSettings& s) const override;        // also the slip numbers and the chosen system

    QLabel* productLink = nullptr;       // the yellow strip "Lotto-Quintor": the product's page
    QLabel* syndicateLink = nullptr;     // the yellow strip "SG" on the right: the product's page
    QToolButton* updateButton = nullptr;       // the draws from the update service
    QToolButton* stopUpdateButton = nullptr;
    QToolButton* previousDrawButton = nullptr;
    QToolButton* nextDrawButton = nullptr;
    QLabel* drawLabel = nullptr;         // the shown draw
    QLabel* crossSumLabel = nullptr;
    QLabel* lotResultLabel = nullptr;    // the result of the lot number in Super 6 and Spiel 77
    QLabel* slipNumbersLabel = nullptr;  // the lot numbers of the slips, separated by ";"
    QLabel* outOfDateLabel = nullptr;    // under the header while the stored draws are out of date
    // Shows the notice under the header, or hides the line when `notice` is empty.
    void showDrawsOutOfDate(const QString& notice);
    QListView* tipList = nullptr;        // the workspace's tip lines
    QListView* hitList = nullptr;        // the hits of each tip, scrolled with the tip list
    QLabel* tipListTitle = nullptr;      // "Spielreihen" above the tip list
    QLabel* hitListTitle = nullptr;      // "Richtige+Zusatz" above the hits
    QSpinBox* numbersPerTip = nullptr;
    QComboBox* systemBox = nullptr;
    QSpinBox* tipsTotal = nullptr;
    QSpinBox* tipsPerSlip = nullptr;
    QCheckBox* clearBeforeRunCheck = nullptr;
    QCheckBox* saturdayCheck = nullptr;
    QCheckBox* wednesdayCheck = nullptr;
    QPushButton* calculateButton = nullptr;
    QLabel* calculationLabel = nullptr;
    QToolButton* luckyNumberButton = nullptr;
    QToolButton* printButton = nullptr;
    QPushButton* quotaButton = nullptr;
    QPushButton* distributionButton = nullptr;
    QToolButton* submitButton = nullptr;
    QToolButton* searchButton = nullptr;      // the tips of the list in the history
    QPushButton* recordSlipButton = nullptr;  // the list as a slip of the syndicate
    QWidget* tipListBars = nullptr;           // the tools under the list
};

}  // namespace quintor::ui
