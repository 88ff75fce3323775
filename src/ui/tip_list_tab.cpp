/*
 * Builds the tab page in one constructor: two narrow strips frame a main column holding the draw
 * header, two notice lines, the lists beside a column of controls, and an empty container at the
 * bottom. No button is connected here; the controls are public members, so other code binds the
 * actions. Loading and saving first let the base class handle its options, then copy the slip
 * numbers between the label and the settings. The label's text is therefore the working copy of
 * those numbers between load and save.
 */
#include "ui/tip_list_tab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/widgets.h"

namespace quintor::ui {
namespace {

// A yellow strip along the tab's edge with a vertical caption that opens the product's page.
QLabel* yellowStrip(const QString& caption, QLabel** link, QWidget* parent) {
    // Returns the strip for the caller to style and place, and hands the clickable label out
    // through `link`. The vertical caption is plain text with a line break after each letter,
    // which is why a fixed width of 22 pixels is enough.
    auto* strip = new QLabel(parent);
    auto* lay = new QVBoxLayout(strip);
    *link = textLabel(caption, strip);
    (*link)->setAlignment(Qt::AlignCenter);
    (*link)->setCursor(Qt::PointingHandCursor);
    lay->addWidget(*link);
    strip->setFixedWidth(22);
    return strip;
}

}  // namespace

// Every widget gets this page or a strip as its parent and is deleted with it. Layouts created
// without a parent are adopted when they are added to another layout, so nothing here needs
// deleting by hand.
TipListTab::TipListTab(QWidget* parent) : OptionPage(parent) {
    auto* outer = new QHBoxLayout(this);
    QLabel* leftStrip = yellowStrip("L\no\nt\nt\no\n-\nQ\nu\ni\nn\nt\no\nr", &productLink, this);
    // The first rule matches by object name, so the background appears only because setObjectNames
    // names this strip "Panel9" at the end. Renaming it there alone would lose the colour. The
    // second rule also reaches the label inside the strip.
    leftStrip->setStyleSheet("QLabel#Panel9 { background: #ffe066; } QLabel { font-weight: bold; }");
    productLink->setToolTip("Produktseite im Browser öffnen");
    outer->addWidget(leftStrip);

    auto* main = new QVBoxLayout;
    // Stretch 1 gives the middle column all width that the two fixed strips leave.
    outer->addLayout(main, 1);

    auto* header = new QHBoxLayout;
    updateButton = flatButton("⟳", this, "Ziehungen aus dem Internet aktualisieren");
    stopUpdateButton = flatButton("■", this, "Stoppt das Einlesen");
    previousDrawButton = flatButton("◀", this, "vorherige Ziehung");
    drawLabel = textLabel("", this);
    drawLabel->setFont(listFont(true));
    // The minimum keeps the next-draw button in place while shorter draw texts alternate; a text
    // wider than 320 pixels can still push it to the right.
    drawLabel->setMinimumWidth(320);
    nextDrawButton = flatButton("▶", this, "nächste Ziehung");
    crossSumLabel = textLabel("", this);
    lotResultLabel = textLabel("", this);
    // The element type is spelled out because the list mixes buttons and labels, from which no
    // common type can be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{updateButton, stopUpdateButton, previousDrawButton, drawLabel,
                                                      nextDrawButton, crossSumLabel})
        header->addWidget(w);
    // The stretch takes the spare width, so the lot result added after it sits at the right edge.
    header->addStretch(1);
    header->addWidget(lotResultLabel);
    main->addLayout(header);
    outOfDateLabel = textLabel("", this);
    outOfDateLabel->setStyleSheet("QLabel { color: #b00000; font-weight: bold; }");
    outOfDateLabel->setToolTip("Die Ziehungen im Programmordner sind älter als zwei Wochen: "
                               "aktualisieren oder importieren Sie die Ziehungsdaten.");
    // Starts hidden and takes no room in the column until showDrawsOutOfDate receives a text.
    outOfDateLabel->hide();
    main->addWidget(outOfDateLabel);
    slipNumbersLabel = textLabel("Scheinnummer", this);
    slipNumbersLabel->setToolTip("Losnummern Ihrer Spielscheine, getrennt durch \";\"");
    main->addWidget(slipNumbersLabel);

    auto* body = new QHBoxLayout;
    auto* lists = new QGridLayout;
    // Without spacing the two lists touch and read as two columns of one table.
    lists->setHorizontalSpacing(0);
    const QFont mono = listFont(true);
    tipList = new QListView(this);
    tipList->setFont(mono);
    hitList = new QListView(this);
    hitList->setFont(mono);
    for (QListView* v : {tipList, hitList}) v->setUniformItemSizes(true);  // long computed lists
    // The widths are measured from sample lines in the lists' own font, so they follow a font
    // change. The tip list may grow beyond its sample; the hit list is fixed, since its entries
    // stay short.
    tipList->setMinimumWidth(QFontMetrics(mono).horizontalAdvance("00,00,00,00,00,00:Normal:S0") + 24);
    hitList->setFixedWidth(QFontMetrics(mono).horizontalAdvance("6 + S") + 28);
    // The coupling runs one way: scrolling the tips moves the hits by the same value, while
    // scrolling the hits leaves the tips where they are. Rows stay level only while both lists
    // have equally many lines of equal height.
    connect(tipList->verticalScrollBar(), &QScrollBar::valueChanged, hitList->verticalScrollBar(), &QScrollBar::setValue);
    tipListTitle = textLabel("Spielreihen", this);
    hitListTitle = textLabel("Richtige+Zusatz", this);
    lists->addWidget(tipListTitle, 0, 0);
    lists->addWidget(hitListTitle, 0, 1);
    lists->addWidget(tipList, 1, 0);
    lists->addWidget(hitList, 1, 1);
    // Spare width goes to the tips and spare height to the list row, so the titles keep their
    // natural height.
    lists->setColumnStretch(0, 1);
    lists->setRowStretch(1, 1);
    body->addLayout(lists, 1);

    auto* side = new QVBoxLayout;
    auto* grid = new QGridLayout;
    QLabel* numbersCaption = textLabel("Zahlen pro Tipp", this);
    QLabel* systemCaption = textLabel("System", this);
    QLabel* totalCaption = textLabel("Tipps Gesamt", this);
    QLabel* perSlipCaption = textLabel("Tipps pro Schein", this);
    numbersPerTip = options_.spin(Value::TipSize, this);
    systemBox = new QComboBox(this);
    // The evaluation may show the system of the last line, which need not be in the list.
    systemBox->setEditable(true);
    // An editable box can show a text that is not among its items, and the read-only editor keeps
    // the user from typing one. setEditable must come first, because lineEdit() is null for a box
    // that is not editable.
    systemBox->lineEdit()->setReadOnly(true);
    // A text shown from outside the list is not added to it as a new entry.
    systemBox->setInsertPolicy(QComboBox::NoInsert);
    systemBox->addItem("Normal");
    systemBox->setMinimumWidth(110);
    tipsTotal = options_.spin(Value::TipsTotal, this);
    tipsPerSlip = options_.spin(Value::TipsPerSlip, this);
    // The pairs convert the different control types to QWidget*, so one loop can place them all.
    const std::pair<QLabel*, QWidget*> rows[] = {
        {numbersCaption, numbersPerTip}, {systemCaption, systemBox}, {totalCaption, tipsTotal}, {perSlipCaption, tipsPerSlip}};
    int row = 0;
    for (const auto& [caption, control] : rows) {
        grid->addWidget(caption, row, 0);
        // The row advances only here, after the caption has used it, so caption and control share
        // a row.
        grid->addWidget(control, row++, 1);
    }
    side->addLayout(grid);
    clearBeforeRunCheck = new QCheckBox("Löschen vor neuer Berechnung", this);
    saturdayCheck = new QCheckBox("Samstag Ziehungen", this);
    wednesdayCheck = new QCheckBox("Mittwoch Ziehungen", this);
    for (QCheckBox* c : {clearBeforeRunCheck, saturdayCheck, wednesdayCheck}) {
        // All three start ticked: lists are cleared before a run, and both draw days count.
        c->setChecked(true);
        side->addWidget(c);
    }
    side->addWidget(options_.box(Switch::PlayWinSound, this));
    calculateButton = new QPushButton("Tipps berechnen", this);
    calculateButton->setMinimumHeight(34);
    side->addWidget(calculateButton);
    calculationLabel = textLabel("", this);
    side->addWidget(calculationLabel);
    auto* tools = new QGridLayout;
    luckyNumberButton = flatButton("Glückszahl", this, "Tipps mit einer Glückszahl berechnen");
    printButton = flatButton("drucken", this,
                             "Hier können Sie Lotto-Normal-Scheine  an den Lotto-Quintor n zum drucken übergeben");
    quotaButton = new QPushButton("Quote", this);
    quotaButton->setToolTip("Auswertung und Ermittlung der Gewinnsumme");
    distributionButton = new QPushButton("Tippverteilung", this);
    chartTriggers_ << ChartTrigger{distributionButton, std::nullopt};
    submitButton = flatButton("Tipp abgeben", this, "Hier können Sie den Tipp Online abgeben");
    searchButton = flatButton("Tipps in DB suchen", this, "Hier können Sie suchen ob dieser Tipp schon einmal gezagen würde");
    recordSlipButton = new QPushButton("Scheinnr. eintragen", this);
    // Tool buttons are frameless and of fixed size by default. Turning off auto-raise shows their
    // frame, and the expanding width lets them fill their cells like the push buttons beside them.
    for (QToolButton* b : {luckyNumberButton, printButton, submitButton, searchButton}) {
        b->setAutoRaise(false);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    tools->addWidget(luckyNumberButton, 0, 0);
    tools->addWidget(printButton, 0, 1);
    tools->addWidget(quotaButton, 1, 0);
    tools->addWidget(distributionButton, 1, 1);
    // The last two arguments are the row and column span: from here on each button takes a whole
    // row of the two-column grid.
    tools->addWidget(submitButton, 2, 0, 1, 2);
    tools->addWidget(searchButton, 3, 0, 1, 2);
    tools->addWidget(recordSlipButton, 4, 0, 1, 2);
    side->addLayout(tools);
    // Collects spare height below the buttons, so the controls stay together at the top.
    side->addStretch(1);
    body->addLayout(side, 0);
    main->addLayout(body, 1);
    // Only the container is made here; TipListControls takes such a widget and creates its buttons
    // and position labels inside it.
    tipListBars = new QWidget(this);
    main->addWidget(tipListBars);

    QLabel* rightStrip = yellowStrip("S\nG", &syndicateLink, this);
    rightStrip->setStyleSheet("QLabel#Panel19 { background: #ffe066; } QLabel { font-weight: bold; }");
    outer->addWidget(rightStrip);

    // Runs last because every control must exist by now. The strips' style sheets depend on these
    // names as well, so changing one affects more than lookups.
    setObjectNames({{this, "TabSheet1"},
                    {leftStrip, "Panel9"},
                    {productLink, "Label43"},
                    {updateButton, "SpeedButton10"},
                    {stopUpdateButton, "SpeedButton8"},
                    {previousDrawButton, "SpeedButton6"},
                    {drawLabel, "Label35"},
                    {nextDrawButton, "SpeedButton7"},
                    {crossSumLabel, "Label13"},
                    {lotResultLabel, "GewinnSpiele"},
                    {slipNumbersLabel, "Scheinnummer"},
                    {outOfDateLabel, "drawsOutOfDate"},
                    {tipList, "ListBox1"},
                    {hitList, "ListBox2"},
                    {numbersCaption, "Label5"},
                    {systemCaption, "Label6"},
                    {systemBox, "ComboBox1"},
                    {totalCaption, "Label1"},
                    {perSlipCaption, "Label80x"},
                    {clearBeforeRunCheck, "CheckBox28"},
                    {saturdayCheck, "CheckBox16"},
                    {wednesdayCheck, "CheckBox17"},
                    {calculateButton, "BitBtn4"},
                    {calculationLabel, "Label28"},
                    {luckyNumberButton, "SpeedButton13"},
                    {printButton, "SpeedButton33"},
                    {quotaButton, "auswertung"},
                    {distributionButton, "Button6"},
                    {submitButton, "SpeedButton12"},
                    {searchButton, "SpeedButton4"},
                    {recordSlipButton, "Button12"},
                    {tipListBars, "TipListBars"},
                    {rightStrip, "Panel19"},
                    {syndicateLink, "Label12"}});
}

// The base class reads its options first; the slip numbers are then shown exactly as stored, with
// no check of the ";" separators.
void TipListTab::load(const AppSettings& s) {
    OptionPage::load(s);
    slipNumbersLabel->setText(qs(s.slipLotNumbers));
}

void TipListTab::save(AppSettings& s) const {
    OptionPage::save(s);
    s.slipLotNumbers = ss(slipNumbersLabel->text());
    // currentIndex() is -1 when no list entry is selected. The lower bound then stores 0, the
    // entry "Normal", so a negative index never reaches the settings.
    s.systemIndex = std::max(0, systemBox->currentIndex());
}

// Visibility follows the text alone: calling this with an empty notice is the way to take an
// earlier warning away.
void TipListTab::showDrawsOutOfDate(const QString& notice) {
    outOfDateLabel->setText(notice);
    outOfDateLabel->setVisible(!notice.isEmpty());
}

}  // namespace quintor::ui
