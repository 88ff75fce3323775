#pragma once
// The mail window: an SMTP client for one message at a time, and the mails to the players.
// Its fields and rules live in MailForm; this view binds the controls to it and runs the sending
// on a worker thread: the window stays responsive, shows each step in its status memo, and its
// stop button ends the session. The outcome comes back to the window's thread by a queued call.
#include <QDialog>
#include <optional>
#include <vector>

#include "syndicate/mail_form.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace quintor {
struct Prompts;
class SecretStore;
}  // namespace quintor

namespace quintor::ui {

class BackgroundTask;

class MailWindow : public QDialog {
    Q_OBJECT
public:
    // `settingsFile` is the INI file of the mail settings; they are read here and written at
    // every close. The password comes from and goes to `secrets`.
    MailWindow(SecretStore& secrets, Prompts& prompts, QString settingsFile, QWidget* parent = nullptr);

    MailForm& form() { return form_; }
    void showForm();  // model -> controls
    void readForm();  // controls -> model

    // One mail per active player, one after the other: sent at once when `direct`, else the
    // window is shown modally for each. playersMailed tells how many went out. False (nothing
    // started) while a walk or a sending runs.
    bool mailPlayers(const std::vector<PlayerMail>& mails, bool direct);
    bool walking() const { return walk_.has_value(); }

    // Starts sending the message of the window on a worker thread; false when none started
    // (one runs already). sendEnded follows; a sent mail closes the window.
    bool sendMail();
    // The stop button: the running session ends at once, the mail not sent; a walk ends too.
    void stopSending();
    void htmlFromBody();
    void chooseAttachment();
    void chooseCaFile();
    bool sending() const;

signals:
    // A sending started (true) or ended (false), a walk over the players included.
    void busyChanged(bool busy);
    // After the outcome of one sending is shown.
    void sendEnded(bool sent);
    // A walk over the players has ended: `sent` of `total` mails went out.
    void playersMailed(int sent, int total);

protected:
    void closeEvent(QCloseEvent* e) override;
    void done(int result) override;

private:
    void saveSettings();
    void showStatus();
    void sendFinished(const FormSendResult& result);
    void nextPlayer();
    void walkStep(bool sent);

    struct Walk {
        std::vector<PlayerMail> mails;
        bool direct = false;
        size_t next = 0;
        int sent = 0;
        bool stopped = false;
    };

    SecretStore& secrets_;
    Prompts& prompts_;
    QString settingsFile_;
    MailForm form_;
    BackgroundTask* task_;
    std::optional<Walk> walk_;

    QLineEdit* host_;
    QSpinBox* port_;
    QLineEdit* user_;
    QLineEdit* password_;
    QLineEdit* caFile_;
    QLineEdit* fromAddress_;
    QLineEdit* fromName_;
    QLineEdit* toAddress_;
    QLineEdit* toName_;
    QLineEdit* cc_;
    QLineEdit* bcc_;
    QLineEdit* subject_;
    QCheckBox* readReceipt_;
    QPlainTextEdit* body_;
    QPlainTextEdit* html_;
    QPlainTextEdit* attachments_;
    QPlainTextEdit* status_;
    QPushButton* send_;
    QPushButton* stop_;
};

}  // namespace quintor::ui
