#pragma once
// The options tab "Ziehungsdaten/Test": the draw of a chosen date, entering, deleting, exporting
// and importing draws, the statistics of the history and the back-tests.
#include "ui/option_page.h"

namespace quintor::ui {

class DatePicker;

class DrawDataPage : public OptionPage {
public:
    explicit DrawDataPage(QWidget* parent = nullptr);

    DatePicker* chosenDate = nullptr;          // the draw to show and to evaluate the tips against
    QToolButton* evaluateButton = nullptr;     // "Bewerten": the tips against that draw
    QLabel* drawLabel = nullptr;
    QPushButton* updateButton = nullptr;       // "Datenbank aktualisieren"
    QPushButton* enterButton = nullptr;
    QPushButton* deleteButton = nullptr;
    QPushButton* exportButton = nullptr;
    QPushButton* importButton = nullptr;
    QCheckBox* onlyAfterHitBox = nullptr;      // the back-tests go above it
};

}  // namespace quintor::ui
