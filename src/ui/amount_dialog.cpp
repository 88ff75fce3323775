/*
 * Builds a small modal dialog with one text field and returns what was typed as plain text,
 * without checking that it is a number. ask() replaces caption, label and field content on each
 * call, so one instance serves many questions.
 */
#include "ui/amount_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/widgets.h"

namespace quintor::ui {

AmountDialog::AmountDialog(QWidget* parent) : QDialog(parent) {
    label_ = new QLabel(this);
    QFont bold = label_->font();
    bold.setBold(true);
    label_->setFont(bold);
    amount_ = new QLineEdit("0", this);
    ok_ = new QPushButton("OK", this);
    ok_->setDefault(true);
    abort_ = new QPushButton("Abbrechen", this);
    // Object names as window tests know them.
    const std::pair<QWidget*, const char*> names[] = {
        {this, "Form9"}, {label_, "Label1"}, {amount_, "Edit1"}, {ok_, "BitBtn1"}, {abort_, "BitBtn2"},
    };
    // "Form9" must match the entry in the window table of app_start.cpp, which finds the dialog by
    // this name.
    for (const auto& [w, name] : names) w->setObjectName(name);
    auto* lay = new QGridLayout(this);
    lay->addWidget(label_, 0, 0);
    lay->addWidget(amount_, 0, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(abort_);
    lay->addLayout(buttons, 1, 0, 1, 2);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(abort_, &QPushButton::clicked, this, &QDialog::reject);
    showTexts(AmountDialogTexts{});
}

void AmountDialog::showTexts(const AmountDialogTexts& texts) {
    setWindowTitle(qs(texts.caption));
    label_->setText(qs(texts.label));
}

std::optional<std::string> AmountDialog::ask(const AmountDialogTexts& texts, const std::string& preset) {
    showTexts(texts);
    amount_->setText(qs(preset));
    // With the preset selected, typing replaces it. The focus is set anew because a reused dialog
    // may still have it on a button.
    amount_->selectAll();
    amount_->setFocus();
    // Escape and closing the window count as aborted too. OK with an empty field returns an empty
    // string, not nullopt.
    if (exec() != QDialog::Accepted) return std::nullopt;
    return ss(amount_->text());
}

}  // namespace quintor::ui
