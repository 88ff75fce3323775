#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <QSignalSpy>
#include <QFile>
#include <QMessageBox>
#include <QTimer>
#include <QPushButton>

#include "draws/history_file.h"
#include "draws/current_draw.h"
#include "support/draw_fixtures.h"
#include "support/test_support.h"
#include "ui/main_window.h"
#include "ui/app_start.h"
#include "app/secret_store.h"
#include "ui/widgets.h"
#include "ui/options_tab.h"
#include "ui/evaluation_window.h"
#include "ui/mail_window.h"
#include "ui/slip_dialog.h"
#include "ui/syndicate_tab.h"
#include "app/mail_settings.h"
#include "support/window_controls.h"

using namespace quintor;
using namespace quintor::ui;

namespace {
// A keyring for the session that counts what the program asks of it.
class CountingSecrets : public SessionSecretStore {
public:
    explicit CountingSecrets(std::map<QString, int>& reads) : reads_(reads) {}
    QString read(const QString& key) override {
        ++reads_[key];
        return SessionSecretStore::read(key);
    }

private:
    std::map<QString, int>& reads_;
};

using test::drawOn;

// A program folder with the draws of 02.04. and 05.04.2025 and the given tip file, started and
// activated on the draw of 05.04.2025; empty when the folder cannot be written.
std::unique_ptr<Application> startOnTheDrawOf05April2025(const QTemporaryDir& dir, const char* tipFile) {
    const std::string home = dir.path().toStdString() + "/";
    if (!writeHistory(home + "Zahlen08.dat",
                      {drawOn(2025, 4, 2, {1, 2, 3, 4, 5, 6}, 1), drawOn(2025, 4, 5, {3, 11, 17, 28, 36, 44}, 7)},
                      nullptr))
        return nullptr;
    QFile tips(dir.filePath("tipps.txt"));
    if (!tips.open(QIODevice::WriteOnly) || tips.write(tipFile) < 0) return nullptr;
    tips.close();
    auto app = startApplication(home, dir.filePath("settings.ini"), std::make_unique<SessionSecretStore>());
    app->mainWindow->findChild<DatePicker*>("DateTimePicker1")->setDay(dayFromCivil(2025, 4, 5));
    app->mainWindow->runActivationSequence();
    return app;
}
}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void tabsAndControlsByName();
    void settingsSurviveARestart();
    void currentDrawAndStepping();
    void passwordStaysOutOfTheSettingsFile();
    void otherWindowsAreBuiltOnFirstUse();
    void evaluationWindowBuiltLateShowsTheLastEvaluation();
    void keyringIsAskedOnlyWhenAPasswordIsNeeded();
    void syndicateTabIsBuiltWhenFirstShown();
    void tipListIsEvaluatedAgainstTheShownDraw();
    void changesThroughTheWorkspaceReachTheScreen();
    void brokenDatabaseIsShownInAMessageBox();
    void numberFieldsTakeOnlyNumbers();
    void buttonsOfTheTipTabDoNotOverlap();
    void optionsTabIsLaidOutWhenFirstShown();
};

void MainWindowTest::tabsAndControlsByName() {
    QTemporaryDir dir;
    auto app = startApplication(dir.path().toStdString() + "/", dir.filePath("settings.ini"),
                                std::make_unique<SessionSecretStore>());
    MainWindow* f = app->mainWindow;
    QCOMPARE(f->windowTitle(), QString("Lotto-Quintor für SpielGemeinschaften - 6aus49 für Normal/VEW/Vollsystem"));
    QTabWidget* pc = f->tabs();
    QStringList visible;
    for (int i = 0; i < pc->count(); ++i)
        if (pc->isTabVisible(i)) visible << pc->tabText(i);
    QCOMPARE(visible, (QStringList{"Lottotipp", "Optionen", "Diagramm", "Super 6", "Spiel 77", "Spielschein/Mitspieler",
                                   "Internet-Optionen"}));
    auto* pc2 = f->findChild<QTabWidget*>("PageControl2");
    QVERIFY(pc2);
    QCOMPARE(pc2->tabText(4), QString("Ziehungsdaten/Test"));
    // every persisted check box and spin control exists with its caption, range and default
    for (const auto& d : switchDefs()) {
        if (!d.stored) continue;
        auto* cb = f->findChild<QCheckBox*>(QString::fromStdString(d.objectName()));
        QVERIFY2(cb, qPrintable(QString::fromStdString(d.objectName())));
        QCOMPARE(cb->text(), QString::fromUtf8(d.caption));
        QCOMPARE(cb->isChecked(), d.defaultOn);
    }
    for (const auto& d : valueDefs()) {
        auto* sb = f->findChild<QSpinBox*>(QString::fromStdString(d.objectName()));
        QVERIFY2(sb, qPrintable(QString::fromStdString(d.objectName())));
        QCOMPARE(sb->minimum(), d.min);
        QCOMPARE(sb->maximum(), d.max);
        QCOMPARE(sb->value(), d.defaultValue);
        QVERIFY(sb->findChild<QLineEdit*>(QString("Edit%1").arg(d.edit)));
    }
    f->spinBox(Value::TipsTotal)->setValue(5000);
    QCOMPARE(f->spinBox(Value::TipsTotal)->value(), 960);
    QVERIFY(f->findChild<QListView*>("ListBox1"));
    QVERIFY(f->findChild<QListView*>("ListBox2"));
    QVERIFY(f->findChild<QComboBox*>("ComboBox1"));
    QVERIFY(f->findChild<QStatusBar*>("StatusBar1"));
    QCOMPARE(f->findChild<QLabel*>("Panel0")->minimumWidth(), 150);
    QCOMPARE(f->minimumHeight(), 587);
    QCOMPARE(f->minimumWidth(), 625);
    // At the start the main window is the only window of the program; the others follow on use.
    QCOMPARE(app->windows, std::vector<QWidget*>{f});
    for (const QString& name : Application::secondaryWindowNames()) QVERIFY2(!app->built(name), qPrintable(name));
    QCOMPARE(QApplication::applicationName(), QString("Lotto-Quintor SG"));
}

void MainWindowTest::settingsSurviveARestart() {
    QTemporaryDir dir;
    std::string home = dir.path().toStdString() + "/";
    QString ini = dir.filePath("settings.ini");
    {
        QSettings s(ini, QSettings::IniFormat);
        s.setValue("height", 300);
        s.setValue("UpDown1", 4);
        s.setValue("UpDown3", 1);
        s.setValue("ProxyPortEdit", "8080");
    }
    {
        auto app = startApplication(home, ini, std::make_unique<SessionSecretStore>());
        MainWindow* f = app->mainWindow;
        QCOMPARE(f->height(), 587);
        QCOMPARE(f->spinBox(Value::MaxOverlap)->value(), 4);
        QCOMPARE(f->findChild<QLineEdit*>("ProxyPortEdit")->text(), QString("80"));
        f->checkBox(Switch::PreferFrequentPairs)->setChecked(true);
        f->spinBox(Value::TipsTotal)->setValue(33);
        test::addTipLines(f->state(), {"01,02,03,04,05,06:Normal", "07,08,09,10,11,12:Normal"});
        f->findChild<DatePicker*>("DateTimePicker2")->setDay(dayFromCivil(2011, 3, 4));
        f->close();
    }
    {
        auto app = startApplication(home, ini, std::make_unique<SessionSecretStore>());
        MainWindow* f = app->mainWindow;
        QVERIFY(f->checkBox(Switch::PreferFrequentPairs)->isChecked());
        QCOMPARE(f->spinBox(Value::TipsTotal)->value(), 33);
        auto* lb = f->findChild<QListView*>("ListBox1");
        QCOMPARE(test::shownRows(lb), 2);
        QCOMPARE(test::shownLine(lb, 1), QString("07,08,09,10,11,12:Normal"));
        QCOMPARE(f->findChild<DatePicker*>("DateTimePicker2")->day(), double(dayFromCivil(2011, 3, 4)));
        QCOMPARE(f->workspace().attemptsPerTip, 100000);
    }
}

void MainWindowTest::currentDrawAndStepping() {
    QTemporaryDir dir;
    std::string home = dir.path().toStdString() + "/";
    QVERIFY(writeHistory(home + "Zahlen08.dat",
                         {drawOn(2025, 4, 2, {1, 2, 3, 4, 5, 6}, 1), drawOn(2025, 4, 5, {3, 11, 17, 28, 36, 44}, 7),
                          drawOn(2025, 4, 9, {7, 8, 9, 10, 11, 12}, 2)},
                         nullptr));
    auto app = startApplication(home, dir.filePath("settings.ini"), std::make_unique<SessionSecretStore>());
    MainWindow* f = app->mainWindow;
    f->findChild<DatePicker*>("DateTimePicker1")->setDay(dayFromCivil(2025, 4, 4));
    // What the start has to say stays in panel 1 after the first activation's own texts.
    f->workspace().startNotice = "Mitgeliefertes Ziehungsarchiv übernommen";
    f->runActivationSequence();
    QCOMPARE(f->findChild<QLabel*>("Panel1")->text(), QString("Mitgeliefertes Ziehungsarchiv übernommen"));
    QCOMPARE(f->findChild<QLabel*>("Label35")->text(), QString("Sa 05.04.25     3  11  17  28  36  44     S:7"));
    QCOMPARE(f->findChild<QLabel*>("Label13")->text(), QString("Quersumme: 139"));
    QTest::mouseClick(f->findChild<QToolButton*>("SpeedButton7"), Qt::LeftButton);
    QCOMPARE(f->workspace().current.date, double(dayFromCivil(2025, 4, 9)));
    QCOMPARE(f->findChild<DatePicker*>("DateTimePicker1")->day(), double(dayFromCivil(2025, 4, 9)));
    f->findChild<QCheckBox*>("CheckBox16")->setChecked(false);
    QTest::mouseClick(f->findChild<QToolButton*>("SpeedButton30"), Qt::LeftButton);  // previous on "Super 6"
    QCOMPARE(f->workspace().current.date, double(dayFromCivil(2025, 4, 2)));
    QVERIFY(f->findChild<QLabel*>("Label79")->text().startsWith("Mi 02.04.25"));

    // The newest draw is long past: the header says so, until a recent draw is stored.
    auto* outOfDate = f->findChild<QLabel*>("drawsOutOfDate");
    QVERIFY(outOfDate);
    QCOMPARE(outOfDate->text(), QString("Ziehungsdaten veraltet: letzte Ziehung 09.04.2025"));
    QVERIFY(!outOfDate->isHidden());
    const CivilDate now = civilFromDay(static_cast<long>(today()));
    QVERIFY(writeHistory(home + "Zahlen08.dat",
                         {drawOn(2025, 4, 2, {1, 2, 3, 4, 5, 6}, 1), drawOn(now.year, now.month, now.day, {1, 2, 3, 4, 5, 7}, 2)},
                         nullptr));
    f->runActivationSequence();
    QCOMPARE(outOfDate->text(), QString());
    QVERIFY(outOfDate->isHidden());
}

void MainWindowTest::passwordStaysOutOfTheSettingsFile() {
    QTemporaryDir dir;
    QString ini = dir.filePath("settings.ini");
    auto app = startApplication(dir.path().toStdString() + "/", ini, std::make_unique<SessionSecretStore>());
    MainWindow* f = app->mainWindow;
    auto* pw = f->findChild<QLineEdit*>("MaskEdit1");
    QCOMPARE(pw->echoMode(), QLineEdit::Password);
    pw->setText("geheim123");
    emit pw->editingFinished();
    QVERIFY(f->findChild<QLabel*>("Panel1")->text().contains("Schlüsselbund"));
    f->close();
    QFile file(ini);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray content = file.readAll();
    QVERIFY(!content.contains("geheim123"));
    QVERIFY(!content.contains("Passwort"));
    QVERIFY(content.contains("Chekcbox39"));
}

// Each of the other windows is built the first time it is asked for, in whatever order: with its
// caption, once, as a top-level window of the program that lives as long as it.
void MainWindowTest::otherWindowsAreBuiltOnFirstUse() {
    struct Case {
        const char* name;
        const char* caption;
    };
    const Case cases[] = {
        {"Scheineintragen", "Spielschein-Nummern"},
        {"TMailerForm", "Vorndahls Lotto-Quintor Email-Client"},
        {"Form6", "Welche Zahlen für die Berechnung"},
        {"Form8", "Auswertung und Gewinnberechnung"},
        {"VKSForm", "Script für Zahlenübergabe auswählen!"},
        {"Form5", "Onlineabgabe des Tippscheins"},
        {"Form9", "Einsatz bei den Mitspielern eintragen"},
    };
    QTemporaryDir dir;
    auto app = startApplication(dir.path().toStdString() + "/", dir.filePath("settings.ini"),
                                std::make_unique<SessionSecretStore>());
    QCOMPARE(std::size(cases), Application::secondaryWindowNames().size());
    QCOMPARE(app->window("Form1"), static_cast<QWidget*>(app->mainWindow));
    QCOMPARE(app->window("KeinFenster"), nullptr);
    size_t count = 1;
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        QVERIFY2(!app->built(name), c.name);
        QWidget* w = app->window(name);
        QVERIFY2(w, c.name);
        QCOMPARE(w->objectName(), name);
        QCOMPARE(w->windowTitle(), QString::fromUtf8(c.caption));
        QVERIFY(w->isWindow());
        QVERIFY(!w->isVisible());
        QVERIFY(app->built(name));
        QCOMPARE(app->windows.size(), ++count);
        QCOMPARE(app->windows.back(), w);
        QCOMPARE(app->window(name), w);  // asked again: the same window
        QCOMPARE(app->windows.size(), count);
    }
    QCOMPARE(static_cast<QWidget*>(app->evaluationWindow()), app->window("Form8"));
    QCOMPARE(static_cast<QWidget*>(app->slipDialog()), app->window("Scheineintragen"));
    QCOMPARE(static_cast<QWidget*>(app->mailWindow()), app->window("TMailerForm"));
}

// The evaluation window built after the list was evaluated shows that evaluation's counts, and
// follows the evaluations after it.
void MainWindowTest::evaluationWindowBuiltLateShowsTheLastEvaluation() {
    QTemporaryDir dir;
    auto app = startOnTheDrawOf05April2025(dir, "03,11,17,28,40,41:Normal\r\n01,02,03,36,44,45:Normal:S7\r\n");
    QVERIFY(app);
    MainWindow* f = app->mainWindow;
    QVERIFY(!app->built("Form8"));
    EvaluationWindow* w = app->evaluationWindow();
    auto count = [w](const char* name) { return w->findChild<QLineEdit*>(name)->text(); };
    QCOMPARE(count("Edit3"), QString("1"));  // 4 right
    QCOMPARE(count("Edit2"), QString("1"));  // 3 right with the Superzahl
    QCOMPARE(count("Edit8"), QString("0"));
    // Against the draw before, the second line has 3 right without the Superzahl.
    QTest::mouseClick(f->findChild<QToolButton*>("SpeedButton6"), Qt::LeftButton);
    QCOMPARE(count("Edit3"), QString("0"));
    QCOMPARE(count("Edit2"), QString("0"));
    QCOMPARE(count("Edit1"), QString("1"));
}

// The keyring (D-Bus, up to seconds) is not asked at the start. The password of "Internet-Optionen"
// is read when its tab is first shown, the mail password when the mail window is built.
void MainWindowTest::keyringIsAskedOnlyWhenAPasswordIsNeeded() {
    QTemporaryDir dir;
    std::map<QString, int> reads;
    auto secrets = std::make_unique<CountingSecrets>(reads);
    secrets->write("Passwort", "proxy-geheim");
    secrets->write(kMailPasswordKey, "mail-geheim");
    const std::string home = dir.path().toStdString() + "/";
    QVERIFY(writeHistory(home + "Zahlen08.dat", {drawOn(2025, 4, 5, {3, 11, 17, 28, 36, 44}, 7)}, nullptr));
    auto app = startApplication(home, dir.filePath("settings.ini"), std::move(secrets));
    MainWindow* f = app->mainWindow;
    f->runActivationSequence();
    QCOMPARE(reads, (std::map<QString, int>{}));
    QVERIFY(!f->findChild<QLabel*>("Panel1")->text().contains("Schlüsselbund"));

    f->tabs()->setCurrentWidget(f->findChild<QWidget*>("TabSheet3"));
    auto* pw = f->findChild<QLineEdit*>("MaskEdit1");
    QCOMPARE(pw->text(), QString("proxy-geheim"));
    QCOMPARE(reads, (std::map<QString, int>{{"Passwort", 1}}));
    // without a keyring the user is told once that passwords last for this run only
    QVERIFY(f->findChild<QLabel*>("Panel1")->text().contains("Schlüsselbund"));
    f->tabs()->setCurrentIndex(0);
    f->tabs()->setCurrentWidget(f->findChild<QWidget*>("TabSheet3"));
    QCOMPARE(reads["Passwort"], 1);

    QWidget* mail = app->window("TMailerForm");
    QCOMPARE(mail->findChild<QLineEdit*>("LEdPass")->text(), QString("mail-geheim"));
    QCOMPARE(reads, (std::map<QString, int>{{"Passwort", 1}, {kMailPasswordKey, 1}}));
}

// "Spielschein/Mitspieler" is a blank page until it is first shown; then the tab takes its place,
// shows the stored settings of its controls, and what is changed there is saved.
void MainWindowTest::syndicateTabIsBuiltWhenFirstShown() {
    QTemporaryDir dir;
    const std::string home = dir.path().toStdString() + "/";
    const QString ini = dir.filePath("settings.ini");
    const QStringList tabTexts{"Lottotipp", "Optionen", "Diagramm", "Super 6", "Spiel 77", "Spielschein/Mitspieler",
                               "Internet-Optionen"};
    auto texts = [](QTabWidget* tabs) {
        QStringList t;
        for (int i = 0; i < tabs->count(); ++i) t << tabs->tabText(i);
        return t;
    };
    for (const bool stored : {false, true}) {
        auto app = startApplication(home, ini, std::make_unique<SessionSecretStore>());
        MainWindow* f = app->mainWindow;
        QTabWidget* tabs = f->tabs();
        QVERIFY(!f->findChild<QWidget*>("TabSheet4"));
        QCOMPARE(texts(tabs), tabTexts);
        QCheckBox* loadAtStart = f->checkBox(Switch::LoadActiveSlipsAtStart);
        QCOMPARE(loadAtStart->isChecked(), stored);
        tabs->setCurrentIndex(1);
        tabs->setCurrentIndex(5);
        auto* tab = f->findChild<QWidget*>("TabSheet4");
        QVERIFY(tab);
        QCOMPARE(tabs->currentWidget(), tab);
        QCOMPARE(tabs->indexOf(tab), 5);
        QCOMPARE(texts(tabs), tabTexts);
        QVERIFY(tab->isAncestorOf(loadAtStart));
        QVERIFY(tab->isAncestorOf(f->checkBox(Switch::SendDirectly)));
        QVERIFY(tab->isAncestorOf(f->mailButton()));
        QCOMPARE(loadAtStart->isChecked(), stored);
        QCOMPARE(static_cast<QWidget*>(app->syndicateTab()), tab);
        loadAtStart->setChecked(!stored);
        f->close();
    }
}

void MainWindowTest::tipListIsEvaluatedAgainstTheShownDraw() {
    QTemporaryDir dir;
    auto app = startOnTheDrawOf05April2025(
        dir, "03,11,17,28,40,41:Normal\r\n\r\n07,08,09,10,12,13:Normal\r\n01,02,03,36,44,45:Normal:S7\r\n");
    QVERIFY(app);
    MainWindow* f = app->mainWindow;
    auto* lb1 = f->findChild<QListView*>("ListBox1");
    auto* lb2 = f->findChild<QListView*>("ListBox2");
    QCOMPARE(test::shownRows(lb1), 3);  // the empty line is cleaned away
    QCOMPARE(test::shownRows(lb2), 3);
    QCOMPARE(test::shownLine(lb2, 0), QString("4"));
    QCOMPARE(test::shownLine(lb2, 1), QString("0"));
    QCOMPARE(test::shownLine(lb2, 2), QString("3 + S"));
    // The update at the end of the activation has no server to ask: panel 0 keeps the best hit,
    // and only an update the user asks for says that no server is set, in panel 1.
    QVERIFY(f->findChild<QLabel*>("Panel0")->text().contains("Max-Gewinn 4er"));
    QVERIFY(!f->findChild<QLabel*>("Panel1")->text().contains("Kein Update-Server"));
    // The same when the window becomes active again: the sequence restores the system, which
    // clears the best hit, and the evaluation shows it again.
    f->runActivationSequence();
    QVERIFY(f->findChild<QLabel*>("Panel0")->text().contains("Max-Gewinn 4er"));
    QVERIFY(!f->findChild<QLabel*>("Panel1")->text().contains("Kein Update-Server"));
    QTest::mouseClick(f->findChild<QToolButton*>("SpeedButton10"), Qt::LeftButton);
    QCOMPARE(f->findChild<QLabel*>("Panel1")->text(), QString("Kein Update-Server eingestellt"));
    QVERIFY(f->findChild<QLabel*>("Panel0")->text().contains("Max-Gewinn 4er"));
    {
        // The panel is at least 150 pixels wide and grows until the whole text can be read.
        QLabel* panel0 = f->findChild<QLabel*>("Panel0");
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QTRY_VERIFY(panel0->width() >= panel0->fontMetrics().horizontalAdvance(panel0->text()));
        QVERIFY(panel0->width() >= 150);
    }
    QTest::mouseClick(f->findChild<QToolButton*>("SpeedButton5"), Qt::LeftButton);
    QVERIFY(f->findChild<QLabel*>("Panel0")->text().contains("Max-Gewinn 4er"));
    // stepping back evaluates against the earlier draw
    QTest::mouseClick(f->findChild<QToolButton*>("SpeedButton6"), Qt::LeftButton);
    QCOMPARE(test::shownLine(lb2, 2), QString("3"));

    // a reduced-system line is evaluated as its own system; the box keeps what new tips will use
    test::addTipLines(f->state(), {"01,02,03,04,05,06,07,08,09,10:610"});
    QTest::mouseClick(f->findChild<QToolButton*>("SpeedButton7"), Qt::LeftButton);
    auto* combo = f->findChild<QComboBox*>("ComboBox1");
    QCOMPARE(combo->currentText(), QString("Normal"));
    QCOMPARE(QString::fromStdString(f->workspace().systemText), combo->currentText());
    // and every change of the list is in "tipps.txt" at once, not only at close
    QFile tips(dir.filePath("tipps.txt"));
    QVERIFY(tips.open(QIODevice::ReadOnly));
    QVERIFY(tips.readAll().endsWith("01,02,03,04,05,06,07,08,09,10:610\r\n"));
}

// The window keeps no copy: what changes in the workspace model is announced once and shown by
// the views and labels, whoever made the change.
void MainWindowTest::changesThroughTheWorkspaceReachTheScreen() {
    QTemporaryDir dir;
    std::string home = dir.path().toStdString() + "/";
    const DrawRecord saturday = drawOn(2025, 4, 5, {3, 11, 17, 28, 36, 44}, 7);
    QVERIFY(writeHistory(home + "Zahlen08.dat", {drawOn(2025, 4, 2, {1, 2, 3, 4, 5, 6}, 1), saturday}, nullptr));
    auto app = startApplication(home, dir.filePath("settings.ini"), std::make_unique<SessionSecretStore>());
    MainWindow* f = app->mainWindow;
    WorkspaceModel& state = f->state();
    auto* tipsView = f->findChild<QListView*>("ListBox1");
    auto* hitsView = f->findChild<QListView*>("ListBox2");
    QSignalSpy tips(&state, &WorkspaceModel::tipListChanged);
    QSignalSpy results(&state, &WorkspaceModel::resultListChanged);
    QSignalSpy current(&state, &WorkspaceModel::currentDrawChanged);
    QSignalSpy status(&state, &WorkspaceModel::statusChanged);

    // A new list: shown at once, without hits, and in "tipps.txt".
    state.setTipList({"03,11,17,28,40,41:Normal", "07,08,09,10,12,13:Normal"});
    QCOMPARE(tips.count(), 1);
    QCOMPARE(test::shownLines(tipsView), (QStringList{"03,11,17,28,40,41:Normal", "07,08,09,10,12,13:Normal"}));
    QCOMPARE(test::shownRows(hitsView), 0);
    QCOMPARE(QString::fromStdString(test::readFile(home + "tipps.txt")),
             QString("03,11,17,28,40,41:Normal\r\n07,08,09,10,12,13:Normal\r\n"));

    // A draw chosen through the workspace: labels, date picker, hits and status follow.
    state.setChosenDrawDate(dayFromCivil(2025, 4, 4));
    state.showDrawForChosenDate(f->prompts());
    QCOMPARE(current.count(), 1);
    QCOMPARE(f->findChild<QLabel*>("Label35")->text(), QString::fromStdString(drawLabel(saturday)));
    QCOMPARE(f->findChild<DatePicker*>("DateTimePicker1")->day(), double(saturday.date));
    QCOMPARE(results.count(), 1);
    QCOMPARE(test::shownLines(hitsView), (QStringList{"4", "0"}));
    QVERIFY(f->findChild<QLabel*>("Panel0")->text().contains("Max-Gewinn 4er"));
    QVERIFY(status.count() >= 1);

    // A line appended by a running calculation is shown without rebuilding the list.
    QSignalSpy inserted(state.tips(), &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(state.tips(), &QAbstractItemModel::modelReset);
    state.appendTip("01,02,03,04,05,06:Normal");
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(reset.count(), 0);
    QCOMPARE(test::shownRows(tipsView), 3);
    QCOMPARE(test::shownLine(tipsView, 2), QString("01,02,03,04,05,06:Normal"));

    // A status text set twice is announced once; nothing else is announced with it.
    const auto tipsBefore = tips.count(), resultsBefore = results.count(), currentBefore = current.count();
    status.clear();
    state.setStatusDetail("Ziehungen geprüft");
    state.setStatusDetail("Ziehungen geprüft");
    QCOMPARE(status.count(), 1);
    QCOMPARE(f->findChild<QLabel*>("Panel1")->text(), QString("Ziehungen geprüft"));
    QCOMPARE(tips.count(), tipsBefore);
    QCOMPARE(results.count(), resultsBefore);
    QCOMPARE(current.count(), currentBefore);

    // A change made on the core directly reaches the screen once it is published.
    app->workspace.tipList = {"09,10,11,12,13,14:Normal"};
    QCOMPARE(test::shownRows(tipsView), 3);  // the view shows only what was announced
    state.publish();
    QCOMPARE(test::shownLines(tipsView), QStringList{"09,10,11,12,13,14:Normal"});
}

void MainWindowTest::brokenDatabaseIsShownInAMessageBox() {
    QTemporaryDir dir;
    QFile db(dir.filePath("tessaro.abs"));
    QVERIFY(db.open(QIODevice::WriteOnly));
    QByteArray noise(4096, '\0');
    for (int i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919 + 13) % 251);
    db.write(noise);
    db.close();
    QVERIFY(writeHistory(dir.filePath("Zahlen08.dat").toStdString(), {drawOn(2025, 4, 5, {3, 11, 17, 28, 36, 44}, 7)},
                         nullptr));
    auto app = startApplication(dir.path().toStdString() + "/", dir.filePath("settings.ini"),
                                std::make_unique<SessionSecretStore>());
    QStringList shown;
    auto closeBoxes = [&shown] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                shown << box->text();
                box->accept();
            }
    };
    QTimer timer;
    connect(&timer, &QTimer::timeout, closeBoxes);
    timer.start(50);
    app->mainWindow->runActivationSequence();
    timer.stop();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].contains("tessaro.abs"), qPrintable(shown.join(" | ")));
    // a second activation with the same error does not ask again
    timer.start(50);
    app->mainWindow->runActivationSequence();
    timer.stop();
    QCOMPARE(shown.size(), 1);
}

void MainWindowTest::numberFieldsTakeOnlyNumbers() {
    QTemporaryDir dir;
    auto app = startApplication(dir.path().toStdString() + "/", dir.filePath("settings.ini"),
                                std::make_unique<SessionSecretStore>());
    for (const char* name : {"ProxyPortEdit", "Edit3", "Edit4"}) {
        auto* e = app->mainWindow->findChild<QLineEdit*>(name);
        e->clear();
        QTest::keyClicks(e, "1a,5x0");
        QCOMPARE(e->text(), QString(name == std::string("ProxyPortEdit") ? "150" : "1,50"));
    }
}

// Every button of "Lottotipp", also those other windows add to it, sits in the layout: none lies
// on top of another.
void MainWindowTest::buttonsOfTheTipTabDoNotOverlap() {
    QTemporaryDir dir;
    auto app = startApplication(dir.path().toStdString() + "/", dir.filePath("settings.ini"),
                                std::make_unique<SessionSecretStore>());
    MainWindow* f = app->mainWindow;
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f));
    QWidget* page = f->tabs()->widget(0);
    QList<QAbstractButton*> buttons;
    for (QAbstractButton* b : page->findChildren<QAbstractButton*>())
        if (b->isVisible()) buttons << b;
    QVERIFY(buttons.size() > 20);
    for (int i = 0; i < buttons.size(); ++i)
        for (int j = i + 1; j < buttons.size(); ++j) {
            const QRect a(buttons[i]->mapTo(page, QPoint(0, 0)), buttons[i]->size());
            const QRect b(buttons[j]->mapTo(page, QPoint(0, 0)), buttons[j]->size());
            QVERIFY2(!a.intersects(b), qPrintable(buttons[i]->objectName() + " / " + buttons[j]->objectName()));
        }
}

void MainWindowTest::optionsTabIsLaidOutWhenFirstShown() {
    QTemporaryDir dir;
    const QString ini = dir.filePath("settings.ini");
    {
        QSettings stored(ini, QSettings::IniFormat);
        stored.setValue("UpDown17", 3);  // a stored value reaches the control before any layout
    }
    auto app = startApplication(dir.path().toStdString() + "/", ini, std::make_unique<SessionSecretStore>());
    MainWindow* f = app->mainWindow;
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f));
    auto* page = dynamic_cast<PageLaidOutWhenShown*>(f->tabs()->widget(1));
    QVERIFY(page);
    QVERIFY(!page->laidOut());
    QVERIFY(page->sizeHint().isEmpty());
    QSpinBox* minOdd = f->spinBox(Value::MinOdd);
    QVERIFY(page->isAncestorOf(minOdd));

    f->tabs()->setCurrentIndex(1);
    QTRY_VERIFY(page->laidOut());
    QVERIFY(!page->sizeHint().isEmpty());
    QCOMPARE(page->geometry().size(), f->tabs()->currentWidget()->size());
    auto* inner = page->findChild<QTabWidget*>();
    QVERIFY(inner);
    // Every page of the options: each visible control lies inside the page with its full height.
    for (int i = 0; i < inner->count(); ++i) {
        inner->setCurrentIndex(i);
        QApplication::processEvents();
        QWidget* sub = inner->widget(i);
        const QRect area(QPoint(0, 0), sub->size());
        for (QWidget* w : sub->findChildren<QWidget*>()) {
            if (!w->isVisible() || !(qobject_cast<QSpinBox*>(w) || qobject_cast<QCheckBox*>(w))) continue;
            const QRect r(w->mapTo(sub, QPoint(0, 0)), w->size());
            QVERIFY2(area.contains(r), qPrintable(inner->tabText(i) + ": " + w->objectName()));
            QVERIFY2(r.height() >= w->minimumSizeHint().height(), qPrintable(w->objectName()));
        }
    }
    QCOMPARE(minOdd->value(), 3);
    QLabel* census = static_cast<OptionsTab*>(page)->censusLabel;
    QVERIFY(census->isVisible() && !census->geometry().isEmpty());
    QVERIFY(QRect(QPoint(0, 0), page->size()).contains(QRect(census->mapTo(page, QPoint(0, 0)), census->size())));
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
