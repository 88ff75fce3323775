#pragma once
// The mail window: an SMTP client for one message at a time, and the mails to the players.
// Its fields and rules live in MailForm; this view binds the controls to it and runs the sending
// on a worker thread, so the window keeps repainting and shows each step in its status memo.
#include <QDialog>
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

class MailWindow : public QDialog {
    Q_OBJECT
public:
    // `settingsFile` is the INI file of the mail settings; they are read here and written at
    // every close. The password comes from and goes to `secrets`.
    MailWindow(SecretStore& secrets, Prompts& prompts, QString settingsFile, QWidget* parent = nullptr);

    MailForm& form() { return form_; }
    void showForm();  // model -> controls
    void readForm();  // controls -> model

    // One mail per active player: sent at once when `direct`, else shown modally for the user.
    // Returns how many mails went out.
    int mailPlayers(const std::vector<PlayerMail>& mails, bool direct);

    // Builds and sends the message of the window; closes the window when it went out.
    bool sendMail();
    void htmlFromBody();
    void chooseAttachment();
    void chooseCaFile();
    bool sending() const { return sending_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void done(int result) override;

private:
    void saveSettings();
    void showStatus();

    SecretStore& secrets_;
    Prompts& prompts_;
    QString settingsFile_;
    MailForm form_;
    bool sending_ = false;
    bool walkingDirect_ = false;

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
};

}  // namespace quintor::ui
