/*
 * Drives the backtests of a complete main window through its buttons and checks the outcome, the
 * report on disk and what the window shows afterwards. A Fixture starts the application in a
 * temporary home with a synthetic history; the test then picks a draw, queues its answers to the
 * modal dialogs and clicks. The answers come before the click because the click may not return
 * until a dialog is answered. The run itself goes on a worker thread, so results are read only
 * after running() has turned false.
 */
#include <QCheckBox>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QListView>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "backtest/report.h"
#include "backtest/tip_search.h"
#include "base/textfile.h"
#include "draws/current_draw.h"
#include "draws/history_file.h"
#include "generator/generator_fixtures.h"
#include "support/window_controls.h"
#include "ui/main_window.h"
#include "ui/app_start.h"
#include "ui/backtest_view.h"
#include "app/secret_store.h"
#include "ui/widgets.h"

using namespace quintor;
using namespace quintor::ui;

namespace {

// Members are destroyed in reverse order, so app ends while dir and its files still exist. f and
// tests only point into what app set up.
struct Fixture {
    QTemporaryDir dir;
    std::string home;
    std::vector<DrawRecord> history = test::syntheticHistory(500);
    std::unique_ptr<Application> app;
    MainWindow* f = nullptr;
    BacktestController* tests = nullptr;
    std::vector<std::string> opened;

    Fixture() {
        home = dir.path().toStdString() + "/";
        std::string error;
        // Written before the application starts, so that it finds a history in its home.
        writeHistory(home + "Zahlen08.dat", history, &error);
        app = startApplication(home, dir.filePath("settings.ini"), std::make_unique<SessionSecretStore>());
        f = app->mainWindow;
        f->show();
        tests = BacktestController::of(*f);
        // Records the path instead of opening the report; a test can then check both which file
        // was to be opened and how often.
        tests->openReport = [this](const std::string& path) { opened.push_back(path); };
    }
    void choose(size_t draw) { f->findChild<DatePicker*>("DateTimePicker1")->setDay(history[draw].date); }
    QPushButton* button(const char* name) const { return f->findChild<QPushButton*>(name); }
    // Handles the next modal dialog of type T when it appears.
    template <class T>
    static void whenShown(std::function<void(T*)> handle) {
        // Looks every 20 ms until the active modal widget is a T, then calls handle once. A dialog
        // of another type fails the cast and is left alone, so handlers for different dialogs can
        // wait side by side.
        QTimer::singleShot(20, [handle] {
            if (auto* box = qobject_cast<T*>(QApplication::activeModalWidget())) handle(box);
            else whenShown<T>(handle);
        });
    }
    static void answerInput(const QString& text) {
        whenShown<QInputDialog>([text](QInputDialog* box) {
            box->setTextValue(text);
            box->accept();
        });
    }
};

}  // namespace

class BacktestViewTest : public QObject {
    Q_OBJECT
private slots:
    void analysisWritesTheReportAndRestoresTheReview();
    void stopEndsTheAnalysisWithoutReport();
    void repeatTestButtonsAndTipSearch();
};

void BacktestViewTest::analysisWritesTheReportAndRestoresTheReview() {
    Fixture x;
    x.f->checkBox(Switch::ReviewNumberPool)->setChecked(true);
    // Record 480 of 500 leaves records 480 to 499, the 20 draws that the last line of the report
    // counts.
    x.choose(480);
    Fixture::answerInput("12345");
    QTest::mouseClick(x.button("BitBtn9"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!x.tests->running(), 120000);  // the test runs on a worker thread
    QCOMPARE(x.tests->lastOutcome().end, BacktestEnd::Completed);
    QCOMPARE(x.opened, std::vector<std::string>{x.home + "Test.txt"});
    auto lines = readTextLines(x.home + "Test.txt");
    QVERIFY(lines);
    QCOMPARE(QString::fromStdString(lines->front()), QString("Aktuelle Einstellung brachten für Sa. bzw. Mi."));
    QCOMPARE(QString::fromStdString(lines->back()), QString("Bei 20 Ziehungen"));
    QVERIFY(x.f->checkBox(Switch::ReviewNumberPool)->isChecked());  // switched off for the passes, then restored
    // The list calculated on the last draw, evaluated against it, and that draw shown.
    QCOMPARE(test::shownRows(x.f->findChild<QListView*>("ListBox1")), 12);
    QCOMPARE(x.f->findChild<DatePicker*>("DateTimePicker1")->day(), x.history.back().date);
    QVERIFY(x.button("BitBtn9")->isEnabled());
}

void BacktestViewTest::stopEndsTheAnalysisWithoutReport() {
    Fixture x;
    x.f->checkBox(Switch::ReviewNumberPool)->setChecked(true);
    // Starting at the oldest record gives the run the longest way to go, so it is still busy when
    // the stop arrives.
    x.choose(0);
    bool progressShown = false;
    QString progressText;
    // Calls itself again through a timer until the progress dialog is visible. The label text is
    // copied before the click, because the dialog no longer exists when the test compares it.
    std::function<void()> pressStop = [&] {
        auto* progress = x.f->findChild<QProgressDialog*>("BacktestProgress");
        if (!progress || !progress->isVisible()) return QTimer::singleShot(20, pressStop);
        progressShown = true;
        progressText = progress->labelText();
        // Seen in mid-run the switch is off; the check after the run expects it on again, so
        // stopping has to restore it too.
        QVERIFY(!x.f->checkBox(Switch::ReviewNumberPool)->isChecked());
        QTest::mouseClick(progress->findChild<QPushButton*>("BacktestStop"), Qt::LeftButton);
    };
    Fixture::answerInput("7");
    QTimer::singleShot(50, pressStop);
    QTest::mouseClick(x.button("BitBtn9"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!x.tests->running(), 120000);  // the test runs on a worker thread
    QVERIFY(progressShown);
    QVERIFY2(QRegularExpression("^Durchgang \\d+ – Ziehung vom \\d\\d\\.\\d\\d\\.\\d{4}$").match(progressText).hasMatch(),
             qPrintable(progressText));
    QCOMPARE(x.tests->lastOutcome().end, BacktestEnd::Stopped);
    QVERIFY(!QFile::exists(QString::fromStdString(x.home + "Test.txt")));
    QVERIFY(x.opened.empty());
    QVERIFY(x.f->checkBox(Switch::ReviewNumberPool)->isChecked());
    QVERIFY(!x.f->findChild<QProgressDialog*>("BacktestProgress"));
    QCOMPARE(x.f->findChild<QLabel*>("Panel1")->text(), QString(kBacktestStoppedText));
}

void BacktestViewTest::repeatTestButtonsAndTipSearch() {
    Fixture x;
    // 500 - 10 = 490 leaves ten records, 490 to 499. The report counts 8, two fewer, in step with
    // the 2 in its title.
    x.choose(x.history.size() - 10);
    QTest::mouseClick(x.button("Testvorletzte"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!x.tests->running(), 120000);  // the test runs on a worker thread
    QCOMPARE(x.tests->lastOutcome().end, BacktestEnd::Completed);
    auto lines = readTextLines(x.home + "Test.txt");
    QVERIFY(lines);
    QCOMPARE(lines->front(), std::string(repeatTestTitle(2)));
    QCOMPARE(lines->back(), std::string("Bei 8 Ziehungen"));
    QCOMPARE(test::shownRows(x.f->findChild<QListView*>("ListBox1")), 1);

    // The list keeps the one line of the last step, the numbers of the second-last draw: the search
    // finds that draw.
    x.f->findChild<DatePicker*>("DateTimePicker2")->setDay(x.history[400].date);
    Fixture::answerInput("6");
    QString hit;
    // Queued together with the input answer: while the input dialog is up, this handler keeps
    // waiting for the message box that follows.
    Fixture::whenShown<QMessageBox>([&](QMessageBox* box) {
        hit = box->text();
        box->accept();
    });
    QTest::mouseClick(x.f->findChild<QToolButton*>("SpeedButton4"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!x.tests->running(), 120000);  // the test runs on a worker thread
    QCOMPARE(hit, QString::fromStdString(tipSearchHitText(x.history[x.history.size() - 2].date)));
    // The hit is record 498, but the window goes on showing the last draw, record 499.
    QCOMPARE(x.f->findChild<QLabel*>("Label35")->text(), QString::fromStdString(drawLabel(x.history.back())));
}

QTEST_MAIN(BacktestViewTest)
#include "backtest_view_test.moc"
