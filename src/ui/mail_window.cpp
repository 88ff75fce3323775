/*
 * Binds the controls of a mail dialog to a MailForm and sends that form through a BackgroundTask.
 * The form is the model: readForm() pulls the controls into it, showForm() writes it back, and a
 * step that changes the form reads the controls first so that typed text survives. A sending hands
 * a copy of the form to the worker and comes back to sendFinished(), which closes the dialog after
 * a success. A walk over several players, held in walk_, uses the same path: nextPlayer() fills
 * the form, the end of a sending or of the dialog calls walkStep(), and that queues nextPlayer()
 * again until the list is through or a stop was asked for.
 */
#include "ui/mail_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/mail_settings.h"
#include "app/secret_store.h"
#include "base/prompts.h"
#include "ui/background_task.h"

namespace quintor::ui {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QString& t) { return t.toStdString(); }

// One entry per line; blank lines are dropped at the end only, those in between stay as empty
// entries. "a\n\nb\n \n" gives "a", "", "b", and an empty text gives an empty list.
std::vector<std::string> linesOf(const QString& text) {
    std::vector<std::string> lines;
    for (const QString& l : text.split('\n')) lines.push_back(s(l));
    while (!lines.empty() && lines.back().find_first_not_of(" \t\r") == std::string::npos) lines.pop_back();
    return lines;
}

}  // namespace

// The controls are built and connected first; at the end the settings and the password are loaded
// into the form, and showForm() brings them to the controls.
MailWindow::MailWindow(SecretStore& secrets, Prompts& prompts, QString settingsFile, QWidget* parent)
    : QDialog(parent), secrets_(secrets), prompts_(prompts), settingsFile_(std::move(settingsFile)) {
    setWindowTitle("Vorndahls Lotto-Quintor Email-Client");
    host_ = new QLineEdit(this);
    port_ = new QSpinBox(this);
    // A spin box clamps what it is given: a stored port of 0 is shown as 1, 70000 as 65535, and
    // the next readForm() takes the clamped value into the settings.
    port_->setRange(1, 65535);
    user_ = new QLineEdit(this);
    password_ = new QLineEdit(this);
    password_->setEchoMode(QLineEdit::Password);
    caFile_ = new QLineEdit(this);
    caFile_->setPlaceholderText("leer: Zertifikate des Systems");
    fromAddress_ = new QLineEdit(this);
    fromName_ = new QLineEdit(this);
    toAddress_ = new QLineEdit(this);
    toName_ = new QLineEdit(this);
    cc_ = new QLineEdit(this);
    bcc_ = new QLineEdit(this);
    subject_ = new QLineEdit(this);
    readReceipt_ = new QCheckBox("Empfangsbestätigung", this);
    body_ = new QPlainTextEdit(this);
    html_ = new QPlainTextEdit(this);
    attachments_ = new QPlainTextEdit(this);
    status_ = new QPlainTextEdit(this);
    status_->setReadOnly(true);
    send_ = new QPushButton("Send Mail", this);
    stop_ = new QPushButton("Abbrechen", this);
    stop_->setToolTip("Bricht das Senden ab");
    stop_->setVisible(false);  // only while a mail is sent
    task_ = new BackgroundTask(this);
    auto* htmlButton = new QPushButton("Text in HTML übernehmen", this);
    auto* attachButton = new QPushButton("...", this);
    auto* caButton = new QPushButton("...", this);
    auto* attachLabel = new QLabel("wählen sie Dateien welche als Anhang zu der Email gesendet weren sollen", this);
    attachLabel->setWordWrap(true);

    const std::pair<QWidget*, const char*> names[] = {
        {this, "TMailerForm"},         {host_, "ledHost"},           {port_, "ledPort"},
        {user_, "LedUser"},            {password_, "LEdPass"},       {caFile_, "ledCAFile"},
        {caButton, "btnCAFile"},       {fromAddress_, "ledFrom"},    {fromName_, "FromName"},
        {toAddress_, "ledTo"},         {toName_, "ToName"},          {cc_, "ledCC"},
        {bcc_, "BCCEmail"},            {subject_, "ledSubject"},     {readReceipt_, "Bestaetigung"},
        {body_, "Body"},               {htmlButton, "MailFormHTMLButton"}, {html_, "HTMLBody"},
        {attachLabel, "MailFormAttachLabel"}, {attachments_, "ledAttachment"}, {attachButton, "btnAttachment"},
        {status_, "StatusMemo"},       {send_, "btnSendMail"},       {stop_, "btnStopMail"},
    };
    for (const auto& [w, name] : names) w->setObjectName(name);

    auto* fields = new QGridLayout;
    int row = 0;
    // `row` is captured by reference and moves on with each call, so the order of the calls is the
    // order on the screen. A field without an extra button spans columns 1 and 2.
    auto addRow = [&](const QString& caption, QWidget* field, QWidget* extra = nullptr) {
        fields->addWidget(new QLabel(caption, this), row, 0);
        fields->addWidget(field, row, 1, 1, extra ? 1 : 2);
        if (extra) fields->addWidget(extra, row, 2);
        ++row;
    };
    addRow("Host (SMTP server)", host_);
    addRow("Port", port_);
    addRow("Username", user_);
    addRow("Password", password_);
    addRow("CA-Datei", caFile_, caButton);
    addRow("From-Email", fromAddress_);
    addRow("From-Name", fromName_);
    addRow("To-Email", toAddress_);
    addRow("To-Name", toName_);
    addRow("CC  ...  Kopie Empfänger", cc_);
    addRow("BCC  ...  Blind Kopie", bcc_);
    addRow("Betreff", subject_);
    fields->addWidget(readReceipt_, row++, 1, 1, 2);
    fields->setColumnStretch(1, 1);

    auto* texts = new QVBoxLayout;
    texts->addWidget(body_, 3);
    texts->addWidget(htmlButton);
    texts->addWidget(html_, 2);

    auto* top = new QHBoxLayout;
    top->addLayout(fields, 2);
    top->addLayout(texts, 3);

    auto* attachRow = new QHBoxLayout;
    attachRow->addWidget(attachments_, 1);
    attachRow->addWidget(attachButton, 0, Qt::AlignTop);
    attachments_->setMaximumHeight(70);
    status_->setMaximumHeight(110);

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top, 1);
    lay->addWidget(attachLabel);
    lay->addLayout(attachRow);
    lay->addWidget(status_);
    auto* sendRow = new QHBoxLayout;
    sendRow->addStretch(1);
    sendRow->addWidget(stop_);
    sendRow->addWidget(send_);
    lay->addLayout(sendRow);
    resize(820, 640);

    connect(send_, &QPushButton::clicked, this, [this] { sendMail(); });
    connect(stop_, &QPushButton::clicked, this, [this] { stopSending(); });
    // During a walk the single sendings are not reported: mailPlayers() emits busyChanged(true)
    // once and nextPlayer() emits false at the end, so three mails look like one busy period.
    connect(task_, &BackgroundTask::runningChanged, this, [this](bool busy) {
        send_->setEnabled(!busy);
        stop_->setVisible(busy);
        if (!walk_) emit busyChanged(busy);
    });
    // A player's mail shown to the user: the next one follows when the window closes.
    connect(this, &QDialog::finished, this, [this](int result) {
        // A direct walk is left out because sendFinished() makes its step; with both, one sent
        // mail would be counted twice. Closing the window unsent counts as not sent and goes on to
        // the next player.
        if (walk_ && !walk_->direct) walkStep(result == QDialog::Accepted);
    });
    connect(htmlButton, &QPushButton::clicked, this, [this] { htmlFromBody(); });
    connect(attachButton, &QPushButton::clicked, this, [this] { chooseAttachment(); });
    connect(caButton, &QPushButton::clicked, this, [this] { chooseCaFile(); });

    form_.settings = loadMailSettings(settingsFile_);
    form_.password = s(secrets_.read(kMailPasswordKey));
    showForm();
}

// Overwrites the input controls with the form. Text typed since the last readForm() would be lost,
// so callers read the controls before they change the form.
void MailWindow::showForm() {
    const MailSettings& st = form_.settings;
    host_->setText(q(st.host));
    port_->setValue(st.port);
    user_->setText(q(st.user));
    password_->setText(q(form_.password));
    caFile_->setText(q(st.caFile));
    fromAddress_->setText(q(st.from));
    fromName_->setText(q(form_.fromName));
    toAddress_->setText(q(st.to));
    toName_->setText(q(form_.toName));
    cc_->setText(q(st.cc));
    bcc_->setText(q(form_.bcc));
    subject_->setText(q(form_.subject));
    readReceipt_->setChecked(form_.readReceipt);
    body_->setPlainText(q(form_.body));
    html_->setPlainText(q(form_.html));
    QStringList files;
    for (const auto& a : form_.attachments) files << q(a);
    attachments_->setPlainText(files.join('\n'));
    showStatus();
}

// Host, CA file and the From and To addresses are trimmed; user name, password and the other texts
// are taken as typed, since spaces may count in them. The status is not read back: the form is its
// source and the memo is read-only.
void MailWindow::readForm() {
    MailSettings& st = form_.settings;
    st.host = s(host_->text().trimmed());
    st.port = port_->value();
    st.user = s(user_->text());
    form_.password = s(password_->text());
    st.caFile = s(caFile_->text().trimmed());
    st.from = s(fromAddress_->text().trimmed());
    form_.fromName = s(fromName_->text());
    st.to = s(toAddress_->text().trimmed());
    form_.toName = s(toName_->text());
    st.cc = s(cc_->text());
    form_.bcc = s(bcc_->text());
    form_.subject = s(subject_->text());
    form_.readReceipt = readReceipt_->isChecked();
    form_.body = s(body_->toPlainText());
    form_.html = s(html_->toPlainText());
    form_.attachments = linesOf(attachments_->toPlainText());
}

// Touches the memo alone, so a step reported during a sending does not rewrite the input fields.
void MailWindow::showStatus() {
    QStringList lines;
    for (const auto& l : form_.status) lines << q(l);
    status_->setPlainText(lines.join('\n'));
}

// The form converts its own fields, so the text just typed has to be in it first.
void MailWindow::htmlFromBody() {
    readForm();
    form_.htmlFromBody();
    html_->setPlainText(q(form_.html));
}

void MailWindow::chooseAttachment() {
    FileDialogSpec dialog;
    dialog.title = "Anhang wählen";
    dialog.filter = "Alle Dateien|*";
    if (auto path = prompts_.openFile(dialog)) {
        // Read after the choice and before the append: showForm() would otherwise overwrite
        // unsaved typing, and paths typed into the list by hand would be missing. A cancelled
        // dialog changes nothing.
        readForm();
        form_.attachments.push_back(*path);
        showForm();
    }
}

void MailWindow::chooseCaFile() {
    FileDialogSpec dialog;
    dialog.title = "CA-Zertifikat des Mail-Servers wählen";
    dialog.filter = "Zertifikate (PEM)|*.pem;*.crt;*.cer|Alle Dateien|*";
    // Goes to the control alone; the next readForm() carries it into the settings.
    if (auto path = prompts_.openFile(dialog)) caFile_->setText(q(*path));
}

bool MailWindow::sending() const { return task_->running(); }

bool MailWindow::sendMail() {
    if (sending()) return false;
    readForm();
    // In a direct walk the memo keeps growing from mail to mail, as mailPlayers() has emptied it
    // at the start. Any other sending begins with an empty one.
    if (!(walk_ && walk_->direct)) form_.status.clear();
    showStatus();
    // The worker gets its own copy of the form; its steps and its outcome come back queued, in order.
    BackgroundTask* task = task_;
    // The outer function runs on the worker and therefore works on `copy` and `task`. The form and
    // the widgets are touched only inside the functions given to post() or returned, which run on
    // the window's thread; they capture by value because the worker's variables are gone by then.
    return task_->start([this, task, copy = form_]() -> BackgroundTask::Then {
        FormSendResult result = sendForm(
            copy,
            [this, task](const std::string& text) {
                task->post([this, text] {
                    form_.addStatus(text);
                    showStatus();
                });
            },
            &task->stopFlag());
        return [this, result] { sendFinished(result); };
    });
}

// Must run when the task no longer counts as running, since done() does nothing while sending() is
// true. Refused messages are shown even when the mail went out.
void MailWindow::sendFinished(const FormSendResult& result) {
    for (const auto& m : result.refusedMessages) prompts_.message(m);
    const bool sent = result.result.sent;
    if (!sent) form_.addError(result.result.error);
    showStatus();
    // A sent mail closes the window, as the end of the connection did; closing writes the settings.
    if (sent) done(QDialog::Accepted);
    emit sendEnded(sent);
    // A failed mail does not end a direct walk, it just isn't counted. In a walk with shown
    // windows a failure leaves the window open, so the user can try again or close it.
    if (walk_ && walk_->direct) walkStep(sent);
}

// The flag ends the walk in nextPlayer(), so the mail under way still reports its outcome first.
// It also works between two mails, when no task is running.
void MailWindow::stopSending() {
    task_->stop();
    if (walk_) walk_->stopped = true;
}

// The controls are read first so that what the user typed is the base for each player's mail. An
// empty list still counts as started: busyChanged(true), busyChanged(false) and playersMailed(0,
// 0) are emitted before this returns true.
bool MailWindow::mailPlayers(const std::vector<PlayerMail>& mails, bool direct) {
    if (walk_ || sending()) return false;
    readForm();
    if (direct) form_.status.clear();  // the memo keeps the steps and errors of every mail of the walk
    walk_ = Walk{mails, direct, 0, 0, false};
    emit busyChanged(true);
    nextPlayer();
    return true;
}

void MailWindow::nextPlayer() {
    if (!walk_) return;
    if (walk_->stopped || walk_->next >= walk_->mails.size()) {
        // The counts are copied out before the reset destroys them. The walk is cleared before the
        // signals, so a handler may start a new one at once.
        const int sent = walk_->sent, total = static_cast<int>(walk_->mails.size());
        walk_.reset();
        emit busyChanged(false);
        emit playersMailed(sent, total);
        return;
    }
    // The reference points into walk_, which stays alive until a later call of this method ends
    // the walk.
    const PlayerMail& mail = walk_->mails[walk_->next++];
    // each player's window starts without the steps and errors of the mail before
    if (!walk_->direct) form_.status = MailForm{}.status;
    form_.fillForPlayer(mail);
    showForm();
    if (walk_->direct) {
        sendMail();
    } else {
        // Shown with show(), not exec(): the method returns to the event loop, and the finished
        // signal continues the walk.
        setWindowModality(Qt::ApplicationModal);
        show();
        raise();
        activateWindow();
    }
}

// Reads the controls so that edits to fields which the next player's mail leaves alone carry over.
// The call is queued because this may run inside done(), while the dialog is still closing and
// can't be opened again cleanly.
void MailWindow::walkStep(bool sent) {
    if (sent) ++walk_->sent;
    readForm();
    // the next player after the outcome of this one has been shown
    QMetaObject::invokeMethod(this, [this] { nextPlayer(); }, Qt::QueuedConnection);
}

// The password goes to the secret store and not with the settings file. It is written even if the
// file could not be; that error ends up in the status memo and does not hold up the closing.
void MailWindow::saveSettings() {
    readForm();
    std::string error;
    if (!saveMailSettings(settingsFile_, form_.settings, &error)) {
        form_.addError(error);
        showStatus();
    }
    secrets_.write(kMailPasswordKey, q(form_.password));
}

// While a mail is being sent the window stays open. Otherwise QDialog rejects a visible dialog,
// which leads to done() and so to the saving.
void MailWindow::closeEvent(QCloseEvent* e) {
    if (sending()) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

// accept() and reject() both end here, so Escape, the close button and a sent mail save the
// settings in one place. During a sending the call has no effect, which also stops Escape.
void MailWindow::done(int r) {
    if (sending()) return;
    saveSettings();
    QDialog::done(r);
}

}  // namespace quintor::ui
