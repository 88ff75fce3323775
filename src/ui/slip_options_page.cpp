/*
 * Builds one options page as a single column of controls under three headings. All the work
 * happens in the constructor: the inherited options_ makes a control for each Switch or Value
 * asked for, and the page places it, adds tooltips and gives object names. No settings are read or
 * written here.
 */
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
    lay->addWidget(options_.gapBox(Switch::LimitOverlap, {Value::MaxOverlap}, this));
    lay->addWidget(options_.gapBox(Switch::RequireOverlap, {Value::MinOverlap}, this));
    lay->addWidget(options_.gapBox(Switch::LimitNumberOccurrences, {Value::MaxOccurrences}, this));
    QLabel* pastDraws = heading("Optimierung der einzelnen Tipps über die vergangenen Ziehungen", this);
    lay->addWidget(pastDraws);
    lay->addWidget(options_.gapBox(Switch::LimitCurrentDrawHits, {Value::CurrentDrawHits}, this));
    lay->addWidget(options_.gapBox(Switch::LimitPreviousDrawHits, {Value::PreviousDrawHits}, this));
    lay->addWidget(options_.gapBox(Switch::LimitBeforePreviousDrawHits, {Value::BeforePreviousDrawHits}, this));
    lay->addWidget(options_.gapBox(Switch::AvoidWindowHits, {Value::WindowHits}, this));
    const char* boxHint = "Tipp vor noch keinen Xer aus der Datenbank entsprechen, beginnen mit dem Datum  aus deer Diagrammübersicht";
    // These two boxes carry two values each, a hit count and a number of draws. They are held in
    // variables because they get a tooltip before they go into the layout.
    auto* neverFive = options_.gapBox(Switch::AvoidFirstRecentHits, {Value::FirstRecentHits, Value::FirstRecentDraws}, this);
    auto* neverFour = options_.gapBox(Switch::AvoidSecondRecentHits, {Value::SecondRecentHits, Value::SecondRecentDraws}, this);
    neverFive->setToolTip(boxHint);
    neverFour->setToolTip(boxHint);
    // spinAt finds a spin box by its Value, so both loops stay below the gapBox calls that name
    // the same values.
    for (Value v : {Value::FirstRecentHits, Value::SecondRecentHits}) options_.spinAt(v)->setToolTip("Setzen Sie den Wert auf 4 oder 5 falls Sie die Ziehungszahl sehr groß wählen");
    for (Value v : {Value::FirstRecentDraws, Value::SecondRecentDraws}) options_.spinAt(v)->setToolTip("Hier können Sie nochmal  ab ev. 3 oder 4 der letzten Ziehungen ausschließen");
    lay->addWidget(neverFive);
    lay->addWidget(neverFour);
    QLabel* disadvantaged = heading("Für höherer Quoten können verschiedene Zahlen  \"benachteiligt\" werden", this);
    lay->addWidget(disadvantaged);
    lay->addWidget(options_.box(Switch::AvoidMonthNumbers, this));
    lay->addWidget(options_.box(Switch::LowerDateNumbers, this));
    QCheckBox* hidden = options_.box(Switch::OverlapWithEveryTip, this);
    // The switch still has its control in options_, but the user cannot see it; a hidden widget
    // takes no room in the layout.
    hidden->setVisible(false);
    lay->addWidget(hidden);
    lay->addStretch(1);
    setObjectNames({{this, "TabSheet8"}, {withinSlip, "Label36"}, {pastDraws, "Label62"}, {disadvantaged, "Label96"}});
}

}  // namespace quintor::ui
