/*
 * Shows a NumberChoice model as a grid of check boxes and turns clicks, hovering, buttons and
 * timer ticks into calls on that model. Control runs in a circle: a handler changes the model,
 * then refresh() copies the model's state back into the controls, which keep no state of their own
 * that counts. Closing by button or key passes through done(), where the model may refuse.
 * QtNumberChoiceDialog wraps this for a caller's model by copying it in, running the window and
 * copying it out.
 */
#include "ui/number_choice_window.h"

#include "ui/qt_prompts.h"
#include "ui/widgets.h"

#include <QCheckBox>
#include <QEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <functional>

namespace quintor {

// One number: a check box whose clicks go to the model instead of toggling by themselves.
class NumberBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;
    // The window's constructor fills these; an empty one is skipped.
    std::function<void()> onToggle;
    std::function<void()> onRightPress;
    std::function<void()> onHover;

protected:
    // Every toggle, by mouse or keyboard, is a left click for the weight rule.
    void nextCheckState() override {
        // The base version, which would flip the tick, is not called: the tick changes only when
        // refresh() copies it from the model.
        if (onToggle) onToggle();
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::RightButton) {
            if (onRightPress) onRightPress();
            e->accept();
            return;
        }
        QCheckBox::mousePressEvent(e);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        // Moves without a pressed button arrive only because the constructor turns mouse tracking
        // on.
        if (onHover) onHover();
        QCheckBox::mouseMoveEvent(e);
    }
    void enterEvent(QEnterEvent* e) override {
        if (onHover) onHover();
        QCheckBox::enterEvent(e);
    }
    // The whole box reacts, not only the indicator and caption.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

using ui::qs;

NumberChoiceWindow::NumberChoiceWindow(QWidget* parent, Prompts* prompts) : QDialog(parent), prompts_(prompts) {
    auto* grid = new QGridLayout;
    grid->setSpacing(4);
    for (int n = 1; n <= NumberChoice::kNumbers; ++n) {
        auto* box = new NumberBox(QString::number(n), this);
        box->setObjectName(QString("CheckBox%1").arg(n));
        box->setMouseTracking(true);
        box->onToggle = [this, n] {
            model_.toggle(n);
            refresh();
        };
        box->onRightPress = [this, n] {
            model_.lowerWeight(n);
            refresh();
        };
        box->onHover = [this, n] {
            model_.hover(n);
            statusBar_->showMessage(qs(model_.statusText()));
        };
        // Indexed by the number itself, so slot 0 stays null and loops over the boxes start at 1.
        boxes_[static_cast<size_t>(n)] = box;
        grid->addWidget(box, (n - 1) / 7, (n - 1) % 7);  // row r, column k holds 7r + k + 1
    }

    statusBar_ = new QStatusBar(this);
    statusBar_->setSizeGripEnabled(false);

    saveListButton_ = new QToolButton(this);
    saveListButton_->setToolTip("Speichern der Liste");
    saveListButton_->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    loadListButton_ = new QToolButton(this);
    loadListButton_->setToolTip("Laden der Liste");
    loadListButton_->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));

    okButton_ = new QPushButton("OK", this);
    okButton_->setDefault(true);
    cancelButton_ = new QPushButton("Abbrechen", this);
    changeButton_ = new QPushButton("&Ändern", this);
    randomButton_ = new QPushButton("&Zufall", this);
    // An auto-default button would take over the Enter key from "OK" when it gets the focus.
    for (auto* b : {cancelButton_, changeButton_, randomButton_}) b->setAutoDefault(false);

    randomPickTimer_ = new QTimer(this);
    randomPickTimer_->setInterval(25);

    connect(okButton_, &QPushButton::clicked, this, [this] { done(codeOf(ChoiceResult::Ok)); });
    connect(cancelButton_, &QPushButton::clicked, this, [this] { done(codeOf(ChoiceResult::Abort)); });
    connect(changeButton_, &QPushButton::clicked, this, [this] { done(codeOf(ChoiceResult::Retry)); });
    connect(randomButton_, &QPushButton::clicked, this, [this] { randomPickStep(); });
    connect(saveListButton_, &QToolButton::clicked, this, [this] { saveWeightList(); });
    connect(loadListButton_, &QToolButton::clicked, this, [this] { loadWeightList(); });
    connect(randomPickTimer_, &QTimer::timeout, this, [this] { advanceRandomPick(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(saveListButton_);
    buttons->addWidget(loadListButton_);
    buttons->addStretch();
    buttons->addWidget(randomButton_);
    buttons->addWidget(changeButton_);
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);

    auto* main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addLayout(buttons);
    main->addWidget(statusBar_);

    // Must come after all controls exist, since refresh() uses the boxes, both optional buttons
    // and the status bar.
    refresh();
    ui::setObjectNames({{this, "Form6"},
                        {statusBar_, "StatusBar1"},
                        {saveListButton_, "SpeedButton1"},
                        {loadListButton_, "SpeedButton2"},
                        {okButton_, "BitBtn1"},
                        {cancelButton_, "BitBtn2"},
                        {changeButton_, "BitBtn3"},
                        {randomButton_, "BitBtn4"},
                        {randomPickTimer_, "Timer1"}});
}

NumberChoiceWindow::~NumberChoiceWindow() = default;

// Prompts passed to the constructor win; otherwise one set of Qt prompts is made at the first
// question and kept for later ones.
Prompts& NumberChoiceWindow::ask() {
    if (prompts_) return *prompts_;
    if (!ownPrompts_) ownPrompts_ = std::make_unique<ui::QtPrompts>(this);
    return *ownPrompts_;
}

// Runs one way, from model to controls. setChecked() does not go through nextCheckState(), so
// setting the ticks here does not toggle the model again.
void NumberChoiceWindow::refresh() {
    const QColor tooltip = QToolTip::palette().color(QPalette::ToolTipBase);
    for (int n = 1; n <= NumberChoice::kNumbers; ++n) {
        NumberBox* box = boxes_[static_cast<size_t>(n)];
        box->setChecked(model_.ticked(n));
        box->setToolTip(qs(model_.weight(n)));
        const BoxColour c = model_.colour(n);
        box->setAutoFillBackground(c != BoxColour::Plain);
        QPalette pal = box->palette();
        // A plain box gets the window's own colour back, so no yellow from an earlier state
        // remains in its palette.
        pal.setColor(QPalette::Window, c == BoxColour::Yellow ? QColor(Qt::yellow)
                                       : c == BoxColour::TooltipBackground
                                           ? tooltip
                                           : palette().color(QPalette::Window));
        box->setPalette(pal);
    }
    setWindowTitle(qs(model_.caption()));
    changeButton_->setVisible(model_.aendernVisible());
    randomButton_->setVisible(model_.zufallVisible());
    randomButton_->setText(qs(model_.zufallCaption()));
    statusBar_->showMessage(qs(model_.statusText()));
}

// Brings the timer in line with the model. A running timer is not started again, because start()
// would begin its interval anew.
void NumberChoiceWindow::syncTimer() {
    if (model_.pickRunning() && !randomPickTimer_->isActive()) randomPickTimer_->start();
    if (!model_.pickRunning()) randomPickTimer_->stop();
}

void NumberChoiceWindow::randomPickStep() {
    model_.randomPickStep();
    syncTimer();
    refresh();
}

// Leaves the timer as it is; starting and stopping it belongs to randomPickStep() and done().
void NumberChoiceWindow::advanceRandomPick() {
    model_.timerTick(programRandom());
    refresh();
}

void NumberChoiceWindow::saveWeightList() {
    model_.saveWithDialog(ask(), today(), listFolder_.toStdString());
    refresh();
}

void NumberChoiceWindow::loadWeightList() {
    model_.loadWithDialog(ask(), today(), listFolder_.toStdString());
    refresh();
}

// 3 and 4 lie outside QDialog's own codes 0 and 1, so each result survives the way through done()
// and back: Retry becomes 4, and resultOf(4) is Retry again.
int NumberChoiceWindow::codeOf(ChoiceResult r) {
    switch (r) {
    case ChoiceResult::Ok: return QDialog::Accepted;
    case ChoiceResult::Cancel: return QDialog::Rejected;
    case ChoiceResult::Abort: return 3;
    case ChoiceResult::Retry: return 4;
    }
    return QDialog::Rejected;
}

// Escape and the title bar's close button arrive as Rejected and so count as Cancel, as does any
// unknown code.
ChoiceResult NumberChoiceWindow::resultOf(int code) {
    switch (code) {
    case QDialog::Accepted: return ChoiceResult::Ok;
    case 3: return ChoiceResult::Abort;
    case 4: return ChoiceResult::Retry;
    default: return ChoiceResult::Cancel;
    }
}

// QDialog's accept() and reject() end here too, so the model is asked on those ways out as well.
// On a refusal the base done() is not reached and the dialog stays open with result_ unchanged.
void NumberChoiceWindow::done(int code) {
    const ChoiceResult r = resultOf(code);
    if (auto refusal = model_.closeQuery(r)) {
        ask().message(*refusal);
        return;
    }
    model_.formClose();
    // Comes after formClose(), so that the timer follows the state the model has once closed.
    syncTimer();
    refresh();
    result_ = r;
    QDialog::done(code);
}

ChoiceResult NumberChoiceWindow::execChoice() {
    // Preset so that a run ending without done() reports Cancel and not the result of an earlier
    // run.
    result_ = ChoiceResult::Cancel;
    exec();
    return result_;
}

// Without a parent nobody else deletes the form; with one, Qt's object tree does.
QtNumberChoiceDialog::~QtNumberChoiceDialog() {
    if (!parent_) delete form_.data();
}

// The earlier form is deleted first, so a pointer taken from lastForm() before this call must not
// be used afterwards.
ChoiceResult QtNumberChoiceDialog::showModal(NumberChoice& choice) {
    delete form_.data();  // null when the parent has already deleted it
    form_ = new NumberChoiceWindow(parent_, prompts_);
    form_->model() = choice;
    // The constructor showed a fresh model; the assigned one becomes visible only through this
    // call.
    form_->refresh();
    const ChoiceResult r = form_->execChoice();
    // Copied back whatever the result, so after a cancel too the caller's model holds what the
    // user changed.
    choice = form_->model();
    return r;
}

}  // namespace quintor
