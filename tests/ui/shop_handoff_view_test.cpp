#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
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

void saveShot(QWidget* w, const QString& name) {
    const QByteArray dir = qgetenv("QUINTOR_SCREENSHOT_DIR");
    if (!dir.isEmpty()) w->grab().save(QString::fromUtf8(dir) + "/" + name);
}

}  // namespace

class ShopHandOffViewTest : public QObject {
    Q_OBJECT
private slots:
    void clickScriptRouteThroughTheScriptDialog();
    void basketRouteOpensTheAddressAndSaysWhatToCheck();
};

void ShopHandOffViewTest::clickScriptRouteThroughTheScriptDialog() {
    QTemporaryDir dir;
    const std::string home = dir.path().toStdString() + "/";
    QCOMPARE(QString::fromStdString(populateHome(home, QUINTOR_DATA_DIR)), QString());  // the shipped templates
    auto secrets = std::make_unique<SessionSecretStore>();
    SessionSecretStore* keyring = secrets.get();
    auto app = startApplication(home, dir.filePath("settings.ini"), std::move(secrets));
    ShopHandOffView* view = app->handOff;
    QVERIFY(view);
    const QString automation = dir.filePath("Tastwerk.conf");
    {
        QSettings s(automation, QSettings::IniFormat);
        s.setValue("Settings/Path", dir.filePath("klick"));
        s.setValue("Settings/LottoText2", "alt-im-klartext");  // left by an older version
    }
    view->automationSettings = [automation] { return std::make_unique<QSettings>(automation, QSettings::IniFormat); };
    std::filesystem::create_directory(home + "klick");
    std::ofstream(home + "klick/Klicklauf") << "#!/bin/sh\n";
    std::vector<std::vector<std::string>> starts;
    view->startWith = [&](const std::string& program, const std::vector<std::string>& args) {
        starts.push_back(args);
        return program == home + "klick/Klicklauf";
    };
    app->state->setTipList({"03,11,17,28,36,44:Normal", "04,11,19,23,38,45:Normal"});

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
        whenModal([&](QWidget* slip) {  // the slip dialog: not recorded this time
            ++slipDialogs;
            slip->close();
        });
        QTest::mouseClick(dialog->findChild<QPushButton*>("BitBtn2"), Qt::LeftButton);
    });
    view->toClickScript();

    QCOMPARE(offered, (QStringList{"Normalschein.vks", "Systemschein.vks"}));
    QCOMPARE(QFileInfo(chosen).fileName(), QString("Systemschein.vks"));
    QCOMPARE(shownPassword, QString("alt-im-klartext"));  // moved into the keyring
    QCOMPARE(slipDialogs, 1);
    QCOMPARE(starts.size(), size_t(1));
    const std::string script = home + "Tipps/" + filledScriptFileName(today());
    QCOMPARE(starts[0], (std::vector<std::string>{"START", script, "0", "spieler", "0", "geheim"}));
    const std::string text = cp1252ToUtf8(*readFileBytes(script));
    QVERIFY2(text.find("SYSTEMSCHEIN: 03 11 17 28 36 44 0 0") != std::string::npos, text.c_str());
    QVERIFY(text.find("[Z13_1]") == std::string::npos && text.find("[LOS7]") == std::string::npos);
    QSettings stored(automation, QSettings::IniFormat);
    QCOMPARE(stored.value("Settings/LottoScript").toString(), chosen);
    QCOMPARE(stored.value("Settings/LottoText1").toString(), QString("spieler"));
    QVERIFY(!stored.contains("Settings/LottoText2"));
    QCOMPARE(keyring->read(kClickScriptPasswordKey), QString("geheim"));
}

void ShopHandOffViewTest::basketRouteOpensTheAddressAndSaysWhatToCheck() {
    QTemporaryDir dir;
    const std::string home = dir.path().toStdString() + "/";
    auto app = startApplication(home, dir.filePath("settings.ini"), std::make_unique<SessionSecretStore>());
    ShopHandOffView* view = app->handOff;
    std::vector<std::string> opened;
    view->openWith = [&](const std::string& what) {
        opened.push_back(what);
        return true;
    };
    app->mainWindow->show();
    auto field = [&](const char* name) { return app->mainWindow->findChild<QLineEdit*>(name); };
    QVERIFY(field("ShopNetworkEdit") && field("ShopHostEdit"));
    QTest::keyClicks(field("ShopNetworkEdit"), "https://partner.example");
    QTest::keyClicks(field("ShopHostEdit"), "shop.example");
    app->workspace.settings.browser = false;
    app->workspace.submission.boxes.saturday = true;
    app->workspace.submission.digits = {1, 2, 3, 4, 5, 6, 7};
    app->state->setTipList({"03,11,17,28,36,44:Normal:S7"});
    whenModal([](QWidget* slip) { slip->close(); });
    view->toBasket();
    QCOMPARE(opened.size(), size_t(1));
    QVERIFY(opened[0].rfind("https://partner.example/click.asp?ref=&site=&type=text&tnb=&diurl=https%3A%2F%2Fshop.example", 0) == 0);
    QVERIFY(opened[0].find("%26kasten1%3D3%2C11%2C17%2C28%2C36%2C44%26kasten2%3D") != std::string::npos);
    QCOMPARE(app->mainWindow->findChild<QLabel*>("Panel1")->text(), QString(kCheckBasketHint));
    saveShot(app->mainWindow, "basket-done.png");
    app->mainWindow->tabs()->setCurrentWidget(app->mainWindow->internetTab());
    saveShot(app->mainWindow, "internet-options.png");
}

QTEST_MAIN(ShopHandOffViewTest)
#include "shop_handoff_view_test.moc"
