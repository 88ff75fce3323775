/*
 * Builds an options page out of switches and number fields taken from options_, two framed radio
 * groups and two chart buttons. The two choices travel as button ids: choices() numbers the
 * buttons from 0 in caption order, load() checks the button whose id is stored in AppSettings, and
 * save() writes the checked id back. Both call the OptionPage version first and then add the two
 * groups. The order of the captions is thus part of the stored settings, so new captions belong at
 * the end.
 */
#include "ui/general_options_page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "ui/widgets.h"

namespace quintor::ui {
namespace {

// A group of radio buttons "<group>Item<i>", the first of them chosen.
QButtonGroup* choices(QGroupBox* box, QVBoxLayout* lay, std::initializer_list<const char*> items) {
    // The ids run from 0 in the order of the captions and also end the object names. With the box
    // RadioGroup1 the second button gets id 1 and the name RadioGroup1Item1, so the box needs its
    // name before this call. The list must hold at least one caption, because button 0 is checked
    // at the end.
    auto* group = new QButtonGroup(box);
    int i = 0;
    for (const char* item : items) {
        auto* rb = new QRadioButton(QString::fromUtf8(item), box);
        rb->setObjectName(QString("%1Item%2").arg(box->objectName()).arg(i));
        group->addButton(rb, i++);
        lay->addWidget(rb);
    }
    group->button(0)->setChecked(true);
    return group;
}

}  // namespace

GeneralOptionsPage::GeneralOptionsPage(QWidget* parent) : OptionPage(parent) {
    auto* lay = new QVBoxLayout(this);
    QLabel* title = heading("Allgemeine Berechnungsoptionen", this);
    lay->addWidget(title);
    lay->addWidget(options_.box(Switch::ReviewNumberPool, this));
    lay->addWidget(options_.box(Switch::OnlyPreferredNumbers, this));
    auto* runs = new QHBoxLayout;
    QLabel* runsCaption = textLabel("Max.Berechnungsläufe", this);
    runs->addWidget(runsCaption);
    runs->addWidget(options_.spin(Value::AttemptsInThousands, this));
    QLabel* thousands = textLabel("Tausend", this);
    runs->addWidget(thousands);
    runs->addStretch(1);
    lay->addLayout(runs);
    QLabel* runsHint = textLabel("Sie können versuchen die Berechnungsläufe zu erhöhen, falls mit Ihren Einstellungen nicht alle Reihen berechnet werden konnten. ", this);
    runsHint->setWordWrap(true);
    lay->addWidget(runsHint);
    QLabel* lotTitle = heading("Berechnungsoptionen für  Losnummer - nur bei Online Abgabe nutzbar", this);
    lay->addWidget(lotTitle);

    auto* superzahl = new QGroupBox("Superzahl Option", this);
    superzahl->setObjectName("RadioGroup1");
    auto* superzahlLay = new QVBoxLayout(superzahl);
    superzahlChoice = choices(superzahl, superzahlLay,
                              {"einfach per Zufall bestimmen", "die am seltensten gezogen Superzahl verwenden",
                               "die am längsten ausstehende Superzahl verwenden"});
    auto* recent = new QHBoxLayout;
    QCheckBox* notRecent = options_.box(Switch::AvoidRecentSuperzahlen, superzahl);
    notRecent->setToolTip("Bei Zufall und selten gezogenen Zahlen werden die letzt x darf keine Superzahl aus den letzten x Ziehungen verwendet werden");
    recent->addWidget(notRecent);
    recent->addWidget(options_.spin(Value::RecentSuperzahlDraws, superzahl));
    recent->addStretch(1);
    superzahlLay->addLayout(recent);
    auto* charts = new QHBoxLayout;
    auto* frequency = new QPushButton("Superzahl Verteilung", superzahl);
    auto* overdue = new QPushButton("Superzahl ausstehend", superzahl);
    charts->addWidget(frequency);
    charts->addWidget(overdue);
    charts->addStretch(1);
    // The page connects no click itself; it records in chartTriggers_ which button stands for
    // which statistic.
    chartTriggers_ << ChartTrigger{frequency, DrawStatistic::SuperzahlFrequency}
                   << ChartTrigger{overdue, DrawStatistic::SuperzahlOverdue};
    superzahlLay->addLayout(charts);

    auto* lotNumber = new QGroupBox("Super6 und Spiel77 Option", this);
    lotNumber->setObjectName("RadioGroup2");
    auto* lotNumberLay = new QVBoxLayout(lotNumber);
    lotNumberChoice = choices(lotNumber, lotNumberLay,
                              {"einfach per Zufall bestimmen", "Losnummer noch nie gezogen",
                               "letzten 6 Stellen der Losnummer nie gezogen", "letzten 5 Stellen der Losnummer nie gezogen",
                               "letzten 4 Stellen der Losnummer nie gezogen"});
    // Moves the preset from id 0, set by choices(), to id 3, the last five digits. The group is
    // exclusive, so button 0 goes off by itself.
    lotNumberChoice->button(3)->setChecked(true);
    lay->addWidget(superzahl);
    lay->addWidget(lotNumber);
    lay->addStretch(1);
    setObjectNames({{this, "TabSheet10"},
                    {title, "Label80"},
                    {runsCaption, "Label57"},
                    {thousands, "Label58"},
                    {runsHint, "Label78"},
                    {lotTitle, "Label92"},
                    {superzahlChoice, "RadioGroup1Buttons"},
                    {frequency, "Superselten"},
                    {overdue, "SuperAus"},
                    {lotNumberChoice, "RadioGroup2Buttons"}});
}

// The stored numbers are used as button ids without conversion, so they must lie in 0 to 2 for the
// Superzahl and 0 to 4 for the lot number.
void GeneralOptionsPage::load(const AppSettings& s) {
    OptionPage::load(s);
    superzahlChoice->button(s.superzahlChoice)->setChecked(true);
    lotNumberChoice->button(s.lotNumberChoice)->setChecked(true);
}

void GeneralOptionsPage::save(AppSettings& s) const {
    OptionPage::save(s);
    // checkedId() gives -1 when no button is checked; max turns that into 0, the first choice, so
    // a valid id is stored.
    s.superzahlChoice = std::max(0, superzahlChoice->checkedId());
    s.lotNumberChoice = std::max(0, lotNumberChoice->checkedId());
}

}  // namespace quintor::ui
