#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "draws/history_file.h"
#include "syndicate/database.h"
#include "support/standin_server.h"
#include "ui/main_window.h"
#include "ui/app_start.h"
#include "ui/evaluation_window.h"
#include "app/secret_store.h"
#include "ui/update_controller.h"
#include "ui/widgets.h"

using namespace quintor;
using namespace quintor::ui;

namespace {

// A Saturday and the Wednesday after it, the next draw day: the history starts with the first and
// the update brings the second.
const DayNumber kSat0504 = dayFromCivil(2025, 4, 5);
const DayNumber kWed0904 = dayFromCivil(2025, 4, 9);

// Counts paint events of a widget.
class PaintCounter : public QObject {
public:
    int paints = 0;
    // Returning false passes the event on, so the widget still paints. Only events of the watched
    // widget itself arrive here, not those of its children.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

}  // namespace

class UpdateWindowTest : public QObject {
    Q_OBJECT
private slots:
    void stopTakesEffectBeforeTheNextRequestWhileTheWindowPaints();
    void serverFieldsArePersisted();
};

void UpdateWindowTest::stopTakesEffectBeforeTheNextRequestWhileTheWindowPaints() {
    QTemporaryDir dir;
    const std::string home = dir.path().toStdString() + "/";
    DrawRecord sat;
    sat.date = kSat0504;
    sat.numbers = {3, 11, 17, 28, 36, 44};
    QVERIFY(writeHistory(home + "Zahlen08.dat", {sat}, nullptr));
    {
        // Quotas of the draw the update appends are stored: the quota check opens no window.
        Database db;
        // The inner block ends the life of this Database before the application starts on the same
        // file.
        db.open(databasePath(home));
        QuotaRecord q;
        q.Datum = kWed0904;
        q.Einsatz = 1000;
        saveQuota(db, q);
    }
    test::StandInServer slow([](const test::SeenRequest&) {
        auto r = test::httpReply(200, "OK", "x,1,2,3,4,5,6,0,1;1234567;123456;");
        // The delay has to be well above the 400 ms after which stop is clicked, so that the click
        // falls into the first request.
        r.delayMs = 800;
        return r;
    });

    auto app = startApplication(home, dir.filePath("settings.ini"), std::make_unique<SessionSecretStore>());
    MainWindow* f = app->mainWindow;
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f));
    f->runActivationSequence();  // opens the database the quota check reads
    auto* server = f->findChild<QLineEdit*>("UpdateServerEdit");
    QVERIFY(server);
    QTest::keyClicks(server, QString::fromStdString(slow.base()));
    // 28 days after 5 April is 3 May: four Wednesdays (9, 16, 23, 30) and four Saturdays (12, 19,
    // 26 and 3 May).
    app->update->setToday(kSat0504 + 28);  // eight draw dates to ask for
    auto* update = f->findChild<QPushButton*>("BitBtn1");
    auto* quick = f->findChild<QToolButton*>("SpeedButton10");
    auto* stop = f->findChild<QToolButton*>("SpeedButton8");
    QVERIFY(update && quick && stop);
    QVERIFY(stop->isHidden());
    QCOMPARE(stop->toolTip(), QString("Stoppt das Einlesen"));

    PaintCounter counter;
    f->installEventFilter(&counter);
    int ticks = 0;
    QTimer ticker;
    // Asks for a repaint every 50 ms. Ticks and paints come through only while the event loop
    // runs, so a blocked window would show none.
    QObject::connect(&ticker, &QTimer::timeout, f, [&] {
        ++ticks;
        f->update();
    });
    ticker.start(50);
    bool stopWasShown = false, buttonsWereDisabled = false;
    QString panelDuringRequest;
    int paintsBeforeStop = 0;
    // Only records here and checks after the run, since a failed QVERIFY would leave just the
    // lambda. It is armed before the click on update, so it cannot come too late.
    QTimer::singleShot(400, f, [&] {
        stopWasShown = stop->isVisible();
        buttonsWereDisabled = !update->isEnabled() && !quick->isEnabled();
        panelDuringRequest = f->findChild<QLabel*>("Panel0")->text();
        paintsBeforeStop = counter.paints;
        const QByteArray shots = qgetenv("QUINTOR_SCREENSHOT_DIR");
        if (!shots.isEmpty()) f->grab().save(QString::fromUtf8(shots) + "/update-running.png");
        QTest::mouseClick(stop, Qt::LeftButton);
    });
    QTest::mouseClick(update, Qt::LeftButton);
    // Waits with the event loop running, which also delivers the timers above. running() must
    // already be true when the click returns, or the wait would end at once.
    QTRY_VERIFY_WITH_TIMEOUT(!app->update->running(), 60000);  // the requests run on a worker thread
    ticker.stop();

    QVERIFY(stopWasShown);
    QVERIFY(buttonsWereDisabled);
    QCOMPARE(panelDuringRequest, QString("Loading"));
    QVERIFY2(paintsBeforeStop > 0, "the window painted while the request was running");
    // A request of 800 ms leaves room for about 16 ticks; 5 leaves a margin for slow machines.
    QVERIFY(ticks >= 5);
    QCOMPARE(slow.requests().size(), size_t(1));  // the stop took effect before the second request
    QVERIFY(stop->isHidden());
    QVERIFY(update->isEnabled() && quick->isEnabled());
    QCOMPARE(app->update->lastResult().draws.end, DrawUpdateResult::End::Stopped);
    // The Saturday written above and the Wednesday from the one reply: stopping does not discard
    // what has arrived.
    QCOMPARE(loadHistory(home + "Zahlen08.dat").records.size(), size_t(2));
    QCOMPARE(f->findChild<QLabel*>("Label35")->text(), QString("Mi 09.04.25     1  2  3  4  5  6     S:1"));
    QCOMPARE(f->findChild<QLabel*>("Panel1")->text(), QString("Keine Gewähr für die Richtigkeit der Zahlen!"));
    const QByteArray shots = qgetenv("QUINTOR_SCREENSHOT_DIR");
    if (!shots.isEmpty()) f->grab().save(QString::fromUtf8(shots) + "/update-stopped.png");
}

void UpdateWindowTest::serverFieldsArePersisted() {
    QTemporaryDir dir;
    const std::string home = dir.path().toStdString() + "/";
    const QString ini = dir.filePath("settings.ini");
    {
        auto app = startApplication(home, ini, std::make_unique<SessionSecretStore>());
        auto* first = app->mainWindow->findChild<QLineEdit*>("UpdateServerEdit");
        auto* second = app->mainWindow->findChild<QLineEdit*>("ScriptServerEdit");
        QVERIFY(first && second);
        QVERIFY(first->text().isEmpty() && second->text().isEmpty());
        QTest::keyClicks(first, "http://192.168.1.20:8080");
        QTest::keyClicks(second, "http://skripte.example");
        // The setting follows the typing at once, before anything is saved.
        QCOMPARE(app->workspace.settings.updateServer, std::string("http://192.168.1.20:8080"));
        app->mainWindow->saveAtClose();
    }
    // The application of the block above is gone, so this reads what reached the disk. One field
    // is checked in the file, the other through a restart.
    QCOMPARE(QSettings(ini, QSettings::IniFormat).value("UpdateServerEdit").toString(), QString("http://192.168.1.20:8080"));
    auto again = startApplication(home, ini, std::make_unique<SessionSecretStore>());
    QCOMPARE(again->mainWindow->findChild<QLineEdit*>("ScriptServerEdit")->text(), QString("http://skripte.example"));
}

QTEST_MAIN(UpdateWindowTest)
#include "update_window_test.moc"
