#pragma once
// The evaluation window "Auswertung und Gewinnberechnung": count, quota and sum per prize class.
#include <QDialog>
#include <array>
#include <functional>
#include <optional>

#include "app/internet_update.h"
#include "base/prompts.h"
#include "tips/evaluation_sheet.h"

class QLabel;
class QLineEdit;
class QToolButton;

namespace quintor::ui {

class BackgroundTask;

class EvaluationWindow : public QDialog {
    Q_OBJECT
public:
    // `prompts` shows the notice of the estimate button; without it a message box is used.
    explicit EvaluationWindow(QWidget* parent = nullptr, Prompts* prompts = nullptr);

    // After a list evaluation: counts of that evaluation, quotas of classes 1..8 estimated.
    void showEvaluation(const PrizeClassCounts& counters);
    // Everything `showForDraw` does before the window is shown: the main window's copies,
    // the status texts and the quotas of the chosen draw when `quotas` has them.
    void prepareQuotas(DayNumber datum, const QuotaSource* quotas, const QString& proxyHost, const QString& proxyPort);
    // `showForDraw`: prepareQuotas, then shown modally.
    int showForDraw(DayNumber datum, const QuotaSource* quotas, const QString& proxyHost, const QString& proxyPort);

    void recompute();
    void fillEstimatedQuotas();

    // Where the quota download fetches from and stores into; until it is set the download
    // button stays disabled.
    struct QuotaService {
        QuotaStore* store = nullptr;
        std::string server;  // base address of the update service
    };
    void setQuotaService(std::function<QuotaService()> service);
    // The download button: fetches the quotas of `drawDate` on a worker thread, then (on the
    // window's thread) stores and shows them. False when none started: no service, or one runs.
    // While it runs, the status bar shows its progress, the stop button ends the request, and the
    // download and estimate buttons and the quota fields are disabled. Closing the window stops it.
    bool downloadQuotas();
    bool downloading() const;
    // The outcome of the last download that ended.
    const std::optional<QuotaDownload>& lastDownload() const { return lastDownload_; }

    const EvaluationSheet& sheet() const { return sheet_; }
    const QString& proxyPort() const { return proxyPort_; }
    DayNumber drawDate = 0;  // the draw whose quotas are shown and downloaded

signals:
    // A download started (true) or has ended and its outcome is shown (false).
    void downloadRunning(bool running);

protected:
    void done(int result) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void pullFields();
    QString proxyHost_, proxyPort_;
    void pushFields();

    void setDownloadBusy(bool busy);
    void downloadEnded(QuotaDownload d, std::optional<QuotaRow> toStore, QuotaStore* store);

    std::function<QuotaService()> quotaService_;
    BackgroundTask* download_ = nullptr;
    std::optional<QuotaDownload> lastDownload_;
    QToolButton* downloadButton_ = nullptr;
    QToolButton* estimateButton_ = nullptr;
    QToolButton* stopButton_ = nullptr;
    EvaluationSheet sheet_;
    Prompts* prompts_;
    bool pushing_ = false;
    std::array<QLineEdit*, kPrizeClasses> count_{};
    std::array<QLineEdit*, kPrizeClasses> quota_{};
    std::array<QLabel*, kPrizeClasses> sum_{};
    QLabel* total_ = nullptr;
    QLabel* panel0_ = nullptr;
    QLabel* panel1_ = nullptr;
};

}  // namespace quintor::ui
