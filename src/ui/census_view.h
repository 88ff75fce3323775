#pragma once
// The census line under the inner tabs of "Optionen": "Von 13.983.816 Reihen erfüllen 1.234.567
// alle Bedingungen (8,83 %)", with a tooltip of what each filter alone removes. It is counted on a
// worker thread a quarter second after the last change, so typing into a spin box never waits for
// it, and it is asked once more before "Tipps berechnen" starts a run of six-number tips.
//
// The main window attaches it once (CensusView::of); the generator controller asks
// confirmRunStart() before a run begins.
//
// It reads the workspace (options, both dates, weekday boxes) and the draw-history file, and counts
// again when the workspace model announces a change of the options (whichever control made it)
// or the draw-history file changes.
#include <QObject>
#include <QPointer>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "app/workspace_model.h"
#include "app/settings_model.h"
#include "base/prompts.h"
#include "draws/day_filter.h"
#include "draws/history_file.h"
#include "generator/census.h"

class QFileSystemWatcher;
class QLabel;
class QTimer;
class QWidget;

namespace quintor::ui {

class MainWindow;

// Where the census reads its inputs; each is called on the user-interface thread.
struct CensusSources {
    std::function<AppSettings()> settings;
    std::function<DayNumber()> referenceDate;    // the chosen draw's date
    std::function<DayNumber()> statisticsStart;  // the first date of the statistics window
    std::function<DrawDayFilter()> weekdays;     // "Samstag Ziehungen", "Mittwoch Ziehungen"
    std::function<HistoryLoad()> history;        // the draw-history file
    // Takes the census, on the worker thread or on the spot; takeCensus when empty.
    std::function<Census(CensusRequest)> count;
};

class CensusView : public QObject {
    Q_OBJECT
public:
    CensusView(QLabel* label, CensusSources sources, QObject* parent = nullptr);
    // Waits for a count still running.
    ~CensusView() override;

    // The census of the main window, created with the label under the option tabs on the first call.
    static CensusView* of(MainWindow& window);

    // Counts again once the changes of this pass of the event loop are made (after `setDebounce`
    // milliseconds without a further change, when set); a count running then is followed by one more.
    void scheduleUpdate();
    // Schedules an update whenever `state` says that an option, the weekdays, the chosen date or
    // the start of the statistics changed.
    void follow(const WorkspaceModel& state);
    // Schedules an update whenever the file is written, replaced, created or removed.
    void watchFile(const std::string& path);
    void setDebounce(int ms);

    // Before "Tipps berechnen" starts a run: `tipsTotal` is "Tipps Gesamt", `linesKept` the lines
    // that stay in the list (0 when "Löschen vor neuer Berechnung" is on). False when the run must
    // not start: no row can pass (message), or too few rows and the user declined.
    bool confirmRunStart(int tipsTotal, int linesKept, Prompts& ask);

    // The census the label shows, if any.
    const std::optional<Census>& latest() const { return latest_; }
    bool counting() const { return worker_.joinable(); }
    // A count is due once the debounce time has passed.
    bool scheduled() const;

signals:
    // The label shows a new census.
    void updated();

private:
    struct Job {
        CensusRequest request;
        std::size_t key = 0;
    };
    Job currentJob() const;
    void start();
    void finished(std::uint64_t generation, std::size_t key, const Census& census);
    void show(const Census& census);

    QPointer<QLabel> label_;
    CensusSources sources_;
    QTimer* timer_ = nullptr;
    QFileSystemWatcher* files_ = nullptr;
    QString watchedFile_;
    std::thread worker_;
    std::uint64_t generation_ = 0;  // raised by a count on the spot; a worker's older result is dropped
    bool pending_ = false;          // a change came while counting
    std::optional<Census> latest_;
    std::size_t latestKey_ = 0;
    // The grouped rows of the last count: a change of a filter value is counted from them.
    std::shared_ptr<CensusCache> cache_ = std::make_shared<CensusCache>();
};

}  // namespace quintor::ui
