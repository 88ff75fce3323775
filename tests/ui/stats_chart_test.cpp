/*
 * Checks the statistic charts by clicking real controls and reading back bars, axis texts, labels
 * and colours. Window builds a small tabbed widget tree around a StatsPanel, which asks for draws,
 * reference date and tips through hooks, so a test feeds the panel by changing fields of Window. A
 * click reaches the panel, which fills a chart that the test then looks up by object name. The
 * expected bar heights can be counted by hand from the three draws in Window's constructor. Tests
 * that need controls create their own Window, so nothing carries over from one to the next.
 */
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QChartView>
#include <QStackedBarSeries>
#include <QBarSet>
#include <QtTest>
#include <memory>

#include "ui/chart_view.h"
#include "ui/stats_panel.h"
#include "ui/widgets.h"

using namespace quintor;
using namespace quintor::ui;

namespace {

// Builds one history entry from plain literals. super6 must hold at least six digit characters, as
// each one is turned into its value by subtracting '0': "123456" becomes 1, 2, 3, 4, 5, 6. The
// default of six zeros is how these tests write a draw without a Super 6 number.
DrawRecord draw(int y, int m, int d, std::array<int, 6> n, int zusatz, const char* super6 = "000000") {
    DrawRecord r;
    r.date = dayFromCivil(y, m, d);
    for (size_t i = 0; i < 6; ++i) r.numbers[i] = static_cast<std::uint8_t>(n[i]);
    r.zusatz = static_cast<std::uint8_t>(zusatz);
    for (size_t i = 0; i < 6; ++i) r.super6[i] = static_cast<std::uint8_t>(super6[i] - '0');
    return r;
}

// A window with the three chart tabs and a tab carrying statistic controls of other tabs.
struct Window {
    // The root of the widget tree, held by value: tabs and pages end up as its children, even
    // those created without a parent, because addTab() reparents them. They are deleted with root.
    QWidget root;
    QTabWidget* tabs = nullptr;
    QWidget* other = nullptr;
    QWidget* diagram = nullptr;
    DatePicker* picker2 = nullptr;
    // Declared after root and therefore destroyed before it, so the panel goes while the widgets
    // handed to it still exist.
    std::unique_ptr<StatsPanel> panel;
    // An empty optional stands for a history that could not be read, which is different from a
    // readable history with no draws.
    std::optional<std::vector<DrawRecord>> history;
    DayNumber reference = dayFromCivil(2024, 1, 31);
    std::vector<std::string> tips;

    Window() {
        // Neighbouring numbers are deliberate: 7-8 occurs in the first and the last draw, which
        // gives one bar of height 2 among the pairs. The middle draw has no Super 6 number, so the
        // lot-digit statistics count two draws, not three.
        history = std::vector<DrawRecord>{
            draw(2024, 1, 6, {7, 8, 9, 20, 30, 31}, 10, "123456"),
            draw(2024, 1, 10, {1, 2, 3, 4, 40, 41}, 39, "000000"),
            draw(2024, 1, 13, {5, 6, 7, 8, 48, 49}, 0, "987654"),
        };
        auto* lay = new QVBoxLayout(&root);
        tabs = new QTabWidget(&root);
        lay->addWidget(tabs);
        other = new QWidget;
        auto* ol = new QVBoxLayout(other);
        auto* b2 = new QPushButton("Paare suchen", other);
        b2->setObjectName("Button2");
        ol->addWidget(b2);
        auto* l74 = new QLabel("Die Quersummerverteilung der vergangenen Ziehungen sehen Sie im Diagramm unter QS  ", other);
        l74->setObjectName("Label74");
        ol->addWidget(l74);
        auto* b6 = new QPushButton("Tippverteilung", other);
        b6->setObjectName("Button6");
        ol->addWidget(b6);
        tabs->addTab(other, "Lottotipp");

        diagram = new QWidget;
        auto* dl = new QVBoxLayout(diagram);
        picker2 = new DatePicker(diagram);
        picker2->setObjectName("DateTimePicker2");
        picker2->setDay(dayFromCivil(2024, 1, 1));
        dl->addWidget(picker2);
        auto* diagramBody = new QWidget(diagram);
        dl->addWidget(diagramBody, 1);
        tabs->addTab(diagram, "Diagramm");
        auto* super6 = new QWidget;
        tabs->addTab(super6, "Super 6");
        auto* spiel77 = new QWidget;
        tabs->addTab(spiel77, "Spiel 77");

        // The hooks capture this and read the fields when they are called, not when they are set.
        // A test can therefore change history, reference or tips after construction, and the next
        // statistic sees the new value.
        StatsHooks hooks;
        hooks.history = [this] { return history; };
        hooks.referenceDate = [this] { return reference; };
        hooks.days = [] { return DrawDayFilter{}; };
        hooks.tipLines = [this] { return tips; };
        hooks.showDiagramTab = [this] { tabs->setCurrentWidget(diagram); };
        panel = std::make_unique<StatsPanel>(diagramBody, super6, spiel77, picker2, hooks);
        // Binds controls that lie outside the panel's own pages. Button6 carries no DrawStatistic:
        // its click charts the numbers of the current tips instead of the draws.
        panel->bindTriggers({{b2, DrawStatistic::Pairs}, {l74, DrawStatistic::CrossSums}, {b6, std::nullopt}});
        root.resize(625, 587);
        root.show();
    }

    template <class T>
    T* find(const char* name) {
        // Searches the whole tree by type and object name, including controls that the panel
        // created itself. A missing name ends the test run through qFatal, so callers use the
        // result without a null check.
        T* w = root.findChild<T*>(name);
        if (!w) qFatal("control %s missing", name);
        return w;
    }
    StatisticChart* chart(const char* name) { return find<StatisticChart>(name); }
    bool onDiagram() const { return tabs->currentWidget() == diagram; }
};

// Bar heights in series order, cut to whole numbers. Position 0 is the number 1 in the charts of
// drawn numbers, but the digit 0 in the lot-digit charts.
std::vector<int> drawnBars(StatisticChart* c) {
    std::vector<int> out;
    for (int i = 0; i < static_cast<int>(c->series().points.size()); ++i) out.push_back(static_cast<int>(c->barValue(i)));
    return out;
}

}  // namespace

class StatsChartTest : public QObject {
    Q_OBJECT
private slots:
    void pairButtonDrawsPairsAndShowsDiagram();
    void triggersOnOtherTabs();
    void numberFrequencyRangeColoursAndStartCorrection();
    void xValuesStayReadableWhenTheChartShrinks();
    void lotDigitsFollowTheirViewSelector();
    void unreadableHistoryLeavesTheChart();
    void smallestBarKeepsAHeightAndShowsItsValue();
    void lotTabsSayWhenTheHistoryHasNoLotNumbers();
};

void StatsChartTest::pairButtonDrawsPairsAndShowsDiagram() {
    Window w;
    w.tabs->setCurrentWidget(w.other);
    QTest::mouseClick(w.find<QToolButton>("DiagrammPaare"), Qt::LeftButton);
    StatisticChart* c1 = w.chart("Chart1");
    QVERIFY(w.onDiagram());
    QCOMPARE(c1->series().points.size(), size_t(48));
    // A pair is two consecutive numbers, filed under its smaller one, so 48-49 is the last
    // possible pair and 48 bars are enough. By draw there are 3 (7-8, 8-9, 30-31), 4 (1-2, 2-3,
    // 3-4, 40-41) and 4 (5-6, 6-7, 7-8, 48-49), together the 11 of the axis title.
    std::vector<int> expected(48, 0);
    for (int x : {1, 2, 3, 5, 6, 8, 30, 40, 48}) expected[static_cast<size_t>(x - 1)] = 1;
    expected[6] = 2;  // 7-8 in two draws
    QCOMPARE(drawnBars(c1), expected);
    QCOMPARE(c1->axisTitle(), QString("Bei 3 Ziehungen wurden 11 Paare gefunden! Häufigkeit = 1.Zahl des Paares "
                                      "(1*5 => 1* 5 und 6 enthalten)"));
    QCOMPARE(c1->valueAxisMin(), 0.0);
    QCOMPARE(c1->valueAxisMax(), 2.0);
    QCOMPARE(c1->barColour(0), c1->barColour(1));  // one default colour for all bars
}

void StatsChartTest::triggersOnOtherTabs() {
    Window w;
    // Label74 shows the tab "Diagramm" and the cross sums, whose axes are automatic.
    w.tabs->setCurrentWidget(w.other);
    QTest::mouseClick(w.find<QLabel>("Label74"), Qt::LeftButton);
    QVERIFY(w.onDiagram());
    StatisticChart* c1 = w.chart("Chart1");
    QVERIFY(c1->series().automaticAxes);
    QVERIFY(c1->axisTitle().startsWith("Quersummenverteilung     Ziehungen: 3"));
    QCOMPARE(c1->valueAxisMin(), 0.0);
    QVERIFY(c1->valueAxisMax() >= 1.0);

    // Going back to the other tab first matters: without it the diagram would still be showing
    // from the previous click, and onDiagram() would prove nothing.
    w.tabs->setCurrentWidget(w.other);
    QTest::mouseClick(w.find<QPushButton>("Button2"), Qt::LeftButton);
    QVERIFY(w.onDiagram());
    QVERIFY(c1->axisTitle().contains("11 Paare"));

    w.tips = {"01,05,12,23,34,45:Normal"};
    w.tabs->setCurrentWidget(w.other);
    QTest::mouseClick(w.find<QPushButton>("Button6"), Qt::LeftButton);
    QVERIFY(w.onDiagram());
    QCOMPARE(c1->axisTitle(), QString("Zahlenverteilung des Tippes"));
    // Bar index is number minus one: the tip holds 5 (index 4) but not 6 (index 5).
    QCOMPARE(c1->barValue(4), 1.0);
    QCOMPARE(c1->barValue(5), 0.0);
}

void StatsChartTest::numberFrequencyRangeColoursAndStartCorrection() {
    Window w;
    w.picker2->setDay(dayFromCivil(2024, 3, 1));  // after the reference date
    QTest::mouseClick(w.find<QToolButton>("SpeedButton2"), Qt::LeftButton);
    // A start after the reference date would leave no draws to count. The panel moves the picker
    // to 365 days before the reference, here 31.01.2023, and all three January draws are then
    // inside the range.
    QCOMPARE(w.picker2->day(), dayFromCivil(2024, 1, 31) - 365);
    StatisticChart* c1 = w.chart("Chart1");
    QCOMPARE(c1->series().points.size(), size_t(49));
    QCOMPARE(c1->barValue(6), 2.0);                 // 7 twice
    QCOMPARE(c1->barValue(9), 1.0);                 // 10 as Zusatzzahl
    QCOMPARE(c1->valueAxisMin(), 0.0);
    QCOMPARE(c1->valueAxisMax(), 2.0);
    QCOMPARE(c1->barColour(6), QColor(c1->barColour(1)));  // 7 and 2 are prime
    QVERIFY(c1->barColour(6) != c1->barColour(7));         // 8 is not
    QVERIFY(c1->axisTitle().startsWith("Zahlenverteilung     Ziehungen: 3"));
}

void StatsChartTest::xValuesStayReadableWhenTheChartShrinks() {
    Window w;
    w.tabs->setCurrentWidget(w.diagram);
    w.root.resize(1800, 900);
    QTest::mouseClick(w.find<QToolButton>("SpeedButton2"), Qt::LeftButton);
    // Resizing, layout and font changes arrive as events, so they have to be processed before the
    // labels are read. The same holds for the later calls in this test.
    QCoreApplication::processEvents();
    StatisticChart* c1 = w.chart("Chart1");
    QStringList all;
    for (int x = 1; x <= 49; ++x) all << QString::number(x);
    QCOMPARE(c1->xLabels(), all);

    // The window scales its fonts with its height; the chart's texts follow.
    QFont big = w.root.font();
    big.setPointSizeF(big.pointSizeF() * 2.5);
    w.root.setFont(big);
    QCoreApplication::processEvents();
    QVERIFY(c1->xLabels().size() < 49);
    // A default QFont takes back the enlarged one. All 49 labels must return, which shows that the
    // thinning is worked out again from the space available and does not stick.
    w.root.setFont(QFont());
    QCoreApplication::processEvents();
    QCOMPARE(c1->xLabels(), all);

    // At the smallest window fewer, evenly spaced values fit under the bars.
    w.root.resize(625, 587);
    QCoreApplication::processEvents();
    const QStringList some = c1->xLabels();
    QVERIFY(!some.isEmpty());
    QVERIFY(some.size() < 49);
    // The gap between the first two labels sets the step that all later gaps must match: labels 1,
    // 4, 7 would give 3.
    const int step = some[1].toInt() - some[0].toInt();
    for (int i = 1; i < some.size(); ++i) QCOMPARE(some[i].toInt() - some[i - 1].toInt(), step);
    QVERIFY(c1->width() >= 500);
    QVERIFY(c1->height() >= 300);
}

void StatsChartTest::lotDigitsFollowTheirViewSelector() {
    Window w;
    QVERIFY(w.find<QRadioButton>("RadioGroup3Item1")->isChecked());  // "ausstehend"
    QVERIFY(w.find<QRadioButton>("RadioGroup4Item1")->isChecked());
    QCOMPARE(w.find<QRadioButton>("RadioGroup3Item0")->text(), QString("wie oft"));

    // Position 3: 3 in the first draw, 7 in the last; the draw without a number is skipped.
    QTest::mouseClick(w.find<QPushButton>("Super6Button3"), Qt::LeftButton);
    StatisticChart* c2 = w.chart("Chart2");
    // The default view counts how long a digit has been waiting. 7 came in the latest counted draw
    // and gets 1, 3 came one draw earlier and gets 2, and digits that never came at this position
    // also stand at 2, the number of counted draws.
    QCOMPARE(drawnBars(c2), (std::vector<int>{2, 2, 2, 2, 2, 2, 2, 1, 2, 2}));
    QCOMPARE(c2->axisTitle(), QString("Zahlenverteilung Ziehungen: 2    Quersumme: 5"));

    w.find<QRadioButton>("RadioGroup3Item0")->click();
    QTest::mouseClick(w.find<QPushButton>("Super6Button7"), Qt::LeftButton);
    // Button7 counts all six positions together. The digits of 123456 and 987654 share 4, 5 and 6,
    // which reach 2; 0 occurs in neither and stays at 0.
    QCOMPARE(drawnBars(c2), (std::vector<int>{0, 1, 1, 1, 2, 2, 2, 1, 1, 1}));
    QCOMPARE(c2->barColour(0), c2->barColour(9));
    QCOMPARE(c2->valueAxisMin(), 0.0);
    QCOMPARE(c2->valueAxisMax(), 2.0);

    // Spiel 77 numbers were not recorded in this history.
    QTest::mouseClick(w.find<QPushButton>("Spiel77Button8"), Qt::LeftButton);
    QCOMPARE(w.chart("Chart3")->axisTitle(), QString("Zahlenverteilung  Ziehungen: 0"));
    // The lot statistics draw into charts of their own tabs, so unlike the number statistics they
    // must not switch to the diagram.
    QVERIFY(!w.onDiagram());
}

void StatsChartTest::unreadableHistoryLeavesTheChart() {
    Window w;
    QTest::mouseClick(w.find<QToolButton>("SpeedButton2"), Qt::LeftButton);
    StatisticChart* c1 = w.chart("Chart1");
    const QString before = c1->axisTitle();
    // From here the history hook returns an empty optional. The click must leave the earlier chart
    // as it was, and run() reports the failure to its caller by returning no value.
    w.history.reset();
    QTest::mouseClick(w.find<QToolButton>("DiagrammVierer"), Qt::LeftButton);
    QCOMPARE(c1->axisTitle(), before);
    QVERIFY(!w.panel->run(DrawStatistic::Pairs).has_value());
}

void StatsChartTest::smallestBarKeepsAHeightAndShowsItsValue() {
    StatisticChart c;
    StatisticSeries s;
    s.points = {{20, 312, BarColour::Default}, {21, 290, BarColour::Default}, {22, 340, BarColour::Red}};
    // Fills the minimum and maximum of the series from its points, so it has to run before
    // showSeries().
    updateRange(s);
    c.showSeries(s);
    QVERIFY(c.valueAxisMin() < 290.0);  // the smallest bar has a height
    QVERIFY(c.valueAxisMin() >= 0.0);
    QCOMPARE(c.valueAxisMax(), 340.0);
    QCOMPARE(c.series().min, 290);  // what the generator reads stays the series' own minimum

    QCOMPARE(c.barToolTip(1), QString("21: 290"));
    auto* view = c.findChild<QChartView*>();
    QVERIFY(view);
    auto* bars = qobject_cast<QStackedBarSeries*>(view->chart()->series().value(0));
    QVERIFY(bars);
    // The signal is emitted by hand, so the test needs neither a visible window nor a mouse
    // position. Index 1 is the second point, x 21 with value 290; leaving the bar must clear the
    // tooltip again.
    emit bars->hovered(true, 1, bars->barSets().value(0));
    QCOMPARE(view->toolTip(), QString("21: 290"));
    emit bars->hovered(false, 1, bars->barSets().value(0));
    QCOMPARE(view->toolTip(), QString());
}

void StatsChartTest::lotTabsSayWhenTheHistoryHasNoLotNumbers() {
    Window w;
    auto* super6Hint = w.find<QLabel>("Super6Hint");
    auto* spiel77Hint = w.find<QLabel>("Spiel77Hint");
    w.tabs->setCurrentIndex(3);  // "Spiel 77": this history recorded none
    QVERIFY(spiel77Hint->isVisible());
    QVERIFY(spiel77Hint->text().contains("keine Spiel-77-Zahlen"));
    w.tabs->setCurrentIndex(2);  // "Super 6": two draws have them
    // isVisible() is also false for a widget on a hidden page. The hint is therefore checked while
    // its own tab is current; otherwise this line would pass whatever the panel did.
    QVERIFY(!super6Hint->isVisible());
    // A history without any lot number: the Super 6 tab says so, too.
    for (auto& r : *w.history) r.super6 = {};
    QTest::mouseClick(w.find<QPushButton>("Super6Button1"), Qt::LeftButton);
    QVERIFY(super6Hint->isVisible());
}

QTEST_MAIN(StatsChartTest)
#include "stats_chart_test.moc"
