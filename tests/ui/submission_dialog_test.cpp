/*
 * Drives the dialog for handing in a lottery slip, once through the running application and once
 * on its own. The first test prepares a settings file and a draw history, starts the application
 * and opens the dialog with the real button; a timer queued beforehand operates the modal dialog
 * and notes the costs shown. Chosen routes are only counted, so nothing is sent. The second test
 * builds the dialog directly on a Workspace and follows the lot number from the digit boxes into
 * that shared object.
 */
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "app/workspace.h"
#include "draws/history_file.h"
#include "stats/stats_fixtures.h"
#include "ui/main_window.h"
#include "ui/tip_list_tab.h"
#include "ui/app_start.h"
#include "app/secret_store.h"
#include "ui/submission_dialog.h"
#include "ui/widgets.h"

using namespace quintor;
using namespace quintor::ui;

namespace {

template <class T>
T* control(QWidget* form, const QString& name) {
    auto* c = form->findChild<T*>(name);
    if (!c) qFatal("control %s missing", qPrintable(name));
    return c;
}

QString costText(QWidget* dialog) { return control<QLabel>(dialog, "Label4")->text(); }

// Joins the boxes Edit3 to Edit9 into the seven-digit lot number. Edit3 is the first digit, and
// Edit9 is the last, which carries the Superzahl.
QString digitsOf(QWidget* dialog) {
    QString s;
    for (int n = 3; n <= 9; ++n) s += QString::number(control<QSpinBox>(dialog, QString("Edit%1").arg(n))->value());
    return s;
}

}  // namespace

class SubmissionDialogTest : public QObject {
    Q_OBJECT
private slots:
    void tipAbgebenThroughTheRealButton();
    void lotNumberButtons();
};

void SubmissionDialogTest::tipAbgebenThroughTheRealButton() {
    QTemporaryDir dir;
    const std::string home = dir.path().toStdString() + "/";
    const QString ini = dir.filePath("settings.ini");
    {
        // The block ends the life of this QSettings, and its destructor writes the file, before
        // startApplication() reads the same path.
        QSettings s(ini, QSettings::IniFormat);
        s.setValue("RadioGroup1", 2);  // the longest waiting Superzahl
        s.setValue("RadioGroup2", 1);
        s.setValue("Spiel77", 1);
    }
    // 8 and 9 never drawn: Superzahl 8.
    std::string error;
    QVERIFY(writeHistory(home + "Zahlen08.dat", test::weeklySuperzahlen("02.01.2021", {0, 1, 2, 3, 4, 5, 6, 7, 0}),
                         &error));
    auto app = startApplication(home, ini, std::make_unique<SessionSecretStore>());
    MainWindow* f = app->mainWindow;
    // The two pickers span 2020 to 2022, so the weekly draws from January 2021 lie within the
    // evaluated period.
    f->findChild<DatePicker*>("DateTimePicker2")->setDay(test::day("01.01.2020"));
    f->findChild<DatePicker*>("DateTimePicker1")->setDay(test::day("31.12.2022"));
    // Twelve rows on a slip for twelve tips make exactly one slip, the basis of all amounts below.
    f->state().setTipList(std::vector<std::string>(12, "03,11,17,28,36,44:Normal"));
    f->spinBox(Value::TipsTotal)->setValue(12);
    f->spinBox(Value::TipsPerSlip)->setValue(12);
    f->tabs()->setCurrentIndex(1);
    int basket = 0, clickScript = 0;
    // Must come before the connect below, as it removes every receiver of this signal and would
    // take the counter with it.
    QObject::disconnect(f, &MainWindow::submissionRouteChosen, nullptr, nullptr);  // no shop, no click script
    QObject::connect(f, &MainWindow::submissionRouteChosen, f, [&](SubmissionRoute route) {
        ++(route == SubmissionRoute::Basket ? basket : clickScript);
    });

    QStringList seen;
    QString shownDigits;
    auto script = [&](const char* closeButton) {
        // Queued before the click that opens the dialog: that click returns only once the dialog
        // is closed, so the timer has to fire inside the dialog's own event loop. closeButton is
        // copied because script() has long returned by then.
        QTimer::singleShot(0, [&, closeButton] {
            auto* dialog = QApplication::activeModalWidget();
            if (!dialog || dialog->objectName() != "Form5") {
                seen << "no dialog";
                if (dialog) dialog->close();
                return;
            }
            // Which day is preset does not matter: the script clicks whichever of the two is still
            // unchecked.
            QCheckBox* saturday = control<QCheckBox>(dialog, "CheckBox1");
            QCheckBox* wednesday = control<QCheckBox>(dialog, "CheckBox2");
            seen << costText(dialog);  // one day preset, Spiel 77 from the settings
            (saturday->isChecked() ? wednesday : saturday)->click();
            seen << costText(dialog);  // both days
            control<QCheckBox>(dialog, "CheckBox3")->click();
            seen << costText(dialog);  // without Spiel 77
            saturday->click();
            wednesday->click();
            seen << costText(dialog);  // no day
            wednesday->click();
            seen << costText(dialog);
            seen << control<QLabel>(dialog, "Label4")->toolTip();
            shownDigits = digitsOf(dialog);
            control<QPushButton>(dialog, closeButton)->click();
        });
    };

    script("InWarenkorb");
    QTest::mouseClick(control<QToolButton>(f, "SpeedButton12"), Qt::LeftButton);
    // The tooltip gives 14.40 for the 12 rows, and 0.50 more makes 14.90 for one day. Spiel 77
    // adds 2.50, hence 17.40. Two days double the sum: 34.80 with Spiel 77 and 29.80 without.
    QCOMPARE(seen.mid(0, 5), (QStringList{"17,40 €", "34,80 €", "29,80 €", "0,00 €", "14,90 €"}));
    QVERIFY2(seen[5].startsWith("Die korrekten Kosten Sehen Sie auf dem Spielschein\n\nReihen: 14,40 €"),
             qPrintable(seen[5]));
    QCOMPARE(shownDigits.size(), 7);
    QCOMPARE(shownDigits.back(), QChar('8'));
    const Workspace& ws = app->workspace;
    QCOMPARE(QString::fromStdString(ws.submission.losNr), shownDigits);
    QCOMPARE(ws.settings.lastStake, 14.4 + 0.5);
    QCOMPARE(basket, 1);
    QCOMPARE(clickScript, 0);
    QCOMPARE(f->tabs()->currentWidget(), f->tipListTab());
    QVERIFY(!ws.submission.boxes.spiel77);  // the user's choice stays

    seen.clear();
    script("BitBtn3");
    QTest::mouseClick(control<QToolButton>(f, "SpeedButton12"), Qt::LeftButton);
    // Five costs and one tooltip show that the script ran to its end; "no dialog" would leave a
    // single entry. The amounts are not compared again, because Spiel 77 now starts switched off
    // and the same clicks give other sums.
    QCOMPARE(seen.size(), 6);
    QCOMPARE(clickScript, 1);
    seen.clear();
    script("BitBtn1");
    QTest::mouseClick(control<QToolButton>(f, "SpeedButton12"), Qt::LeftButton);
    QCOMPARE(seen.size(), 6);
    QCOMPARE(basket + clickScript, 2);  // abort runs no route

    // The lottery boxes are saved at close: Spiel 77, on at start, was clicked off, on, off.
    f->close();
    QSettings s(ini, QSettings::IniFormat);
    QCOMPARE(s.value("Spiel77").toInt(), 0);
}

void SubmissionDialogTest::lotNumberButtons() {
    QTemporaryDir dir;
    Workspace ws;
    ws.home = dir.path().toStdString() + "/";
    std::string error;
    QVERIFY(writeHistory(ws.historyPath(), {test::draw("12.06.2021", {1, 2, 3, 4, 5, 6}, 0, 0, "234567", "0000000")},
                         &error));
    RecordingPrompts prompts;
    // Set before the dialog is built, since it shows these values from the start. The digits end
    // in 7 although the Superzahl is 4, so a later 4 in the last box can only come from the button
    // that draws a new number.
    ws.submission.superzahl = 4;
    ws.submission.lotMode = 2;
    ws.submission.digits = {1, 2, 3, 4, 5, 6, 7};
    SubmissionDialog dialog(ws, prompts);
    QCOMPARE(dialog.windowTitle(), QString("Onlineabgabe des Tippscheins"));
    QCOMPARE(digitsOf(&dialog), QString("1234567"));
    for (int n = 3; n <= 9; ++n) {
        QSpinBox* d = control<QSpinBox>(&dialog, QString("Edit%1").arg(n));
        QCOMPARE(d->minimum(), 0);
        QCOMPARE(d->maximum(), 9);
    }
    QCOMPARE(control<QLabel>(&dialog, "Label3")->text(), QString("Kosten:"));
    QCOMPARE(control<QPushButton>(&dialog, "BitBtn3")->text(), QString("&Klickläufer"));
    QCOMPARE(control<QPushButton>(&dialog, "InWarenkorb")->text(), QString("Warenkorb"));

    // Searches the history for the lot number. The last six digits of 1234567 are 234567, the
    // Super 6 number of the stored draw. The result goes to the recording prompts, so no message
    // box blocks the test.
    control<QToolButton>(&dialog, "SpeedButton3")->click();
    QCOMPARE(prompts.messages, (std::vector<std::string>{"LosNr. wurde am 12.06.2021 bei der Super 6 gezogen"}));

    // Typed digits are what the search and the routes see.
    control<QSpinBox>(&dialog, "Edit3")->setValue(9);
    // Box EditN belongs to digits[N - 3], and the workspace follows the box at once, without a
    // button.
    QCOMPARE(ws.submission.digits[0], 9);

    control<QToolButton>(&dialog, "SpeedButton2")->click();
    QCOMPARE(digitsOf(&dialog), QString::fromStdString(lotNumberText(ws.submission.digits)));
    // Only the last digit is known in advance, the Superzahl 4. For the others it is enough that
    // boxes, digits and losNr agree.
    QCOMPARE(digitsOf(&dialog).back(), QChar('4'));
    QCOMPARE(QString::fromStdString(ws.submission.losNr), digitsOf(&dialog));
}

QTEST_MAIN(SubmissionDialogTest)
#include "submission_dialog_test.moc"
