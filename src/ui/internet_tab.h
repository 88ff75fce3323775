#pragma once
// The tab "Internet-Optionen": the connection to the update service and the web shop, the fees,
// the player's login, the slip-printing program and the links to the product's pages.
#include <array>
#include <vector>

#include "ui/option_page.h"

class QLineEdit;

namespace quintor::ui {

extern const char* const kProductUrl;

class InternetTab : public OptionPage {
    Q_OBJECT
public:
    explicit InternetTab(QWidget* parent = nullptr);
    // Every field but the password, which lives in the keyring.
    void load(const AppSettings& s) override;
    void save(AppSettings& s) const override;
    // The proxy, the update servers and the shop's fallback address.
    void saveConnection(AppSettings& s) const;

    QLineEdit* proxyHost = nullptr;
    QLineEdit* proxyPort = nullptr;
    QLineEdit* updateServer = nullptr;   // draws and quotas
    QLineEdit* scriptServer = nullptr;   // click scripts and the shop
    QLineEdit* singleDayFee = nullptr;   // "Sa.od.Mi."
    QLineEdit* bothDaysFee = nullptr;    // "Sa u.Mi"
    QLineEdit* playerName = nullptr;
    QLineEdit* password = nullptr;
    QLineEdit* printProgram = nullptr;   // the slip-printing program
    QLineEdit* startPage = nullptr;      // kept in the settings, not shown
    std::vector<QLineEdit*> shopFallback;  // in the order of shopFallbackFields()
    QCheckBox* gameChoiceCheck = nullptr;  // "Spielwahldialog bei jedem Schein mit anzeigen"
    std::array<QLabel*, 3> links{};        // product, draw archive, maker

signals:
    // The user edited the connection: the update reads it while the window is open.
    void connectionEdited();
};

}  // namespace quintor::ui
