/*
 * Shows how many tips won in each prize class, the quota per class and the resulting sums, and can
 * fill the quotas from estimates, stored rows or a download. The texts live twice, in the line
 * edits and in sheet_, which does the arithmetic: pullFields() copies edits to the sheet,
 * pushFields() copies back, and recompute() refreshes sums, marks and the enabled state.
 * Operations that change the sheet run pull, change, push, recompute in that order. A download
 * runs on a worker thread and delivers its result to downloadEnded(), which goes through the same
 * cycle.
 */
#include "ui/evaluation_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/background_task.h"
#include "ui/widgets.h"

namespace quintor::ui {
namespace {

// Object names per prize class, class 1 first.
constexpr int kCountEdit[kPrizeClasses] = {8, 7, 6, 5, 4, 3, 2, 1, 17};
// The three tables share one index: row 0 gets the count field "Edit8", the quota field "Edit16"
// and the sum label "Label19". The numbers only form object names and play no part in the
// arithmetic.
constexpr int kQuotaEdit[kPrizeClasses] = {16, 15, 14, 13, 12, 11, 10, 9, 18};
constexpr int kSumLabel[kPrizeClasses] = {19, 18, 17, 16, 15, 14, 13, 12, 22};

QLabel* heading(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

}  // namespace

EvaluationWindow::EvaluationWindow(QWidget* parent, Prompts* prompts) : QDialog(parent), prompts_(prompts) {
    setWindowTitle(qs(sheet_.caption));
    auto* outer = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(heading("Anzahl", this), 0, 0);
    grid->addWidget(heading("Richtig+Z+S", this), 0, 1);
    grid->addWidget(heading("Gewinnquoten", this), 0, 2);
    grid->addWidget(heading("Summe", this), 0, 3);
    for (int i = 0; i < kPrizeClasses; ++i) {
        const auto k = static_cast<size_t>(i);
        count_[k] = new QLineEdit(qs(sheet_.count[k]), this);
        count_[k]->setObjectName(QString("Edit%1").arg(kCountEdit[i]));
        count_[k]->setAlignment(Qt::AlignRight);
        count_[k]->setMaximumWidth(80);
        quota_[k] = new QLineEdit(qs(sheet_.quota[k]), this);
        quota_[k]->setObjectName(QString("Edit%1").arg(kQuotaEdit[i]));
        quota_[k]->setAlignment(Qt::AlignRight);
        sum_[k] = new QLabel(qs(sheet_.sum[k]), this);
        sum_[k]->setObjectName(QString("Label%1").arg(kSumLabel[i]));
        sum_[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        sum_[k]->setMinimumWidth(110);
        // Grid row 0 holds the headings, so class index i sits in row i + 1 and the total follows
        // in the row after the last class.
        grid->addWidget(count_[k], i + 1, 0);
        grid->addWidget(new QLabel(kPrizeClassCaptions[k], this), i + 1, 1);
        grid->addWidget(quota_[k], i + 1, 2);
        grid->addWidget(sum_[k], i + 1, 3);
        // Connected after the fields received their initial texts in the constructor calls, so
        // recompute() does not run before total_ and the remaining widgets exist.
        connect(count_[k], &QLineEdit::textChanged, this, [this] { recompute(); });
        connect(quota_[k], &QLineEdit::textChanged, this, [this] { recompute(); });
    }
    // Only the starting state: recompute() later sets this field, like the other quota fields,
    // from sheet_.quotaEnabled.
    quota_[8]->setEnabled(false);
    total_ = new QLabel(qs(sheet_.total), this);
    total_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = total_->font();
    bold.setBold(true);
    total_->setFont(bold);
    grid->addWidget(total_, kPrizeClasses + 1, 3);
    outer->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    auto* estimate = new QToolButton(this);
    estimate->setText("Ø");
    estimate->setToolTip("durchschnittlische Quote eintragen");
    connect(estimate, &QToolButton::clicked, this, [this] { fillEstimatedQuotas(); });
    auto* download = new QToolButton(this);
    download->setText("Quoten laden");
    download->setToolTip("Gewinnquoten der Ziehung aus dem Internet laden");
    download->setEnabled(false);  // until the program names the update service
    downloadButton_ = download;
    connect(download, &QToolButton::clicked, this, [this] { downloadQuotas(); });
    estimateButton_ = estimate;
    auto* stop = new QToolButton(this);
    stop->setText("Abbrechen");
    stop->setToolTip("Bricht das Laden der Quoten ab");
    stop->setVisible(false);  // only while a download runs
    stopButton_ = stop;
    download_ = new BackgroundTask(this);
    connect(stop, &QToolButton::clicked, this, [this] { download_->stop(); });
    // The buttons and quota fields follow the task's own signal rather than the click, so they
    // change back however the download ends: finished, failed or stopped.
    connect(download_, &BackgroundTask::runningChanged, this, [this](bool busy) {
        setDownloadBusy(busy);
        emit downloadRunning(busy);
    });
    auto* close = new QPushButton("Schließen", this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(estimate);
    buttons->addWidget(download);
    buttons->addWidget(stop);
    buttons->addStretch(1);
    buttons->addWidget(close);
    outer->addLayout(buttons);

    const StatusPanels status = makeStatusPanels(this);
    status.bar->setSizeGripEnabled(false);
    panel0_ = status.first;
    panel1_ = status.second;
    outer->addWidget(status.bar);
    setObjectNames({{this, "Form8"},
                    {total_, "Label20"},
                    {estimate, "SpeedButton1"},
                    {download, "SpeedButton2"},
                    {stop, "StopDownload"},
                    {close, "BitBtn1"},
                    {status.bar, "StatusBar1"},
                    {panel0_, "StatusPanel0"},
                    {panel1_, "StatusPanel1"}});
}

// Takes the raw texts, valid or not; judging them is left to the sheet's recompute(), which sets
// the invalid flags.
void EvaluationWindow::pullFields() {
    for (size_t k = 0; k < count_.size(); ++k) {
        sheet_.count[k] = ss(count_[k]->text());
        sheet_.quota[k] = ss(quota_[k]->text());
    }
}

void EvaluationWindow::pushFields() {
    // Each setText() below emits textChanged and so calls recompute(), which would pull the fields
    // that are not written yet and overwrite the sheet's new values with old texts. After the new
    // count of row 0, for example, the old quota of row 0 would be read back. The flag makes
    // recompute() return at once, so callers must call it themselves after pushFields().
    pushing_ = true;
    for (size_t k = 0; k < count_.size(); ++k) {
        // Unchanged texts are left alone, since setText() would move the cursor and clear the undo
        // history.
        if (count_[k]->text() != qs(sheet_.count[k])) count_[k]->setText(qs(sheet_.count[k]));
        if (quota_[k]->text() != qs(sheet_.quota[k])) quota_[k]->setText(qs(sheet_.quota[k]));
    }
    pushing_ = false;
    setWindowTitle(qs(sheet_.caption));
    panel0_->setText(qs(sheet_.status.summary));
    panel1_->setText(qs(sheet_.status.detail));
}

// Runs on every edit of a count or quota and after each pushFields(). It writes sums, marks and
// the total but no field text, so it cannot trigger itself.
void EvaluationWindow::recompute() {
    if (pushing_) return;
    pullFields();
    sheet_.recompute();
    for (size_t k = 0; k < count_.size(); ++k) {
        sum_[k]->setText(qs(sheet_.sum[k]));
        quota_[k]->setEnabled(sheet_.quotaEnabled[k] && !(download_ && downloading()));  // a download fills them
        auto mark = [](QLineEdit* e, bool bad) {
            // An empty style sheet and tool tip remove the mark as soon as the text is valid
            // again.
            e->setStyleSheet(bad ? "QLineEdit { background: #ffc0c0; }" : "");
            e->setToolTip(bad ? "Keine gültige Zahl" : "");
        };
        mark(count_[k], sheet_.countInvalid[k]);
        mark(quota_[k], sheet_.quotaInvalid[k]);
    }
    total_->setText(qs(sheet_.total));
}

void EvaluationWindow::showEvaluation(const PrizeClassCounts& counters) {
    pullFields();
    sheet_.resetForEvaluation();
    // The counters go in after the reset, so the reset does not act on the new counts.
    sheet_.setCounts(counters);
    pushFields();
    recompute();
}

void EvaluationWindow::fillEstimatedQuotas() {
    pullFields();
    std::string notice = sheet_.fillEstimatedQuotas();
    // The fields and sums are brought up to date before the notice, so the user sees the estimates
    // already in place while the message is open.
    pushFields();
    recompute();
    if (prompts_)
        prompts_->message(notice);
    else
        QMessageBox::information(this, windowTitle(), qs(notice));
}

// Must run before downloadQuotas(), which takes the draw date and the proxy from the members set
// here.
void EvaluationWindow::prepareQuotas(DayNumber datum, const QuotaSource* quotas, const QString& proxyHost,
                           const QString& proxyPort) {
    proxyPort_ = proxyPort;
    proxyHost_ = proxyHost;
    drawDate = datum;
    pullFields();
    sheet_.loadQuotasFor(datum, quotas);
    pushFields();
    recompute();
}

int EvaluationWindow::showForDraw(DayNumber datum, const QuotaSource* quotas, const QString& proxyHost,
                            const QString& proxyPort) {
    prepareQuotas(datum, quotas, proxyHost, proxyPort);
    // Blocks until the window closes. The "Schließen" button gives Accepted, closing it in another
    // way gives Rejected.
    return exec();
}

}  // namespace quintor::ui

namespace quintor::ui {
namespace {

// The download on the worker thread: its status texts go to the window's thread, and the row
// it would store is kept for the window, which stores it (the database belongs to that thread).
class WorkerQuotaProgress : public UpdateProgress, public QuotaStore {
public:
    WorkerQuotaProgress(BackgroundTask& task, QPointer<EvaluationWindow> window, QLabel* panel0, QLabel* panel1)
        : task_(task), window_(std::move(window)), panel0_(panel0), panel1_(panel1) {}
    // Stays empty when the download did not ask to save a row; downloadEnded() then leaves the
    // store untouched.
    std::optional<QuotaRow> toStore;

    void status(const StatusReport& status) override {
        // The labels are plain pointers to children of the window, so the posted function checks
        // the window pointer first: a text that arrives after the window is gone is dropped. The
        // report is captured by value because it is used after this call has returned.
        task_.post([w = window_, l0 = panel0_, l1 = panel1_, status] {
            if (!w) return;
            l0->setText(qs(status.summary));
            l1->setText(qs(status.detail));
        });
    }
    // Reports no stored row, because the database must not be read from the worker thread.
    std::optional<QuotaRow> find(DayNumber) override { return std::nullopt; }
    // The row is only remembered, so true means "accepted"; downloadEnded() replaces this answer
    // with the result of the real save.
    bool save(const QuotaRow& row) override {
        toStore = row;
        return true;
    }

private:
    BackgroundTask& task_;
    QPointer<EvaluationWindow> window_;
    QLabel* panel0_;
    QLabel* panel1_;
};

}  // namespace

// An empty function takes the service away again and disables the button. While a download runs
// the button stays disabled, and setDownloadBusy() enables it at the end if a service is set.
void EvaluationWindow::setQuotaService(std::function<QuotaService()> service) {
    quotaService_ = std::move(service);
    downloadButton_->setEnabled(static_cast<bool>(quotaService_) && !downloading());
}

bool EvaluationWindow::downloading() const { return download_->running(); }

void EvaluationWindow::setDownloadBusy(bool busy) {
    downloadButton_->setEnabled(!busy && static_cast<bool>(quotaService_));
    estimateButton_->setEnabled(!busy);
    stopButton_->setVisible(busy);
    // The count fields stay editable during a download; only the quota fields are locked, as the
    // download is about to fill them.
    if (busy) {
        for (QLineEdit* q : quota_) q->setEnabled(false);
    } else {
        recompute();  // the quota fields as the counts allow
    }
}

// Returns false without starting anything when no service is set, a download is already running or
// the service has no store. The store is used again when the download ends, so it has to outlive
// it.
bool EvaluationWindow::downloadQuotas() {
    if (!quotaService_ || downloading()) return false;
    QuotaService svc = quotaService_();
    if (!svc.store) return false;
    // Connection and date are copied here, on the window's thread, so the worker does not read
    // members that may change meanwhile.
    const ServiceConnection connection{svc.server, ss(proxyHost_), ss(proxyPort_)};
    const DayNumber date = drawDate;
    QuotaStore* store = svc.store;
    BackgroundTask* task = download_;
    return download_->start([this, task, connection, date, store,
                             self = QPointer<EvaluationWindow>(this), l0 = panel0_, l1 = panel1_]() -> BackgroundTask::Then {
        WorkerQuotaProgress progress(*task, self, l0, l1);
        HttpClient client;
        // Ties the request to the task's stop flag, so stop() from the button or from closing the
        // window can break off a running transfer.
        client.setCancelFlag(&task->stopFlag());
        // The same object is passed twice, once to receive the status texts and once in place of
        // the real store.
        QuotaDownload d = quintor::downloadQuotas(date, connection, client, progress, progress);
        // `progress` ends with the worker function, so the row is copied into the returned
        // function, which does the storing and the display on the window's thread.
        return [this, d, row = progress.toStore, store] { downloadEnded(d, row, store); };
    });
}

void EvaluationWindow::downloadEnded(QuotaDownload d, std::optional<QuotaRow> toStore, QuotaStore* store) {
    // Done before the result is applied, so the sheet gets d.saved as the database answered and
    // not the worker's provisional true.
    if (toStore) d.saved = store->save(*toStore);
    pullFields();
    applyQuotaDownload(sheet_, d);
    pushFields();
    recompute();
    lastDownload_ = d;
}

// accept() and reject() both end in done(), so the button and the Escape key stop a download here.
void EvaluationWindow::done(int result) {
    download_->stop();  // the window goes: a download still running ends
    QDialog::done(result);
}

// Closing through the window frame arrives here first, so the download is told to stop before the
// dialog handles the event.
void EvaluationWindow::closeEvent(QCloseEvent* e) {
    download_->stop();
    QDialog::closeEvent(e);
}

}  // namespace quintor::ui
