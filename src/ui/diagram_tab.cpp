/*
 * Builds two kinds of tab, each a header row above an empty body widget that takes the remaining
 * height. DiagramTab has a date picker, whose day load() and save() exchange with the settings.
 * LotNumberTab has a draw label between two stepping buttons, which are not connected to an action
 * here; its object names come from the caller, so one class can serve several tabs.
 */
#include "ui/diagram_tab.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/option_page.h"
#include "ui/widgets.h"

namespace quintor::ui {

DiagramTab::DiagramTab(QWidget* parent) : QWidget(parent) {
    auto* lay = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel("Statistik ab:", this));
    statisticsStart = new DatePicker(this);
    statisticsStart->setToolTip("Dieses Datum gilt als ENddatum für die Berechnung, Ziehungen danach werden nicht berücksichtigt");
    top->addWidget(statisticsStart);
    top->addStretch(1);
    lay->addLayout(top);
    body = new QWidget(this);
    lay->addWidget(body, 1);
    setObjectNames({{this, "TabSheet5"}, {statisticsStart, "DateTimePicker2"}, {body, "DiagrammBody"}});
}

void DiagramTab::load(const AppSettings& s) { statisticsStart->setDay(s.statisticsStart); }

void DiagramTab::save(AppSettings& s) const { s.statisticsStart = statisticsStart->day(); }

LotNumberTab::LotNumberTab(const Names& names, QWidget* parent) : QWidget(parent) {
    auto* lay = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    previousDrawButton = flatButton("◀", this, "vorherige Ziehung");
    drawLabel = textLabel("", this);
    drawLabel->setFont(listFont(true));
    nextDrawButton = flatButton("▶", this, "nächste Ziehung");
    header->addWidget(previousDrawButton);
    header->addWidget(drawLabel);
    header->addWidget(nextDrawButton);
    header->addStretch(1);
    lay->addLayout(header);
    body = new QWidget(this);
    lay->addWidget(body, 1);
    // Kept in a local because constData() points into it and must stay valid through the
    // setObjectNames() call; a tab named "Tab" gives "TabBody".
    const QByteArray bodyName = QByteArray(names.tab) + "Body";
    setObjectNames({{this, names.tab}, {drawLabel, names.drawLabel}, {previousDrawButton, names.previous},
                    {nextDrawButton, names.next}, {body, bodyName.constData()}});
}

}  // namespace quintor::ui
