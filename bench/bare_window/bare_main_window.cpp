// The yardstick of the start-up benchmark: a bare Qt main window with seven tabs and a status bar,
// shown at once. Nothing else is read, built or loaded.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTabWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Lotto-Quintor SG");
    auto* tabs = new QTabWidget(&window);
    for (const char* name : {"Lottotipp", "Optionen", "Diagramm", "Super 6", "Spiel 77", "Internet-Optionen", "Spielschein/Mitspieler"})
        tabs->addTab(new QLabel(name), name);
    window.setCentralWidget(tabs);
    window.statusBar()->showMessage("Bereit");
    window.resize(900, 640);
    window.show();
    return app.exec();
}
