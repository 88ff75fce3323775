/*
 * Tests the evaluation window on its own, from its fresh state through typed counts and quotas to
 * the download of quotas. Counts and quotas go in as text, and the tests read the row sums and the
 * total back from widgets found by their numbered names. OneDraw supplies stored quotas for a
 * single date, while HeldQuotaService joins a local server, whose reply waits at a gate, to a
 * store in memory. The gate lets a test examine the window in the middle of a download and then
 * either release the reply or stop the request.
 */
#include <QLabel>
#include <clocale>
#include <string>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <map>
#include <memory>

#include "base/prompts.h"
#include "support/standin_server.h"
#include "support/window_controls.h"
#include "ui/evaluation_window.h"

using namespace quintor;
using quintor::ui::EvaluationWindow;

using quintor::test::control;

namespace {

// In the rows used here, count field n belongs to class 9 - n, its quota is in field n + 8 and its
// sum in label n + 11. Class 7, for example, has Edit2, Edit10 and Label13. Class 9 stands apart
// with Edit17, Edit18 and Label22, and Label20 holds the total.
QLineEdit* edit(QWidget& f, int n) { return control<QLineEdit>(f, QString("Edit%1").arg(n)); }
QString label(QWidget& f, int n) { return control<QLabel>(f, QString("Label%1").arg(n))->text(); }

struct OneDraw : QuotaSource {
    DayNumber date = 45752;  // 05.04.2025
    std::optional<DrawQuotas> quotaFor(DayNumber d) const override {
        // Any other date has no quotas, which is how a test reaches the window's "keine Daten
        // vorhanden" state.
        if (d != date) return std::nullopt;
        DrawQuotas q;
        q.einsatz = 39876543.21;
        // Index i holds class i + 1: 1234567.8 shows up in the class 2 field, and the last value,
        // 11, is the quota of class 8.
        q.klasse = {0, 1234567.8, 4321.1, 3000, 190.2, 38.5, 22.1, 11};
        return q;
    }
};

// The table "Quote" as the download stores into it; notes the thread of each save.
struct MemoryQuotas : QuotaStore {
    std::map<long, QuotaRow> rows;
    // Stays true once set, so a single save from a wrong thread is enough to fail the check at the
    // end.
    bool savedOnOtherThread = false;
    std::optional<QuotaRow> find(DayNumber d) override {
        // find and save convert the day number to the key in the same way; they must stay alike or
        // a saved row would not be found again.
        auto it = rows.find(static_cast<long>(d));
        if (it == rows.end()) return std::nullopt;
        return it->second;
    }
    bool save(const QuotaRow& r) override {
        if (QThread::currentThread() != qApp->thread()) savedOnOtherThread = true;
        rows[static_cast<long>(r.date)] = r;
        return true;
    }
};

// Amounts are in German format, with dots between thousands, a decimal comma and mostly the suffix
// EUR. The window is expected to show "1.234.567,50 EUR" as 1234567,5 and "11,00 EUR" as 11. The
// place before class 2 holds the word "unbesetzt" instead of an amount.
const char* kQuotaReply =
    "05.04.2025,3,11,17,28,36,44,0,7;1234567;654321; 39.834.657,00 ;unbesetzt;1.234.567,50 EUR;12.345,60 EUR;"
    "3.456,70 EUR;190,60 EUR;39.834.657,00;22,30 EUR;11,00 EUR;6,00 EUR;";

// A quota service whose reply is held until the test releases it.
struct HeldQuotaService {
    // Must be declared before server, whose initializer copies this pointer into the reply
    // function.
    std::shared_ptr<test::ReplyGate> gate = std::make_shared<test::ReplyGate>();
    test::StandInServer server{[gate = gate](const test::SeenRequest&) {
        auto r = test::httpReply(200, "OK", kQuotaReply);
        r.heldUntil = gate;
        return r;
    }};
    MemoryQuotas store;
    void serve(EvaluationWindow& form) {
        // The window gets a function that hands out the address of store, so this object has to
        // outlive the form. The tests ensure that by declaring the service first.
        form.setQuotaService([this] { return EvaluationWindow::QuotaService{&store, server.base()}; });
        form.prepareQuotas(45752, nullptr, "", "80");  // 05.04.2025, nothing stored yet; no proxy
    }
};

QToolButton* button(QWidget& f, const char* name) { return control<QToolButton>(f, name); }
QString panel(QWidget& f, int n) { return control<QLabel>(f, QString("StatusPanel%1").arg(n))->text(); }

}  // namespace

class EvaluationWindowTest : public QObject {
    Q_OBJECT

private slots:
    void designState() {
        EvaluationWindow form;
        QCOMPARE(form.windowTitle(), QString("Auswertung und Gewinnberechnung"));
        for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 17, 9, 10, 11, 12, 13, 14, 15, 16}) QCOMPARE(edit(form, n)->text(), QString("0"));
        QCOMPARE(edit(form, 18)->text(), QString("6"));
        QVERIFY(!edit(form, 18)->isEnabled());
        QCOMPARE(label(form, 20), QString("Summe"));
        QCOMPARE(control<QToolButton>(form, "SpeedButton1")->toolTip(), QString("durchschnittlische Quote eintragen"));
        QVERIFY(!control<QToolButton>(form, "SpeedButton2")->isEnabled());
        QVERIFY(control<QPushButton>(form, "BitBtn1"));
    }

    void typingRecomputesSums() {
        EvaluationWindow form;
        QLineEdit* count = edit(form, 1);  // class 8 "3"
        QLineEdit* quota = edit(form, 9);
        count->setText("2");
        quota->setText("10");
        // 2 x 10 = 20, and the class 9 row below adds 3 x 6 = 18 for a total of 38.
        QCOMPARE(label(form, 12), QString("20,00"));
        QCOMPARE(label(form, 20), QString("20,00"));
        QVERIFY(quota->isEnabled());
        edit(form, 17)->setText("3");  // class 9 with its fixed 6
        QCOMPARE(label(form, 22), QString("18,00"));
        QCOMPARE(label(form, 20), QString("38,00"));
        QVERIFY(!edit(form, 18)->isEnabled());

        count->setText("0");
        // A quota field is open for input only while its count is not zero.
        QVERIFY(!quota->isEnabled());
        QCOMPARE(label(form, 12), QString("0,00"));

        // an unreadable count: sum 0 for that row only, the field is marked
        count->clear();
        QTest::keyClicks(count, "zwei");
        // An unreadable count gives "0", a readable zero "0,00", so the label tells the two cases
        // apart. The total falls back to the 18,00 of class 9.
        QCOMPARE(label(form, 12), QString("0"));
        QCOMPARE(count->toolTip(), QString("Keine gültige Zahl"));
        QCOMPARE(label(form, 20), QString("18,00"));
    }

    // QApplication takes the C library's number format from the desktop; a German one must not
    // change a sum.
    void totalUnderAGermanLocale() {
        // Copied into a string because a later setlocale call may overwrite the text behind the
        // returned pointer.
        const std::string before = std::setlocale(LC_ALL, nullptr);
        // A null result means the locale was left unchanged, so skipping here needs no restore.
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) QSKIP("locale de_DE.UTF-8 is not installed");
        EvaluationWindow form;
        edit(form, 2)->setText("2");       // class 7
        edit(form, 10)->setText("500000");
        edit(form, 3)->setText("1");       // class 6
        edit(form, 11)->setText("12,5");
        const QString row = label(form, 13), total = label(form, 20);
        // Restored before the comparisons: a failing QCOMPARE leaves the function at once and
        // would carry the German locale into the tests that follow.
        std::setlocale(LC_ALL, before.c_str());
        QCOMPARE(row, QString("1000000,00"));
        QCOMPARE(total, QString("1000012,50"));
    }

    void evaluationThenQuotasOfTheDraw() {
        EvaluationWindow form;
        PrizeClassCounts c;
        // The index is the prize class itself, so c[2] appears in Edit7 and c[8] in Edit1.
        c[2] = 1;
        c[8] = 4;
        form.showEvaluation(c);
        QCOMPARE(edit(form, 7)->text(), QString("1"));
        QCOMPARE(edit(form, 1)->text(), QString("4"));
        QCOMPARE(edit(form, 9)->text(), QString("10"));
        // Without quotas of a draw the window fills in its own: 1 x 500000 + 4 x 10 = 500040.
        QCOMPARE(label(form, 20), QString("500040,00"));

        OneDraw src;
        form.prepareQuotas(45752, &src, "proxy.example", "8080");
        QCOMPARE(form.windowTitle(), QString("Spieleinsatz: 39.876.543 \u20ac"));
        QCOMPARE(control<QLabel>(form, "StatusPanel0")->text(), QString("Angabe ohne Gewähr"));
        QCOMPARE(control<QLabel>(form, "StatusPanel1")->text(), QString("Quote vom 05.04.2025"));
        QCOMPARE(edit(form, 15)->text(), QString("1234567,8"));
        QCOMPARE(label(form, 18), QString("1234567,80"));
        QCOMPARE(label(form, 12), QString("44,00"));
        // Now with the quotas of the draw: 1 x 1234567,80 + 4 x 11 = 1234611,80.
        QCOMPARE(label(form, 20), QString("1234611,80"));
        QCOMPARE(form.proxyPort(), QString("8080"));
        QCOMPARE(form.drawDate, 45752.0);

        // Three days later OneDraw has nothing. Title and panel change, but the quotas already in
        // the fields stay.
        form.prepareQuotas(45755, &src, "", "");
        QCOMPARE(form.windowTitle(), QString("keine Daten vorhanden"));
        QCOMPARE(control<QLabel>(form, "StatusPanel1")->text(), QString(""));
        QCOMPARE(edit(form, 15)->text(), QString("1234567,8"));  // kept
    }

    void estimatedQuotasWithNotice() {
        // Collects the notice as text, so no message box holds up the click.
        RecordingPrompts ask;
        EvaluationWindow form(nullptr, &ask);
        edit(form, 16)->setText("5");
        edit(form, 8)->setText("1");
        QTest::mouseClick(control<QToolButton>(form, "SpeedButton1"), Qt::LeftButton);
        QCOMPARE(edit(form, 16)->text(), QString("1000000"));
        QCOMPARE(edit(form, 18)->text(), QString("6"));
        QCOMPARE(label(form, 19), QString("1000000,00"));
        QCOMPARE(ask.messages.size(), size_t(1));
        // rfind with position 0 tests whether the message starts with this text.
        QVERIFY(ask.messages[0].rfind("Diese Quoten sind etwa Werte", 0) == 0);
    }

    // The download runs while the window goes on: the request is held, the window takes input,
    // and what would collide with the download waits until its outcome is shown and stored.
    void quotaDownloadWhileTheWindowStaysResponsive() {
        HeldQuotaService service;
        EvaluationWindow form;
        service.serve(form);
        form.show();
        QVERIFY(button(form, "StopDownload")->isHidden());
        QTest::mouseClick(button(form, "SpeedButton2"), Qt::LeftButton);
        QVERIFY(form.downloading());
        // Once the server has seen the request its reply is held, so all checks up to the release
        // run in mid-download.
        QTRY_COMPARE(service.server.requests().size(), size_t(1));

        QTRY_COMPARE(panel(form, 0), QString("Loading"));  // the worker's report, queued to the window
        QVERIFY(button(form, "StopDownload")->isVisible());
        QVERIFY(!button(form, "SpeedButton2")->isEnabled());  // a second download
        QVERIFY(!button(form, "SpeedButton1")->isEnabled());  // the estimate fills the quota fields too
        edit(form, 1)->setText("2");  // class 8 counts: typed and summed while the request is held
        QVERIFY(!edit(form, 9)->isEnabled());  // its quota is the download's
        QVERIFY(!form.downloadQuotas());
        // The count is 2 but the quota is still 0. When the reply brings 11, the same row becomes
        // 22,00.
        QCOMPARE(label(form, 12), QString("0,00"));
        QVERIFY(service.store.rows.empty());

        service.gate->release();
        // The fields and the store are checked straight after this wait, so downloading() may turn
        // false only when the outcome has been shown and stored.
        QTRY_VERIFY(!form.downloading());
        QCOMPARE(form.windowTitle(), QString("Spieleinsatz: 39.834.657,00 EUR"));
        QCOMPARE(edit(form, 15)->text(), QString("1234567,5"));
        QCOMPARE(edit(form, 9)->text(), QString("11"));
        QCOMPARE(label(form, 12), QString("22,00"));
        QCOMPARE(panel(form, 0), QString("Angabe ohne Gewähr"));
        QCOMPARE(panel(form, 1), QString("Quote für den 05.04.25 geladen"));
        QVERIFY(form.lastDownload() && form.lastDownload()->saved);
        QCOMPARE(service.store.rows.size(), size_t(1));
        QCOMPARE(service.store.rows.begin()->second.einsatz, 39834657.0);
        QVERIFY2(!service.store.savedOnOtherThread, "the quotas are stored on the window's thread");
        QVERIFY(button(form, "StopDownload")->isHidden());
        QVERIFY(button(form, "SpeedButton2")->isEnabled() && button(form, "SpeedButton1")->isEnabled());
        QVERIFY(edit(form, 9)->isEnabled());
    }

    // The stop button, or closing the window, ends a held request at once: nothing is stored and
    // the quota fields keep what they showed.
    void stoppedQuotaDownload() {
        // Each way of stopping gets its own server, store and window; how is passed to some checks
        // so that a failure names the variant.
        for (const char* how : {"stop", "close"}) {
            HeldQuotaService service;
            EvaluationWindow form;
            service.serve(form);
            // A value the reply does not contain for this class, so finding it again shows that
            // the field was not touched.
            edit(form, 9)->setText("10");
            form.show();
            QTest::mouseClick(button(form, "SpeedButton2"), Qt::LeftButton);
            QTRY_COMPARE(service.server.requests().size(), size_t(1));
            if (std::string(how) == "stop")
                QTest::mouseClick(button(form, "StopDownload"), Qt::LeftButton);
            else
                QTest::mouseClick(control<QPushButton>(form, "BitBtn1"), Qt::LeftButton);
            // This test never releases the gate, so only the cancelling can end the download
            // within the time limit.
            QTRY_VERIFY2_WITH_TIMEOUT(!form.downloading(), how, 20000);  // long before the gate's fail-safe
            QVERIFY2(service.store.rows.empty(), how);
            QCOMPARE(panel(form, 0), QString("Failed : 0 Abgebrochen"));
            QCOMPARE(panel(form, 1), QString("konnte Quote nicht laden"));
            QCOMPARE(edit(form, 9)->text(), QString("10"));
            QCOMPARE(form.windowTitle(), QString("keine Daten vorhanden"));
            QVERIFY(button(form, "SpeedButton2")->isEnabled());
        }
    }
};

QTEST_MAIN(EvaluationWindowTest)
#include "evaluation_window_test.moc"
