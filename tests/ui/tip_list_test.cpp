#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QListWidget>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "draws/history_file.h"
#include "support/test_support.h"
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
    void will(std::vector<int> pick, ChoiceResult result = ChoiceResult::Ok) {
        dialog.script = [this, pick, result](NumberChoice& c) {
            shown = c.tickedNumbers();
            for (int n = 1; n <= 49; ++n) c.setTicked(n, false);
            for (int n : pick) c.setTicked(n, true);
            return result;
        };
    }
};

struct RecordingStarter : ProgramStarter {
    std::vector<std::vector<std::string>> starts;
    bool start(const std::string&, const std::vector<std::string>& arguments) override {
        starts.push_back(arguments);
        return true;
    }
};

QStringList items(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

}  // namespace

class TipListTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void addEditDeleteThroughTheButtons();
    void bothListsAndThePositionFollowTheSelection();
    void filesPrintoutAndSlipPrinter();

private:
    void click(const char* name) {
        auto* b = form()->findChild<QToolButton*>(name);
        QVERIFY2(b, name);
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
    QListWidget* list(const char* name) { return form()->findChild<QListWidget*>(name); }
    QString label(const char* name) { return form()->findChild<QLabel*>(name)->text(); }

    std::unique_ptr<QTemporaryDir> dir_;
    std::string home_;
    std::unique_ptr<Application> app_;
    RecordingPrompts ask_;
    ScriptedUser user_;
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
    QVERIFY2(writeHistory(home_ + "Zahlen08.dat", {sat}, &error), error.c_str());
    app_ = startApplication(home_, dir_->filePath("settings.ini"), std::make_unique<SessionSecretStore>());
    form()->showDrawForChosenDate();
    ask_ = RecordingPrompts{};
    controls_ = form()->tipListControls();
    controls_->setPrompts(&ask_);
    controls_->setNumberChoice(&user_.choice, &user_.dialog);
}

void TipListTest::cleanup() {
    app_.reset();
    dir_.reset();
}

void TipListTest::addEditDeleteThroughTheButtons() {
    // Add to an empty list: the new line, its evaluation against Saturday 01.06.2024, selected.
    user_.will({44, 3, 11, 17, 5, 6});
    ask_.inputs = {"7"};
    click("SpeedButton36");
    QCOMPARE(items(list("ListBox1")), QStringList{"03,05,06,11,17,44:Normal:S7"});
    QCOMPARE(items(list("ListBox2")), QStringList{"4 + S"});
    QCOMPARE(list("ListBox1")->currentRow(), 0);
    QCOMPARE(label("Label23"), QString("1.Schein"));
    QCOMPARE(label("Label24"), QString("1.Tipp"));

    // Add behind the selected line, then cancel another add: nothing changes.
    user_.will({1, 2, 3, 4, 5, 6});
    ask_.inputs = {"x"};
    click("SpeedButton36");
    user_.will({}, ChoiceResult::Cancel);
    list("ListBox1")->setCurrentRow(0);
    click("SpeedButton36");
    QCOMPARE(items(list("ListBox1")), (QStringList{"03,05,06,11,17,44:Normal:S7", "01,02,03,04,05,06:Normal"}));
    QCOMPARE(items(list("ListBox2")), (QStringList{"4 + S", "1"}));

    // Edit the second line: the dialog shows its numbers; the new ones replace them.
    list("ListBox1")->setCurrentRow(1);
    user_.will({28, 36, 44, 3, 11, 17});
    ask_.inputs = {"2"};
    click("SpeedEdit");
    QCOMPARE(user_.shown, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    QCOMPARE(items(list("ListBox1")), (QStringList{"03,05,06,11,17,44:Normal:S7", "03,11,17,28,36,44:Normal:S2"}));
    QCOMPARE(items(list("ListBox2")), (QStringList{"4 + S", "6"}));
    QCOMPARE(list("ListBox1")->currentRow(), 1);
    QCOMPARE(list("ListBox2")->currentRow(), 1);
    lookAtTheWindow();

    // Edit without a selection asks for one.
    list("ListBox1")->setCurrentRow(-1);
    click("SpeedEdit");
    QCOMPARE(ask_.messages.back(), std::string("Wählen Sie zuerst einen Tipp aus"));

    // Delete the first line; "Komplett" answered with no keeps the rest, with yes clears both lists.
    list("ListBox1")->setCurrentRow(0);
    click("SpeedButton32");
    QCOMPARE(items(list("ListBox1")), QStringList{"03,11,17,28,36,44:Normal:S2"});
    QCOMPARE(items(list("ListBox2")), QStringList{"6"});
    ask_.yesAnswer = false;
    click("SpeedButton11");
    QCOMPARE(list("ListBox1")->count(), 1);
    ask_.yesAnswer = true;
    click("SpeedButton11");
    QCOMPARE(list("ListBox1")->count(), 0);
    QCOMPARE(list("ListBox2")->count(), 0);
    QVERIFY(app_->workspace.tipList.empty());
}

void TipListTest::bothListsAndThePositionFollowTheSelection() {
    Workspace& ws = app_->workspace;
    for (int i = 0; i < 13; ++i) list("ListBox1")->addItem(QString("01,02,03,04,05,%1:Normal").arg(10 + i));
    form()->evaluateTipList();
    form()->spinBox(Value::TipsPerSlip)->setValue(12);
    form()->show();
    QVERIFY(QTest::qWaitForWindowExposed(form()));
    QListWidget* hits = list("ListBox2");
    QTest::mouseClick(hits->viewport(), Qt::LeftButton, {}, hits->visualItemRect(hits->item(12)).center());
    QCOMPARE(list("ListBox1")->currentRow(), 12);
    QCOMPARE(label("Label23"), QString("2.Schein"));
    QCOMPARE(label("Label24"), QString("1.Tipp"));
    QListWidget* tips = list("ListBox1");
    tips->setFocus();
    QTest::keyClick(tips, Qt::Key_Up);
    QCOMPARE(hits->currentRow(), 11);
    QCOMPARE(label("Label24"), QString("12.Tipp"));
    form()->spinBox(Value::TipsPerSlip)->setValue(1);
    QCOMPARE(label("Label23"), QString("12.Schein"));

    // The slip numbers: a click on the label asks for them.
    ask_.inputs = {"1234567;7654321"};
    auto* schein = form()->findChild<QLabel*>("Scheinnummer");
    QTest::mouseClick(schein, Qt::LeftButton);
    QCOMPARE(schein->text(), QString("1234567;7654321"));
    QCOMPARE(ws.settings.slipLotNumbers, std::string("1234567;7654321"));
}

void TipListTest::filesPrintoutAndSlipPrinter() {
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
    controls_->openWithViewer = [&](const std::string& path) {
        viewed = path;
        return true;
    };
    click("BitBtn7");
    QCOMPARE(viewed, home_ + "Tipp.txt");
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
    test::writeFile(home_ + "lotto.exe", "");
    form()->findChild<QLineEdit*>("Lottodruck")->setText(QString::fromStdString(home_ + "lotto.exe"));
    click("SpeedButton33");
    QCOMPARE(starter.starts.size(), size_t{1});
    QCOMPARE(starter.starts[0], (std::vector<std::string>{"D", home_ + "Druck.txt"}));
    QCOMPARE(ask_.messages.back(), std::string("Fertig!"));
}

QTEST_MAIN(TipListTest)
#include "tip_list_test.moc"
