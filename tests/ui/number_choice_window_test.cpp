/*
 * Drives the number choice window, and the modal dialog around it, with simulated mouse and
 * keyboard input and compares what the user sees with what the model holds. Changes made directly
 * on form.model() reach the boxes through form.refresh(), while clicks travel the other way and
 * are read back from ticks, tooltips, the status bar and the model. The RecordingPrompts passed to
 * each window supplies the paths for saving and loading and collects the messages. Controls are
 * found by object name, so renaming one in the window breaks these tests.
 */
#include <QCheckBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "base/prompts.h"
#include "ui/number_choice_window.h"

using namespace quintor;

namespace {

// Builds the object name from the number, so n has to be 1 to 49. Where Q_ASSERT is enabled, a
// missing box stops the test here and not at a later click on null.
QCheckBox* numberBox(QWidget& form, int n) {
    auto* box = form.findChild<QCheckBox*>(QString("CheckBox%1").arg(n));
    Q_ASSERT(box);
    return box;
}

// findChild matches class and name together: a control that exists under this name with another
// class also gives null and ends at the assertion.
template <class T>
T* control(QWidget& form, const char* name) {
    auto* c = form.findChild<T*>(name);
    Q_ASSERT(c);
    return c;
}

// currentMessage() returns only the text set as the bar's temporary message, not text in widgets
// placed on the bar.
QString status(QWidget& form) { return control<QStatusBar>(form, "StatusBar1")->currentMessage(); }

}  // namespace

// Qt Test runs each private slot as a test of its own. QVERIFY and QCOMPARE return only from the
// function they stand in, so inside a lambda they leave the lambda and not the test.
class NumberChoiceWindowTest : public QObject {
    Q_OBJECT

private slots:
    // A window that was given no weights starts with every number ticked and no tooltips. It is
    // shown first because isVisible() is false for any child of a hidden window.
    void layoutNamesAndStart() {
        RecordingPrompts ask;
        NumberChoiceWindow form(nullptr, &ask);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.windowTitle(), QString("Welche Zahlen für die Berechnung"));
        for (int n = 1; n <= 49; ++n) {
            QCheckBox* box = numberBox(form, n);
            QCOMPARE(box->text(), QString::number(n));
            QVERIFY(box->isChecked());
            QVERIFY(box->toolTip().isEmpty());
        }
        // Seven rows of seven, left to right, top to bottom.
        auto pos = [&](int n) { return numberBox(form, n)->geometry().center(); };
        // Box n belongs in row (n - 1) / 7 and column (n - 1) % 7, counted from 0. So 8 gives row
        // 1, column 0, right below 1, while 43 and 49 give row 6 with columns 0 and 6.
        QVERIFY(pos(1).x() < pos(2).x() && pos(1).y() == pos(2).y());
        QCOMPARE(pos(8).x(), pos(1).x());
        QVERIFY(pos(8).y() > pos(1).y());
        QCOMPARE(pos(49).y(), pos(43).y());
        QVERIFY(pos(49).x() > pos(43).x());

        QCOMPARE(control<QPushButton>(form, "BitBtn3")->text(), QString("&Ändern"));
        QVERIFY(control<QPushButton>(form, "BitBtn3")->isVisible());
        QVERIFY(!control<QPushButton>(form, "BitBtn4")->isVisible());
        QCOMPARE(control<QToolButton>(form, "SpeedButton1")->toolTip(), QString("Speichern der Liste"));
        QCOMPARE(control<QToolButton>(form, "SpeedButton2")->toolTip(), QString("Laden der Liste"));
        QCOMPARE(control<QTimer>(form, "Timer1")->interval(), 25);
        QVERIFY(!control<QTimer>(form, "Timer1")->isActive());
    }

    // A right click lowers the weight by one and unticks the box at 0. A left click toggles the
    // tick: ticking adds one to the weight, unticking leaves it alone.
    void mouseButtonsChangeWeights() {
        RecordingPrompts ask;
        NumberChoiceWindow form(nullptr, &ask);
        std::array<int, 50> weights{};
        // The index is the number itself, so entry 0 stays unused. 20 gets weight 0 to have one
        // box that starts unticked.
        for (int n = 1; n <= 49; ++n) weights[n] = n == 20 ? 0 : 2;
        form.model().showPoolWeights(weights, 6);
        form.refresh();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        QCheckBox* box = numberBox(form, 12);
        QCOMPARE(box->toolTip(), QString("2"));
        // Number 12 goes 2, 1, 0 with two right clicks and loses its tick only at 0. The left
        // click after that ticks it and takes the weight from 0 to 1.
        QTest::mouseClick(box, Qt::RightButton);
        QVERIFY(box->isChecked());
        QCOMPARE(box->toolTip(), QString("1"));
        QCOMPARE(status(form), QString("Die Zahl 12 geht mit der Gewichtung 1 in die Berechnung ein"));
        QTest::mouseClick(box, Qt::RightButton);
        QVERIFY(!box->isChecked());
        QCOMPARE(box->toolTip(), QString("0"));
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(box->isChecked());
        QCOMPARE(box->toolTip(), QString("1"));
        QTest::mouseClick(box, Qt::LeftButton);  // unticking keeps the weight
        QVERIFY(!box->isChecked());
        QCOMPARE(box->toolTip(), QString("1"));

        QCheckBox* zero = numberBox(form, 20);
        QVERIFY(!zero->isChecked());
        QTest::mouseClick(zero, Qt::LeftButton);
        QVERIFY(zero->isChecked());
        QCOMPARE(zero->toolTip(), QString("1"));
        // The keyboard toggles like a left click.
        zero->setFocus();
        // The box is ticked at this point, so the space key has to untick it, and the model has to
        // follow as it does for the mouse.
        QTest::keyClick(zero, Qt::Key_Space);
        QVERIFY(!zero->isChecked());
        QCOMPARE(form.model().ticked(20), false);

        // The hover text comes through the event loop, so it is awaited and not read at once. 33
        // has not been clicked and still has its starting weight 2.
        QTest::mouseMove(numberBox(form, 33));
        QTRY_COMPARE(status(form), QString("Die Zahl 33 geht mit der Gewichtung 2 in die Berechnung ein"));
        QCOMPARE(numberBox(form, 33)->toolTip(), QString("2"));
    }

    void saveAndLoadThroughTheButtons() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        RecordingPrompts ask;
        NumberChoiceWindow form(nullptr, &ask);
        form.setListFolder(dir.path());
        // Weights are texts. Giving each number itself as weight makes a list that is read back
        // shifted by a line show up in the tooltips.
        for (int n = 1; n <= 49; ++n) form.model().setWeight(n, std::to_string(n));
        form.refresh();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::mouseClick(numberBox(form, 7), Qt::LeftButton);  // unticked
        QTest::mouseClick(numberBox(form, 8), Qt::RightButton);  // 8 -> 7

        const std::string path = dir.filePath("runde.hlw").toStdString();
        // The prompt answers from this path, so it must be set before the click that asks for it.
        ask.savePath = path;
        QTest::mouseClick(control<QToolButton>(form, "SpeedButton1"), Qt::LeftButton);
        QVERIFY(ask.messages.empty());

        // Change everything, then load the list back.
        for (int n : {7, 8, 9}) QTest::mouseClick(numberBox(form, n), Qt::LeftButton);
        // The three clicks left 7 ticked and 8 and 9 unticked, the opposite of what was saved.
        // Only a load that really sets the boxes can turn them back.
        ask.openPath = path;
        QTest::mouseClick(control<QToolButton>(form, "SpeedButton2"), Qt::LeftButton);
        QVERIFY(ask.messages.empty());
        // An unticked number does not keep its weight in the list: 7 was saved with weight 7 and
        // without a tick, and returns unticked with weight 1.
        QVERIFY(!numberBox(form, 7)->isChecked());
        QCOMPARE(numberBox(form, 7)->toolTip(), QString("1"));
        QVERIFY(numberBox(form, 8)->isChecked());
        QCOMPARE(numberBox(form, 8)->toolTip(), QString("7"));
        QVERIFY(numberBox(form, 9)->isChecked());
        QCOMPARE(numberBox(form, 9)->toolTip(), QString("9"));

        // A file that is no weight list leaves the boxes as they are and says so.
        const std::string bad = dir.filePath("bad.hlw").toStdString();
        {
            QFile f(QString::fromStdString(bad));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("5\r\nfuenf\r\n");
        }
        ask.openPath = bad;
        QTest::mouseClick(control<QToolButton>(form, "SpeedButton2"), Qt::LeftButton);
        QCOMPARE(ask.messages.size(), size_t(1));
        QVERIFY(QString::fromStdString(ask.messages[0]).contains("Zeile 2"));
        // Had the list been applied line by line, number 1 would now show 5 from the valid first
        // line. Its old weight 1 proves that a list is taken whole or not at all.
        QCOMPARE(numberBox(form, 1)->toolTip(), QString("1"));
        QVERIFY(!numberBox(form, 7)->isChecked());
    }

    // In pick mode "BitBtn1" closes the window only with exactly the wanted count ticked, here 6.
    // Five are given at the start, so the first attempt is refused.
    void closeRuleInPickMode() {
        RecordingPrompts ask;
        NumberChoiceWindow form(nullptr, &ask);
        form.model().beginPick(6, {1, 2, 3, 4, 5});
        form.refresh();
        // The window is not shown yet, so isVisible() would be false for both buttons.
        // isVisibleTo() tells whether they would appear along with the form.
        QVERIFY(!control<QPushButton>(form, "BitBtn3")->isVisibleTo(&form));
        QVERIFY(control<QPushButton>(form, "BitBtn4")->isVisibleTo(&form));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        QTest::mouseClick(control<QPushButton>(form, "BitBtn1"), Qt::LeftButton);
        QVERIFY(form.isVisible());
        QCOMPARE(ask.messages, std::vector<std::string>{"Es müssen 6 Zahlen seinen!"});

        QTest::mouseClick(numberBox(form, 40), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>(form, "BitBtn1"), Qt::LeftButton);
        QVERIFY(!form.isVisible());
        QCOMPARE(form.choiceResult(), ChoiceResult::Ok);
        QCOMPARE(form.model().tickedNumbers(), (std::vector<int>{1, 2, 3, 4, 5, 40}));

        // Back to five numbers: aborting must work without the count check that holds up
        // "BitBtn1".
        form.model().setTicked(40, false);
        form.refresh();
        form.show();
        QTest::mouseClick(control<QPushButton>(form, "BitBtn2"), Qt::LeftButton);
        QVERIFY(!form.isVisible());
        QCOMPARE(form.choiceResult(), ChoiceResult::Abort);

        // The same window is shown again with Abort left from the last round, so Cancel below
        // proves that closing sets a result of its own.
        form.show();
        form.close();  // the window's close button
        QVERIFY(!form.isVisible());
        QCOMPARE(form.choiceResult(), ChoiceResult::Cancel);
    }

    // The first click starts the timer, each of the next five fixes one number, and the seventh
    // stops it. Round r shows "r Stopp" while the numbers of rounds 1 to r - 1 stand still.
    void randomPickRunsOnTheTimer() {
        RecordingPrompts ask;
        NumberChoiceWindow form(nullptr, &ask);
        form.model().beginPick(6, {});
        form.refresh();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* zufall = control<QPushButton>(form, "BitBtn4");
        auto* timer = control<QTimer>(form, "Timer1");

        QTest::mouseClick(zufall, Qt::LeftButton);
        QVERIFY(timer->isActive());
        QTRY_COMPARE(zufall->text(), QString("1 Stopp"));
        QCOMPARE(form.model().tickedCount(), 6);
        for (int round = 2; round <= 6; ++round) {
            // Read before the click, since that click is what fixes the number of the round
            // before.
            const int fixed = form.model().tippreihe(round - 1);
            QTest::mouseClick(zufall, Qt::LeftButton);
            QTRY_COMPARE(zufall->text(), QString("%1 Stopp").arg(round));
            // 60 ms leave room for two ticks of the 25 ms timer, enough for a number that is still
            // changing to give itself away.
            QTest::qWait(60);
            QCOMPARE(form.model().tippreihe(round - 1), fixed);
            QVERIFY(numberBox(form, fixed)->isChecked());
        }
        QTest::mouseClick(zufall, Qt::LeftButton);
        QVERIFY(!timer->isActive());
        QCOMPARE(zufall->text(), QString("Zufall"));
        const auto pick = form.model().tickedNumbers();
        QCOMPARE(pick.size(), size_t(6));
        // Counts the boxes themselves, so that a tick left over from an earlier draw would show
        // even when the model holds six.
        int shown = 0;
        for (int n = 1; n <= 49; ++n) shown += numberBox(form, n)->isChecked() ? 1 : 0;
        QCOMPARE(shown, 6);

        QTest::mouseClick(control<QPushButton>(form, "BitBtn1"), Qt::LeftButton);
        QCOMPARE(form.choiceResult(), ChoiceResult::Ok);
        QCOMPARE(form.model().tickedNumbers(), pick);
    }

    void closingStopsARunningPick() {
        RecordingPrompts ask;
        NumberChoiceWindow form(nullptr, &ask);
        form.model().beginPick(6, {});
        form.refresh();
        form.show();
        QTest::mouseClick(control<QPushButton>(form, "BitBtn4"), Qt::LeftButton);
        // Waits until the timer has drawn six numbers, so that the abort meets a pick that is
        // really running.
        QTRY_COMPARE(form.model().tickedCount(), 6);
        QTest::mouseClick(control<QPushButton>(form, "BitBtn2"), Qt::LeftButton);
        QVERIFY(!control<QTimer>(form, "Timer1")->isActive());
        QCOMPARE(control<QPushButton>(form, "BitBtn4")->text(), QString("Zufall"));
        QCOMPARE(form.model().losgeht(), 1);
    }

    // showModal() returns only when the window is closed. The clicks are therefore queued
    // beforehand and run inside the dialog's own event loop.
    void generatorReviewCopiesTheUsersChangesBack() {
        RecordingPrompts ask;
        QtNumberChoiceDialog review(nullptr, &ask);
        NumberChoice choice;
        std::array<int, 50> weights{};
        for (int n = 1; n <= 49; ++n) weights[n] = 1;
        choice.showPoolWeights(weights, 6);

        // The user lowers 5 to nothing, raises 6 by unticking and ticking again, then "&Ändern".
        QTimer::singleShot(0, [&] {
            // Fetched inside the lambda, because the window to click on belongs to the showModal()
            // call made after the queuing.
            NumberChoiceWindow* form = review.lastForm();
            QVERIFY(form);
            QTest::mouseClick(numberBox(*form, 5), Qt::RightButton);
            QTest::mouseClick(numberBox(*form, 6), Qt::LeftButton);
            QTest::mouseClick(numberBox(*form, 6), Qt::LeftButton);
            QTest::mouseClick(control<QPushButton>(*form, "BitBtn3"), Qt::LeftButton);
        });
        QCOMPARE(review.showModal(choice), ChoiceResult::Retry);
        QVERIFY(!choice.ticked(5));
        QCOMPARE(choice.weight(6), std::string("2"));
        // Here a ticked number counts its weight plus one and an unticked one counts nothing: 5
        // gives 0, 6 with weight 2 gives 3, and the untouched 7 with weight 1 gives 2.
        auto counts = choice.rebuildEntryCounts();
        QCOMPARE(counts[5], std::int64_t(0));
        QCOMPARE(counts[6], std::int64_t(3));
        QCOMPARE(counts[7], std::int64_t(2));

        // A weight text that is not a number keeps the dialog open on "&Ändern".
        choice.setWeight(9, "neun");
        QTimer::singleShot(0, [&] {
            NumberChoiceWindow* form = review.lastForm();
            QTest::mouseClick(control<QPushButton>(*form, "BitBtn3"), Qt::LeftButton);
            QVERIFY(form->isVisible());
            // After the refused "BitBtn3" the dialog is still open. Without this click showModal()
            // would not return.
            QTest::mouseClick(control<QPushButton>(*form, "BitBtn2"), Qt::LeftButton);
        });
        QCOMPARE(review.showModal(choice), ChoiceResult::Abort);
        // Both runs share the same prompts, so a single message also means that the first run
        // raised none.
        QCOMPARE(ask.messages.size(), size_t(1));
        QVERIFY(QString::fromStdString(ask.messages[0]).contains("9"));
    }
};

// The .moc include below is needed because the class with Q_OBJECT is defined in a source file and
// not in a header.
QTEST_MAIN(NumberChoiceWindowTest)
#include "number_choice_window_test.moc"
