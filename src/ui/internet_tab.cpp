/*
 * Builds the page with the connection, fee and shop settings as a two-column grid and moves its
 * fields to and from AppSettings. The constructor fills the grid from top to bottom with a running
 * row number. load() puts stored values into the fields and save() writes them back; the
 * connection part of saving sits in saveConnection(), which can also be called alone. Typing in a
 * connection field is announced by connectionEdited. The fallback fields of the shop are built,
 * loaded and saved by walking shopFallbackFields() in the same order.
 */
#include "ui/internet_tab.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <tuple>

#include "ui/widgets.h"

namespace quintor::ui {

const char* const kProductUrl = "https://www.lotto-quintor.de";
namespace {
const char* const kArchiveUrl = "https://www.lotto.de/lotto-6aus49/lottozahlen";
const char* const kMakerUrl = "https://www.vorndahl.de";
}  // namespace

InternetTab::InternetTab(QWidget* parent) : OptionPage(parent) {
    auto* lay = new QGridLayout(this);
    int r = 0;
    // Adds one row and moves r past it, so right after a call the new row is r - 1.
    auto addEdit = [&](const QString& caption) {
        auto* e = new QLineEdit(this);
        lay->addWidget(new QLabel(caption, this), r, 0);
        lay->addWidget(e, r++, 1);
        return e;
    };
    proxyHost = addEdit("Proxy-Server");
    // Fields that hold numbers take only what can be one.
    proxyPort = addEdit("Porxy-Port");
    proxyPort->setText("80");
    // Typed input is held to one to five digits, such as 8080; text put in by setText(), as in
    // load(), is not checked by the validator.
    proxyPort->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{1,5}"), proxyPort));
    updateServer = addEdit("Update-Server (Ziehungen, Quoten)");
    updateServer->setPlaceholderText("http://rechner:8080");
    scriptServer = addEdit("Update-Server (Skripte, Shop)");
    scriptServer->setPlaceholderText("http://rechner:8080");
    QLabel* feeTitle = heading("Bearb.gebühr:", this);
    lay->addWidget(feeTitle, r++, 0);
    // Up to three digits, then optionally a comma and up to two decimals: 0,50 and 12 pass, 0.50
    // and 1234 do not. The empty text matches too, so a fee can be cleared.
    const QRegularExpression amount("[0-9]{0,3}(,[0-9]{0,2})?");
    singleDayFee = addEdit("Sa.od.Mi.:");
    singleDayFee->setText("0,50");
    bothDaysFee = addEdit("Sa u.Mi:");
    bothDaysFee->setText("1,00");
    for (QLineEdit* fee : {singleDayFee, bothDaysFee}) fee->setValidator(new QRegularExpressionValidator(amount, fee));
    playerName = addEdit("Spielername");
    password = addEdit("Passwort");
    password->setEchoMode(QLineEdit::Password);
    printProgram = addEdit("Drucken von Lotto Normalscheinen über den Lotto-Quintors");
    printProgram->setText(QString::fromUtf8(kDefaultLottodruck));
    startPage = addEdit("Lotto-Startseite");
    startPage->setEnabled(false);
    startPage->setVisible(false);
    // Hides the caption of the start page as well; this relies on no row being added since its
    // addEdit(). The hidden field still carries lotteryHomePage from load() to save().
    lay->itemAtPosition(r - 1, 0)->widget()->setVisible(false);
    // Where the hand-off to the web shop leads when the update server has no address of the shop.
    QLabel* shopTitle = heading("Ersatzadresse des Web-Shops:", this);
    lay->addWidget(shopTitle, r++, 0);
    // The position in shopFallback is the link to the settings: entry i belongs to
    // shopFallbackFields()[i], and load() and saveConnection() depend on that.
    for (const auto& f : shopFallbackFields()) {
        QLineEdit* e = addEdit(f.caption);
        e->setObjectName(f.key);
        shopFallback.push_back(e);
    }
    gameChoiceCheck = new QCheckBox("Spielwahldialog bei jedem Schein mit anzeigen", this);
    gameChoiceCheck->setChecked(true);
    lay->addWidget(gameChoiceCheck, r++, 0, 1, 2);
    // Kept only so that the stored option survives.
    QCheckBox* hiddenOption = options_.box(Switch::LogInBeforeSubmission, this);
    hiddenOption->setVisible(false);
    lay->addWidget(hiddenOption, r++, 0, 1, 2);
    const char* const urls[] = {kProductUrl, kArchiveUrl, kMakerUrl};
    // The size of links sets the count, so it must not exceed the number of urls.
    for (size_t i = 0; i < links.size(); ++i) {
        links[i] = textLabel(urls[i], this);
        links[i]->setStyleSheet("color: blue; text-decoration: underline;");
        links[i]->setCursor(Qt::PointingHandCursor);
        lay->addWidget(links[i], r++, 0, 1, 2);
    }
    // Row r is the empty one below the last link; it takes the spare height, so the rows above
    // stay together at the top.
    lay->setRowStretch(r, 1);
    lay->setColumnStretch(1, 1);
    // The update reads the connection while the window is open, not only after closing.
    for (QLineEdit* e : {proxyHost, proxyPort, updateServer, scriptServer})
        connect(e, &QLineEdit::textEdited, this, &InternetTab::connectionEdited);
    // textEdited comes from typing and not from setText(), so filling the page in load() does not
    // announce an edit.
    for (QLineEdit* e : shopFallback) connect(e, &QLineEdit::textEdited, this, &InternetTab::connectionEdited);
    setObjectNames({{this, "TabSheet3"},
                    {proxyHost, "ProxyHostEdit"},
                    {proxyPort, "ProxyPortEdit"},
                    {updateServer, "UpdateServerEdit"},
                    {scriptServer, "ScriptServerEdit"},
                    {feeTitle, "Label90"},
                    {singleDayFee, "Edit3"},
                    {bothDaysFee, "Edit4"},
                    {playerName, "Edit2"},
                    {password, "MaskEdit1"},
                    {printProgram, "Lottodruck"},
                    {startPage, "URLEdit"},
                    {shopTitle, "ShopFallbackHeading"},
                    {gameChoiceCheck, "CheckBox21"},
                    {links[0], "Label52"},
                    {links[1], "Label54"},
                    {links[2], "Label56"}});
}

void InternetTab::load(const AppSettings& s) {
    OptionPage::load(s);
    gameChoiceCheck->setChecked(s.showGameChoice);
    startPage->setText(qs(s.lotteryHomePage));
    proxyHost->setText(qs(s.proxyHost));
    proxyPort->setText(qs(s.proxyPort));
    updateServer->setText(qs(s.updateServer));
    scriptServer->setText(qs(s.scriptServer));
    for (size_t i = 0; i < shopFallback.size(); ++i) shopFallback[i]->setText(qs(s.shop.*shopFallbackFields()[i].member));
    playerName->setText(qs(s.shopUserName));
    singleDayFee->setText(qs(s.feeOneDayText));
    bothDaysFee->setText(qs(s.feeBothDaysText));
    printProgram->setText(qs(s.slipPrintProgram));
}

// Leaves out the base class and the rest of the page, so the connection can be stored while the
// other fields are still being edited.
void InternetTab::saveConnection(AppSettings& s) const {
    s.proxyHost = ss(proxyHost->text());
    s.proxyPort = ss(proxyPort->text());
    s.updateServer = ss(updateServer->text());
    s.scriptServer = ss(scriptServer->text());
    for (size_t i = 0; i < shopFallback.size(); ++i) s.shop.*shopFallbackFields()[i].member = ss(shopFallback[i]->text());
}

void InternetTab::save(AppSettings& s) const {
    OptionPage::save(s);
    s.showGameChoice = gameChoiceCheck->isChecked();
    s.lotteryHomePage = ss(startPage->text());
    saveConnection(s);
    s.shopUserName = ss(playerName->text());
    // The fees are stored as the text in the field, decimal comma included.
    s.feeOneDayText = ss(singleDayFee->text());
    s.feeBothDaysText = ss(bothDaysFee->text());
    s.slipPrintProgram = ss(printProgram->text());
}

}  // namespace quintor::ui
