/*
 * Tests the tip search the way a user runs it, through one button of a complete main window
 * started in a temporary home. The same button starts and stops: a click sets the search going on
 * a worker thread, and a click during the search ends it. The tests therefore set the options
 * first, click, and wait for running() to turn false before they read the list, the panel or the
 * last result. Tips come from a random generator shared by the program, so a repeatable run needs
 * a seed set right before it.
 */
#include <QAbstractButton>
#include <QCheckBox>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "base/random.h"
#include "draws/history_file.h"
#include "generator/generator_fixtures.h"
#include "generator/run.h"
#include "support/window_controls.h"
#include "ui/main_window.h"
#include "ui/app_start.h"
#include "ui/generator_host.h"
#include "app/secret_store.h"
#include "ui/widgets.h"

using namespace quintor;
using namespace quintor::ui;

namespace {

// f, run and list point into the window that app set up and are valid only as long as app is. The
// temporary directory is declared first and so removed last.
struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<Application> app;
    MainWindow* f = nullptr;
    QPushButton* run = nullptr;
    QListView* list = nullptr;

    Fixture() {
        std::string home = dir.path().toStdString() + "/";
        std::string error;
        writeHistory(home + "Zahlen08.dat", test::syntheticHistory(400), &error);
        app = startApplication(home, dir.filePath("settings.ini"), std::make_unique<SessionSecretStore>());
        f = app->mainWindow;
        f->show();
        // A fixed date keeps the tests independent of the day on which they run.
        f->findChild<DatePicker*>("DateTimePicker1")->setDay(dayFromCivil(2030, 1, 1));
        // Called for its effect, to make sure the window has its controller; the result is not
        // needed here.
        GeneratorController::of(*f);
        run = f->findChild<QPushButton*>("BitBtn4");
        list = f->findChild<QListView*>("ListBox1");
    }
    QString panel(int i) const { return f->findChild<QLabel*>(QString("Panel%1").arg(i))->text(); }
};

}  // namespace

class GeneratorWindowTest : public QObject {
    Q_OBJECT
private slots:
    void buttonComputesTheTips();
    void buttonStopsARunningSearch();
    void controllerIsWiredOnce();
    void sameLuckyNumberSameTipsWhileTheWindowIsHeld();
};

void GeneratorWindowTest::buttonComputesTheTips() {
    Fixture x;
    x.f->spinBox(Value::TipsTotal)->setValue(3);
    test::addTipLines(x.f->state(), {"01,02,03,04,05,06:Normal"});  // emptied first: "Löschen vor neuer Berechnung"
    QTest::mouseClick(x.run, Qt::LeftButton);
    QTRY_VERIFY(!GeneratorController::of(*x.f)->running());  // the search runs on a worker thread
    QCOMPARE(test::shownRows(x.list), 3);
    // Five two-digit numbers with a comma, a sixth without, then the kind of tip, as in
    // "01,02,03,04,05,06:Normal".
    for (int i = 0; i < test::shownRows(x.list); ++i)
        QVERIFY2(QRegularExpression("^(\\d\\d,){5}\\d\\d:Normal$").match(test::shownLine(x.list, i)).hasMatch(),
                 qPrintable(test::shownLine(x.list, i)));
    QCOMPARE(x.panel(1), QString("Tipps wurden neu berechnet"));
    QCOMPARE(x.run->text(), QString("Tipps berechnen"));
    QVERIFY(!x.f->findChild<QProgressBar*>("GeneratorProgress")->isVisible());
    QCOMPARE(static_cast<int>(x.f->workspace().tipList.size()), 3);
    QVERIFY(!x.f->workspace().calculationRunning);

    // With the list kept, the next run adds after the existing lines up to "Tipps Gesamt".
    x.f->findChild<QCheckBox*>("CheckBox28")->setChecked(false);
    x.f->spinBox(Value::TipsTotal)->setValue(5);
    QTest::mouseClick(x.run, Qt::LeftButton);
    QTRY_VERIFY(!GeneratorController::of(*x.f)->running());
    // "Tipps Gesamt" is a total, not an increment: the three kept tips are joined by two new ones.
    QCOMPARE(test::shownRows(x.list), 5);
}

void GeneratorWindowTest::buttonStopsARunningSearch() {
    Fixture x;
    // Twelve tips without any common number cannot exist (49 numbers give at most eight): the search
    // runs until it is stopped. Rows alone all pass, so the census lets the run start.
    x.f->spinBox(Value::TipsTotal)->setValue(12);
    // With an overlap of 0 required, eight tips use up 48 of the 49 numbers and no ninth can
    // follow.
    x.f->checkBox(Switch::LimitOverlap)->setChecked(true);
    x.f->spinBox(Value::MinOverlap)->setValue(0);
    x.f->spinBox(Value::MaxOverlap)->setValue(0);
    // A high limit, so that the search does not give up by itself before the timer stops it.
    x.f->spinBox(Value::AttemptsInThousands)->setValue(30000);
    bool progressShown = false;
    // Armed before the click; it fires while the wait below processes events. x.f as context
    // cancels it if the window is gone.
    QTimer::singleShot(200, x.f, [&] {
        progressShown = x.f->findChild<QProgressBar*>("GeneratorProgress")->isVisible();
        QCOMPARE(x.run->text(), QString("Stoppen"));
        QTest::mouseClick(x.run, Qt::LeftButton);
    });
    QTest::mouseClick(x.run, Qt::LeftButton);
    QTRY_VERIFY(!GeneratorController::of(*x.f)->running());
    QVERIFY(progressShown);
    QVERIFY(test::shownRows(x.list) < 12);
    QCOMPARE(x.panel(1), QString("Ändern Sie die Parameter um alle Tipps zuberechnen"));
    QCOMPARE(x.run->text(), QString("Tipps berechnen"));
    // Tells a search ended by the click from one that ran out of attempts.
    QCOMPARE(GeneratorController::of(*x.f)->lastResult().end, RunEnd::Stopped);
}

void GeneratorWindowTest::controllerIsWiredOnce() {
    Fixture x;
    QCOMPARE(GeneratorController::of(*x.f), GeneratorController::of(*x.f));
    x.f->spinBox(Value::TipsTotal)->setValue(1);
    QTest::mouseClick(x.run, Qt::LeftButton);
    QTRY_VERIFY(!GeneratorController::of(*x.f)->running());
    // A handler connected twice would take the one click as start and stop, and the tip could be
    // missing.
    QCOMPARE(test::shownRows(x.list), 1);  // one click, one run
}

void GeneratorWindowTest::sameLuckyNumberSameTipsWhileTheWindowIsHeld() {
    Fixture x;
    x.f->spinBox(Value::TipsTotal)->setValue(6);
    auto lines = [&] {
        QStringList out;
        for (int i = 0; i < test::shownRows(x.list); ++i) out << test::shownLine(x.list, i);
        return out;
    };
    // While the search runs on its thread, the list and the options cannot be changed.
    auto held = [&] {
        // The run button has to stay enabled, since it is the way to stop the search.
        return GeneratorController::of(*x.f)->running() && !x.f->spinBox(Value::TipsTotal)->isEnabled() &&
               !x.f->findChild<QAbstractButton*>("SpeedButton16")->isEnabled() && x.run->isEnabled();
    };
    programRandom().setSeed(4711);
    QTest::mouseClick(x.run, Qt::LeftButton);
    // Taken right after the click, because the controls are free again after the wait. It is
    // verified only when both runs have ended.
    const bool heldFirst = held();
    QTRY_VERIFY(!GeneratorController::of(*x.f)->running());
    const QStringList first = lines();
    // The first run has moved the generator on, so the same tips need the same seed again. The
    // list is emptied before the second run; with six lines kept, nothing would be computed and
    // the comparison would prove nothing.
    programRandom().setSeed(4711);
    QTest::mouseClick(x.run, Qt::LeftButton);
    const bool heldSecond = held();
    QTRY_VERIFY(!GeneratorController::of(*x.f)->running());
    const QStringList second = lines();
    QVERIFY(heldFirst && heldSecond);
    QCOMPARE(first.size(), 6);
    QCOMPARE(second, first);
    QVERIFY(x.f->spinBox(Value::TipsTotal)->isEnabled());
    QVERIFY(x.f->findChild<QAbstractButton*>("SpeedButton16")->isEnabled());
}

QTEST_MAIN(GeneratorWindowTest)
#include "generator_window_test.moc"
