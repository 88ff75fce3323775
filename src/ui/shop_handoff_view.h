#pragma once
// The two routes out of the submission dialog in the windows: the browser, the click-script
// program, the slip dialog, the tab "Spielschein/Mitspieler" and the submission dialog.
#include <QObject>
#include <QPointer>

class QProgressDialog;

#include "app/shop_handoff.h"

namespace quintor::ui {

struct Application;
class ScriptDialog;

class ShopHandOffView : public QObject, public HandOffHost {
public:
    ShopHandOffView(Application& app, QObject* parent = nullptr);

    void toBasket();       // "Warenkorb"
    void toClickScript();  // "&Klickläufer"

    // Replaces the desktop's opening of addresses and files and the start of programs (tests).
    std::function<bool(const std::string&)> openWith;
    std::function<bool(const std::string&, const std::vector<std::string>&)> startWith;
    // The automation settings; organisation "Vorndahl", application "Tastwerk" unless replaced (tests).
    std::function<std::unique_ptr<QSettings>()> automationSettings;
    ScriptDialog* scriptDialog() const { return scriptDialog_; }

    // The progress dialog of the route running now (null between routes).
    QProgressDialog* progressDialog() const;

    // HandOffHost
    HttpResponse fetch(HttpClient& client, const std::string& url) override;
    bool open(const std::string& addressOrFile) override;
    bool start(const std::string& program, const std::vector<std::string>& arguments) override;
    void showHint(const std::string& hint) override;  // panel 1
    void showSlipPage() override;
    void showPlayerPage() override;
    bool runSlipDialog(SlipForm& form) override;
    void slipRecorded() override;
    bool showSubmissionDialog() override;
    void wait(int milliseconds) override;
    void progress(int done, int total) override;
    bool cancelled() override;
    std::optional<ClickScriptSettings> runScriptDialog(const ClickScriptSettings& settings) override;

private:
    void showSyndicatePage(int page);
    // Shows the route's progress dialog: the main window takes no input until the route ends.
    void beginRoute(const QString& text);
    void endRoute();

    Application& app_;
    ScriptDialog* scriptDialog_;
    HttpClient client_;
    QPointer<QProgressDialog> progress_;
};

}  // namespace quintor::ui
