#include <QAbstractButton>
#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QTabWidget>
#include <QTimer>

#include "app/home.h"
#include "app/shipped_draws.h"
#include "ui/main_window.h"
#include "ui/app_start.h"

namespace {

// For the guide's pictures and checks: brings a tab of the main window to the front (every
// enclosing tab too) or shows a secondary window, then clicks a button of the main window.
// Returns the window to picture.
QWidget* showForPicture(quintor::ui::Application& app, const QString& name, const QString& button) {
    auto* f = app.mainWindow;
    QWidget* target = f;
    if (!name.isEmpty()) {
        // the pages of "Spielschein/Mitspieler" exist once that tab is built
        if (!f->tabs()->findChild<QWidget*>(name) && name.startsWith("TabSheet")) app.syndicateTab();
        if (auto* page = f->tabs()->findChild<QWidget*>(name)) {
            for (QWidget* w = page; w && w != f; w = w->parentWidget())
                if (auto* tw = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
                    tw->setCurrentWidget(w);
        }
        if (QWidget* w = app.window(name)) target = w;  // a window of the program, built when first asked for
        if (target != f) {
            target->show();
            target->adjustSize();
        }
    }
    if (!button.isEmpty())
        if (auto* b = f->findChild<QAbstractButton*>(button)) QTimer::singleShot(0, b, &QAbstractButton::click);
    return target;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(quintor::ui::kApplicationTitle);
    QApplication::setOrganizationName("Vorndahl");
    QGuiApplication::setDesktopFileName("de.vorndahl.LottoQuintor");
    QApplication::setWindowIcon(QIcon::fromTheme("de.vorndahl.LottoQuintor"));
    QCommandLineParser parser;
    parser.setApplicationDescription("Lotto-Quintor SG – Tippberechnung für 6aus49");
    parser.addHelpOption();
    QCommandLineOption homeOpt("home", "Datenordner des Programms", "ORDNER");
    parser.addOption(homeOpt);
    // For documentation and checks: show a tab or window, click a button, save a picture and quit.
    QCommandLineOption shotOpt("screenshot", "Bild des Hauptfensters speichern und beenden", "DATEI");
    QCommandLineOption tabOpt("tab", "Reiter oder Fenster zeigen (Objektname, z.B. TabSheet6, Form8)", "NAME");
    QCommandLineOption clickOpt("click", "Knopf des Hauptfensters drücken (Objektname)", "NAME");
    QCommandLineOption sizeOpt("size", "Fenstergröße für --screenshot, BxH", "GROESSE");
    shotOpt.setFlags(QCommandLineOption::HiddenFromHelp);
    tabOpt.setFlags(QCommandLineOption::HiddenFromHelp);
    sizeOpt.setFlags(QCommandLineOption::HiddenFromHelp);
    clickOpt.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(shotOpt);
    parser.addOption(tabOpt);
    parser.addOption(sizeOpt);
    parser.addOption(clickOpt);
    parser.process(qapp);
    std::optional<std::string> home;
    if (parser.isSet(homeOpt)) home = parser.value(homeOpt).toStdString();
    std::string dir = quintor::resolveHome(home);
    std::string err = quintor::populateHome(dir);
    // A new program folder starts with the draws shipped with the program.
    const std::string firstStart = quintor::importShippedDrawsIfEmpty(dir, quintor::shippedArchivePath(), quintor::today());
    if (err.empty()) err = firstStart;
    auto app = quintor::ui::startApplication(dir);
    app->workspace.startNotice = err;
    app->mainWindow->showAtStart();
    const QString file = parser.value(shotOpt), tab = parser.value(tabOpt), button = parser.value(clickOpt);
    const QStringList size = parser.value(sizeOpt).split('x');
    if (!file.isEmpty() || !tab.isEmpty() || !button.isEmpty()) {
        QTimer::singleShot(300, [&app, file, tab, button, size] {
            if (size.size() == 2) app->mainWindow->resize(size[0].toInt(), size[1].toInt());
            QWidget* target = showForPicture(*app, tab, button);
            if (file.isEmpty()) return;
            QTimer::singleShot(2500, [target, file] {
                target->grab().save(file);
                QApplication::quit();
            });
        });
    }
    return qapp.exec();
}
