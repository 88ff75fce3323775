#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "base/dates.h"
#include "base/prompts.h"
#include "generator/census.h"
#include "generator/generator_fixtures.h"
#include "draws/history_file.h"
#include "ui/main_window.h"
#include "ui/app_start.h"
#include "ui/census_view.h"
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
                }};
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
        view.setDebounce(500);
        QSignalSpy spy(&view, &CensusView::updated);
        QVERIFY(spy.wait(60000));
        spy.clear();
        const int readsBefore = w.historyReads;
        for (int i = 0; i < 5; ++i) {
            w.settings.setSpin(Value::CrossSumMin, 21 + i);
            view.scheduleUpdate();
            QTest::qWait(10);
        }
        crossSumExcludingEverything(w.settings);
        view.scheduleUpdate();
        QVERIFY(spy.wait(60000));
        QTest::qWait(300);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(w.historyReads, readsBefore + 1);
        QCOMPARE(label.text(), QString("Von 13.983.816 Reihen erfüllen 0 alle Bedingungen (0,00 %)"));
    }

    void aWatchedSpinBoxStartsACount() {
        Window w;
        QWidget page;
        auto* lay = new QVBoxLayout(&page);
        auto* upDown15 = new QSpinBox(&page);
        upDown15->setRange(21, 279);
        upDown15->setValue(175);
        lay->addWidget(upDown15);
        auto* label = new QLabel(&page);
        lay->addWidget(label);
        CensusSources sources = w.sources();
        sources.settings = [&] {
            AppSettings s = w.settings;
            s.setSpin(Value::CrossSumMax, upDown15->value());
            return s;
        };
        CensusView view(label, sources);
        view.setDebounce(20);
        view.watch(&page);
        QSignalSpy spy(&view, &CensusView::updated);
        QVERIFY(spy.wait(60000));
        const QString before = label->text();
        upDown15->setValue(130);
        QVERIFY(spy.wait(60000));
        QVERIFY(label->text() != before);
        w.settings.setSpin(Value::CrossSumMax, 130);
        QCOMPARE(label->text(), qs(censusLine(w.expected())));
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
        QCOMPARE(label.text(), QString("Von 13.983.816 Reihen erfüllen 0 alle Bedingungen (0,00 %)"));

        // Every tip already in the list that stays: nothing to compute, nothing to refuse.
        ask.messages.clear();
        QVERIFY(view.confirmRunStart(12, 12, ask));
        QVERIFY(ask.messages.empty());

        QTRY_VERIFY_WITH_TIMEOUT(!view.counting(), 60000);
        QTest::qWait(100);
        QCOMPARE(label.text(), QString("Von 13.983.816 Reihen erfüllen 0 alle Bedingungen (0,00 %)"));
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
        QLabel label;
        auto* view = new CensusView(&label, w.sources());
        view->setDebounce(0);
        view->scheduleUpdate();
        QTRY_VERIFY_WITH_TIMEOUT(view->counting(), 60000);
        delete view;
        QTest::qWait(50);  // a result posted by the worker must not reach the deleted view
    }
};

QTEST_MAIN(CensusViewTest)
#include "census_view_test.moc"
