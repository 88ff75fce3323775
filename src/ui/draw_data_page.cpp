/*
 * Lays out the option page for draw data in rows from top to bottom: date and evaluation, the
 * draw's text, the database buttons, the statistics buttons and one check box. The constructor
 * builds and names the widgets but connects no button to an action. Most controls are reached from
 * outside through the public members, the statistics buttons through chartTriggers_.
 */
#include "ui/draw_data_page.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/widgets.h"

namespace quintor::ui {

DrawDataPage::DrawDataPage(QWidget* parent) : OptionPage(parent) {
    auto* lay = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel("Datum der Ziehung:", this));
    chosenDate = new DatePicker(this);
    // Dates before 1 January 1900 cannot be picked; DrawEntryDialog sets the same lower limit, so
    // the earliest draw that can be entered there can also be chosen here.
    chosenDate->setMinimumDate(QDate(1900, 1, 1));
    top->addWidget(chosenDate);
    evaluateButton = flatButton("Bewerten", this, "Bewertung des Tipps für die Ziehung des gewählten Datums");
    top->addWidget(evaluateButton);
    top->addStretch(1);
    lay->addLayout(top);
    drawLabel = textLabel("", this);
    drawLabel->setFont(listFont(false));
    lay->addWidget(drawLabel);
    auto* buttons = new QHBoxLayout;
    updateButton = new QPushButton("Datenbank aktualisieren", this);
    enterButton = new QPushButton("Eingeben", this);
    deleteButton = new QPushButton("Löschen", this);
    exportButton = new QPushButton("Export nach Text", this);
    importButton = new QPushButton("Ziehungen importieren …", this);
    for (QPushButton* b : {updateButton, enterButton, deleteButton, exportButton, importButton}) buttons->addWidget(b);
    buttons->addStretch(1);
    lay->addLayout(buttons);
    // The statistics of the history; they show on the tab "Diagramm".
    auto* stats = new QHBoxLayout;
    auto* pairs = new QPushButton("Paare suchen", this);
    auto* triples = new QPushButton("Dreier suchen", this);
    auto* quadruples = new QPushButton("Vierer suchen", this);
    auto* overdue = new QPushButton("Ausstehende", this);
    // Pairs each button with the statistic it stands for, so a reader of the list need not know
    // the single buttons. A further statistics button needs an entry here as well as a place in
    // the row below.
    chartTriggers_ << ChartTrigger{pairs, DrawStatistic::Pairs} << ChartTrigger{triples, DrawStatistic::Triples}
                   << ChartTrigger{quadruples, DrawStatistic::Quadruples}
                   << ChartTrigger{overdue, DrawStatistic::OverdueNumbers};
    for (QPushButton* b : {pairs, triples, quadruples, overdue}) stats->addWidget(b);
    stats->addStretch(1);
    lay->addLayout(stats);
    onlyAfterHitBox = options_.box(Switch::RecomputeOnlyAfterThree, this);
    lay->addWidget(onlyAfterHitBox);
    // Takes up the spare height, so the rows stay together at the top.
    lay->addStretch(1);
    setObjectNames({{this, "TabSheet11"},
                    {chosenDate, "DateTimePicker1"},
                    {evaluateButton, "SpeedButton5"},
                    {drawLabel, "Label29"},
                    {updateButton, "BitBtn1"},
                    {enterButton, "BitBtn8"},
                    {deleteButton, "BitBtn6"},
                    {exportButton, "BitBtn3"},
                    {importButton, "ImportButton"},
                    {pairs, "Button2"},
                    {triples, "Button3"},
                    {quadruples, "Button4"},
                    {overdue, "Button5"}});
}

}  // namespace quintor::ui
