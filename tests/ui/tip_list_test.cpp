/*
 * Drives the tip list of the main window through its buttons and views, as a user would, and
 * checks the two list views, the labels, the workspace and the files on disk against each other.
 * QtTest calls init() before and cleanup() after each test, so every test starts with a fresh
 * temporary home that holds one draw and no tips. Dialogs never wait for a person: ScriptedUser
 * answers the number choice, RecordingPrompts the questions and file names, and RecordingStarter
 * stands in for the slip program. A test therefore sets the answers first, clicks, and then
 * compares what is shown with what was stored.
 */
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QListView>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "draws/history_file.h"
#include "support/test_support.h"
#include "support/window_controls.h"
#include "ui/main_window.h"
#include "ui/app_start.h"
#include "app/secret_store.h"
#include "ui/tip_list_controls.h"

using namespace quintor;
using namespace quintor::ui;

namespace {

// The user at the number choice: ticks `pick` and presses OK, or cancels.
struct ScriptedUser {
    NumberChoice choice;
    ScriptedNumberChoiceDialog dialog;
    std::vector<int> shown;
    // The script captures this, so the object must stay where it is while the dialog can still
    // call it. The pick is captured by value and may be a temporary.
    void will(std::vector<int> pick, ChoiceResult result = ChoiceResult::Ok) {
        dialog.script = [this, pick, result](NumberChoice& c) {
            // Read before the ticks are overwritten: this is what the dialog had ticked when it
            // opened, which the edit test compares with the old tip.
            shown = c.tickedNumbers();
            // All 49 ticks go first, so the result is exactly the pick and not a mix with the old
            // tip. A cancel changes the ticks too, so taking them over in spite of it would show.
            for (int n = 1; n <= 49; ++n) c.setTicked(n, false);
            for (int n : pick) c.setTicked(n, true);
            return result;
        };
    }
};

// Reports success without starting anything and keeps the arguments of each start; the program
// path is dropped.
struct RecordingStarter : ProgramStarter {
    std::vector<std::vector<std::string>> starts;
    bool start(const std::string&, const std::vector<std::string>& arguments) override {
        starts.push_back(arguments);
        return true;
    }
};

QStringList items(QListView* list) { return test::shownLines(list); }

}  // namespace

class TipListTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void addEditDeleteThroughTheButtons();
    void bothListsAndThePositionFollowTheSelection();
    void editsInTheViewReachTheWorkspaceAndTheTipFile();
    void filesPrintoutAndSlipPrinter();

private:
    // A QVERIFY2 that fails here leaves only this helper; the test is marked as failed but runs on
    // after the call.
    void click(const char* name) {
        auto* b = form()->findChild<QToolButton*>(name);
        QVERIFY2(b, name);
        // Children of a window that is not shown are never visible, so visibility counts only once
        // the form is on screen.
        QVERIFY2(b->isVisible() || !form()->isVisible(), name);
        b->click();
    }
    // QUINTOR_SCREENSHOT=FILE (on a real X display): a picture of the whole screen at this point.
    void lookAtTheWindow() {
        const QString file = qEnvironmentVariable("QUINTOR_SCREENSHOT");
        if (file.isEmpty()) return;
        form()->show();
        QVERIFY(QTest::qWaitForWindowExposed(form()));
        QTest::qWait(800);
        QProcess::execute("import", {"-window", "root", file});
    }
    MainWindow* form() { return app_->mainWindow; }
    QListView* list(const char* name) { return form()->findChild<QListView*>(name); }
    QString label(const char* name) { return form()->findChild<QLabel*>(name)->text(); }

    // The order matters: the application keeps its files in dir_, so app_ is declared after it and
    // is destroyed before it.
    std::unique_ptr<QTemporaryDir> dir_;
    std::string home_;
    std::unique_ptr<Application> app_;
    RecordingPrompts ask_;
    ScriptedUser user_;
    // Belongs to the window of the current app_, so each init() fetches it again.
    TipListControls* controls_ = nullptr;
};

void TipListTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    home_ = dir_->path().toStdString() + "/";
    DrawRecord sat;
    sat.date = dayFromCivil(2024, 6, 1);
    sat.numbers = {3, 11, 17, 28, 36, 44};
    sat.superzahl = 7;
    std::string error;
    // The draw has to be on disk before the application starts, as the tips are evaluated against
    // it.
    QVERIFY2(writeHistory(home_ + "Zahlen08.dat", {sat}, &error), error.c_str());
    app_ = startApplication(home_, dir_->filePath("settings.ini"), std::make_unique<SessionSecretStore>());
    form()->showDrawForChosenDate();
    // All tests run on the same object, so messages and answers of the test before are thrown away
    // here.
    ask_ = RecordingPrompts{};
    controls_ = form()->tipListControls();
    controls_->setPrompts(&ask_);
    controls_->setNumberChoice(&user_.choice, &user_.dialog);
}

void TipListTest::cleanup() {
    // The application goes first, because QTemporaryDir deletes the directory its files lie in.
    app_.reset();
    dir_.reset();
}

void TipListTest::addEditDeleteThroughTheButtons() {
    // Add to an empty list: the new line, its evaluation against Saturday 01.06.2024, selected.
    user_.will({44, 3, 11, 17, 5, 6});
    // The pick shares 3, 11, 17 and 44 with the draw and the answer 7 equals its superzahl, which
    // gives "4 + S". The numbers were ticked out of order and the line lists them ascending.
    ask_.inputs = {"7"};
    click("SpeedButton36");
    QCOMPARE(items(list("ListBox1")), QStringList{"03,05,06,11,17,44:Normal:S7"});
    QCOMPARE(items(list("ListBox2")), QStringList{"4 + S"});
    QCOMPARE(test::currentRow(list("ListBox1")), 0);
    QCOMPARE(label("Label23"), QString("1.Schein"));
    QCOMPARE(label("Label24"), QString("1.Tipp"));

    // Add behind the selected line, then cancel another add: nothing changes.
    user_.will({1, 2, 3, 4, 5, 6});
    // "x" is no digit, so the new line carries no S part. Of 1 to 6 only the 3 was drawn, hence
    // the hit count "1".
    ask_.inputs = {"x"};
    click("SpeedButton36");
    user_.will({}, ChoiceResult::Cancel);
    test::setCurrentRow(list("ListBox1"), 0);
    click("SpeedButton36");
    QCOMPARE(items(list("ListBox1")), (QStringList{"03,05,06,11,17,44:Normal:S7", "01,02,03,04,05,06:Normal"}));
    QCOMPARE(items(list("ListBox2")), (QStringList{"4 + S", "1"}));

    // Edit the second line: the dialog shows its numbers; the new ones replace them.
    test::setCurrentRow(list("ListBox1"), 1);
    user_.will({28, 36, 44, 3, 11, 17});
    // All six numbers match the draw, but 2 is not its superzahl 7: the evaluation reads "6"
    // without "+ S".
    ask_.inputs = {"2"};
    click("SpeedEdit");
    QCOMPARE(user_.shown, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    QCOMPARE(items(list("ListBox1")), (QStringList{"03,05,06,11,17,44:Normal:S7", "03,11,17,28,36,44:Normal:S2"}));
    QCOMPARE(items(list("ListBox2")), (QStringList{"4 + S", "6"}));
    QCOMPARE(test::currentRow(list("ListBox1")), 1);
    QCOMPARE(test::currentRow(list("ListBox2")), 1);
    lookAtTheWindow();

    // Edit without a selection asks for one.
    test::setCurrentRow(list("ListBox1"), -1);
    click("SpeedEdit");
    QCOMPARE(ask_.messages.back(), std::string("Wählen Sie zuerst einen Tipp aus"));

    // Delete the first line; "Komplett" answered with no keeps the rest, with yes clears both lists.
    test::setCurrentRow(list("ListBox1"), 0);
    click("SpeedButton32");
    QCOMPARE(items(list("ListBox1")), QStringList{"03,11,17,28,36,44:Normal:S2"});
    QCOMPARE(items(list("ListBox2")), QStringList{"6"});
    ask_.yesAnswer = false;
    click("SpeedButton11");
    QCOMPARE(test::shownRows(list("ListBox1")), 1);
    ask_.yesAnswer = true;
    click("SpeedButton11");
    QCOMPARE(test::shownRows(list("ListBox1")), 0);
    QCOMPARE(test::shownRows(list("ListBox2")), 0);
    // Empty views alone would not prove the deletion, so the stored list is checked as well.
    QVERIFY(app_->workspace.tipList.empty());
}

void TipListTest::bothListsAndThePositionFollowTheSelection() {
    Workspace& ws = app_->workspace;
    QStringList lines;
    for (int i = 0; i < 13; ++i) lines << QString("01,02,03,04,05,%1:Normal").arg(10 + i);
    test::addTipLines(form()->state(), lines);
    form()->evaluateTipList();
    // Row 12 is the 13th tip. With 12 tips to a slip, slip 1 is full and it becomes tip 1 of slip
    // 2; row 11 is tip 12 of slip 1.
    form()->spinBox(Value::TipsPerSlip)->setValue(12);
    // The window must be on screen for the mouse click to hit the row's rectangle and for the list
    // to take the focus.
    form()->show();
    QVERIFY(QTest::qWaitForWindowExposed(form()));
    QListView* hits = list("ListBox2");
    QTest::mouseClick(hits->viewport(), Qt::LeftButton, {}, hits->visualRect(hits->model()->index(12, 0)).center());
    QCOMPARE(test::currentRow(list("ListBox1")), 12);
    QCOMPARE(label("Label23"), QString("2.Schein"));
    QCOMPARE(label("Label24"), QString("1.Tipp"));
    QListView* tips = list("ListBox1");
    tips->setFocus();
    QTest::keyClick(tips, Qt::Key_Up);
    QCOMPARE(test::currentRow(hits), 11);
    QCOMPARE(label("Label24"), QString("12.Tipp"));
    // With one tip to a slip the selected row 11 becomes slip 12, without a new selection.
    form()->spinBox(Value::TipsPerSlip)->setValue(1);
    QCOMPARE(label("Label23"), QString("12.Schein"));

    // The slip numbers: a click on the label asks for them.
    ask_.inputs = {"1234567;7654321"};
    auto* schein = form()->findChild<QLabel*>("Scheinnummer");
    QTest::mouseClick(schein, Qt::LeftButton);
    QCOMPARE(schein->text(), QString("1234567;7654321"));
    QCOMPARE(ws.settings.slipLotNumbers, std::string("1234567;7654321"));
}

// The list the user works on in the view is the workspace's: a row picked with the mouse or the
// keys is the one the edit changes, and "tipps.txt" holds the result at once.
void TipListTest::editsInTheViewReachTheWorkspaceAndTheTipFile() {
    Workspace& ws = app_->workspace;
    form()->state().setTipList({"01,02,03,04,05,06:Normal", "07,08,09,10,11,12:Normal", "13,14,15,16,17,18:Normal"});
    form()->show();
    QVERIFY(QTest::qWaitForWindowExposed(form()));
    QListView* tips = list("ListBox1");
    QTest::mouseClick(tips->viewport(), Qt::LeftButton, {}, tips->visualRect(tips->model()->index(1, 0)).center());
    QCOMPARE(test::currentRow(tips), 1);

    user_.will({3, 11, 17, 28, 36, 44});
    ask_.inputs = {"7"};
    // The edit replaces row 1 in place; its neighbours and the order stay as they were.
    click("SpeedEdit");
    const std::vector<std::string> edited{"01,02,03,04,05,06:Normal", "03,11,17,28,36,44:Normal:S7",
                                          "13,14,15,16,17,18:Normal"};
    QCOMPARE(ws.tipList, edited);
    QCOMPARE(items(tips),
             (QStringList{"01,02,03,04,05,06:Normal", "03,11,17,28,36,44:Normal:S7", "13,14,15,16,17,18:Normal"}));
    // Each line ends in CR LF, the last one too.
    QCOMPARE(test::readFile(home_ + "tipps.txt"),
             std::string("01,02,03,04,05,06:Normal\r\n03,11,17,28,36,44:Normal:S7\r\n13,14,15,16,17,18:Normal\r\n"));

    // One row down with the keys, then "Löschen": that row goes from the workspace and the file.
    tips->setFocus();
    QTest::keyClick(tips, Qt::Key_Down);
    QCOMPARE(test::currentRow(tips), 2);
    click("SpeedButton32");
    QCOMPARE(ws.tipList, (std::vector<std::string>{"01,02,03,04,05,06:Normal", "03,11,17,28,36,44:Normal:S7"}));
    QCOMPARE(test::shownRows(tips), 2);
    QCOMPARE(test::readFile(home_ + "tipps.txt"),
             std::string("01,02,03,04,05,06:Normal\r\n03,11,17,28,36,44:Normal:S7\r\n"));
}

void TipListTest::filesPrintoutAndSlipPrinter() {
    // The first line is unsorted and an empty line follows. Loading sorts the numbers and skips
    // the empty line, so the total below is 2 and not 3.
    test::writeFile(home_ + "in.hlt", "49,01,07,12,33,20:Normal\r\n\r\n03,11,17,28,36,44:Normal:S7\r\n");
    ask_.openPath = home_ + "in.hlt";
    click("SpeedButton16");
    QCOMPARE(items(list("ListBox1")), (QStringList{"01,07,12,20,33,49:Normal", "03,11,17,28,36,44:Normal:S7"}));
    QCOMPARE(items(list("ListBox2")), (QStringList{"0", "6 + S"}));
    QCOMPARE(form()->spinBox(Value::TipsTotal)->value(), 2);

    ask_.savePath = home_ + "out.hlt";
    click("SpeedButton15");
    QCOMPARE(QString::fromStdString(test::readFile(home_ + "out.hlt")),
             QString("01,07,12,20,33,49:Normal\r\n03,11,17,28,36,44:Normal:S7\r\n"));

    std::string viewed;
    // No real viewer opens in the test. The function refers to the local variable viewed; the
    // replacement further down captures nothing, so viewed still holds the first path when the
    // printout is read.
    controls_->openWithViewer = [&](const std::string& path) {
        viewed = path;
        return true;
    };
    click("BitBtn7");
    QCOMPARE(viewed, home_ + "Tipp.txt");
    // Counted beforehand, so that the check proves exactly one new message and not an older one
    // with the same text.
    const size_t messagesBefore = ask_.messages.size();
    // No viewer on the desktop: the user learns where the printout lies.
    controls_->openWithViewer = [](const std::string&) { return false; };
    click("BitBtn7");
    QCOMPARE(ask_.messages.size(), messagesBefore + 1);
    QCOMPARE(ask_.messages.back(), "Kein Programm zum Anzeigen gefunden. Die Datei liegt unter " + home_ + "Tipp.txt");
    // The current draw is Saturday 01.06.2024: the printout is for Wednesday 05.06.2024.
    QVERIFY(test::readFile(viewed).rfind("Lotto-Quintor Tipp f\xFCr Mittwoch 05.06.24\r\n", 0) == 0);

    ask_.savePath = home_ + "tipp.pdf";
    click("PdfButton");
    QVERIFY(test::readFile(home_ + "tipp.pdf").rfind("%PDF-", 0) == 0);

    RecordingStarter starter;
    controls_->setProgramStarter(&starter);
    // An empty file is enough as the program, since RecordingStarter never runs it.
    test::writeFile(home_ + "lotto.exe", "");
    form()->findChild<QLineEdit*>("Lottodruck")->setText(QString::fromStdString(home_ + "lotto.exe"));
    click("SpeedButton33");
    QCOMPARE(starter.starts.size(), size_t{1});
    QCOMPARE(starter.starts[0], (std::vector<std::string>{"D", home_ + "Druck.txt"}));
    QCOMPARE(ask_.messages.back(), std::string("Fertig!"));
}

// Supplies main() with a QApplication. The moc file has to be included here because the Q_OBJECT
// class is declared in a .cpp file.
QTEST_MAIN(TipListTest)
#include "tip_list_test.moc"
