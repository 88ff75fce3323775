#pragma once
// The amount dialog: the amount of a stake or win distribution. Created once; its caption and
// label are those the last distribution left.
#include <QDialog>
#include <optional>
#include <string>

#include "syndicate/accounts.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace quintor::ui {

class AmountDialog : public QDialog {
    Q_OBJECT
public:
    explicit AmountDialog(QWidget* parent = nullptr);
    void showTexts(const AmountDialogTexts& texts);
    // Shows the dialog modally with `preset` in the amount field; the text entered, nullopt when aborted.
    std::optional<std::string> ask(const AmountDialogTexts& texts, const std::string& preset);
    QLineEdit* amountField() const { return amount_; }

private:
    QLabel* label_;
    QLineEdit* amount_;
    QPushButton* ok_;
    QPushButton* abort_;
};

}  // namespace quintor::ui
