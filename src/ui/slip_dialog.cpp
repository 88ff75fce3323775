/*
 * Collects the data of one lottery slip and accepts it only when no rule objects. The form_ member
 * holds the state, and the widgets are its display: an action reads the controls into form_ with
 * readControls, lets SlipForm apply its rule, and writes everything back with showForm. That round
 * trip keeps what the user has typed elsewhere while a rule changes dates or day boxes. The
 * showing_ flag marks the writing back, so the signals this causes are not taken for clicks.
 */
#include "ui/slip_dialog.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "syndicate/books.h"
#include "syndicate/slip_register.h"
#include "ui/widgets.h"

namespace quintor::ui {

SlipDialog::SlipDialog(Prompts& prompts, QWidget* parent)
    : QDialog(parent), prompts_(prompts), today_([] { return quintor::today(); }) {
    setWindowTitle("Spielschein-Nummern");

    auto* lotBox = new QGroupBox("Schein-Nr. hier eingeben", this);
    auto* lotRow = new QHBoxLayout(lotBox);
    for (size_t i = 0; i < digits_.size(); ++i) {
        auto* sb = new QSpinBox(lotBox);
        sb->setRange(0, 9);
        // A digit box left empty goes back to its last valid digit when the text is interpreted,
        // so each box always yields 0 to 9.
        sb->setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
        digits_[i] = sb;
        lotRow->addWidget(sb);
    }

    auto* memoBox = new QGroupBox("Tipps für diesen Spielschein", this);
    memo_ = new QPlainTextEdit(memoBox);
    // No wrapping, so one line on screen is one tip, matching how form() splits the text.
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    (new QVBoxLayout(memoBox))->addWidget(memo_);

    auto* calBox = new QGroupBox("Spielbeginn mit diesem Schein", this);
    calendar_ = new QCalendarWidget(calBox);
    // Month and day names in German, whatever the system's language.
    calendar_->setLocale(QLocale(QLocale::German, QLocale::Germany));
    calendar_->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    calendar_->setFirstDayOfWeek(Qt::Monday);
    calendar_->setGridVisible(true);
    (new QVBoxLayout(calBox))->addWidget(calendar_);

    auto* validBox = new QGroupBox("Gültigkeit dieses Spielscheines", this);
    auto* validLay = new QVBoxLayout(validBox);
    saturday_ = new QCheckBox("Samstag", validBox);
    wednesday_ = new QCheckBox("Mittwoch", validBox);
    validLay->addWidget(saturday_);
    validLay->addWidget(wednesday_);

    auto* lotteries = new QGroupBox(this);
    auto* lotteryLay = new QVBoxLayout(lotteries);
    spiel77_ = new QCheckBox("Spiel 77", lotteries);
    super6_ = new QCheckBox("Super 6", lotteries);
    glueck_ = new QCheckBox("Glückssp.", lotteries);
    for (auto* b : {spiel77_, super6_, glueck_}) lotteryLay->addWidget(b);

    duration_ = new QComboBox(this);
    // The position is the stored value: index 0 is "Dauerspiel" and index 3 is "3xMal". Reordering
    // the items would change the meaning of existing forms.
    duration_->addItems({"Dauerspiel", "1xMal", "2xMal", "3xMal", "4xMal", "5xMal"});
    stake_ = new QLineEdit(this);

    ok_ = new QPushButton("Schein als abgegeben in die Datenbank eintragen", this);
    ok_->setDefault(true);
    abort_ = new QPushButton("Abbrechen", this);

    // Object names as window tests know them.
    const std::pair<QWidget*, const char*> names[] = {
        {this, "Scheineintragen"}, {digits_[0], "Edit3"},    {digits_[1], "Edit4"},  {digits_[2], "Edit5"},
        {digits_[3], "Edit6"},     {digits_[4], "Edit7"},    {digits_[5], "Edit8"},  {digits_[6], "Edit9"},
        {memo_, "Memo1"},          {calendar_, "MonthCalendar1"}, {saturday_, "CheckBox1"},
        {wednesday_, "CheckBox2"}, {spiel77_, "CheckBox3"},  {super6_, "CheckBox4"}, {glueck_, "CheckBox5"},
        {duration_, "ComboBox1"},  {stake_, "Edit1"},        {ok_, "BitBtn2"},       {abort_, "BitBtn1"},
    };
    // The table copied the pointers, so it has to stand after the creation of all these widgets.
    for (const auto& [w, name] : names) w->setObjectName(name);

    auto* side = new QVBoxLayout;
    side->addWidget(validBox);
    side->addWidget(lotteries);
    auto* durationLabel = new QLabel("Spieldauer", this);
    durationLabel->setBuddy(duration_);
    side->addWidget(durationLabel);
    side->addWidget(duration_);
    auto* stakeLabel = new QLabel("Einsatz", this);
    stakeLabel->setBuddy(stake_);
    side->addWidget(stakeLabel);
    side->addWidget(stake_);
    side->addStretch(1);

    auto* grid = new QGridLayout(this);
    grid->addWidget(lotBox, 0, 0, 1, 2);
    grid->addWidget(memoBox, 1, 0, 2, 1);
    grid->addWidget(calBox, 1, 1);
    grid->addLayout(side, 1, 2, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(abort_);
    grid->addLayout(buttons, 3, 0, 1, 3);
    grid->setColumnStretch(0, 1);

    // clicked comes from the user only, not from setSelectedDate, so this connection needs no
    // showing_ check.
    connect(calendar_, &QCalendarWidget::clicked, this, [this](const QDate& d) { pickDate(dayFromQDate(d)); });
    // toggled also fires when showForm sets the box, hence the check; without it the day rule
    // would run again in the middle of the display.
    connect(saturday_, &QCheckBox::toggled, this, [this](bool on) {
        if (!showing_) dayBoxClicked(true, on);
    });
    connect(wednesday_, &QCheckBox::toggled, this, [this](bool on) {
        if (!showing_) dayBoxClicked(false, on);
    });
    connect(ok_, &QPushButton::clicked, this, &SlipDialog::tryAccept);
    connect(abort_, &QPushButton::clicked, this, &QDialog::reject);

    form_.date = today_();
    showForm();
}

SlipForm SlipDialog::form() const {
    // Starts from form_, so fields without a control keep their value.
    SlipForm f = form_;
    for (size_t i = 0; i < digits_.size(); ++i) f.digits[i] = digits_[i]->value();
    f.tips.clear();
    for (const auto& line : memo_->toPlainText().split('\n')) {
        // Blank lines are skipped, but a kept line goes in untrimmed: "1 2 3", an empty line and "
        // 4 5 6" give two tips, the second with its leading space.
        if (!line.trimmed().isEmpty()) f.tips.push_back(ss(line));
    }
    f.date = dayFromQDate(calendar_->selectedDate());
    f.saturday = saturday_->isChecked();
    f.wednesday = wednesday_->isChecked();
    f.spiel77 = spiel77_->isChecked();
    f.super6 = super6_->isChecked();
    f.glueck = glueck_->isChecked();
    f.duration = duration_->currentIndex();
    f.stake = ss(stake_->text());
    return f;
}

void SlipDialog::setForm(const SlipForm& f) {
    form_ = f;
    showForm();
}

void SlipDialog::readControls() {
    // Commits a digit still being typed before form() reads the values.
    for (auto* sb : digits_) sb->interpretText();
    form_ = form();
}

void SlipDialog::showForm() {
    // Stays set until all controls are written, as each setChecked below can fire toggled.
    showing_ = true;
    for (size_t i = 0; i < digits_.size(); ++i) digits_[i]->setValue(form_.digits[i]);
    QStringList lines;
    for (const auto& l : form_.tips) lines << qs(l);
    memo_->setPlainText(lines.join('\n'));
    calendar_->setSelectedDate(qdateFromDay(form_.date));
    saturday_->setChecked(form_.saturday);
    wednesday_->setChecked(form_.wednesday);
    spiel77_->setChecked(form_.spiel77);
    super6_->setChecked(form_.super6);
    glueck_->setChecked(form_.glueck);
    duration_->setCurrentIndex(form_.duration);
    stake_->setText(qs(form_.stake));
    showing_ = false;
}

void SlipDialog::pickDate(DayNumber day) {
    // Read first, because showForm rewrites every control and would discard input not yet in
    // form_.
    readControls();
    form_.pickDate(day);
    showForm();
}

void SlipDialog::setSaturday(bool checked) {
    // For calls from code: the box still shows the old state here, so the rule can start from what
    // readControls found. A click goes through dayBoxClicked instead.
    readControls();
    form_.setSaturday(checked, today_());
    showForm();
}

void SlipDialog::setWednesday(bool checked) {
    readControls();
    form_.setWednesday(checked, today_());
    showForm();
}

void SlipDialog::dayBoxClicked(bool saturdayBox, bool checked) {
    readControls();
    // the box shows its new state already; the rule starts from the old one
    if (saturdayBox) {
        // Ticking an empty box makes readControls store true; this puts false back, so that
        // setSaturday sees a change from false to true.
        form_.saturday = !checked;
        form_.setSaturday(checked, today_());
    } else {
        form_.wednesday = !checked;
        form_.setWednesday(checked, today_());
    }
    // Shows the rule's outcome, which may differ from the click and may affect other fields.
    showForm();
}

void SlipDialog::setLotNumber(const std::string& lot) {
    readControls();
    form_.setLotNumber(lot);
    showForm();
}

void SlipDialog::setTips(const std::vector<std::string>& lines) {
    readControls();
    // Replaces the whole list; the other fields keep what readControls has just taken from the
    // controls.
    form_.tips = lines;
    showForm();
}

void SlipDialog::tryAccept() {
    readControls();
    // All objections are gathered and shown one after the other, the stake's last, so the focus
    // then moves to the field named in the latest message.
    auto refusals = form_.refusals();
    const std::string stake = slipStakeRefusal(form_);
    if (!stake.empty()) refusals.push_back(stake);
    for (const auto& m : refusals) prompts_.message(m);
    if (!stake.empty()) {
        stake_->setFocus();
        stake_->selectAll();
    }
    // With any objection the dialog stays open and keeps the input for correction.
    if (refusals.empty()) accept();
}

}  // namespace quintor::ui
