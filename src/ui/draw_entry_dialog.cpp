/*
 * Lets the user enter or correct one draw in a modal dialog and returns it as a DrawEntry. ask()
 * runs the whole sequence: it builds the dialog, fills it with prefill(), waits for the user and
 * reads entry() after an OK. The spin boxes keep each number in its range. One value has a hidden
 * field and is carried from prefill() to entry() together with the flag zusatzWasZero_.
 */
#include "ui/draw_entry_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>

#include "ui/widgets.h"

namespace quintor::ui {
namespace {
// Makes one bounded field; `index` gives both object names, so index 3 yields "UpDown3" for the
// spin box and "Edit3" for the line edit inside it.
QSpinBox* numberField(QWidget* parent, int index, int min, int max, int def) {
    auto* sb = new QSpinBox(parent);
    sb->setObjectName(QString("UpDown%1").arg(index));
    sb->findChild<QLineEdit*>()->setObjectName(QString("Edit%1").arg(index));
    // The range comes first because setValue() clamps to the range in force at that moment.
    sb->setRange(min, max);
    sb->setValue(def);
    // A text that is not a whole number in range falls back to the last valid value.
    sb->setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    return sb;
}
}  // namespace

DrawEntryDialog::DrawEntryDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Zahlen der Ziehung eingeben");
    auto* lay = new QGridLayout(this);
    date_ = new DatePicker(this);
    date_->setMinimumDate(QDate(1900, 1, 1));
    lay->addWidget(new QLabel("Datum:", this), 0, 0);
    lay->addWidget(date_, 0, 1, 1, 3);
    auto* row = new QHBoxLayout;
    for (int i = 0; i < 6; ++i) {
        numbers_[i] = numberField(this, i + 1, 1, 49, 49);
        row->addWidget(numbers_[i]);
    }
    lay->addWidget(new QLabel("Zahlen:", this), 1, 0);
    lay->addLayout(row, 1, 1, 1, 3);
    auto* l1 = new QLabel("Z:", this);
    zusatz_ = numberField(this, 7, 1, 49, 1);
    // Hidden together with its label, but the field still exists and holds the value between
    // prefill() and entry().
    l1->setVisible(false);
    zusatz_->setVisible(false);
    lay->addWidget(l1, 2, 0);
    lay->addWidget(zusatz_, 2, 1);
    auto* l2 = new QLabel("S:", this);
    superzahl_ = numberField(this, 8, 0, 9, 9);
    lay->addWidget(l2, 3, 0);
    lay->addWidget(superzahl_, 3, 1);
    auto* ok = new QPushButton("OK", this);
    ok->setDefault(true);
    auto* abort = new QPushButton("Abbrechen", this);
    connect(ok, &QPushButton::clicked, this, [this] {
        // Text still being edited is turned into a value before the dialog closes, since Enter can
        // trigger the default button without the field losing focus. An emptied field goes back to
        // its last valid number.
        for (auto* sb : numbers_) sb->interpretText();
        superzahl_->interpretText();
        accept();
    });
    connect(abort, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(abort);
    lay->addLayout(buttons, 4, 0, 1, 4);
    setObjectNames({{this, "Form3"},
                    {date_, "DateTimePicker1"},
                    {l1, "Label1"},
                    {l2, "Label2"},
                    {ok, "BitBtn2"},
                    {abort, "BitBtn1"}});
}

void DrawEntryDialog::prefill(const DrawEntry& e) {
    date_->setDay(e.date);
    for (int i = 0; i < 6; ++i) numbers_[i]->setValue(e.numbers[static_cast<size_t>(i)]);
    // The field starts at 1 and cannot hold 0, so "none" is kept in the flag: 0 puts 1 in the
    // field and entry() returns 0 again, while 23 is stored and returned as 23.
    zusatz_->setValue(e.zusatz == 0 ? 1 : e.zusatz);
    zusatzWasZero_ = e.zusatz == 0;
    superzahl_->setValue(e.superzahl);
}

DrawEntry DrawEntryDialog::entry() const {
    DrawEntry e;
    e.date = date_->day();
    for (int i = 0; i < 6; ++i) e.numbers[static_cast<size_t>(i)] = numbers_[i]->value();
    // The fields may be filled in any order: 49, 3, 17, 8, 25, 30 becomes 3, 8, 17, 25, 30, 49.
    std::sort(e.numbers.begin(), e.numbers.end());
    // The Zusatzzahl is hidden: it passes through unchanged, "none" included.
    e.zusatz = zusatzWasZero_ ? 0 : zusatz_->value();
    e.superzahl = superzahl_->value();
    return e;
}

std::optional<DrawEntry> DrawEntryDialog::ask(QWidget* parent, const DrawEntry& prefillValues) {
    DrawEntryDialog dlg(parent);
    dlg.prefill(prefillValues);
    // Abort and closing the window both end here, so the values in the fields are dropped.
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.entry();
}

}  // namespace quintor::ui
