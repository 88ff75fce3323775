#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QTabWidget>
#include <QTimer>

#include "app/home.h"
#include "ui/LottoZahlen.h"
#include "ui/app_start.h"

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(quintor::ui::kApplicationTitle);
    QApplication::setOrganizationName("Vorndahl");
    QCommandLineParser parser;
    parser.setApplicationDescription("Lotto-Quintor SG – Tippberechnung für 6aus49");
    parser.addHelpOption();
    QCommandLineOption homeOpt("home", "Datenordner des Programms", "ORDNER");
    parser.addOption(homeOpt);
    // For documentation and checks: save a picture of the main window (optionally a tab) and quit.
    QCommandLineOption shotOpt("screenshot", "Bild des Hauptfensters speichern und beenden", "DATEI");
    QCommandLineOption tabOpt("tab", "Reiter oder Fenster für --screenshot (Objektname, z.B. TabSheet6, Form8)", "NAME");
    QCommandLineOption sizeOpt("size", "Fenstergröße für --screenshot, BxH", "GROESSE");
    shotOpt.setFlags(QCommandLineOption::HiddenFromHelp);
    tabOpt.setFlags(QCommandLineOption::HiddenFromHelp);
    sizeOpt.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(shotOpt);
    parser.addOption(tabOpt);
    parser.addOption(sizeOpt);
    parser.process(qapp);
    std::optional<std::string> home;
    if (parser.isSet(homeOpt)) home = parser.value(homeOpt).toStdString();
    std::string dir = quintor::resolveHome(home);
    std::string err = quintor::populateHome(dir);
    auto app = quintor::ui::startApplication(dir);
    if (!err.empty()) app->form1->setPanel(1, QString::fromStdString(err));
    app->form1->show();
    if (parser.isSet(shotOpt)) {
        QString file = parser.value(shotOpt);
        QString tab = parser.value(tabOpt);
        QStringList size = parser.value(sizeOpt).split('x');
        QTimer::singleShot(300, [&, file, tab, size] {
            auto* f = app->form1;
            if (size.size() == 2) f->resize(size[0].toInt(), size[1].toInt());
            if (!tab.isEmpty()) {
                QWidget* page = f->tab(tab);
                for (QWidget* w = page; w && w != f; w = w->parentWidget())
                    if (auto* tw = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
                        tw->setCurrentWidget(w);
            }
            QTimer::singleShot(2500, [&, f, file, tab] {
                QWidget* target = f;
                for (QWidget* w : app->windows)
                    if (w != f && w->objectName() == tab) target = w;
                if (target != f) {
                    target->show();
                    target->adjustSize();
                }
                target->grab().save(file);
                QApplication::quit();
            });
        });
    }
    return qapp.exec();
}
