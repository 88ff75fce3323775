/*
 * Starts the whole application on a temporary home folder and sends tips along two routes, to a
 * click script and to a shop's basket. The view's hooks stand in for the outside: startWith
 * receives program starts, openWith the addresses to open, automationSettings the settings file,
 * and a local server plays the service. Hooks, tips and whenModal() handlers have to be in place
 * before toClickScript() or toBasket() is called. A route can go on after that call returns, so
 * its results are read only once running() is false.
 */
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <fstream>

#include "app/click_script_settings.h"
#include "app/home.h"
#include "app/secret_store.h"
#include "base/textfile.h"
#include "support/standin_server.h"
#include "support/window_controls.h"
#include "ui/internet_tab.h"
#include "ui/main_window.h"
#include "ui/app_start.h"
#include "ui/script_dialog.h"
#include "ui/shop_handoff_view.h"
#include "ui/widgets.h"

using namespace quintor;
using namespace quintor::ui;
using quintor::test::whenModal;

namespace {

// Does nothing unless the environment variable names a folder. The result of save() is not
// checked, so a picture that cannot be written does not fail a test.
void saveShot(QWidget* w, const QString& name) {
    const QByteArray dir = qgetenv("QUINTOR_SCREENSHOT_DIR");
    if (!dir.isEmpty()) w->grab().save(QString::fromUtf8(dir) + "/" + name);
}

}  // namespace

// Each test has its own folder, application and secret store, so no tips, settings or passwords
// pass from one to the next.
class ShopHandOffViewTest : public QObject {
    Q_OBJECT
private slots:
    void clickScriptRouteThroughTheScriptDialog();
    void basketRouteOpensTheAddressAndSaysWhatToCheck();
    void heldShopRequestKeepsTheWindowsResponsive();
};

// One complete run: the script dialog is filled in, a template becomes a script, the program start
// is caught, and the entries are stored for the next time.
void ShopHandOffViewTest::clickScriptRouteThroughTheScriptDialog() {
    QTemporaryDir dir;
    const std::string home = dir.path().toStdString() + "/";
    // populateHome() reports by text, and an empty one means success.
    QCOMPARE(QString::fromStdString(populateHome(home, QUINTOR_DATA_DIR)), QString());  // the shipped templates
    auto secrets = std::make_unique<SessionSecretStore>();
    // Taken before the store is moved into the application, to read the password back at the end.
    // It may be used only while the application lives.
    SessionSecretStore* keyring = secrets.get();
    auto app = startApplication(home, dir.filePath("settings.ini"), std::move(secrets));
    ShopHandOffView* view = app->handOff;
    QVERIFY(view);
    const QString automation = dir.filePath("Tastwerk.conf");
    {
        // QSettings writes its file at the latest when it is destroyed, so the block makes sure
        // the entries are on disk before the view opens the same file.
        QSettings s(automation, QSettings::IniFormat);
        s.setValue("Settings/Path", dir.filePath("klick"));
        s.setValue("Settings/LottoText2", "alt-im-klartext");  // left by an older version
    }
    // Hands out a new QSettings on each call. The path is captured by value, so the hook does not
    // depend on the local variable.
    view->automationSettings = [automation] { return std::make_unique<QSettings>(automation, QSettings::IniFormat); };
    std::filesystem::create_directory(home + "klick");
    // The program to start only has to lie in the folder named by Settings/Path. The hook below
    // records the start, and the file is not run.
    std::ofstream(home + "klick/Klicklauf") << "#!/bin/sh\n";
    std::vector<std::vector<std::string>> starts;
    // Every start is recorded, but only the expected program is reported as started.
    view->startWith = [&](const std::string& program, const std::vector<std::string>& args) {
        starts.push_back(args);
        return program == home + "klick/Klicklauf";
    };
    app->state->setTipList({"03,11,17,28,36,44:Normal", "04,11,19,23,38,45:Normal"});

    // Copied out of the dialog while it is open, because the checks further down run after it has
    // closed.
    QStringList offered;
    QString shownPassword, chosen;
    int slipDialogs = 0;
    whenModal([&](QWidget* w) {
        auto* dialog = qobject_cast<ScriptDialog*>(w);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QString("Script für Zahlenübergabe auswählen!"));
        auto* field = dialog->findChild<QComboBox*>("LabeledEdit1");
        for (int i = 0; i < field->count(); ++i) offered << QFileInfo(field->itemText(i)).fileName();
        chosen = field->currentText();
        shownPassword = dialog->findChild<QLineEdit*>("LabeledEdit5")->text();
        dialog->findChild<QLineEdit*>("LabeledEdit4")->setText("spieler");
        dialog->findChild<QLineEdit*>("LabeledEdit5")->setText("geheim");
        dialog->findChild<QLineEdit*>("LabeledEdit2")->clear();  // an empty ZAHL1 becomes "0"
        saveShot(dialog, "script-dialog.png");
        // Registered before the click on "BitBtn2", since that click lets the route go on to the
        // slip dialog.
        whenModal([&](QWidget* slip) {  // the slip dialog: not recorded this time
            ++slipDialogs;
            slip->close();
        });
        QTest::mouseClick(dialog->findChild<QPushButton*>("BitBtn2"), Qt::LeftButton);
    });
    view->toClickScript();
    // Filling the script and starting the program may still be under way when toClickScript()
    // returns.
    QTRY_VERIFY_WITH_TIMEOUT(!view->running(), 60000);

    QCOMPARE(offered, (QStringList{"Normalschein.vks", "Systemschein.vks"}));
    QCOMPARE(QFileInfo(chosen).fileName(), QString("Systemschein.vks"));
    QCOMPARE(shownPassword, QString("alt-im-klartext"));  // moved into the keyring
    QCOMPARE(slipDialogs, 1);
    QCOMPARE(starts.size(), size_t(1));
    const std::string script = home + "Tipps/" + filledScriptFileName(today());
    // Name and password are the fourth and sixth arguments. "geheim" shows that the newly typed
    // password is handed over and not the old one that stood in the field.
    QCOMPARE(starts[0], (std::vector<std::string>{"START", script, "0", "spieler", "0", "geheim"}));
    // The script is stored in Windows-1252 and has to be converted before it is searched as UTF-8.
    const std::string text = cp1252ToUtf8(*readFileBytes(script));
    // The row has eight places: the six numbers of the tip are followed by two zeros.
    QVERIFY2(text.find("SYSTEMSCHEIN: 03 11 17 28 36 44 0 0") != std::string::npos, text.c_str());
    // Two placeholders serve as samples: fields for which there is no tip must be filled as well
    // and not stay in the script as names.
    QVERIFY(text.find("[Z13_1]") == std::string::npos && text.find("[LOS7]") == std::string::npos);
    // A new object on the same file, so the checks see what the route stored.
    QSettings stored(automation, QSettings::IniFormat);
    QCOMPARE(stored.value("Settings/LottoScript").toString(), chosen);
    QCOMPARE(stored.value("Settings/LottoText1").toString(), QString("spieler"));
    // The plain text password must be gone from the file, and the keyring holds the one typed
    // last, not the one moved there first.
    QVERIFY(!stored.contains("Settings/LottoText2"));
    QCOMPARE(keyring->read(kClickScriptPasswordKey), QString("geheim"));
}

void ShopHandOffViewTest::basketRouteOpensTheAddressAndSaysWhatToCheck() {
    QTemporaryDir dir;
    const std::string home = dir.path().toStdString() + "/";
    auto app = startApplication(home, dir.filePath("settings.ini"), std::make_unique<SessionSecretStore>());
    ShopHandOffView* view = app->handOff;
    std::vector<std::string> opened;
    // Returning true tells the route that the address was opened, and no browser starts.
    view->openWith = [&](const std::string& what) {
        opened.push_back(what);
        return true;
    };
    app->mainWindow->show();
    auto field = [&](const char* name) { return app->mainWindow->findChild<QLineEdit*>(name); };
    QVERIFY(field("ShopNetworkEdit") && field("ShopHostEdit"));
    // Typed key by key as a user would, so the test also covers the way from the fields to the
    // address.
    QTest::keyClicks(field("ShopNetworkEdit"), "https://partner.example");
    QTest::keyClicks(field("ShopHostEdit"), "shop.example");
    app->workspace.settings.showGameChoice = false;
    app->workspace.submission.boxes.saturday = true;
    app->workspace.submission.digits = {1, 2, 3, 4, 5, 6, 7};
    app->state->setTipList({"03,11,17,28,36,44:Normal:S7"});
    // The route offers the slip dialog at its end and would keep running until somebody closes it.
    whenModal([](QWidget* slip) { slip->close(); });
    view->toBasket();
    QTRY_VERIFY_WITH_TIMEOUT(!view->running(), 60000);
    QCOMPARE(opened.size(), size_t(1));
    // rfind() with position 0 looks only at the beginning, so this asks whether the address starts
    // with the text. The shop's address is percent-encoded as the value of diurl.
    QVERIFY(opened[0].rfind("https://partner.example/click.asp?ref=&site=&type=text&tnb=&diurl=https%3A%2F%2Fshop.example", 0) == 0);
    // Decoded, this is "&kasten1=3,11,17,28,36,44&kasten2=". It has to be encoded, or the "&"
    // would end diurl and make the boxes parameters of the outer address. 03 is passed as 3.
    QVERIFY(opened[0].find("%26kasten1%3D3%2C11%2C17%2C28%2C36%2C44%26kasten2%3D") != std::string::npos);
    QCOMPARE(app->mainWindow->findChild<QLabel*>("Panel1")->text(), QString(kCheckBasketHint));
    saveShot(app->mainWindow, "basket-done.png");
    app->mainWindow->tabs()->setCurrentWidget(app->mainWindow->internetTab());
    saveShot(app->mainWindow, "internet-options.png");
}

// The basket route asks the service for the shop's address. While that request is held, the
// route's progress dialog keeps the main window from input and the windows go on; "Abbrechen"
// ends the request at once, without a message. Answered, the route goes on as before.
void ShopHandOffViewTest::heldShopRequestKeepsTheWindowsResponsive() {
    QTemporaryDir dir;
    const std::string home = dir.path().toStdString() + "/";
    // The service captures this pointer by reference, so a request is held by the gate that is
    // current when it arrives. Declared before the service, it also outlives it.
    auto gate = std::make_shared<test::ReplyGate>();
    test::StandInServer service([&gate](const test::SeenRequest&) {
        auto r = test::httpReply(200, "OK", "https://shop.example/korb?");
        r.heldUntil = gate;
        return r;
    });
    auto app = startApplication(home, dir.filePath("settings.ini"), std::make_unique<SessionSecretStore>());
    ShopHandOffView* view = app->handOff;
    std::vector<std::string> opened;
    view->openWith = [&](const std::string& what) {
        opened.push_back(what);
        return true;
    };
    MainWindow* f = app->mainWindow;
    f->show();
    app->workspace.settings.scriptServer = service.base();
    app->workspace.settings.showGameChoice = false;
    app->workspace.submission.boxes.saturday = true;
    app->state->setTipList({"03,11,17,28,36,44:Normal"});
    // Kept for comparison after the abort, which must leave the status line as it was.
    const QString panelBefore = f->findChild<QLabel*>("Panel1")->text();

    view->toBasket();
    QVERIFY(view->running());
    // From here on the request has reached the service and is held there, so the route is caught
    // in the middle of waiting.
    QTRY_COMPARE(service.requests().size(), size_t(1));
    QProgressDialog* progress = view->progressDialog();
    QVERIFY(progress && progress->isVisible());
    QCOMPARE(progress->windowModality(), Qt::ApplicationModal);
    // The ticks can be delivered only by a running event loop. Waiting inside toBasket() would
    // have held them up.
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(5);
    QTRY_VERIFY(ticks > 3);  // the event loop runs while the request is held
    view->toBasket();        // a second route does not start
    QCOMPARE(service.requests().size(), size_t(1));

    // Searched without a name, so it takes the first push button found in the progress dialog.
    QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);  // "Abbrechen"
    QTRY_VERIFY_WITH_TIMEOUT(!view->running(), 20000);  // long before the gate's fail-safe
    QVERIFY(!view->progressDialog());
    QVERIFY(opened.empty());
    QCOMPARE(view->lastResult().slipsHandedOver, 0);
    QCOMPARE(f->findChild<QLabel*>("Panel1")->text(), panelBefore);

    // answered after a while: the basket address is opened, the slip dialog offered
    gate->release();  // the stand-in serves one connection at a time
    // The released gate no longer holds anything, so the second request needs a new one. The swap
    // has to come before toBasket(), because the service looks the gate up on arrival.
    gate = std::make_shared<test::ReplyGate>();
    whenModal([](QWidget* slip) { slip->close(); });
    view->toBasket();
    // The service keeps counting over the whole test: the aborted request is the first, this one
    // the second.
    QTRY_COMPARE(service.requests().size(), size_t(2));
    QVERIFY(view->running());
    gate->release();
    QTRY_VERIFY_WITH_TIMEOUT(!view->running(), 60000);
    QCOMPARE(opened.size(), size_t(1));
    // The address begins with the service's reply, which shows that the route used the answer and
    // not an address of its own.
    QVERIFY2(opened[0].rfind("https://shop.example/korb?", 0) == 0, opened[0].c_str());
    // The one tip makes one slip, and it counts as handed over although the slip dialog was just
    // closed.
    QCOMPARE(view->lastResult().slipsHandedOver, 1);
    QCOMPARE(f->findChild<QLabel*>("Panel1")->text(), QString(kCheckBasketHint));
}

// Supplies main() with a QApplication, which the windows need before the first of them is built.
QTEST_MAIN(ShopHandOffViewTest)
#include "shop_handoff_view_test.moc"
