#include "ui/slip_options_page.h"

#include <QCheckBox>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include "ui/widgets.h"

namespace quintor::ui {

SlipOptionsPage::SlipOptionsPage(QWidget* parent) : OptionPage(parent) {
    auto* lay = new QVBoxLayout(this);
    QLabel* withinSlip = heading("Optimierung der einzelnen Tipps miteinander im Schein ", this);
    lay->addWidget(withinSlip);
    lay->addWidget(options_.gapBox(3, {3}, this));
    lay->addWidget(options_.gapBox(24, {1}, this));
    lay->addWidget(options_.gapBox(38, {24}, this));
    QLabel* pastDraws = heading("Optimierung der einzelnen Tipps über die vergangenen Ziehungen", this);
    lay->addWidget(pastDraws);
    lay->addWidget(options_.gapBox(4, {4}, this));
    lay->addWidget(options_.gapBox(5, {5}, this));
    lay->addWidget(options_.gapBox(23, {11}, this));
    lay->addWidget(options_.gapBox(9, {6}, this));
    const char* boxHint = "Tipp vor noch keinen Xer aus der Datenbank entsprechen, beginnen mit dem Datum  aus deer Diagrammübersicht";
    auto* neverFive = options_.gapBox(30, {19, 20}, this);
    auto* neverFour = options_.gapBox(31, {21, 22}, this);
    neverFive->setToolTip(boxHint);
    neverFour->setToolTip(boxHint);
    for (int n : {19, 21}) options_.spinAt(n)->setToolTip("Setzen Sie den Wert auf 4 oder 5 falls Sie die Ziehungszahl sehr groß wählen");
    for (int n : {20, 22}) options_.spinAt(n)->setToolTip("Hier können Sie nochmal  ab ev. 3 oder 4 der letzten Ziehungen ausschließen");
    lay->addWidget(neverFive);
    lay->addWidget(neverFour);
    QLabel* disadvantaged = heading("Für höherer Quoten können verschiedene Zahlen  \"benachteiligt\" werden", this);
    lay->addWidget(disadvantaged);
    lay->addWidget(options_.box(32, this));
    lay->addWidget(options_.box(33, this));
    QCheckBox* hidden = options_.box(27, this);
    hidden->setVisible(false);
    lay->addWidget(hidden);
    lay->addStretch(1);
    setObjectNames({{this, "TabSheet8"}, {withinSlip, "Label36"}, {pastDraws, "Label62"}, {disadvantaged, "Label96"}});
}

}  // namespace quintor::ui
