// Journeys of a user on a real desktop (X with a window manager): the first start, switching to
// another application and back, closing the program's windows and dialogs, typing into the
// coupled spin controls.
#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "app/secret_store.h"
#include "draws/history_file.h"
#include "syndicate/database.h"
#include "support/draw_fixtures.h"
#include "support/standin_server.h"
#include "support/window_controls.h"
#include "ui/app_start.h"
#include "ui/evaluation_window.h"
#include "ui/main_window.h"
#include "ui/statistic_options_page.h"
#include "ui/update_controller.h"

using namespace quintor;
using namespace quintor::ui;

namespace {

using test::drawOn;

// Every message box the program shows: its text is noted, then `answer` closes it (by default
// with the box's own close or escape button).
class MessageBoxes : public QObject {
public:
    std::function<void(QMessageBox*)> answer;
    QStringList seen;

    MessageBoxes() { qApp->installEventFilter(this); }
    ~MessageBoxes() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* e) override {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (box && e->type() == QEvent::Show && !handled_.contains(box)) {
            handled_ << box;
            seen << box->text();
            QTimer::singleShot(0, box, [this, box] {
                if (answer) answer(box);
                else box->reject();
            });
        }
        return false;
    }

private:
    QList<QObject*> handled_;
};

// Runs `f` once a file dialog is up (it is opened by the step that follows).
void whenFileDialog(std::function<void(QFileDialog*)> f) {
    QTimer::singleShot(0, [f] {
        if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) f(d);
        else whenFileDialog(f);
    });
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// xdotool, the way a user's window manager moves the focus; waits until it is done.
QString xdotool(const QStringList& args) {
    QProcess p;
    p.start("xdotool", args);
    if (!p.waitForFinished(-1)) return {};
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

void activate(QWidget* w) { xdotool({"windowactivate", "--sync", QString::number(w->winId())}); }

// Lets everything the last focus change queued run, including a sequence it might start.
void settle() {
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// A window of another application, focused the way the window manager focuses it.
class OtherApplication {
public:
    OtherApplication() {
        process_.start("xmessage", {"-name", "quintorother", "eine andere Anwendung"});
        process_.waitForStarted(-1);
        window_ = xdotool({"search", "--sync", "--classname", "^quintorother$"}).split('\n').value(0);
    }
    ~OtherApplication() {
        process_.kill();
        process_.waitForFinished(-1);
    }
    bool ok() const { return !window_.isEmpty(); }
    void activate() { xdotool({"windowactivate", "--sync", window_}); }

private:
    QProcess process_;
    QString window_;
};

struct Home {
    QTemporaryDir dir;
    std::string home() const { return dir.path().toStdString() + "/"; }
    QString ini() const { return dir.filePath("settings.ini"); }
    QString tips() const { return dir.filePath("tipps.txt"); }
    bool withDrawsAndTips() {
        if (!writeHistory(home() + "Zahlen08.dat",
                          {drawOn(2025, 4, 2, {1, 2, 3, 4, 5, 6}, 1), drawOn(2025, 4, 5, {3, 11, 17, 28, 36, 44}, 7)},
                          nullptr))
            return false;
        QFile t(tips());
        if (!t.open(QIODevice::WriteOnly)) return false;
        t.write("03,11,17,28,40,41:Normal\r\n01,02,03,36,44,45:Normal\r\n");
        return true;
    }
};

std::unique_ptr<Application> start(const Home& h) {
    return startApplication(h.home(), h.ini(), std::make_unique<SessionSecretStore>());
}

}  // namespace

class MainWindowDesktopTest : public QObject {
    Q_OBJECT
private slots:
    void firstStartWithAnEmptyFolder_data();
    void firstStartWithAnEmptyFolder();
    void switchingToAnotherApplicationAndBackStartsNoWork();
    void closingEachWindowOfTheProgram();
    void enteringADrawWhileASlowUpdateRuns();
    void typingIntoTheCoupledSpinControls_data();
    void typingIntoTheCoupledSpinControls();
};

void MainWindowDesktopTest::firstStartWithAnEmptyFolder_data() {
    QTest::addColumn<bool>("importDraws");
    QTest::newRow("the message is closed") << false;
    QTest::newRow("the message's offer to import is taken") << true;
}

void MainWindowDesktopTest::firstStartWithAnEmptyFolder() {
    QFETCH(bool, importDraws);
    Home h;
    QTemporaryDir source;
    const QString csv = source.filePath("ziehungen.csv");
    {
        QFile f(csv);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("02.04.2025,1,2,3,4,5,6,7,1\n05.04.2025,3,11,17,28,36,44,9,7\n");
    }
    MessageBoxes boxes;
    bool offered = false;
    bool fileDialogShown = false;
    boxes.answer = [&](QMessageBox* box) {
        if (boxes.seen.size() > 1 || !importDraws) {
            box->reject();
            return;
        }
        auto* offer = box->findChild<QPushButton*>("OfferButton");
        offered = offer != nullptr;
        if (!offer) {
            box->reject();
            return;
        }
        // The same file dialog as "Ziehungen importieren …" on "Ziehungsdaten/Test".
        whenFileDialog([&](QFileDialog* dialog) {
            fileDialogShown = dialog->windowTitle() == "Ziehungen importieren";
            dialog->selectFile(csv);
            static_cast<QDialog*>(dialog)->accept();  // as "Öffnen" does
        });
        offer->click();
    };
    auto app = start(h);
    MainWindow* f = app->mainWindow;
    f->showAtStart();
    QTRY_VERIFY(!boxes.seen.isEmpty());
    QCOMPARE(boxes.seen.first(), QString("Lesen Sie zuerst die Daten der Ziehungen ein"));
    QTRY_VERIFY(f->isActiveWindow());
    QTRY_VERIFY(!QApplication::activeModalWidget());
    settle();
    QCOMPARE(f->activationCount(), 1);
    if (importDraws) {
        QVERIFY(offered);
        QVERIFY(fileDialogShown);
        QCOMPARE(boxes.seen.size(), 2);  // the import's summary
        QCOMPARE(loadHistory(h.home() + "Zahlen08.dat").records.size(), size_t(2));
        QVERIFY(f->findChild<QLabel*>("Label35")->text().contains("05.04.25"));
    } else {
        QCOMPARE(boxes.seen.size(), 1);
    }
    // The window is usable: a number typed into "Zahlen pro Tipp" reaches the system box.
    auto* numbers = f->spinBox(Value::TipSize);
    numbers->setFocus();
    numbers->selectAll();
    QTest::keyClicks(numbers, "8");
    QCOMPARE(numbers->value(), 8);
    QVERIFY(f->findChild<QComboBox*>("ComboBox1")->findText("Vollsystem") >= 0);
    settle();
    QCOMPARE(f->activationCount(), 1);
    QCOMPARE(boxes.seen.size(), importDraws ? 2 : 1);
}

void MainWindowDesktopTest::switchingToAnotherApplicationAndBackStartsNoWork() {
    Home h;
    QVERIFY(h.withDrawsAndTips());
    {
        // The quotas of the draw shown are stored: the update's quota check opens no window.
        Database db;
        db.open(databasePath(h.home()));
        QuotaRecord q;
        q.Datum = dayFromCivil(2025, 4, 5);
        q.Einsatz = 1000;
        saveQuota(db, q);
    }
    std::atomic<int> requests = 0;
    test::StandInServer server([&](const test::SeenRequest&) {
        ++requests;
        return test::httpReply(404, "Not Found", "");
    });
    {
        QSettings s(h.ini(), QSettings::IniFormat);
        s.setValue("Chekcbox39", true);  // "Aktive Schein laden beim Start"
        s.setValue("UpdateServerEdit", QString::fromStdString(server.base()));
    }
    MessageBoxes boxes;
    auto app = start(h);
    MainWindow* f = app->mainWindow;
    app->update->setToday(dayFromCivil(2025, 4, 9));  // one draw date to ask for
    f->showAtStart();
    QTRY_COMPARE(f->activationCount(), 1);
    QTRY_VERIFY(f->isActiveWindow());
    settle();
    // At the start the update asked the server, and no slip being active was told once.
    QTRY_VERIFY_WITH_TIMEOUT(requests > 0, 30000);  // the request runs on a worker; a loaded machine may be slow
    QCOMPARE(boxes.seen.size(), 1);
    QVERIFY(boxes.seen.first().contains("spielt kein Spielschein"));

    QTRY_VERIFY(!app->update->running());
    settle();
    const int requestsAfterStart = requests;
    const QByteArray tipsBefore = fileBytes(h.tips());
    QVERIFY(!tipsBefore.isEmpty());
    const QString panel0 = f->findChild<QLabel*>("Panel0")->text();
    const QString panel1 = f->findChild<QLabel*>("Panel1")->text();
    auto* list = f->findChild<QListView*>("ListBox1");
    const int lines = test::shownRows(list);
    QCOMPARE(lines, 2);

    OtherApplication other;
    QVERIFY(other.ok());
    for (int round = 0; round < 5; ++round) {
        other.activate();
        QTRY_VERIFY(!f->isActiveWindow());
        activate(f);
        QTRY_VERIFY(f->isActiveWindow());
        settle();
    }
    QCOMPARE(f->activationCount(), 1);
    QCOMPARE(requests, requestsAfterStart);
    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(fileBytes(h.tips()), tipsBefore);
    QCOMPARE(test::shownRows(list), lines);
    QCOMPARE(f->findChild<QLabel*>("Panel0")->text(), panel0);
    QCOMPARE(f->findChild<QLabel*>("Panel1")->text(), panel1);

    // Coming back from a window of the program runs the sequence, without the start's steps.
    app->evaluationWindow()->show();
    activate(app->evaluationWindow());
    QTRY_VERIFY(app->evaluationWindow()->isActiveWindow());
    activate(f);
    QTRY_COMPARE(f->activationCount(), 2);
    settle();
    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(fileBytes(h.tips()), tipsBefore);
    QVERIFY(requests > requestsAfterStart);
}

void MainWindowDesktopTest::closingEachWindowOfTheProgram() {
    Home h;
    QVERIFY(h.withDrawsAndTips());
    MessageBoxes boxes;
    auto app = start(h);
    MainWindow* f = app->mainWindow;
    f->showAtStart();
    QTRY_COMPARE(f->activationCount(), 1);
    QTRY_VERIFY(f->isActiveWindow());
    settle();
    QCOMPARE(boxes.seen, QStringList());
    const QByteArray tipsBefore = fileBytes(h.tips());

    // Each window of the program: closing it returns to the main window, which runs the
    // sequence once and is usable again.
    for (const QString& name : Application::secondaryWindowNames()) {
        QWidget* w = app->window(name);  // built now, the first time it is needed
        QVERIFY2(w, qPrintable(name));
        const int before = f->activationCount();
        w->show();
        activate(w);
        QTRY_VERIFY2(w->isActiveWindow(), qPrintable(w->objectName()));
        w->close();
        QTRY_VERIFY2(f->isActiveWindow(), qPrintable(w->objectName()));
        QTRY_COMPARE(f->activationCount(), before + 1);
        settle();
        QCOMPARE(f->activationCount(), before + 1);
        QVERIFY2(!QApplication::activeModalWidget(), qPrintable(w->objectName()));
    }
    QCOMPARE(boxes.seen, QStringList());

    // The file dialog of "Laden …" cancelled, and a message box closed: nothing runs, the list
    // stays.
    const int before = f->activationCount();
    whenFileDialog([](QFileDialog* d) { d->reject(); });
    f->findChild<QAbstractButton*>("SpeedButton16")->click();
    QTRY_VERIFY(f->isActiveWindow());
    settle();
    f->prompts().message("Eine Meldung");
    QTRY_VERIFY(f->isActiveWindow());
    settle();
    QCOMPARE(f->activationCount(), before);
    QCOMPARE(boxes.seen, QStringList{"Eine Meldung"});
    QCOMPARE(fileBytes(h.tips()), tipsBefore);
}

void MainWindowDesktopTest::enteringADrawWhileASlowUpdateRuns() {
    Home h;
    QVERIFY(h.withDrawsAndTips());
    const DayNumber wednesday = dayFromCivil(2025, 4, 9);
    {
        // The quotas of the draw the update appends are stored: the quota check opens no window.
        Database db;
        db.open(databasePath(h.home()));
        QuotaRecord q;
        q.Datum = wednesday;
        q.Einsatz = 1000;
        saveQuota(db, q);
    }
    // The service holds its reply until the test lets it go.
    std::mutex mutex;
    std::condition_variable cv;
    bool released = false;
    test::StandInServer server([&](const test::SeenRequest&) {
        std::unique_lock lock(mutex);
        cv.wait(lock, [&] { return released; });
        return test::httpReply(200, "OK", "x,7,14,21,28,35,42,0,3;1234567;123456;");
    });
    auto release = [&] {
        {
            std::lock_guard lock(mutex);
            released = true;
        }
        cv.notify_all();
    };
    struct ReleaseAtEnd {
        std::function<void()> f;
        ~ReleaseAtEnd() { f(); }
    } releaseAtEnd{release};
    {
        QSettings s(h.ini(), QSettings::IniFormat);
        s.setValue("UpdateServerEdit", QString::fromStdString(server.base()));
    }
    MessageBoxes boxes;
    auto app = start(h);
    MainWindow* f = app->mainWindow;
    app->update->setToday(wednesday);  // one draw date to ask for
    f->showAtStart();
    QTRY_COMPARE(server.requests().size(), size_t(1));
    QVERIFY(app->update->running());

    // While the request runs the window paints and answers, but entering, deleting and
    // importing draws and a second update are not offered; a click on them does nothing.
    QTRY_VERIFY(f->isActiveWindow());
    for (const char* name : {"BitBtn8", "BitBtn6", "ImportButton", "BitBtn1", "SpeedButton10"}) {
        auto* b = f->findChild<QAbstractButton*>(name);
        QVERIFY2(b && !b->isEnabled(), name);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(f->findChild<QAbstractButton*>("SpeedButton8")->isVisible());  // the stop
    f->spinBox(Value::TipsTotal)->setValue(20);  // the options stay usable
    QCOMPARE(app->workspace.settings.spin(Value::TipsTotal), 20);

    release();
    QTRY_VERIFY(!app->update->running());
    HistoryLoad history = loadHistory(h.home() + "Zahlen08.dat");
    QVERIFY2(history.ok(), history.error.c_str());
    QCOMPARE(history.records.size(), size_t(3));
    QCOMPARE(history.records.back().date, wednesday);
    QCOMPARE(server.requests().size(), size_t(1));
    for (const char* name : {"BitBtn8", "BitBtn6", "ImportButton", "BitBtn1", "SpeedButton10"})
        QVERIFY2(f->findChild<QAbstractButton*>(name)->isEnabled(), name);
    QVERIFY(f->findChild<QLabel*>("Label35")->text().contains("09.04.25"));
    QCOMPARE(boxes.seen, QStringList());
}

void MainWindowDesktopTest::typingIntoTheCoupledSpinControls_data() {
    QTest::addColumn<QString>("control");  // object name of the spin control typed into
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("follower");  // the control whose range follows
    QTest::addColumn<int>("followerMin");
    QTest::addColumn<int>("followerMax");
    // Defaults: MinOverlap 0 (Edit88), MaxOverlap 3 (Edit39), MinEven 2 (Edit89), MinOdd 2 (Edit90).
    QTest::newRow("MaxOverlap 1: MinOverlap may not pass it") << "Edit39" << "1" << "Edit88" << 0 << 1;
    QTest::newRow("MaxOverlap 12: MinOverlap may follow, not passing 1 on the way")
        << "Edit39" << "12" << "Edit88" << 0 << 12;
    QTest::newRow("MinOverlap 4: MaxOverlap is at least 4") << "Edit88" << "4" << "Edit39" << 4 << 22;
    QTest::newRow("MinOdd 5: MinEven leaves room") << "Edit90" << "5" << "Edit89" << 0 << 1;
    QTest::newRow("MinEven 3: its own maximum is what MinOdd leaves") << "Edit89" << "3" << "Edit89" << 0 << 4;
    QTest::newRow("MaxOccurrences: MinOverlap follows MaxOverlap") << "Edit8" << "20" << "Edit88" << 0 << 3;
}

void MainWindowDesktopTest::typingIntoTheCoupledSpinControls() {
    QFETCH(QString, control);
    QFETCH(QString, typed);
    QFETCH(QString, follower);
    QFETCH(int, followerMin);
    QFETCH(int, followerMax);
    Home h;
    QVERIFY(h.withDrawsAndTips());
    MessageBoxes boxes;
    auto app = start(h);
    MainWindow* f = app->mainWindow;
    f->showAtStart();
    QTRY_COMPARE(f->activationCount(), 1);
    QTRY_VERIFY(f->isActiveWindow());
    auto spinOf = [f](const QString& edit) {
        for (QSpinBox* sb : f->findChildren<QSpinBox*>())
            if (sb->findChild<QLineEdit*>(edit)) return sb;
        return static_cast<QSpinBox*>(nullptr);
    };
    QSpinBox* typedInto = spinOf(control);
    QSpinBox* follows = spinOf(follower);
    QVERIFY(typedInto && follows);
    // Its page on screen, the field focused the way a click puts the cursor there.
    for (QWidget* w = typedInto; w; w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
            tabs->setCurrentWidget(w);
    QTest::mouseDClick(typedInto->findChild<QLineEdit*>(control), Qt::LeftButton);
    typedInto->selectAll();
    QTest::keyClicks(typedInto, typed);
    QTest::keyClick(typedInto, Qt::Key_Return);
    QCOMPARE(typedInto->value(), typed.toInt());
    QCOMPARE(follows->minimum(), followerMin);
    QCOMPARE(follows->maximum(), followerMax);

    // The wheel and the keys go through the same rules: one step down, then one up again.
    QWheelEvent down(QPointF(5, 5), typedInto->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(typedInto, &down);
    QCOMPARE(typedInto->value(), typed.toInt() - 1);
    QTest::keyClick(typedInto, Qt::Key_Up);
    QCOMPARE(typedInto->value(), typed.toInt());
    QCOMPARE(follows->minimum(), followerMin);
    QCOMPARE(follows->maximum(), followerMax);
    QCOMPARE(boxes.seen, QStringList());
}

QTEST_MAIN(MainWindowDesktopTest)
#include "main_window_desktop_test.moc"
