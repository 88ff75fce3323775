/*
 * Lets the user edit the submission held in the workspace and reports the route chosen for it. The
 * state lives in ws_.submission, not in the dialog: refresh copies it into the controls, and each
 * change by the user is written back at once, so aborting does not undo edits. The flag
 * refreshing_ keeps values set by the program from being written back as if typed. Use it through
 * showModal, which reloads the controls, runs the dialog and returns the route.
 */
#include "ui/submission_dialog.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/workspace.h"
#include "ui/widgets.h"

namespace quintor::ui {

namespace {

const char* const kCostHint = "Die korrekten Kosten Sehen Sie auf dem Spielschein";

}  // namespace

SubmissionDialog::SubmissionDialog(Workspace& ws, Prompts& prompts, QWidget* parent)
    : QDialog(parent), ws_(ws), prompts_(prompts) {
    setWindowTitle("Onlineabgabe des Tippscheins");

    saturdayBox_ = new QCheckBox("Samstag", this);
    wednesdayBox_ = new QCheckBox("Mittwoch", this);
    spiel77Box_ = new QCheckBox("Spiel 77", this);
    super6Box_ = new QCheckBox("Super 6", this);
    glueckBox_ = new QCheckBox("Glücksspirale", this);
    costCaption_ = new QLabel("Kosten:", this);
    costLabel_ = new QLabel(this);
    // The reference to the pointer lets the loop fill the array slots themselves. Each spin box
    // holds one digit of the lot number, first digit at index 0.
    for (auto*& spin : digitSpins_) {
        spin = new QSpinBox(this);
        spin->setRange(0, 9);
        spin->setAlignment(Qt::AlignCenter);
    }
    generateButton_ = new QToolButton(this);
    generateButton_->setText("Neue Losnummer");
    generateButton_->setToolTip("Neu Losnummer welche noch nie gezogen wurde erzeugen");
    searchButton_ = new QToolButton(this);
    searchButton_->setText("Suchen");
    searchButton_->setToolTip("Suchen ob diese Losnr schon gezogen wurde");
    instruction_ = new QLabel(
        "Klicken Sie auf Warenkorb um den Tipp direkt bei Tippwarte  also Ihre Landeslotterie abzugeben. Die "
        "Internetseite von Tippwarte wird aufgerufen, Sie melden sich mit dem Login der Landeslotterie an",
        this);
    instruction_->setWordWrap(true);
    abortButton_ = new QPushButton("Abbrechen", this);
    clickScriptButton_ = new QPushButton("&Klickläufer", this);
    basketButton_ = new QPushButton("Warenkorb", this);
    // Each route books money: none of them is the dialog's default, so Enter starts none.
    for (QPushButton* b : {abortButton_, clickScriptButton_, basketButton_}) {
        // Clearing the default alone is not enough: push buttons in a QDialog are auto-default
        // from the start and would answer Enter.
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    for (QSpinBox* spin : digitSpins_) spin->installEventFilter(this);

    // Object names as the stored settings and window tests know them.
    const std::pair<QWidget*, const char*> names[] = {
        {this, "Form5"},
        {saturdayBox_, "CheckBox1"},
        {wednesdayBox_, "CheckBox2"},
        {spiel77Box_, "CheckBox3"},
        {super6Box_, "CheckBox4"},
        {glueckBox_, "CheckBox6"},
        {costCaption_, "Label3"},
        {costLabel_, "Label4"},
        {digitSpins_[0], "Edit3"},
        {digitSpins_[1], "Edit4"},
        {digitSpins_[2], "Edit5"},
        {digitSpins_[3], "Edit6"},
        {digitSpins_[4], "Edit7"},
        {digitSpins_[5], "Edit8"},
        {digitSpins_[6], "Edit9"},
        {generateButton_, "SpeedButton2"},
        {searchButton_, "SpeedButton3"},
        {instruction_, "Label5"},
        {abortButton_, "BitBtn1"},
        {clickScriptButton_, "BitBtn3"},
        {basketButton_, "InWarenkorb"},
    };
    for (const auto& [w, name] : names) w->setObjectName(name);

    auto* days = new QGroupBox("Ziehungstage", this);
    auto* daysLay = new QVBoxLayout(days);
    daysLay->addWidget(saturdayBox_);
    daysLay->addWidget(wednesdayBox_);
    auto* lotteries = new QGroupBox("Zusatzlotterien", this);
    auto* lotLay = new QVBoxLayout(lotteries);
    lotLay->addWidget(spiel77Box_);
    lotLay->addWidget(super6Box_);
    lotLay->addWidget(glueckBox_);
    auto* cost = new QHBoxLayout;
    cost->addWidget(costCaption_);
    cost->addWidget(costLabel_, 1);
    QFont bold = costLabel_->font();
    bold.setBold(true);
    costLabel_->setFont(bold);

    auto* lot = new QGroupBox("Losnummer (die letzte Ziffer ist die Superzahl)", this);
    auto* lotGrid = new QHBoxLayout(lot);
    for (auto* spin : digitSpins_) lotGrid->addWidget(spin);
    lotGrid->addSpacing(8);
    lotGrid->addWidget(generateButton_);
    lotGrid->addWidget(searchButton_);

    auto* top = new QHBoxLayout;
    top->addWidget(days);
    top->addWidget(lotteries);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(abortButton_);
    buttons->addStretch(1);
    buttons->addWidget(clickScriptButton_);
    buttons->addWidget(basketButton_);

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addLayout(cost);
    lay->addWidget(lot);
    lay->addWidget(instruction_);
    lay->addLayout(buttons);

    // clicked is sent for the user's clicks but not for setChecked, so refresh can set the boxes
    // without starting boxesToState halfway through.
    for (QCheckBox* box : {saturdayBox_, wednesdayBox_, spiel77Box_, super6Box_, glueckBox_})
        connect(box, &QCheckBox::clicked, this, [this] { boxesToState(); });
    for (size_t i = 0; i < digitSpins_.size(); ++i)
        connect(digitSpins_[i], &QSpinBox::valueChanged, this, [this, i](int v) {
            if (!refreshing_) ws_.submission.digits[i] = v;
        });
    connect(generateButton_, &QToolButton::clicked, this, [this] { generateLotNumber(); });
    connect(searchButton_, &QToolButton::clicked, this, [this] { searchLotNumber(); });
    connect(abortButton_, &QPushButton::clicked, this, [this] { closeWith(SubmissionRoute::None); });
    connect(clickScriptButton_, &QPushButton::clicked, this, [this] { closeWith(SubmissionRoute::ClickScript); });
    connect(basketButton_, &QPushButton::clicked, this, [this] { closeWith(SubmissionRoute::Basket); });
    refresh();
}

// Makes Enter in a digit field move on to the next one. From field 0 the focus goes to field 1;
// from the last, field 6, min(7, 6) keeps it there. Returning true stops the key before the dialog
// can act on it.
bool SubmissionDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            for (size_t i = 0; i < digitSpins_.size(); ++i) {
                if (watched != digitSpins_[i]) continue;
                // Takes over the typed text first, so that the digit reaches the workspace through
                // valueChanged before the focus moves.
                digitSpins_[i]->interpretText();
                QSpinBox* next = digitSpins_[std::min(i + 1, digitSpins_.size() - 1)];
                next->setFocus(Qt::TabFocusReason);
                next->selectAll();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Copies the state into the controls, never the other way. The cost is computed from the stored
// amounts and boxes, not from the controls.
void SubmissionDialog::refresh() {
    refreshing_ = true;
    const SubmissionBoxes& b = ws_.submission.boxes;
    saturdayBox_->setChecked(b.saturday);
    wednesdayBox_->setChecked(b.wednesday);
    spiel77Box_->setChecked(b.spiel77);
    super6Box_->setChecked(b.super6);
    glueckBox_->setChecked(b.glueck);
    showDigits();
    refreshing_ = false;
    showCost(costOf(ws_.submission.rowAmount, ws_.submission.slips, b, ws_.submission.fees));
}

void SubmissionDialog::showDigits() {
    // Saves and restores the flag because there are two callers: within refresh it is already set
    // and must stay so, while after generateLotNumber it has to return to false.
    const bool was = refreshing_;
    refreshing_ = true;
    for (size_t i = 0; i < digitSpins_.size(); ++i) digitSpins_[i]->setValue(ws_.submission.digits[i]);
    refreshing_ = was;
}

// Writes all five boxes back, whichever was clicked. recost() takes no arguments, so the boxes
// must be in the state before it is called.
void SubmissionDialog::boxesToState() {
    SubmissionBoxes& b = ws_.submission.boxes;
    b.saturday = saturdayBox_->isChecked();
    b.wednesday = wednesdayBox_->isChecked();
    b.spiel77 = spiel77Box_->isChecked();
    b.super6 = super6Box_->isChecked();
    b.glueck = glueckBox_->isChecked();
    showCost(ws_.submission.recost());
}

void SubmissionDialog::showCost(const Cost& cost) {
    costLabel_->setText(qs(costLabel(cost.total)));
    // The std::string is needed for the joining, since two plain C strings cannot be added.
    costLabel_->setToolTip(qs(std::string(kCostHint) + "\n\n" + costBreakdown(cost)));
}

void SubmissionDialog::generateLotNumber() {
    // The fields are reloaded only when the workspace reports success; otherwise they keep the
    // digits they show.
    if (ws_.generateSubmissionLotNumber(prompts_)) showDigits();
}

void SubmissionDialog::searchLotNumber() { ws_.searchSubmissionLotNumber(prompts_); }

void SubmissionDialog::closeWith(SubmissionRoute route) {
    // Set before the dialog closes, because showModal reads it as soon as exec returns.
    route_ = route;
    if (route == SubmissionRoute::None) reject();
    else accept();
}

SubmissionRoute SubmissionDialog::showModal() {
    // Escape or the window's close button ends the dialog without closeWith, so the route of an
    // earlier use would otherwise be returned again.
    route_ = SubmissionRoute::None;
    refresh();
    // Must follow refresh: with stale controls it would overwrite the boxes in the workspace. Its
    // purpose here is the recost for the state just loaded.
    boxesToState();
    exec();
    return route_;
}

}  // namespace quintor::ui
