/*
 * Shows a NumberChoice model as a grid of check boxes and sends every user action back to it.
 * Clicks, right clicks and buttons change the model first, then refresh() rewrites the widgets
 * from it, so the widgets hold no state of their own. A timer drives the random pick while the
 * model says one is running. Each way of closing passes through done(), where the model may
 * refuse. QtNumberChoiceDialog copies a caller's model into a fresh window and back out
 * afterwards.
 */
#include "ui/Zahlenwahl.h"

#include "ui/qt_prompts.h"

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
    std::function<void()> onToggle;
    std::function<void()> onRightPress;
    std::function<void()> onHover;

protected:
    // Every toggle, by mouse or keyboard, is a left click for the weight rule.
    void nextCheckState() override {
        // The base version is not called, so the check mark changes only when refresh() sets it
        // from the model.
        if (onToggle) onToggle();
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::RightButton) {
            if (onRightPress) onRightPress();
            // An accepted press does not travel on to the parent widget.
            e->accept();
            return;
        }
        QCheckBox::mousePressEvent(e);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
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

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

NumberChoiceWindow::NumberChoiceWindow(QWidget* parent, Prompts* prompts) : QDialog(parent), prompts_(prompts) {
    setObjectName("Form6");
    auto* grid = new QGridLayout;
    grid->setSpacing(4);
    for (int n = 1; n <= NumberChoice::kNumbers; ++n) {
        auto* box = new NumberBox(QString::number(n), this);
        box->setObjectName(QString("CheckBox%1").arg(n));
        // Without tracking Qt reports mouse moves only while a button is held, and the hover text
        // would follow enter events alone.
        box->setMouseTracking(true);
        // n is captured by value, because the loop variable is gone by the time a click arrives.
        box->onToggle = [this, n] {
            model_.toggle(n);
            refresh();
        };
        box->onRightPress = [this, n] {
            model_.lowerWeight(n);
            refresh();
        };
        // Hovering updates only the status bar, without a full refresh(). The bar is created after
        // this loop, which works because the callback runs only on later mouse events.
        box->onHover = [this, n] {
            model_.hover(n);
            statusBar_->showMessage(qs(model_.statusText()));
        };
        // Stored under the number itself, so refresh() can use n as the index.
        boxes_[static_cast<size_t>(n)] = box;
        grid->addWidget(box, (n - 1) / 7, (n - 1) % 7);  // row r, column k holds 7r + k + 1
    }

    statusBar_ = new QStatusBar(this);
    statusBar_->setObjectName("StatusBar1");
    statusBar_->setSizeGripEnabled(false);

    speedButton1_ = new QToolButton(this);
    speedButton1_->setObjectName("SpeedButton1");
    speedButton1_->setToolTip("Speichern der Liste");
    speedButton1_->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    speedButton2_ = new QToolButton(this);
    speedButton2_->setObjectName("SpeedButton2");
    speedButton2_->setToolTip("Laden der Liste");
    speedButton2_->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));

    bitBtn1_ = new QPushButton("OK", this);
    bitBtn1_->setObjectName("BitBtn1");
    bitBtn1_->setDefault(true);
    bitBtn2_ = new QPushButton("Abbrechen", this);
    bitBtn2_->setObjectName("BitBtn2");
    bitBtn3_ = new QPushButton("&Ändern", this);
    bitBtn3_->setObjectName("BitBtn3");
    bitBtn4_ = new QPushButton("&Zufall", this);
    bitBtn4_->setObjectName("BitBtn4");
    // An auto-default button becomes the default while it has the focus and would take the Enter
    // key away from OK.
    for (auto* b : {bitBtn2_, bitBtn3_, bitBtn4_}) b->setAutoDefault(false);

    timer1_ = new QTimer(this);
    timer1_->setObjectName("Timer1");
    // Only the interval is set here; syncTimer() starts the timer once a pick is running.
    timer1_->setInterval(25);

    connect(bitBtn1_, &QPushButton::clicked, this, [this] { done(codeOf(ChoiceResult::Ok)); });
    connect(bitBtn2_, &QPushButton::clicked, this, [this] { done(codeOf(ChoiceResult::Abort)); });
    connect(bitBtn3_, &QPushButton::clicked, this, [this] { done(codeOf(ChoiceResult::Retry)); });
    connect(bitBtn4_, &QPushButton::clicked, this, [this] { randomPickStep(); });
    connect(speedButton1_, &QToolButton::clicked, this, [this] { saveWeightList(); });
    connect(speedButton2_, &QToolButton::clicked, this, [this] { loadWeightList(); });
    connect(timer1_, &QTimer::timeout, this, [this] { advanceRandomPick(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(speedButton1_);
    buttons->addWidget(speedButton2_);
    buttons->addStretch();
    buttons->addWidget(bitBtn4_);
    buttons->addWidget(bitBtn3_);
    buttons->addWidget(bitBtn1_);
    buttons->addWidget(bitBtn2_);

    auto* main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addLayout(buttons);
    main->addWidget(statusBar_);

    // Needs every widget created above, so it comes last.
    refresh();
}

NumberChoiceWindow::~NumberChoiceWindow() = default;

// Prompts handed to the constructor win; otherwise own ones are made at the first question and
// kept for later ones.
Prompts& NumberChoiceWindow::ask() {
    if (prompts_) return *prompts_;
    if (!ownPrompts_) ownPrompts_ = std::make_unique<ui::QtPrompts>(this);
    return *ownPrompts_;
}

void NumberChoiceWindow::refresh() {
    const QColor tooltip = QToolTip::palette().color(QPalette::ToolTipBase);
    for (int n = 1; n <= NumberChoice::kNumbers; ++n) {
        NumberBox* box = boxes_[static_cast<size_t>(n)];
        box->setChecked(model_.ticked(n));
        box->setToolTip(qs(model_.weight(n)));
        const BoxColour c = model_.colour(n);
        // The Window colour set below is painted only with auto-fill on, so a plain box lets the
        // dialog's background show through.
        box->setAutoFillBackground(c != BoxColour::Plain);
        QPalette pal = box->palette();
        pal.setColor(QPalette::Window, c == BoxColour::Yellow ? QColor(Qt::yellow)
                                       : c == BoxColour::TooltipBackground
                                           ? tooltip
                                           : palette().color(QPalette::Window));
        box->setPalette(pal);
    }
    setWindowTitle(qs(model_.caption()));
    bitBtn3_->setVisible(model_.aendernVisible());
    bitBtn4_->setVisible(model_.zufallVisible());
    bitBtn4_->setText(qs(model_.zufallCaption()));
    statusBar_->showMessage(qs(model_.statusText()));
}

// Brings the timer in line with the model and may be called at any time. A running timer is left
// alone, since start() would begin its interval anew.
void NumberChoiceWindow::syncTimer() {
    if (model_.pickRunning() && !timer1_->isActive()) timer1_->start();
    if (!model_.pickRunning()) timer1_->stop();
}

// The step may start or end a pick in the model, so the timer is matched before the new state is
// shown.
void NumberChoiceWindow::randomPickStep() {
    model_.randomPickStep();
    syncTimer();
    refresh();
}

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

// Abort and Retry get codes of their own beside QDialog's 0 and 1. resultOf() must stay the
// inverse of this mapping, because done() receives only the number.
int NumberChoiceWindow::codeOf(ChoiceResult r) {
    switch (r) {
    case ChoiceResult::Ok: return QDialog::Accepted;
    case ChoiceResult::Cancel: return QDialog::Rejected;
    case ChoiceResult::Abort: return 3;
    case ChoiceResult::Retry: return 4;
    }
    return QDialog::Rejected;
}

// Codes it does not know count as Cancel, as does Rejected, which Qt passes for the Escape key and
// the window's close button.
ChoiceResult NumberChoiceWindow::resultOf(int code) {
    switch (code) {
    case QDialog::Accepted: return ChoiceResult::Ok;
    case 3: return ChoiceResult::Abort;
    case 4: return ChoiceResult::Retry;
    default: return ChoiceResult::Cancel;
    }
}

// On a refusal the base done() is not reached: the dialog stays open and result_ keeps its value.
// Otherwise the model is closed first, so that a pick it ends there also stops the timer, and
// result_ is set before the base call lets exec() return.
void NumberChoiceWindow::done(int code) {
    const ChoiceResult r = resultOf(code);
    if (auto refusal = model_.closeQuery(r)) {
        ask().message(*refusal);
        return;
    }
    model_.formClose();
    syncTimer();
    refresh();
    result_ = r;
    QDialog::done(code);
}

ChoiceResult NumberChoiceWindow::execChoice() {
    // Preset so that a result from an earlier showing cannot be returned again.
    result_ = ChoiceResult::Cancel;
    exec();
    return result_;
}

QtNumberChoiceDialog::~QtNumberChoiceDialog() {
    // With a parent, Qt's ownership deletes the window; without one nobody else does.
    if (!parent_) delete form_.data();
}

// The window of the previous call lives until the next one replaces it. The model is copied back
// whatever the result, so the caller also receives changes after Abort or Cancel and must look at
// the return value.
ChoiceResult QtNumberChoiceDialog::showModal(NumberChoice& choice) {
    delete form_.data();  // null when the parent has already deleted it
    form_ = new NumberChoiceWindow(parent_, prompts_);
    form_->model() = choice;
    // The constructor has drawn the window's own initial model; this shows the one just copied in.
    form_->refresh();
    const ChoiceResult r = form_->execChoice();
    choice = form_->model();
    return r;
}

}  // namespace quintor
