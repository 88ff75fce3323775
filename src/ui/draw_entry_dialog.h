#pragma once
// The draw-entry dialog.
#include <QDialog>
#include <optional>

#include "app/workspace.h"

class QSpinBox;

namespace quintor::ui {

class DatePicker;

class DrawEntryDialog : public QDialog {
    Q_OBJECT
public:
    explicit DrawEntryDialog(QWidget* parent = nullptr);
    void prefill(const DrawEntry& e);
    DrawEntry entry() const;  // the six numbers sorted ascending
    // Shows the dialog modally; nullopt when aborted.
    static std::optional<DrawEntry> ask(QWidget* parent, const DrawEntry& prefill);

private:
    DatePicker* date_;
    QSpinBox* numbers_[6];
    QSpinBox* zusatz_;
    QSpinBox* superzahl_;
    bool zusatzWasZero_ = false;
};

}  // namespace quintor::ui
