#include "ui/generator_host.h"
#include "ui/census_view.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

#include "base/numbers.h"
#include "draws/history_file.h"
#include "tips/reduced_system.h"
#include "ui/diagram_tab.h"
#include "ui/main_window.h"
#include "ui/options_tab.h"
#include "ui/statistic_options_page.h"
#include "ui/tip_list_tab.h"
#include "ui/number_choice_window.h"
#include "ui/widgets.h"

namespace quintor::ui {

namespace {

const char* const kRunCaption = "Tipps berechnen";
const char* const kStopCaption = "Stoppen";

}  // namespace

GeneratorHost::GeneratorHost(MainWindow& window, QProgressBar* progress, const bool& stopPressed)
    : window_(&window), progress_(progress), stopPressed_(stopPressed), wasVisible_(window.isVisible()) {}

GeneratorHost::~GeneratorHost() {
    if (busy_) QApplication::restoreOverrideCursor();
}

GeneratorOptions GeneratorHost::options() {
    if (!window_) return GeneratorOptions{};
    const Workspace& ws = window_->workspace();
    GeneratorOptions o = GeneratorOptions::from(ws.settings, ws.days.saturday, ws.days.wednesday,
                                                ws.clearBeforeRun, ws.systemText);
    o.attemptsPerTip = ws.attemptsPerTip;
    return o;
}

void GeneratorHost::pump() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

bool GeneratorHost::stopRequested() {
    if (!window_ || (wasVisible_ && !window_->isVisible())) return true;  // the window was closed meanwhile
    return stopPressed_;
}

void GeneratorHost::setStatus(int panel, const std::string& text) {
    if (window_) window_->setPanel(panel, qs(text));
}

void GeneratorHost::progress(const RunProgress& p) {
    if (!progress_) return;
    progress_->setMaximum(static_cast<int>(std::min<long>(p.attemptsPerTip, 1 << 30)));
    progress_->setValue(static_cast<int>(std::min<long>(p.attempts, 1 << 30)));
    progress_->setFormat(QString("Tipp %1 von %2 – %3 Versuche")
                             .arg(p.tip)
                             .arg(p.lastTip)
                             .arg(qs(formatIntThousands(p.attempts))));
}

void GeneratorHost::clearTipList() {
    if (!window_) return;
    Workspace& ws = window_->workspace();
    ws.tipList.clear();
    ws.resultList.clear();
    window_->tipListTab()->tipList->clear();
    window_->tipListTab()->hitList->clear();
}

void GeneratorHost::appendTip(const std::string& line) {
    if (!window_) return;
    window_->workspace().tipList.push_back(line);
    QListWidget* lb = window_->tipListTab()->tipList;
    lb->addItem(qs(line));
    lb->scrollToBottom();
    lb->repaint();
}

void GeneratorHost::setPairRule(bool on) {
    if (!window_) return;
    window_->checkBox(Switch::ForcePair)->setChecked(on);
    window_->workspace().settings.setFlag(Switch::ForcePair, on);
}

void GeneratorHost::setAttemptsPerTip(long value) {
    if (window_) window_->workspace().attemptsPerTip = static_cast<int>(value);
}

void GeneratorHost::restoreOptions(bool pairRule, int currentDrawHits, int previousDrawHits, int windowHits) {
    if (!window_) return;
    setPairRule(pairRule);
    const std::pair<Value, int> values[] = {{Value::CurrentDrawHits, currentDrawHits},
                                            {Value::PreviousDrawHits, previousDrawHits},
                                            {Value::WindowHits, windowHits}};
    for (const auto& [value, position] : values) {
        window_->spinBox(value)->setValue(position);
        window_->workspace().settings.setSpin(value, position);
    }
}

void GeneratorHost::message(const std::string& text) {
    if (window_) window_->prompts().message(text);
}

void GeneratorHost::showStatistic(const StatisticSeries& series) {
    if (onStatistic) onStatistic(series);
}

void GeneratorHost::setStatisticsStart(DayNumber start) {
    if (!window_) return;
    window_->workspace().settings.statisticsStart = start;
    window_->diagramTab()->statisticsStart->setDay(start);
}

void GeneratorHost::setBusy(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
}

void GeneratorHost::showPage(RunPage page) {
    if (!window_) return;
    QTabWidget* pc1 = window_->tabs();
    if (page == RunPage::TipList) {
        pc1->setCurrentWidget(window_->tipListTab());
        return;
    }
    OptionsTab* options = window_->optionsTab();
    pc1->setCurrentWidget(options);
    options->pages->setCurrentWidget(options->statisticPage);
}

GeneratorController::GeneratorController(MainWindow& window) : QObject(&window), window_(&window) {
    setObjectName("GeneratorController");
    QPushButton* b = button();
    auto* bar = new QProgressBar(b->parentWidget());
    bar->setObjectName("GeneratorProgress");
    bar->setTextVisible(true);
    bar->hide();
    int index = 0;
    if (QBoxLayout* lay = layoutHolding(b->parentWidget()->layout(), b, &index)) lay->insertWidget(index + 1, bar);
    progress_ = bar;
    ownReview_ = std::make_unique<QtNumberChoiceDialog>(&window, &window.prompts());
    review_ = ownReview_.get();
    connect(b, &QPushButton::clicked, this, [this] { startOrStopCalculation(); });
    connect(window.tipListTab()->luckyNumberButton, &QToolButton::clicked, this, [this] { calculateWithLuckyNumber(); });
}

GeneratorController* GeneratorController::of(MainWindow& window) {
    if (auto* c = window.findChild<GeneratorController*>(QString(), Qt::FindDirectChildrenOnly)) return c;
    return new GeneratorController(window);
}

QPushButton* GeneratorController::button() const {
    return window_ ? window_->tipListTab()->calculateButton : nullptr;
}

void GeneratorController::startOrStopCalculation() {
    QPushButton* b = button();
    if (!b) return;
    if (running_) {
        stopPressed_ = true;
        b->setText(kRunCaption);
        return;
    }
    {
        // A run of six numbers that no row can pass would only use up its attempts.
        window_->listToWorkspace();
        Workspace& ws = window_->workspace();
        if (!CensusView::of(*window_)->confirmRunStart(
                ws.settings.spin(Value::TipsTotal), ws.clearBeforeRun ? 0 : static_cast<int>(ws.tipList.size()),
                window_->prompts()))
            return;
    }
    running_ = true;
    stopPressed_ = false;
    b->setText(kStopCaption);

    QPointer<MainWindow> window = window_;
    Workspace& ws = window->workspace();
    window->listToWorkspace();
    RunInput in;
    in.history = loadHistory(ws.historyPath());
    in.referenceDate = ws.chosenDrawDate;
    in.statisticsStart = ws.settings.statisticsStart;
    in.tipList = ws.tipList;
    ReducedSystemLibrary systems(reducedSystemFolder(ws.home));
    in.systems = &systems;
    in.review = review_;
    GeneratorHost host(*window, progress_, stopPressed_);
    host.onStatistic = showStatistic;
    ws.sortieren = false;
    ws.calculationRunning = true;
    if (progress_) {
        progress_->setValue(0);
        progress_->show();
    }
    RunResult r;
    {
        GeneratorRun run(host, std::move(in));
        r = run.run();
    }
    if (!window) return;  // the window went away while the run let events through
    // The list is evaluated again even after an early end, so the evaluation never stays off.
    ws.sortieren = true;
    if (r.evaluateList) window->showDrawForChosenDate();
    ws.calculationRunning = false;
    if (progress_) progress_->hide();
    if (QPushButton* again = button()) again->setText(kRunCaption);
    last_ = r;
    running_ = false;
}

void GeneratorController::calculateWithLuckyNumber() {
    if (!window_) return;
    if (auto status = askLuckyNumber(window_->prompts(), programRandom())) window_->setPanel(1, qs(*status));
}

}  // namespace quintor::ui
