// Journeys of a syndicate organiser on a real desktop: rows added and thrown away in the grids, a
// stake corrected in the open slip dialog, two slips through each recording route, Enter in a
// lot-number digit, a cancelled deposit prompt and the player mails after the HTML text was used.
#include <QApplication>
#include <QCheckBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <filesystem>
#include <fstream>

#include "app/mail_settings.h"
#include "app/secret_store.h"
#include "app/shop_handoff.h"
#include "draws/history_file.h"
#include "support/local_smtp.h"
#include "support/test_support.h"
#include "support/window_controls.h"
#include "syndicate/database.h"
#include "ui/app_start.h"
#include "ui/main_window.h"
#include "ui/script_dialog.h"
#include "ui/shop_handoff_view.h"
#include "ui/slip_dialog.h"
#include "ui/submission_dialog.h"
#include "ui/syndicate_tab.h"
#include "ui/tip_list_tab.h"
#include "ui/widgets.h"

using namespace quintor;
using namespace quintor::ui;
using quintor::test::control;

namespace {

// Answers the modal dialogs of a journey as they come up, one handler per dialog in order. A
// progress dialog is not answered: it stays while the dialogs of its work come and go.
class DialogScript : public QObject {
public:
    using Step = std::function<void(QWidget*)>;
    explicit DialogScript(std::vector<Step> steps) : steps_(std::move(steps)) {
        timer_.setInterval(20);
        connect(&timer_, &QTimer::timeout, this, &DialogScript::poll);
        timer_.start();
        // A dialog answered and hidden since may come back (a window reused for the next player,
        // shown again within the same poll interval): it is answered again then.
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide && watched == last_) last_ = nullptr;
        return false;
    }
    bool done() const { return next_ == steps_.size(); }
    std::vector<QString> seen;  // the window title of each dialog answered

private:
    void poll() {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w == last_ || qobject_cast<QProgressDialog*>(w) || next_ >= steps_.size() || !w->isVisible())
            return;
        last_ = w;
        seen.push_back(w->windowTitle());
        // Answered from a timer of its own: a dialog the answer opens is answered while it runs.
        QTimer::singleShot(0, this, [this, w = QPointer<QWidget>(w), step = steps_[next_++]] {
            if (!w) return;
            step(w);
            // the same dialog may come back (the slip dialog is reused): answer it again then
            if (w && !w->isVisible() && last_ == w) last_ = nullptr;
        });
    }
    std::vector<Step> steps_;
    size_t next_ = 0;
    QPointer<QWidget> last_;
    QTimer timer_;
};

QPushButton* buttonOf(QWidget* w, const char* name) { return control<QPushButton>(*w, name); }

// The slip dialog answered with OK as it stands.
void slipOk(QWidget* w) {
    QVERIFY(qobject_cast<SlipDialog*>(w));
    QTest::mouseClick(buttonOf(w, "BitBtn2"), Qt::LeftButton);
}

// A message box closed with its button for `which`.
DialogScript::Step messageBox(QMessageBox::StandardButton which, QString* text = nullptr) {
    return [which, text](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        QVERIFY2(box, qPrintable(w->metaObject()->className()));
        if (text) *text = box->text();
        QTest::mouseClick(box->button(which), Qt::LeftButton);
    };
}

struct Journey {
    QTemporaryDir dir;
    std::string home = dir.path().toStdString() + "/";
    std::unique_ptr<Application> app;

    // A draw history, so that the main window's activation has draws to show.
    Journey() {
        DrawRecord r;
        r.date = dayFromCivil(2025, 4, 5);
        r.numbers = {3, 11, 17, 28, 36, 44};
        r.superzahl = 7;
        std::string error;
        if (!writeHistory(home + "Zahlen08.dat", {r}, &error)) qFatal("%s", error.c_str());
    }

    void start() {
        app = startApplication(home, dir.filePath("settings.ini"), std::make_unique<SessionSecretStore>());
        app->mainWindow->resize(1100, 760);
        app->mainWindow->show();
        QVERIFY(QTest::qWaitForWindowActive(app->mainWindow));
    }
    SyndicateTab* tab() const { return app->syndicateTab(); }
    void showPage(int page) {
        app->mainWindow->tabs()->setCurrentWidget(tab());
        tab()->pages()->setCurrentIndex(page);
    }
    QToolButton* navigatorButton(const char* navigator, const char* button) {
        return control<QToolButton>(*control<QWidget>(*tab(), navigator), button);
    }
    void addPlayers(const std::vector<std::tuple<std::string, double, std::string>>& players) {
        Database db;
        db.open(databasePath(home));
        for (const auto& [name, balance, email] : players) {
            PlayerRecord p;
            p.Name = name;
            p.Guthaben = balance;
            p.Email = email;
            savePlayer(db, p);
        }
    }
    std::vector<PlayerRecord> players() {
        Database db;
        db.open(databasePath(home));
        return listPlayers(db);
    }
    std::vector<SlipRecord> slips() {
        Database db;
        db.open(databasePath(home));
        return listSlips(db);
    }
};

}  // namespace

class SyndicateJourneysTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { installGermanQtTranslations(); }

    // "+" then "✘" stores nothing; a named row is stored by "✔"; a player with a balance is
    // deleted only after a question that names the balance.
    void phantomRowsAreNeverStored() {
        Journey j;
        j.start();
        j.showPage(1);
        QTableView* grid = j.tab()->playerGrid();
        QTest::mouseClick(j.navigatorButton("DBNavigator2", "nbInsert"), Qt::LeftButton);
        QCOMPARE(grid->model()->rowCount(), 1);
        QTest::mouseClick(j.navigatorButton("DBNavigator2", "nbCancel"), Qt::LeftButton);
        QCOMPARE(grid->model()->rowCount(), 0);
        QVERIFY(j.players().empty());

        // a stake booked now finds no player at all, and says so
        j.app->workspace.settings.lastStake = 26.4;
        QString said;
        {
            DialogScript script({[](QWidget* w) { QTest::mouseClick(buttonOf(w, "BitBtn1"), Qt::LeftButton); },
                                 messageBox(QMessageBox::Ok, &said)});
            QTest::mouseClick(control<QPushButton>(*j.tab(), "BitBtn12"), Qt::LeftButton);
            QVERIFY(script.done());
        }
        QVERIFY2(said.contains("kein Mitspieler aktiv"), qPrintable(said));
        QVERIFY(j.players().empty());

        // "✔" without a name keeps the row open and says why; with a name it is stored
        QTest::mouseClick(j.navigatorButton("DBNavigator2", "nbInsert"), Qt::LeftButton);
        {
            DialogScript script({messageBox(QMessageBox::Ok, &said)});
            QTest::mouseClick(j.navigatorButton("DBNavigator2", "nbPost"), Qt::LeftButton);
            QVERIFY(script.done());
        }
        QVERIFY(said.contains("Namen"));
        QVERIFY(j.players().empty());
        auto* name = control<QLineEdit>(*j.tab(), "DBEdit1");
        name->setFocus();
        QTest::keyClicks(name, "Anna");
        QTest::mouseClick(j.navigatorButton("DBNavigator2", "nbPost"), Qt::LeftButton);
        QCOMPARE(j.players().size(), size_t(1));
        QCOMPARE(j.players()[0].Name, std::string("Anna"));
        QCOMPARE(grid->model()->rowCount(), 1);

        // a new row left without a name is dropped
        QTest::mouseClick(j.navigatorButton("DBNavigator2", "nbInsert"), Qt::LeftButton);
        QCOMPARE(grid->model()->rowCount(), 2);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 0)).center());
        QTRY_COMPARE(grid->model()->rowCount(), 1);
        QCOMPARE(j.players().size(), size_t(1));

        // the slip grid: "+" then "✘" leaves no slip of 30.12.1899 behind
        j.showPage(0);
        QTest::mouseClick(j.navigatorButton("DBNavigator1", "nbInsert"), Qt::LeftButton);
        QCOMPARE(j.tab()->slipGrid()->model()->rowCount(), 1);
        QTest::mouseClick(j.navigatorButton("DBNavigator1", "nbCancel"), Qt::LeftButton);
        QCOMPARE(j.tab()->slipGrid()->model()->rowCount(), 0);
        QVERIFY(j.slips().empty());

        // deleting a player with a balance: the question names it; No keeps the player
        {
            Database db;
            db.open(databasePath(j.home));
            PlayerRecord anna = listPlayers(db)[0];
            anna.Guthaben = 8.8;
            savePlayer(db, anna);
        }
        j.showPage(1);
        QTest::mouseClick(control<QToolButton>(*j.tab(), "SpeedButton37"), Qt::LeftButton);
        QCOMPARE(control<QLabel>(*j.tab(), "Label100")->text(), QString("8,80 €"));
        grid->selectRow(0);
        {
            DialogScript script({messageBox(QMessageBox::No, &said)});
            QTest::mouseClick(j.navigatorButton("DBNavigator2", "nbDelete"), Qt::LeftButton);
            QVERIFY(script.done());
        }
        QVERIFY2(said.contains("Anna") && said.contains("8,80 €"), qPrintable(said));
        QCOMPARE(j.players().size(), size_t(1));
    }

    // OK with "zwölf" as stake: the message, the dialog stays with the lot number and tips; the
    // corrected stake is recorded.
    void badStakeIsCorrectedInTheOpenDialog() {
        Journey j;
        j.start();
        j.app->state->setTipList({"03,11,17,28,36,44:Normal", "04,11,19,23,38,45:Normal"});
        j.showPage(0);
        QString said, tipsAfter, lotAfter;
        bool stayedOpen = false;
        DialogScript script({
            [&](QWidget* w) {
                auto* last = control<QSpinBox>(*w, "Edit9");
                last->setFocus();
                last->selectAll();
                QTest::keyClicks(last, "5");
                auto* stake = control<QLineEdit>(*w, "Edit1");
                stake->setFocus();
                stake->selectAll();
                QTest::keyClicks(stake, "zw");  // the umlaut as its own key: keyClicks takes ASCII
                QTest::sendKeyEvent(QTest::Click, stake, Qt::Key_Odiaeresis, QString::fromUtf8("ö"), Qt::NoModifier);
                QTest::keyClicks(stake, "lf");
                QTest::mouseClick(buttonOf(w, "BitBtn2"), Qt::LeftButton);  // the message comes up
            },
            [&](QWidget* w) {
                said = qobject_cast<QMessageBox*>(w)->text();
                QTest::keyClick(w, Qt::Key_Return);
                QWidget* slip = j.app->slipDialog();
                stayedOpen = slip->isVisible();
                tipsAfter = control<QPlainTextEdit>(*slip, "Memo1")->toPlainText();
                lotAfter = QString::number(control<QSpinBox>(*slip, "Edit9")->value());
                QTimer::singleShot(0, slip, [slip] {
                    auto* stake = control<QLineEdit>(*slip, "Edit1");
                    QTRY_VERIFY(stake->hasFocus());  // the field to correct has the focus
                    QTest::keyClick(stake, Qt::Key_A, Qt::ControlModifier);
                    QTest::keyClicks(stake, "12,50");
                    QTest::mouseClick(control<QPushButton>(*slip, "BitBtn2"), Qt::LeftButton);
                });
            },
        });
        QTest::mouseClick(control<QPushButton>(*j.tab(), "Button13"), Qt::LeftButton);
        QVERIFY(script.done());
        QVERIFY2(said.contains("zwölf") && said.contains("keine Zahl"), qPrintable(said));
        QVERIFY(stayedOpen);
        QCOMPARE(tipsAfter, QString("03,11,17,28,36,44:Normal\n04,11,19,23,38,45:Normal"));
        QCOMPARE(lotAfter, QString("5"));
        const auto slips = j.slips();
        QCOMPARE(slips.size(), size_t(1));
        QCOMPARE(slips[0].Einsatz, 12.5);
        QCOMPARE(slips[0].Losnummer.back(), '5');
        // the grid shows the stake in cents, the small statistic follows at once
        const QModelIndex stake = j.tab()->slipGrid()->model()->index(0, 3);
        QCOMPARE(stake.data().toString(), QString("12,50"));
        QCOMPARE(control<QLabel>(*j.tab(), "Label83")->text(), QString("12,50 €"));
    }

    // A list whose lines carry an old Superzahl, two slips through each route: every recorded
    // line ends with the Superzahl of its own slip, once.
    void twoSlipsThroughEachRouteWithAPreSuffixedList() {
        Journey j;
        j.start();
        ShopHandOffView* view = j.app->handOff;
        std::vector<std::string> opened, started;
        view->openWith = [&](const std::string& what) {
            opened.push_back(what);
            return true;
        };
        view->startWith = [&](const std::string& program, const std::vector<std::string>&) {
            started.push_back(program);
            return true;
        };
        std::filesystem::create_directories(j.home + "klick");
        std::ofstream(j.home + "klick/Klicklauf") << "#!/bin/sh\n";
        std::filesystem::create_directories(j.home + "Script");
        std::ofstream(j.home + "Script/Eigen.vks") << "[Z1_1]\r\n";
        const QString automation = j.dir.filePath("Tastwerk.conf");
        {
            QSettings s(automation, QSettings::IniFormat);
            s.setValue("Settings/Path", QString::fromStdString(j.home + "klick"));
            s.setValue("Settings/LottoScript", QString::fromStdString(j.home + "Script/Eigen.vks"));
        }
        view->automationSettings = [automation] { return std::make_unique<QSettings>(automation, QSettings::IniFormat); };
        Workspace& ws = j.app->workspace;
        ws.settings.shop = ShopFallback{"https://partner.example", "r", "s", "t", "shop.example", "m"};
        ws.settings.showGameChoice = true;  // the submission dialog comes up between the slips
        ws.submission.boxes.saturday = true;
        ws.submission.superzahl = 7;
        auto* perSlip = j.app->mainWindow->tipListTab()->tipsPerSlip;
        auto* total = j.app->mainWindow->tipListTab()->tipsTotal;

        struct Route {
            const char* name;
            std::function<void()> run;
            std::vector<DialogScript::Step> dialogs;
        };
        auto secondLot = [](QWidget* w) {  // "Scheinnr. eintragen" uses one number: the user types the second
            control<QSpinBox>(*w, "Edit8")->setValue(9);
            slipOk(w);
        };
        auto continueRoute = [](QWidget* w) {
            QVERIFY(qobject_cast<SubmissionDialog*>(w));
            QTest::mouseClick(buttonOf(w, "InWarenkorb"), Qt::LeftButton);
        };
        auto scriptOk = [](QWidget* w) {
            QVERIFY(qobject_cast<ScriptDialog*>(w));
            QTest::mouseClick(buttonOf(w, "BitBtn2"), Qt::LeftButton);
        };
        const auto noPlayer = messageBox(QMessageBox::Ok);
        const Route routes[] = {
            {"Scheinnr. eintragen",
             [&] { QTest::mouseClick(control<QAbstractButton>(*j.app->mainWindow, "Button12"), Qt::LeftButton); },
             {slipOk, secondLot}},
            {"Warenkorb", [&] { view->toBasket(); }, {slipOk, noPlayer, continueRoute, slipOk, noPlayer}},
            {"Klickläufer", [&] { view->toClickScript(); }, {scriptOk, slipOk, slipOk}},
        };
        for (const auto& route : routes) {
            {
                Database db;
                db.open(databasePath(j.home));
                for (const auto& s : listSlips(db)) deleteSlip(db, s.id);
            }
            ws.submission.digits = {1, 2, 3, 4, 5, 6, 4};
            j.app->state->setTipList(
                {"03,11,17,28,36,44:Normal:S3", "04,11,19,23,38,45:Normal:S3", "05,12,19,23,38,45:Normal"});
            perSlip->setValue(2);
            total->setValue(3);
            j.app->mainWindow->tabs()->setCurrentIndex(0);
            DialogScript script(route.dialogs);
            route.run();
            QTRY_VERIFY_WITH_TIMEOUT(!view->running(), 60000);  // the routes of the view run on a worker
            QVERIFY2(script.done(), route.name);
            const auto slips = j.slips();
            QVERIFY2(slips.size() == 2, route.name);
            QVERIFY2(!view->progressDialog(), route.name);  // the route's progress dialog is gone
            std::string lots;
            for (const auto& s : slips) lots += s.Losnummer + " ";
            auto* list = j.app->mainWindow->tipListTab()->tipList;
            QCOMPARE(test::shownRows(list), 3);
            for (int i = 0; i < 3; ++i) {
                const std::string line = test::shownLine(list, i).toStdString();
                QVERIFY2(line.find(":S") == line.rfind(":S"), (std::string(route.name) + ": " + line).c_str());
                const char digit = line.back();
                QVERIFY2(lots.find(std::string(1, digit) + " ") != std::string::npos,
                         (std::string(route.name) + ": " + line + " / " + lots).c_str());
            }
            QVERIFY2(test::shownLine(list, 0).endsWith(":S4"), route.name);
            QVERIFY2(test::shownLine(list, 1).endsWith(":S4"), route.name);
        }
        QCOMPARE(started.size(), size_t(2));
    }

    // Enter in a digit of "Tipp abgeben" goes to the next digit; no route starts.
    void enterInALotNumberDigitMovesOn() {
        Journey j;
        j.start();
        j.app->workspace.submission.boxes.saturday = true;
        QString focusAfterEnter;
        bool openAfterEnter = false;
        DialogScript script({[&](QWidget* w) {
            auto* first = control<QSpinBox>(*w, "Edit3");
            first->setFocus();
            QTRY_VERIFY(first->hasFocus());
            first->selectAll();
            QTest::keyClicks(first, "8");
            QTest::keyClick(first, Qt::Key_Return);
            openAfterEnter = w->isVisible();
            focusAfterEnter = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            QWidget* focused = QApplication::focusWidget();
            QTest::keyClick(focused, Qt::Key_Enter);  // the keypad's Enter as well
            openAfterEnter = openAfterEnter && w->isVisible();
            QTest::mouseClick(buttonOf(w, "BitBtn1"), Qt::LeftButton);
        }});
        const SubmissionRoute route = j.app->submissionDialog()->showModal();
        QVERIFY(script.done());
        QVERIFY(openAfterEnter);
        QVERIFY2(focusAfterEnter == "Edit4" || (QApplication::focusWidget() &&
                                                 QApplication::focusWidget()->parent() &&
                                                 QApplication::focusWidget()->parent()->objectName() == "Edit4"),
                 qPrintable(focusAfterEnter));
        QCOMPARE(int(route), int(SubmissionRoute::None));
        QCOMPARE(j.app->workspace.submission.digits[0], 8);
        QVERIFY(j.slips().empty());
    }

    // "Für alle Ein- oder Auszahlung": an amount for the first player, Cancel for the second ends
    // the run and books nothing (not the preset that withdraws everything).
    void cancelInTheDepositPromptBooksNothing() {
        Journey j;
        j.addPlayers({{"Anna", 25, ""}, {"Bernd", 40, ""}, {"Clara", 30, ""}});
        j.start();
        j.showPage(1);
        DialogScript script({
            [](QWidget* w) {
                auto* prompt = qobject_cast<QInputDialog*>(w);
                QVERIFY(prompt);
                QCOMPARE(prompt->textValue(), QString("-25"));
                auto* field = w->findChild<QLineEdit*>();
                field->selectAll();
                QTest::keyClicks(field, "5");
                QTest::keyClick(field, Qt::Key_Return);
            },
            [](QWidget* w) {
                QCOMPARE(qobject_cast<QInputDialog*>(w)->textValue(), QString("-40"));
                QTest::keyClick(w, Qt::Key_Escape);
            },
        });
        QTest::mouseClick(control<QPushButton>(*j.tab(), "BitBtn15"), Qt::LeftButton);
        QVERIFY(script.done());
        QCOMPARE(script.seen.size(), size_t(2));  // Clara is not asked
        const auto p = j.players();
        QCOMPARE(p[0].Guthaben, 30.0);
        QCOMPARE(p[1].Guthaben, 40.0);
        QCOMPARE(p[2].Guthaben, 30.0);
        // the total follows the booking without "neu berechnen"
        QCOMPARE(control<QLabel>(*j.tab(), "Label100")->text(), QString("100,00 €"));
        QCOMPARE(j.tab()->playerGrid()->model()->index(0, 4).data().toString(), QString("30,00"));
    }

    // Two players mailed one after the other after "Text in HTML übernehmen": each HTML part
    // greets its own player, and the second window starts without the first one's status.
    void twoPlayersMailedAfterHtmlUse() {
        test::TempDir certs, mails;
        const test::TestCa ca = test::TestCa::make(certs.path());
        QVERIFY(ca.ok());
        test::LocalSmtpServer smtp;
        const std::string password = "Reise-Passwort-4Kd";
        QVERIFY(smtp.start(mails.path(), "kasse", password, ca.serverCert, ca.serverKey));

        Journey j;
        j.addPlayers({{"Anna", 12.5, "anna@example.org"}, {"Bernd", 3, "bernd@example.org"}});
        MailSettings s;
        s.host = "127.0.0.1";
        s.port = smtp.port();
        s.user = "kasse";
        s.from = "kasse@example.org";
        s.caFile = ca.caPem;
        s.cc = "kopie@example.org, zweite@example.org";
        QVERIFY(saveMailSettings(j.dir.filePath("kliz5.ini"), s));
        auto secrets = std::make_unique<SessionSecretStore>();
        secrets->write(kMailPasswordKey, QString::fromStdString(password));
        j.app = startApplication(j.home, j.dir.filePath("settings.ini"), std::move(secrets));
        j.app->mainWindow->resize(1100, 760);
        j.app->mainWindow->show();
        QVERIFY(QTest::qWaitForWindowActive(j.app->mainWindow));
        j.app->mainWindow->showDrawForChosenDate();
        j.app->state->setTipList({"01,02,03,04,05,06:Normal"});
        j.showPage(1);
        j.app->mainWindow->checkBox(Switch::SendDirectly)->setChecked(false);

        QString secondStatus, secondHtml;
        DialogScript script({
            [](QWidget* w) {
                QTest::mouseClick(buttonOf(w, "MailFormHTMLButton"), Qt::LeftButton);
                QTest::mouseClick(buttonOf(w, "btnSendMail"), Qt::LeftButton);
            },
            [&](QWidget* w) {
                secondStatus = control<QPlainTextEdit>(*w, "StatusMemo")->toPlainText();
                secondHtml = control<QPlainTextEdit>(*w, "HTMLBody")->toPlainText();
                QTest::mouseClick(buttonOf(w, "btnSendMail"), Qt::LeftButton);
            },
        });
        auto* mailButton = control<QPushButton>(*j.app->mainWindow, "BitBtn18");
        QTest::mouseClick(mailButton, Qt::LeftButton);
        // the mails are sent on a worker, one window after the other; the button waits for the walk
        QTRY_VERIFY_WITH_TIMEOUT(mailButton->isEnabled(), 60000);
        QVERIFY(script.done());
        QCOMPARE(secondStatus, QString("Status...\n"));
        QVERIFY2(secondHtml.contains("Bernd") && !secondHtml.contains("Anna"), qPrintable(secondHtml));
        const auto got = smtp.received();
        QCOMPARE(got.size(), size_t(2));
        const std::string& anna = got[0].message;
        const std::string& bernd = got[1].message;
        QVERIFY(anna.find("text/html") != std::string::npos && bernd.find("text/html") != std::string::npos);
        QVERIFY(bernd.find("Hallo &nbsp;Bernd,") != std::string::npos);
        QVERIFY(bernd.find("Anna") == std::string::npos);
        QVERIFY(bernd.find("3,00 &nbsp;EUR") != std::string::npos);
        // both copy addresses of the settings file reach the copy line and the envelope
        QVERIFY2(bernd.find("kopie@example.org") != std::string::npos &&
                     bernd.find("zweite@example.org") != std::string::npos,
                 bernd.c_str());
        QVERIFY(got[1].envelope.find("zweite@example.org") != std::string::npos);
    }
};

QTEST_MAIN(SyndicateJourneysTest)
#include "syndicate_journeys_desktop_test.moc"
