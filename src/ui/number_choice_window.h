#pragma once
// NumberChoiceWindow, the number-choice dialog: 49 numbers in seven rows of seven, each with its weight as
// tooltip. Left click toggles a number, right click lowers its weight; "&Zufall" runs the random
// pick on a 25 ms timer. All rules live in NumberChoice; this window shows the model and passes
// the user's actions to it.
//
// Weight mode: the generator's review (QtNumberChoiceDialog) shows the pool with its weights.
// Pick mode: the tip editing begins a pick on the model, runs the dialog and takes the ticked
// numbers when it ends with "OK".
#include <QDialog>
#include <QPointer>
#include <QString>
#include <array>
#include <memory>

#include "base/prompts.h"
#include "generator/number_choice.h"

class QPushButton;
class QStatusBar;
class QTimer;
class QToolButton;

namespace quintor {

class NumberBox;

class NumberChoiceWindow : public QDialog {
public:
    // Without prompts the dialog asks through its own message and file dialogs.
    explicit NumberChoiceWindow(QWidget* parent = nullptr, Prompts* prompts = nullptr);
    ~NumberChoiceWindow() override;

    NumberChoice& model() { return model_; }
    const NumberChoice& model() const { return model_; }
    // Shows the model's state in the controls; call after changing the model from outside.
    void refresh();
    // Folder the file dialogs start in; empty: the working folder.
    void setListFolder(const QString& folder) { listFolder_ = folder; }

    // Modal run; also the result of the last close.
    ChoiceResult execChoice();
    ChoiceResult choiceResult() const { return result_; }

    // What the buttons and the pick timer do.
    void randomPickStep();
    void advanceRandomPick();
    void saveWeightList();
    void loadWeightList();

    // Result codes of the buttons, as QDialog::done receives them.
    static int codeOf(ChoiceResult r);
    static ChoiceResult resultOf(int code);

protected:
    void done(int code) override;

private:
    Prompts& ask();
    void syncTimer();

    NumberChoice model_;
    Prompts* prompts_;
    std::unique_ptr<Prompts> ownPrompts_;
    QString listFolder_;
    ChoiceResult result_ = ChoiceResult::Cancel;
    std::array<NumberBox*, 50> boxes_{};
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* changeButton_ = nullptr;
    QPushButton* randomButton_ = nullptr;
    QToolButton* saveListButton_ = nullptr;
    QToolButton* loadListButton_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    QTimer* randomPickTimer_ = nullptr;
};

// The generator's review: each call opens a new NumberChoiceWindow on the given model, waits for the user and
// copies the ticks and weights back. The last form stays alive until the next call (owned by the
// parent, or by this object without a parent) and can serve later pick-mode uses.
class QtNumberChoiceDialog : public NumberChoiceDialog {
public:
    explicit QtNumberChoiceDialog(QWidget* parent = nullptr, Prompts* prompts = nullptr)
        : parent_(parent), prompts_(prompts) {}
    ~QtNumberChoiceDialog() override;
    ChoiceResult showModal(NumberChoice& choice) override;
    NumberChoiceWindow* lastForm() const { return form_.data(); }

private:
    QWidget* parent_;
    Prompts* prompts_;
    QPointer<NumberChoiceWindow> form_;
};

}  // namespace quintor
