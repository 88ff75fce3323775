#pragma once
// The census line under the inner tabs of "Optionen": "Von 13.983.816 Reihen erfüllen 1.234.567
// alle Bedingungen (8,83 %)", with a tooltip of what each filter alone removes. It is counted on a
// worker thread a quarter second after the last change, so typing into a spin box never waits for
// it, and it is asked once more before "Tipps berechnen" starts a run of six-number tips.
//
// The main window creates it with its label and with callbacks that read the current values:
//
//     census_ = new CensusView(findChild<QLabel*>("CensusLabel"), {
//         [this] { return ws_.settings; },
//         [this] { return findChild<DatePicker*>("DateTimePicker1")->day(); },
//         [this] { return findChild<DatePicker*>("DateTimePicker2")->day(); },
//         [this] { return DrawDayFilter{checkBox(16)->isChecked(), checkBox(17)->isChecked()}; },
//         [this] { return loadHistory(ws_.historyPath()); }}, this);
//     census_->watch(tab("TabSheet6"));   // every check box, spin box and date picker below it
//     ... census_->scheduleUpdate() after the history or another watched value changed ...
//
//     void TForm1::BitBtn4Click() {        // before the run starts
//         if (!census_->confirmRunStart(ws_.settings.spin(9),
//                                       ws_.loeschenVorBerechnung ? 0 : int(ws_.tipList.size()), prompts_))
//             return;
//         ...
//     }
#include <QObject>
#include <QPointer>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "app/settings_model.h"
#include "base/prompts.h"
#include "draws/day_filter.h"
#include "draws/history_file.h"
#include "generator/census.h"

class QLabel;
class QTimer;
class QWidget;

namespace quintor::ui {

// Where the census reads its inputs; each is called on the user-interface thread.
struct CensusSources {
    std::function<AppSettings()> settings;
    std::function<DayNumber()> referenceDate;    // DateTimePicker1
    std::function<DayNumber()> statisticsStart;  // DateTimePicker2
    std::function<DrawDayFilter()> weekdays;     // CheckBox16, CheckBox17
    std::function<HistoryLoad()> history;        // the draw-history file
};

class CensusView : public QObject {
    Q_OBJECT
public:
    CensusView(QLabel* label, CensusSources sources, QObject* parent = nullptr);
    // Waits for a count still running.
    ~CensusView() override;

    // Counts again once no further change has come for `debounceMs` (250 ms).
    void scheduleUpdate();
    // Schedules an update whenever a check box, spin box or date picker below `root` changes.
    void watch(QWidget* root);
    void setDebounce(int ms);

    // Before "Tipps berechnen" starts a run: `tipsTotal` is "Tipps Gesamt", `linesKept` the lines
    // that stay in the list (0 when "Löschen vor neuer Berechnung" is on). False when the run must
    // not start: no row can pass (message), or too few rows and the user declined.
    bool confirmRunStart(int tipsTotal, int linesKept, Prompts& ask);

    // The census the label shows, if any.
    const std::optional<Census>& latest() const { return latest_; }
    bool counting() const { return worker_.joinable(); }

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
    std::thread worker_;
    std::uint64_t generation_ = 0;  // raised by a count on the spot; a worker's older result is dropped
    bool pending_ = false;          // a change came while counting
    std::optional<Census> latest_;
    std::size_t latestKey_ = 0;
};

}  // namespace quintor::ui
