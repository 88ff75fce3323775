#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QScopeGuard>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "base/dates.h"
#include "base/prompts.h"
#include "generator/census.h"
#include "generator/generator_fixtures.h"
#include "draws/history_file.h"
#include "ui/main_window.h"
#include "ui/app_start.h"
#include "ui/census_view.h"
#include "app/workspace_model.h"
#include "app/secret_store.h"
#include "ui/widgets.h"

using namespace quintor;
using namespace quintor::ui;

namespace {

// The values the main window would hand over, held here so a test can change them.
struct Window {
    AppSettings settings;
    DrawDayFilter days;
    std::vector<DrawRecord> history = test::syntheticHistory(400);
    bool historyPresent = true;
    DayNumber reference = *parseDate("01.06.2014");
    DayNumber start = *parseDate("01.01.2012");
    int historyReads = 0;

    CensusSources sources() {
        return {[this] { return settings; }, [this] { return reference; }, [this] { return start; },
                [this] { return days; },
                [this] {
                    ++historyReads;
                    HistoryLoad h;
                    if (historyPresent) h.records = history;
                    else h.missing = true;
                    return h;
                },
                takeCensus};
    }

    Census expected() {
        CensusRequest r;
        r.options = GeneratorOptions::from(settings, days.saturday, days.wednesday);
        r.history.records = history;
        r.referenceDate = reference;
        r.statisticsStart = start;
        return takeCensus(r);
    }
};

// A count that, once started, waits until the test releases it, then takes the real census.
class HeldCount {
public:
    std::function<Census(CensusRequest)> function() {
        return [this](CensusRequest request) {
            std::unique_lock<std::mutex> lock(mutex_);
            ++started_;
            open_.wait(lock, [this] { return released_; });
            lock.unlock();
            Census census = takeCensus(std::move(request));
            lock.lock();
            ++finished_;
            return census;
        };
    }
    void release() {
        std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
        open_.notify_all();
    }
    int started() {
        std::lock_guard<std::mutex> lock(mutex_);
        return started_;
    }
    int finished() {
        std::lock_guard<std::mutex> lock(mutex_);
        return finished_;
    }

private:
    std::mutex mutex_;
    std::condition_variable open_;
    bool released_ = false;
    int started_ = 0, finished_ = 0;
};

const QString kNothingPassesLine = "Von 13.983.816 Reihen erfüllen 0 alle Bedingungen (0,00 %)";

void crossSumExcludingEverything(AppSettings& s) {
    s.setSpin(Value::CrossSumMin, 279);
    s.setSpin(Value::CrossSumMax, 21);
}

}  // namespace

class CensusViewTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheCensusOfTheCurrentValuesWithItsTooltip() {
        Window w;
        w.settings.setFlag(Switch::ForcePair, true);
        QLabel label;
        CensusView view(&label, w.sources());
        QSignalSpy spy(&view, &CensusView::updated);
        QVERIFY(spy.wait(60000));
        Census expected = w.expected();
        QCOMPARE(label.text(), qs(censusLine(expected)));
        QCOMPARE(label.toolTip(), qs(censusTooltip(expected)));
        QVERIFY(label.text().startsWith("Von 13.983.816 Reihen erfüllen "));
        QVERIFY(label.toolTip().contains("eine Paarbildung pro Tipp erzwingen: "));
    }

    void burstsOfChangesAreCountedOnceAndWithTheLastValues() {
        Window w;
        QLabel label;
        CensusView view(&label, w.sources());
        QSignalSpy spy(&view, &CensusView::updated);
        QVERIFY(spy.wait(60000));
        QStringList shown;
        connect(&view, &CensusView::updated, this, [&] { shown << label.text(); });
        const int readsBefore = w.historyReads;
        // Changes one after another, faster than the debounce: the event loop does not run in
        // between, so no count can start before the last one.
        for (int i = 0; i < 5; ++i) {
            w.settings.setSpin(Value::CrossSumMin, 21 + i);
            view.scheduleUpdate();
        }
        crossSumExcludingEverything(w.settings);
        view.scheduleUpdate();
        QVERIFY(spy.wait(60000));
        // One more change: had the burst left another count behind, it would show before this one.
        w.settings.setSpin(Value::CrossSumMin, 21);
        w.settings.setSpin(Value::CrossSumMax, 279);
        view.scheduleUpdate();
        QVERIFY(spy.wait(60000));
        QCOMPARE(w.historyReads, readsBefore + 2);
        QCOMPARE(shown, (QStringList{kNothingPassesLine, qs(censusLine(w.expected()))}));
        QVERIFY(shown[1] != kNothingPassesLine);
    }

    void changesWhileACountRunsAreCountedOnceMoreWithTheLastValues() {
        Window w;
        HeldCount held;
        CensusSources sources = w.sources();
        sources.count = held.function();
        QLabel label;
        CensusView view(&label, sources);
        auto releaseAtEnd = qScopeGuard([&] { held.release(); });
        view.setDebounce(0);
        QSignalSpy spy(&view, &CensusView::updated);
        QTRY_COMPARE_WITH_TIMEOUT(held.started(), 1, 60000);
        for (int i = 0; i < 5; ++i) {
            w.settings.setSpin(Value::CrossSumMin, 21 + i);
            view.scheduleUpdate();
            QTRY_VERIFY_WITH_TIMEOUT(!view.scheduled(), 60000);  // its time came while the count runs
        }
        crossSumExcludingEverything(w.settings);
        view.scheduleUpdate();
        QTRY_VERIFY_WITH_TIMEOUT(!view.scheduled(), 60000);
        QCOMPARE(held.started(), 1);
        QCOMPARE(w.historyReads, 1);
        QVERIFY(view.counting());

        held.release();
        QVERIFY(spy.wait(60000));
        QCOMPARE(held.started(), 2);
        QCOMPARE(w.historyReads, 2);
        QCOMPARE(spy.count(), 1);  // the out-of-date census is not shown
        QCOMPARE(label.text(), kNothingPassesLine);
        QTRY_VERIFY_WITH_TIMEOUT(!view.counting(), 60000);
        QCOMPARE(held.finished(), 2);
    }

    void aChangeTheWorkspaceAnnouncesStartsACount() {
        Window w;
        Workspace ws;
        ws.settings = w.settings;
        WorkspaceModel state(ws);
        QLabel label;
        CensusSources sources = w.sources();
        sources.settings = [&ws] { return ws.settings; };
        CensusView view(&label, sources);
        view.setDebounce(20);
        view.follow(state);
        QSignalSpy spy(&view, &CensusView::updated);
        QVERIFY(spy.wait(60000));
        const QString before = label.text();

        state.setSpin(Value::CrossSumMax, 130);
        QVERIFY(view.scheduled());
        QVERIFY(spy.wait(60000));
        QVERIFY(label.text() != before);
        w.settings.setSpin(Value::CrossSumMax, 130);
        QCOMPARE(label.text(), qs(censusLine(w.expected())));

        // The same value again is no change: nothing is counted.
        state.setSpin(Value::CrossSumMax, 130);
        QVERIFY(!view.scheduled());
    }

    void missingHistoryIsShownInGerman() {
        Window w;
        w.historyPresent = false;
        QLabel label;
        CensusView view(&label, w.sources());
        QSignalSpy spy(&view, &CensusView::updated);
        QVERIFY(spy.wait(60000));
        QCOMPARE(label.text(), QString("Reihenzählung nicht möglich: Lesen Sie zuerst die Daten der Ziehungen ein"));
    }

    void runStartUsesTheValuesOfTheMomentAndRefusesWhenNothingPasses() {
        Window w;
        QLabel label;
        CensusView view(&label, w.sources());
        QSignalSpy spy(&view, &CensusView::updated);
        QVERIFY(spy.wait(60000));

        RecordingPrompts ask;
        QVERIFY(view.confirmRunStart(12, 0, ask));
        QVERIFY(ask.messages.empty());

        // Changed just before the click, while a count of the old values still runs: the click
        // counts the new values on the spot, and the older count that ends later is dropped.
        view.setDebounce(0);
        view.scheduleUpdate();
        QTRY_VERIFY_WITH_TIMEOUT(view.counting(), 60000);
        crossSumExcludingEverything(w.settings);
        QVERIFY(!view.confirmRunStart(12, 0, ask));
        QCOMPARE(ask.messages.size(), size_t(1));
        QCOMPARE(ask.messages[0], std::string(kCensusNothingPasses));
        QCOMPARE(label.text(), kNothingPassesLine);

        // Every tip already in the list that stays: nothing to compute, nothing to refuse.
        ask.messages.clear();
        QVERIFY(view.confirmRunStart(12, 12, ask));
        QVERIFY(ask.messages.empty());

        QTRY_VERIFY_WITH_TIMEOUT(!view.counting(), 60000);  // its result has come and was dropped
        QCOMPARE(label.text(), kNothingPassesLine);
    }

    void mainWindowCountsItsOptionsAndItsHistoryFile() {
        QTemporaryDir dir;
        const std::string home = dir.path().toStdString() + "/";
        std::string error;
        QVERIFY(writeHistory(home + "Zahlen08.dat", test::syntheticHistory(400), &error));
        auto app = startApplication(home, dir.filePath("settings.ini"), std::make_unique<SessionSecretStore>());
        MainWindow* f = app->mainWindow;
        CensusView* view = CensusView::of(*f);
        QCOMPARE(CensusView::of(*f), view);
        auto* label = f->findChild<QLabel*>("CensusLabel");
        QVERIFY(label);
        QSignalSpy spy(view, &CensusView::updated);
        QVERIFY(spy.wait(60000));
        QVERIFY(label->text().startsWith("Von 13.983.816 Reihen erfüllen "));
        QVERIFY(!label->toolTip().contains("Paarbildung"));

        // A check box of the tab "Mathematisch".
        f->checkBox(Switch::ForcePair)->setChecked(true);
        QVERIFY(spy.wait(60000));
        QVERIFY(label->toolTip().contains("eine Paarbildung pro Tipp erzwingen: "));

        // The draw-history file replaced (as an update or import does it).
        const QString before = label->text();
        std::vector<DrawRecord> other = test::syntheticHistory(400);
        for (auto& r : other) r.numbers = {1, 2, 3, 4, 5, 6};
        QVERIFY(writeHistory(home + "Zahlen08.dat", other, &error));
        QVERIFY(spy.wait(60000));
        QVERIFY(label->text() != before);

        // Cross-sum bounds typed the wrong way round: the run is not started.
        f->spinBox(Value::CrossSumMin)->setValue(279);
        f->spinBox(Value::CrossSumMax)->setValue(21);
        RecordingPrompts ask;
        QVERIFY(!view->confirmRunStart(12, 0, ask));
        QCOMPARE(ask.messages, std::vector<std::string>{kCensusNothingPasses});
    }

    void closingWhileACountRunsWaitsForIt() {
        Window w;
        HeldCount held;
        CensusSources sources = w.sources();
        sources.count = held.function();
        QLabel label;
        auto* view = new CensusView(&label, sources);
        view->setDebounce(0);
        QTRY_COMPARE_WITH_TIMEOUT(held.started(), 1, 60000);
        QVERIFY(view->counting());
        held.release();  // the count goes on: a whole census still lies ahead of it
        delete view;
        QCOMPARE(held.finished(), 1);  // the view was gone only once its count had ended
        // The result the worker posted to the view is dropped with it.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(label.text(), QString());
    }
};

QTEST_MAIN(CensusViewTest)
#include "census_view_test.moc"
