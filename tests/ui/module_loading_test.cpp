#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <link.h>

#include "app/secret_store.h"
#include "draws/history_file.h"
#include "support/draw_fixtures.h"
#include "ui/app_start.h"
#include "ui/chart_view.h"
#include "ui/main_window.h"
#include "ui/module_loader.h"
#include "ui/widgets.h"

using namespace quintor;
using namespace quintor::ui;

namespace {

// What the sound and the charts bring into the process, and the modules themselves.
const QStringList kHeavyLibraries{"libQt6Charts", "libQt6Multimedia", "libQt6OpenGL", "libQt6Network",
                                  "libpulse",     "quintor_charts",   "quintor_sound"};

// The file names of the shared objects in the process whose names start with one of `prefixes`.
QStringList loaded(const QStringList& prefixes) {
    QStringList names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            static_cast<QStringList*>(data)->append(QFileInfo(QString::fromLocal8Bit(info->dlpi_name)).fileName());
            return 0;
        },
        &names);
    QStringList out;
    for (const QString& n : names)
        for (const QString& p : prefixes)
            if (n.startsWith(p)) out << n;
    return out;
}

using test::drawOn;

// A program folder whose tip wins a 4er on 02.04.2025 and nothing on the last draw, 05.04.2025.
bool writeHome(const QTemporaryDir& dir) {
    const std::string home = dir.path().toStdString() + "/";
    if (!writeHistory(home + "Zahlen08.dat",
                      {drawOn(2025, 4, 2, {3, 11, 17, 28, 36, 44}, 7), drawOn(2025, 4, 5, {1, 2, 3, 4, 5, 6}, 1)}, nullptr))
        return false;
    QFile tips(dir.filePath("tipps.txt"));
    if (!tips.open(QIODevice::WriteOnly)) return false;
    tips.write("03,11,17,28,40,41:Normal\r\n");
    return true;
}

// Evaluates the tip list against the winning draw.
void evaluateTheWin(MainWindow* f) {
    f->findChild<DatePicker*>("DateTimePicker1")->setDay(dayFromCivil(2025, 4, 2));
    f->runActivationSequence();
}

// Searches only the given folders while it lives.
struct ModuleFolders {
    explicit ModuleFolders(const QStringList& folders) { setModuleFolders(folders); }
    ~ModuleFolders() { setModuleFolders({}); }
};

}  // namespace

class ModuleLoadingTest : public QObject {
    Q_OBJECT
private slots:
    // First: nothing before it may have opened a module in this process.
    void startLoadsNeitherSoundNorChartsUntilUsed();
    void missingModulesAreNamedInGerman();
    void unusableChartModuleIsNamed_data();
    void unusableChartModuleIsNamed();
    void moduleFoldersFollowTheProgram();
};

void ModuleLoadingTest::startLoadsNeitherSoundNorChartsUntilUsed() {
    QCOMPARE(loaded(kHeavyLibraries), QStringList());
    QTemporaryDir dir;
    QVERIFY(writeHome(dir));
    auto app = startApplication(dir.path().toStdString() + "/", dir.filePath("settings.ini"),
                                std::make_unique<SessionSecretStore>());
    MainWindow* f = app->mainWindow;
    QSignalSpy activated(f, &MainWindow::updateDue);
    f->showAtStart();
    QVERIFY(QTest::qWaitForWindowExposed(f));
    QTRY_COMPARE(activated.count(), 1);  // the start's activation ran
    QCoreApplication::processEvents();
    QCOMPARE(loaded(kHeavyLibraries), QStringList());
    QVERIFY(!f->findChild<QObject*>("WinSound"));

    // The chart on the tab "Diagramm" appears when the tab is shown, with the statistic the start computed.
    for (int i = 0; i < f->tabs()->count(); ++i)
        if (f->tabs()->tabText(i) == "Diagramm") f->tabs()->setCurrentIndex(i);
    auto* chart = f->findChild<StatisticChart*>("Chart1");
    QVERIFY(chart);
    QVERIFY(chart->isVisible());
    QCOMPARE(chart->series().draws, 2);
    QCOMPARE(chart->unavailableText(), QString());
    QVERIFY(!loaded({"quintor_charts"}).isEmpty());
    QVERIFY(!loaded({"libQt6Charts"}).isEmpty());
    QVERIFY(loaded({"quintor_sound", "libQt6Multimedia"}).isEmpty());
    QVERIFY(chart->axisTitle().startsWith("Zahlenverteilung"));
    QCOMPARE(chart->valueAxisMax(), static_cast<double>(chart->series().max));
    QCOMPARE(chart->barValue(2), 2.0);  // 3 in both draws

    // The first win opens the sound module.
    evaluateTheWin(f);
    QVERIFY(f->findChild<QLabel*>("Panel0")->text().contains("Max-Gewinn 4er"));
    QVERIFY(f->findChild<QObject*>("WinSound"));
    QVERIFY(!loaded({"quintor_sound"}).isEmpty());
    QVERIFY(!loaded({"libQt6Multimedia"}).isEmpty());
    QVERIFY(!f->findChild<QLabel*>("Panel1")->text().contains("nicht verfügbar"));
}

void ModuleLoadingTest::missingModulesAreNamedInGerman() {
    QTemporaryDir empty;
    ModuleFolders folders({empty.path()});

    // The chart's place says why; what it was given stays.
    StatisticChart chart;
    StatisticSeries s;
    s.points = {{1, 4, BarColour::Red}, {2, 6, BarColour::Green}};
    updateRange(s);
    s.caption = "Zahlenverteilung";
    chart.showSeries(s);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    auto* text = chart.findChild<QLabel*>("ChartUnavailable");
    QVERIFY(text);
    QVERIFY(text->isVisible());
    QCOMPARE(chart.unavailableText(), text->text());
    QVERIFY(text->text().startsWith("Diagramme nicht verfügbar: Das Modul quintor_charts.so fehlt"));
    QVERIFY(text->text().contains(empty.path()));
    QVERIFY(chart.series().points == s.points);
    QCOMPARE(chart.barToolTip(1), QString("2: 6"));
    QCOMPARE(chart.xLabels(), QStringList());  // nothing is drawn
    QCOMPARE(chart.barValue(0), 0.0);

    // A win without the sound module: the status line says so, the evaluation is shown as ever.
    QTemporaryDir dir;
    QVERIFY(writeHome(dir));
    auto app = startApplication(dir.path().toStdString() + "/", dir.filePath("settings.ini"),
                                std::make_unique<SessionSecretStore>());
    MainWindow* f = app->mainWindow;
    evaluateTheWin(f);
    QVERIFY(f->findChild<QLabel*>("Panel0")->text().contains("Max-Gewinn 4er"));
    QVERIFY(f->findChild<QLabel*>("Panel1")->text().startsWith("Gewinn-Sound nicht verfügbar: Das Modul quintor_sound.so fehlt"));
    QVERIFY(!f->findChild<QObject*>("WinSound"));
    // The next win says it again without another search.
    f->findChild<QLabel*>("Panel1")->clear();
    f->runActivationSequence();
    QVERIFY(f->findChild<QLabel*>("Panel1")->text().startsWith("Gewinn-Sound nicht verfügbar"));
}

void ModuleLoadingTest::unusableChartModuleIsNamed_data() {
    QTest::addColumn<QString>("copyOf");  // what lies in the chart module's place
    QTest::addColumn<QString>("said");
    QTest::newRow("no shared object") << QString() << QString("lässt sich nicht laden");
    QTest::newRow("another module") << QString("quintor_sound.so") << QString("ist unvollständig (quintor_create_bar_chart fehlt)");
}

void ModuleLoadingTest::unusableChartModuleIsNamed() {
    QFETCH(QString, copyOf);
    QFETCH(QString, said);
    QTemporaryDir dir;
    const QString place = dir.filePath("quintor_charts.so");
    if (copyOf.isEmpty()) {
        QFile f(place);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("kein ELF");
    } else {
        const QStringList usual = moduleFoldersFor(QCoreApplication::applicationDirPath());
        QString source;
        for (const QString& folder : usual)
            if (QFileInfo::exists(QDir(folder).filePath(copyOf))) source = QDir(folder).filePath(copyOf);
        QVERIFY2(!source.isEmpty(), qPrintable(usual.join(", ")));
        QVERIFY(QFile::copy(source, place));
    }
    ModuleFolders folders({dir.path()});
    StatisticChart chart;
    const QString text = chart.unavailableText();
    QVERIFY2(text.startsWith("Diagramme nicht verfügbar: Das Modul " + place), qPrintable(text));
    QVERIFY2(text.contains(said), qPrintable(text));
}

void ModuleLoadingTest::moduleFoldersFollowTheProgram() {
    // Built here: the build folder's modules, found from whatever folder the program is in.
    const QStringList here = moduleFoldersFor(QCoreApplication::applicationDirPath());
    bool found = false;
    for (const QString& folder : here) found = found || QFileInfo::exists(QDir(folder).filePath("quintor_charts.so"));
    QVERIFY2(found, qPrintable(here.join(", ")));

    // Installed: below the program's own prefix, the same place whichever prefix that is.
    QTemporaryDir dir;
    QStringList relative;
    for (const QString& prefix : {QString("usr"), QString("opt/Lotto Quintor")}) {
        const QString root = QDir::cleanPath(dir.filePath(prefix));
        QVERIFY(QDir().mkpath(root + "/bin"));
        const QStringList folders = moduleFoldersFor(root + "/bin");
        QCOMPARE(folders.size(), 1);  // nothing of the build folder
        QVERIFY2(folders[0].startsWith(root + "/lib"), qPrintable(folders[0]));
        QVERIFY(folders[0].endsWith("/lotto-quintor"));
        relative << folders[0].mid(root.size());
    }
    QCOMPARE(relative[0], relative[1]);
}

QTEST_MAIN(ModuleLoadingTest)
#include "module_loading_test.moc"
