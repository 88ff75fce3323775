#pragma once
// The slip dialog "Spielschein-Nummern": lot number, tips, start of play, draw days, lotteries,
// duration and stake of one slip. Created once; keeps its fields between uses.
#include <QDialog>
#include <array>
#include <functional>

#include "base/prompts.h"
#include "syndicate/slip_register.h"

class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace quintor::ui {

class SlipDialog : public QDialog {
    Q_OBJECT
public:
    SlipDialog(Prompts& prompts, QWidget* parent = nullptr);

    // The fields as the user left them (read from the controls).
    SlipForm form() const;
    // Puts `f` into the controls as it is (no date rule runs).
    void setForm(const SlipForm& f);

    // The program's changes, with the rules the user's changes have.
    void pickDate(DayNumber day);
    void setSaturday(bool checked);
    void setWednesday(bool checked);
    void setLotNumber(const std::string& lot);
    void setTips(const std::vector<std::string>& lines);

    // Today for the rules that count from it (tests set a fixed day).
    void setToday(std::function<DayNumber()> today) { today_ = std::move(today); }

    QCalendarWidget* calendar() const { return calendar_; }
    QPushButton* okButton() const { return ok_; }

private:
    void showForm();  // model -> controls, without re-running the rules
    void readControls();
    void tryAccept();
    void dayBoxClicked(bool saturdayBox, bool checked);

    Prompts& prompts_;
    SlipForm form_;
    std::function<DayNumber()> today_;
    std::array<QSpinBox*, 7> digits_{};
    QPlainTextEdit* memo_;
    QCalendarWidget* calendar_;
    QCheckBox* saturday_;
    QCheckBox* wednesday_;
    QCheckBox* spiel77_;
    QCheckBox* super6_;
    QCheckBox* glueck_;
    QComboBox* duration_;
    QLineEdit* stake_;
    QPushButton* ok_;
    QPushButton* abort_;
    bool showing_ = false;
};

}  // namespace quintor::ui
