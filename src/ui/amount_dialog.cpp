#include "ui/amount_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/widgets.h"

namespace quintor::ui {

AmountDialog::AmountDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("Form9");
    label_ = new QLabel(this);
    label_->setObjectName("Label1");
    QFont bold = label_->font();
    bold.setBold(true);
    label_->setFont(bold);
    amount_ = new QLineEdit("0", this);
    amount_->setObjectName("Edit1");
    ok_ = new QPushButton("OK", this);
    ok_->setObjectName("BitBtn1");
    ok_->setDefault(true);
    abort_ = new QPushButton("Abbrechen", this);
    abort_->setObjectName("BitBtn2");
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
    amount_->selectAll();
    amount_->setFocus();
    if (exec() != QDialog::Accepted) return std::nullopt;
    return ss(amount_->text());
}

}  // namespace quintor::ui
