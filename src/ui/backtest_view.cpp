#include "ui/backtest_view.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDesktopServices>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>

#include "ui/diagram_tab.h"
#include "ui/draw_data_page.h"
#include "ui/main_window.h"
#include "ui/options_tab.h"
#include "ui/tip_list_tab.h"
#include "ui/widgets.h"

namespace quintor::ui {

namespace {

// The window as a running back-test sees it.
class ProgressHost : public BacktestHost {
public:
    ProgressHost(MainWindow& window, const QString& title) : window_(&window), title_(title) {}
    ~ProgressHost() override { delete dialog_; }

    void progress(const BacktestProgress& p) override {
        if (!dialog_) {
            dialog_ = new QProgressDialog(window_);
            dialog_->setObjectName("BacktestProgress");
            dialog_->setWindowTitle(title_);
            dialog_->setRange(0, 0);
            dialog_->setMinimumDuration(0);
            dialog_->setWindowModality(Qt::WindowModal);
            auto* stop = new QPushButton("Stoppen", dialog_);
            stop->setObjectName("BacktestStop");
            dialog_->setCancelButton(stop);
            dialog_->show();
        }
        dialog_->setLabelText(QString("Durchgang %1 – Ziehung vom %2").arg(p.pass).arg(qs(formatDate(p.drawDate))));
    }
    void pump() override { QCoreApplication::processEvents(QEventLoop::AllEvents); }
    bool stopRequested() override {
        // A closed main window ends the test as well.
        return !window_ || !window_->isVisible() || (dialog_ && dialog_->wasCanceled());
    }
    void message(const std::string& text) override {
        if (window_) window_->prompts().message(text);
    }

private:
    QPointer<MainWindow> window_;
    QString title_;
    QPointer<QProgressDialog> dialog_;
};

}  // namespace

BacktestController::BacktestController(MainWindow& window) : QObject(&window), window_(&window) {
    setObjectName("BacktestController");
    openReport = [](const std::string& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(qs(path))); };

    // Above "Nur neu berechnen wenn mindestens ein 3er gefunden wurde".
    QCheckBox* onlyAfterHit = window.optionsTab()->drawDataPage->onlyAfterHitBox;
    QWidget* page = onlyAfterHit->parentWidget();
    struct Def {
        const char* name;
        const char* caption;
        int offset;  // 0: the historical analysis
    } defs[] = {
        {"BitBtn9", "Historische Analyse der Parameter beginnenden mit oben gewähltem Datum", 0},
        {"Tippmitletzten", "Test wieviele Richtige mit Zahler der letzten Ziehung", 1},
        {"Testvorletzte", "Test wieviele Richtige mit Zahler der vorletzten Ziehung", 2},
        {"testvorvorletzte", "Test wieviele Richtige mit Zahler der vorvorletzten Ziehung", 3},
    };
    int index = 0;
    QBoxLayout* lay = layoutHolding(page->layout(), onlyAfterHit, &index);
    for (const auto& d : defs) {
        auto* b = new QPushButton(d.caption, page);
        b->setObjectName(d.name);
        if (lay) lay->insertWidget(index++, b);
        const int offset = d.offset;
        connect(b, &QPushButton::clicked, this, [this, offset] {
            if (offset == 0) runHistoricalAnalysis();
            else repeatTest(offset);
        });
        buttons_ << b;
    }

    // The search of the tip list in the history, below the lucky number on the tab "Lottotipp".
    QToolButton* search = window.tipListTab()->searchButton;
    connect(search, &QToolButton::clicked, this, [this] { searchTipsInHistory(); });
    buttons_ << search;
}

BacktestController* BacktestController::of(MainWindow& window) {
    if (auto* c = window.findChild<BacktestController*>(QString(), Qt::FindDirectChildrenOnly)) return c;
    return new BacktestController(window);
}

void BacktestController::runTest(const QString& title, bool reviewOff,
                                 const std::function<BacktestOutcome(BacktestHost&)>& test) {
    if (running_ || !window_) return;
    running_ = true;
    QPointer<MainWindow> window = window_;
    for (QWidget* b : buttons_) b->setEnabled(false);
    QCheckBox* review = window->checkBox(Switch::ReviewNumberPool);
    const bool reviewWas = review->isChecked();
    if (reviewOff) review->setChecked(false);
    window->listToWorkspace();
    window->workspace().chosenDrawDate = window->optionsTab()->drawDataPage->chosenDate->day();

    BacktestOutcome outcome;
    {
        ProgressHost host(*window, title);
        outcome = test(host);
    }
    if (!window) return;  // the window went away while the test let events through
    review->setChecked(reviewWas);
    window->showCurrentDraw();
    window->showEvaluation();
    window->showLists();
    window->diagramTab()->statisticsStart->setDay(window->workspace().settings.statisticsStart);
    for (QWidget* b : buttons_) b->setEnabled(true);
    last_ = outcome;
    running_ = false;
    if (outcome.reportPath && openReport) openReport(*outcome.reportPath);
}

void BacktestController::runHistoricalAnalysis() {
    runTest("Historische Analyse", true, [this](BacktestHost& host) {
        return startHistoricalAnalysis(window_->workspace(), window_->prompts(), host, programRandom());
    });
}

void BacktestController::repeatTest(int offset) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    runTest("Wiederholungstest", true, [this, offset](BacktestHost& host) {
        return startRepeatTest(window_->workspace(), offset, host, window_->prompts());
    });
    QApplication::restoreOverrideCursor();
}

void BacktestController::searchTipsInHistory() {
    runTest("Tipps in DB suchen", false, [this](BacktestHost& host) {
        return startTipSearch(window_->workspace(), window_->prompts(), host);
    });
}

}  // namespace quintor::ui
