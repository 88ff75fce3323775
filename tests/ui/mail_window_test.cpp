// The mail window: controls, settings file and keyring, HTML text, attachments, and sending to a
// real SMTP server (aiosmtpd with STARTTLS and login) on 127.0.0.1.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include "app/mail_settings.h"
#include "app/secret_store.h"
#include "base/prompts.h"
#include "draws/history_file.h"
#include "support/local_smtp.h"
#include "support/standin_server.h"
#include "support/test_support.h"
#include "syndicate/database.h"
#include "ui/main_window.h"
#include "ui/app_start.h"
#include "ui/mail_window.h"

using namespace quintor;
using namespace quintor::ui;

namespace {

// Drives a real MailWindow through its named child controls and checks what arrives at the other
// ends: the ini file, the secret store, the status memo and the mails the local SMTP server
// received. A window takes its settings and password when it is constructed, so a test writes the
// file and the store first. Sending is asynchronous: sendMail() only starts it, and sendEnded
// carries the outcome, so a test has to keep the event loop running until then. All tests share
// one server whose list of mails keeps growing, so mail counts are relative to a size taken
// beforehand.
const std::string kUser = "kasse";
const std::string kPassword = "Fenster-Passwort-9Zr";

// Finds a control by type and object name, so a control of another type under the same name counts
// as missing. It aborts the whole run because QVERIFY contains a plain return and cannot be used
// in a function that returns a value.
template <class T>
T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(name);
    if (!c) qFatal("control %s missing", name);
    return c;
}

// Reads either kind of text control: a line edit of that name wins, otherwise the name must belong
// to a plain text edit or the run aborts.
QString text(QWidget* w, const char* name) {
    if (auto* e = w->findChild<QLineEdit*>(name)) return e->text();
    return child<QPlainTextEdit>(w, name)->toPlainText();
}

// A CA, a server certificate and a running server, made once for all tests.
struct Server {
    // The order of these members matters: ca is made inside the certs directory, and smtp,
    // declared last, is destroyed first, while its mail directory and certificates still exist.
    test::TempDir certs, mails;
    test::TestCa ca = test::TestCa::make(certs.path());
    test::LocalSmtpServer smtp;
    Server() { smtp.start(mails.path(), kUser, kPassword, ca.serverCert, ca.serverKey); }
};

// Must run before the MailWindow that is to use the file is constructed. A failing QVERIFY leaves
// only this helper: the test is marked as failed, but its caller carries on.
void writeSettings(const QString& file, int port, const std::string& caFile) {
    MailSettings s;
    s.host = "127.0.0.1";
    s.port = port;
    s.user = kUser;
    s.from = "kasse@example.org";
    s.caFile = caFile;
    QVERIFY(saveMailSettings(file, s));
}

// Starts the sending of the window's mail and waits for its outcome, the event loop running.
bool sendAndWait(MailWindow& w) {
    // The spy is attached before the start so that the signal cannot be missed.
    QSignalSpy ended(&w, &MailWindow::sendEnded);
    // False therefore means either that the sending did not start or that it ended without
    // success.
    if (!w.sendMail()) return false;
    // A timeout aborts instead of returning false, which a test expecting a refused mail would
    // take for success.
    if (!ended.wait(60000)) qFatal("the sending did not end");
    return ended.at(0).at(0).toBool();
}

}  // namespace

class MailWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this slot once before the first test function, so the certificates and the
    // server are ready for all of them.
    void initTestCase() { server_ = std::make_unique<Server>(); }
    void controlsAndInitialTexts();
    void settingsFileAndKeyring();
    void htmlTextAndAttachments();
    void sendingShowsEachStepAndKeepsTheWindowAlive();
    void refusedServerAndRecipientsAreReported();
    void emailSendenMailsTheActivePlayersDirectly();
    void stopEndsASessionTheServerHolds();

private:
    std::unique_ptr<Server> server_;
};

// The directory is new and the secret store empty, so whatever the window shows here is its own
// default.
void MailWindowTest::controlsAndInitialTexts() {
    QTemporaryDir dir;
    SessionSecretStore secrets;
    RecordingPrompts prompts;
    MailWindow w(secrets, prompts, dir.filePath("kliz5.ini"));
    QCOMPARE(w.objectName(), QString("TMailerForm"));
    QCOMPARE(w.windowTitle(), QString("Vorndahls Lotto-Quintor Email-Client"));
    // Looking for QWidget checks only that a control of that name exists; the calls to child()
    // further down also check the type of some of them.
    for (const char* name : {"ledHost", "ledPort", "LedUser", "LEdPass", "ledFrom", "FromName", "ledTo", "ToName",
                             "ledCC", "BCCEmail", "ledSubject", "Bestaetigung", "Body", "MailFormHTMLButton",
                             "HTMLBody", "MailFormAttachLabel", "ledAttachment", "btnAttachment", "StatusMemo",
                             "btnSendMail", "ledCAFile", "btnCAFile"})
        QVERIFY2(w.findChild<QWidget*>(name), name);
    // No settings file: every field empty, the port 25.
    for (const char* name : {"ledHost", "LedUser", "LEdPass", "ledFrom", "ledTo", "ledCC", "ledCAFile"})
        QVERIFY2(text(&w, name).isEmpty(), name);
    QCOMPARE(child<QSpinBox>(&w, "ledPort")->value(), 25);
    QCOMPARE(text(&w, "FromName"), QString("Vorndahl Software"));
    QCOMPARE(text(&w, "ledSubject"), QString("Bitte vergeben Sie einen Betreff für Ihre Nachricht"));
    // The sending test leaves this box and FromName untouched and expects both in the mail, as a
    // Disposition-Notification-To header with that name.
    QVERIFY(child<QCheckBox>(&w, "Bestaetigung")->isChecked());
    QCOMPARE(child<QCheckBox>(&w, "Bestaetigung")->text(), QString("Empfangsbestätigung"));
    QCOMPARE(child<QLineEdit>(&w, "LEdPass")->echoMode(), QLineEdit::Password);
    QCOMPARE(text(&w, "StatusMemo"), QString("Status...\n"));
    QCOMPARE(child<QPushButton>(&w, "btnSendMail")->text(), QString("Send Mail"));
    QCOMPARE(child<QPushButton>(&w, "MailFormHTMLButton")->text(), QString("Text in HTML übernehmen"));
    QCOMPARE(child<QPushButton>(&w, "btnAttachment")->text(), QString("..."));
    QCOMPARE(child<QLabel>(&w, "MailFormAttachLabel")->text(),
             QString("wählen sie Dateien welche als Anhang zu der Email gesendet weren sollen"));
}

// Three windows in turn use the same file and store: the first fills them, the second must show
// the same values, and the third reads a file written by hand.
void MailWindowTest::settingsFileAndKeyring() {
    QTemporaryDir dir;
    const QString ini = dir.filePath("kliz5.ini");
    SessionSecretStore secrets;
    RecordingPrompts prompts;
    {
        MailWindow w(secrets, prompts, ini);
        child<QLineEdit>(&w, "ledHost")->setText("mail.example.org");
        child<QSpinBox>(&w, "ledPort")->setValue(587);
        child<QLineEdit>(&w, "LedUser")->setText("kasse");
        child<QLineEdit>(&w, "LEdPass")->setText(QString::fromStdString(kPassword));
        child<QLineEdit>(&w, "ledFrom")->setText("kasse@example.org");
        child<QLineEdit>(&w, "ledTo")->setText("anna@example.org");
        child<QLineEdit>(&w, "ledCC")->setText("bernd@example.org, carla@example.org");
        child<QLineEdit>(&w, "ToName")->setText("Anna");  // not one of the stored values
        w.show();
        w.reject();  // every closing writes the file
    }
    const std::string stored = test::readFile(ini.toStdString());
    QVERIFY2(stored.find("[SMTP]") != std::string::npos && stored.find("[MAIL]") != std::string::npos, stored.c_str());
    QVERIFY(stored.find("Host=mail.example.org") != std::string::npos);
    QVERIFY(stored.find("Port=587") != std::string::npos);
    // The list contains a comma, and the stored value is expected in double quotes. The file
    // written by hand below covers the same kind of value without them.
    QVERIFY(stored.find("CC=\"bernd@example.org, carla@example.org\"") != std::string::npos);
    QVERIFY(stored.find(kPassword) == std::string::npos);
    // Stricter than the check before it: not even a key containing "Pass" may appear, whatever its
    // value.
    QVERIFY(stored.find("Pass") == std::string::npos);
    QCOMPARE(secrets.read(kMailPasswordKey), QString::fromStdString(kPassword));

    MailWindow again(secrets, prompts, ini);
    QCOMPARE(text(&again, "ledHost"), QString("mail.example.org"));
    QCOMPARE(again.findChild<QSpinBox*>("ledPort")->value(), 587);
    QCOMPARE(text(&again, "LEdPass"), QString::fromStdString(kPassword));
    QCOMPARE(text(&again, "ledTo"), QString("anna@example.org"));
    // The name typed into the first window is gone, as it goes neither to the file nor to the
    // store.
    QCOMPARE(text(&again, "ToName"), QString());
    QCOMPARE(text(&again, "ledCC"), QString("bernd@example.org, carla@example.org"));
    // Closing writes the file, so this has to come before the hand-written version is put in its
    // place.
    again.reject();

    // A file written by hand keeps the copy list unquoted: both addresses still reach the field.
    test::writeFile(ini.toStdString(), "[SMTP]\nHost=mail.example.org\n[MAIL]\nFrom=kasse@example.org\n"
                                       "CC=a@x.de, b@y.de\n");
    MailWindow handMade(secrets, prompts, ini);
    QCOMPARE(text(&handMade, "ledCC"), QString("a@x.de, b@y.de"));
    // The form already holds the copy list from loading; no readForm() is needed first.
    QCOMPARE(handMade.form().message().cc, std::string("a@x.de, b@y.de"));
}

void MailWindowTest::htmlTextAndAttachments() {
    QTemporaryDir dir;
    SessionSecretStore secrets;
    RecordingPrompts prompts;
    MailWindow w(secrets, prompts, dir.filePath("kliz5.ini"));
    child<QPlainTextEdit>(&w, "Body")->setPlainText("a b");
    QTest::mouseClick(child<QPushButton>(&w, "MailFormHTMLButton"), Qt::LeftButton);
    // The single space becomes a space followed by &nbsp;.
    QCOMPARE(text(&w, "HTMLBody"), QString("<html><body>a &nbsp;b</body></html>"));

    // RecordingPrompts answers the file dialog with openPath, so no dialog opens. The test neither
    // creates nor sends these files; only their paths matter.
    prompts.openPath = "/tmp/eins.txt";
    QTest::mouseClick(child<QPushButton>(&w, "btnAttachment"), Qt::LeftButton);
    prompts.openPath = "/tmp/zwei.pdf";
    QTest::mouseClick(child<QPushButton>(&w, "btnAttachment"), Qt::LeftButton);
    prompts.openPath.reset();  // cancelled
    QTest::mouseClick(child<QPushButton>(&w, "btnAttachment"), Qt::LeftButton);
    QCOMPARE(text(&w, "ledAttachment"), QString("/tmp/eins.txt\n/tmp/zwei.pdf"));
    // readForm() takes the controls' contents over into the form, where each line of the
    // attachment field becomes one entry.
    w.readForm();
    QCOMPARE(w.form().attachments, (std::vector<std::string>{"/tmp/eins.txt", "/tmp/zwei.pdf"}));
}

void MailWindowTest::sendingShowsEachStepAndKeepsTheWindowAlive() {
    QTemporaryDir dir;
    const QString ini = dir.filePath("kliz5.ini");
    writeSettings(ini, server_->smtp.port(), server_->ca.caPem);
    SessionSecretStore secrets;
    secrets.write(kMailPasswordKey, QString::fromStdString(kPassword));
    RecordingPrompts prompts;
    MailWindow w(secrets, prompts, ini);
    // Earlier tests may have left mails on the shared server.
    const size_t before = server_->smtp.received().size();
    child<QLineEdit>(&w, "ledTo")->setText("anna@example.org");
    child<QPlainTextEdit>(&w, "Body")->setPlainText("Hallo Anna,\n \nDu hast ein Guthaben von 15,20 EUR");

    // The session runs on a worker: a timer keeps firing, the memo fills step by step, and a
    // second send cannot start while the button is disabled and the stop button shown.
    int ticks = 0;
    QStringList memoDuringSend;
    // Both start as true and turn false at the first tick that contradicts them. They would also
    // stay true if no tick fell into the sending, which is why memoDuringSend must not be empty
    // below.
    bool sendDisabled = true, stopShown = true;
    QTimer timer;
    connect(&timer, &QTimer::timeout, [&] {
        // Counted before the check for a running session, so ticks alone does not show that the
        // loop ran during the sending.
        ++ticks;
        if (!w.sending()) return;
        memoDuringSend << text(&w, "StatusMemo");
        sendDisabled = sendDisabled && !child<QPushButton>(&w, "btnSendMail")->isEnabled();
        stopShown = stopShown && child<QPushButton>(&w, "btnStopMail")->isVisible();
    });
    timer.start(5);
    // isVisible() of the stop button can be true only while its window is shown.
    w.show();
    // isHidden() asks for the button's own state. After the sending the window is closed and
    // isVisible() would be false in any case, so the same call is used there.
    QVERIFY(child<QPushButton>(&w, "btnStopMail")->isHidden());
    QSignalSpy ended(&w, &MailWindow::sendEnded);
    QVERIFY(w.sendMail());
    QVERIFY(w.sending());
    QVERIFY(!w.sendMail());  // one at a time
    QVERIFY(ended.wait(60000));
    timer.stop();
    QCOMPARE(ended.at(0).at(0).toBool(), true);
    QVERIFY(ticks > 0);
    QVERIFY(!memoDuringSend.isEmpty());
    QVERIFY(sendDisabled && stopShown);
    QVERIFY(child<QPushButton>(&w, "btnSendMail")->isEnabled());
    QVERIFY(child<QPushButton>(&w, "btnStopMail")->isHidden());
    QVERIFY(!w.isVisible());  // a sent mail closes the window

    // The memo has its newest line on top: the first line is the disconnect and the last one the
    // connect. The initial "Status..." text is gone by then.
    const QStringList memo = text(&w, "StatusMemo").split('\n');
    QCOMPARE(memo.first(), QString("Status: Verbindung getrennt"));
    QCOMPARE(memo.last(), QString("Status: Verbinde mit 127.0.0.1:%1").arg(server_->smtp.port()));
    QVERIFY(memo.contains("Status: Angemeldet"));
    QVERIFY(memo.contains("Status: Nachricht gesendet"));
    QVERIFY(!text(&w, "StatusMemo").contains(QString::fromStdString(kPassword)));

    const auto got = server_->smtp.received();
    QCOMPARE(got.size(), before + 1);
    const std::string& m = got.back().message;
    QVERIFY(m.find("Content-Type: multipart/alternative") != std::string::npos);
    QVERIFY(m.find("Disposition-Notification-To: Vorndahl Software <kasse@example.org>") != std::string::npos);
    // Line ends arrive as CRLF, and the line holding a single space keeps it: "\n \n" becomes
    // "\r\n \r\n".
    QVERIFY(m.find("Hallo Anna,\r\n \r\nDu hast ein Guthaben von 15,20 EUR") != std::string::npos);
    QVERIFY(test::readFile(ini.toStdString()).find(kPassword) == std::string::npos);
}

void MailWindowTest::refusedServerAndRecipientsAreReported() {
    QTemporaryDir dir;
    const QString ini = dir.filePath("kliz5.ini");
    SessionSecretStore secrets;
    secrets.write(kMailPasswordKey, QString::fromStdString(kPassword));
    RecordingPrompts prompts;

    // Not trusted (the system's CA store): an error on top of the memo, no message box, the window stays.
    writeSettings(ini, server_->smtp.port(), "");
    {
        MailWindow w(secrets, prompts, ini);
        child<QLineEdit>(&w, "ledTo")->setText("anna@example.org");
        child<QPlainTextEdit>(&w, "Body")->setPlainText("x");
        w.show();
        QVERIFY(!sendAndWait(w));
        QVERIFY(w.isVisible());
        QVERIFY2(text(&w, "StatusMemo").startsWith("ERROR: Das Zertifikat des Servers 127.0.0.1 ist nicht vertrauenswürdig"),
                 qPrintable(text(&w, "StatusMemo")));
        QVERIFY(prompts.messages.empty());
        // Closing writes this window's settings, so it must happen before the file with the test
        // CA is written for the second window.
        w.reject();
    }
    // A refused copy recipient: a message box with the server's text; the mail goes to the others.
    writeSettings(ini, server_->smtp.port(), server_->ca.caPem);
    MailWindow w(secrets, prompts, ini);
    child<QLineEdit>(&w, "ledTo")->setText("anna@example.org");
    child<QLineEdit>(&w, "ledCC")->setText("niemand@refused.invalid");
    child<QPlainTextEdit>(&w, "Body")->setPlainText("x");
    // The outcome is still true although one recipient was refused; the refusal shows only in the
    // message box.
    QVERIFY(sendAndWait(w));
    QCOMPARE(prompts.messages.size(), size_t(1));
    // rfind with position 0 tests for a prefix, so whatever the server adds after the code 550
    // does not matter.
    QVERIFY2(prompts.messages[0].rfind("ERROR: niemand@refused.invalid: 550", 0) == 0, prompts.messages[0].c_str());
}

void MailWindowTest::emailSendenMailsTheActivePlayersDirectly() {
    QTemporaryDir dir;
    // The trailing slash is needed because file names are appended directly.
    const std::string home = dir.path().toStdString() + "/";
    DrawRecord r;
    r.date = dayFromCivil(2025, 4, 9);  // a Wednesday: the mails name Saturday 12.04.25
    r.numbers = {3, 11, 17, 28, 36, 44};
    std::string error;
    QVERIFY(writeHistory(home + "Zahlen08.dat", {r}, &error));
    test::writeFile(home + "tipps.txt", "01,02,03,04,05,06:Normal\r\n07,08,09,10,11,12:Normal\r\n");
    {
        Database db;
        db.open(databasePath(home));
        // Bernd is inactive and must get no mail, so three players lead to "2 von 2", with Anna's
        // mail first and Carla's second.
        for (const auto& [name, active] : {std::pair{"Anna", true}, {"Bernd", false}, {"Carla", true}}) {
            PlayerRecord p;
            p.Name = name;
            p.Email = std::string(name) + "@example.org";
            p.Aktiv = active;
            p.Guthaben = 15.2;
            savePlayer(db, p);
        }
    }
    writeSettings(dir.filePath("kliz5.ini"), server_->smtp.port(), server_->ca.caPem);
    auto secrets = std::make_unique<SessionSecretStore>();
    secrets->write(kMailPasswordKey, QString::fromStdString(kPassword));
    // The store is moved into the application and cannot be used here afterwards. The program's
    // settings.ini and the mail window's kliz5.ini are separate files in the same directory.
    auto app = startApplication(home, dir.filePath("settings.ini"), std::move(secrets));
    MainWindow* f = app->mainWindow;
    f->showDrawForChosenDate();
    f->checkBox(Switch::SendDirectly)->setChecked(true);
    const size_t before = server_->smtp.received().size();
    // the mail window, and the read of its password, come with the first mail
    QVERIFY(!app->built("TMailerForm"));
    QPushButton* mailButton = child<QPushButton>(f, "BitBtn18");
    QTest::mouseClick(mailButton, Qt::LeftButton);
    // the mails go out one after the other on a worker; meanwhile no second walk can start
    QVERIFY(!mailButton->isEnabled());
    // The button being enabled again marks the end of all the mails, so the panel and the server
    // are read only after it.
    QTRY_VERIFY_WITH_TIMEOUT(mailButton->isEnabled(), 60000);
    QCOMPARE(child<QLabel>(f, "Panel1")->text(), QString("E-Mails gesendet: 2 von 2"));

    const auto got = server_->smtp.received();
    QCOMPARE(got.size(), before + 2);
    QVERIFY(got[before].message.find("To: Anna <Anna@example.org>") != std::string::npos);
    QVERIFY(got[before + 1].message.find("To: Carla <Carla@example.org>") != std::string::npos);
    const std::string& m = got[before].message;
    QVERIFY(m.find("Subject: Lotto-Quintor - aktueller Stand") != std::string::npos);
    // The two escaped bytes are the UTF-8 form of ü.
    QVERIFY(m.find("Lotto-Quintor Tipp f\xc3\xbcr Samstag 12.04.25\r\n") != std::string::npos);
    QVERIFY(m.find(" 2. Tipp:  07,08,09,10,11,12:Normal\r\n") != std::string::npos);
    QVERIFY(!app->mailWindow()->isVisible());
    // The hidden window's fields are filled anew for each mail, so the last recipient remains in
    // them.
    QCOMPARE(text(app->mailWindow(), "ledTo"), QString("Carla@example.org"));
    QVERIFY(test::readFile(dir.filePath("kliz5.ini").toStdString()).find(kPassword) == std::string::npos);
}

// A server that takes the connection and never greets: the window stays usable, and its stop
// ends the session at once with a message in the memo; nothing is sent.
void MailWindowTest::stopEndsASessionTheServerHolds() {
    test::StandInServer mute([](const test::SeenRequest&) {
        test::WireReply r;
        r.silent = true;
        return r;
    });
    QTemporaryDir dir;
    const QString ini = dir.filePath("kliz5.ini");
    writeSettings(ini, mute.port(), server_->ca.caPem);
    SessionSecretStore secrets;
    RecordingPrompts prompts;
    MailWindow w(secrets, prompts, ini);
    child<QLineEdit>(&w, "ledTo")->setText("anna@example.org");
    w.show();
    QSignalSpy ended(&w, &MailWindow::sendEnded);
    QVERIFY(w.sendMail());
    // Waits until the session is really connecting, so that the stop hits one in progress.
    QTRY_VERIFY(text(&w, "StatusMemo").contains("Status: Verbinde mit 127.0.0.1"));
    QVERIFY(w.sending());
    child<QLineEdit>(&w, "ledSubject")->setText("Neuer Betreff");  // the window takes input meanwhile
    QVERIFY(w.isVisible());
    w.close();  // not while sending
    QVERIFY(w.isVisible());

    QTest::mouseClick(child<QPushButton>(&w, "btnStopMail"), Qt::LeftButton);
    QVERIFY(ended.wait(20000));  // long before the session's own timeout
    QCOMPARE(ended.at(0).at(0).toBool(), false);
    QVERIFY2(text(&w, "StatusMemo").startsWith(QString("ERROR: ") + kMailStoppedText), qPrintable(text(&w, "StatusMemo")));
    // Unlike a sent mail, a stopped one leaves the window open, with the subject typed meanwhile
    // intact and sending possible again.
    QVERIFY(w.isVisible());
    QVERIFY(prompts.messages.empty());
    QCOMPARE(text(&w, "ledSubject"), QString("Neuer Betreff"));
    QVERIFY(child<QPushButton>(&w, "btnSendMail")->isEnabled());
    w.reject();
}

QTEST_MAIN(MailWindowTest)
#include "mail_window_test.moc"
