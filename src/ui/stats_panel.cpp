/*
 * Fills three tabs with charts and buttons and turns each click into a computed series on a chart.
 * A click reads the history through the hooks, gathers the dates and days in context(), computes,
 * writes a corrected start date back to the picker and then draws. Controls on other tabs join
 * through bindTriggers, which numbers them, and fire turns the number back into a statistic. The
 * event filter has two jobs: updating the hints when a lot tab appears, and making clickable those
 * bound controls that are not buttons. Hooks may be left unset; they are tested before each call.
 */
#include "ui/stats_panel.h"

#include <algorithm>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/chart_view.h"
#include "ui/widgets.h"

namespace quintor::ui {

namespace {

// Dynamic property that holds the index into triggers_ on bound controls that are not buttons:
// bindTriggers writes it, eventFilter reads it.
const char* const kTriggerProperty = "quintorStatisticTrigger";

// These statistics bring the tab "Diagramm" to the front when they finish.
bool showsDiagramAfter(DrawStatistic s) {
    // The answer is used twice: run shows the tab after computing when it is true, and fire asks
    // for the tab beforehand when it is false. A statistic not listed here falls under the default
    // and shows the tab afterwards.
    switch (s) {
        case DrawStatistic::NumberFrequency:
        case DrawStatistic::CrossSums:
        case DrawStatistic::SuperzahlFrequency: return false;
        default: return true;
    }
}

// Holds the wait cursor for one scope. Qt keeps override cursors on a stack, so each set needs
// exactly one restore; the destructor gives it on early returns and exceptions too. A copy would
// restore twice, hence the deleted copy operations.
class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

QToolButton* toolButton(const QString& name, const QString& text, QWidget* parent, const QString& hint = {}) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    if (!hint.isEmpty()) b->setToolTip(hint);
    return b;
}

QPushButton* pushButton(const QString& name, const QString& text, QWidget* parent, const QString& hint = {}) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    if (!hint.isEmpty()) b->setToolTip(hint);
    return b;
}

}  // namespace

// The three bodies must come without a layout, since the build methods install one on each. The
// lot charts are created before buildLot is called because it places them between the hint and the
// button row.
StatsPanel::StatsPanel(QWidget* diagramBody, QWidget* super6Body, QWidget* spiel77Body, DatePicker* statisticsStartPicker,
                       StatsHooks hooks, QObject* parent)
    : QObject(parent), hooks_(std::move(hooks)), statisticsStartPicker_(statisticsStartPicker) {
    buildDiagram(diagramBody);
    super6Chart_ = new StatisticChart(super6Body);
    super6Chart_->setObjectName("Chart2");
    super6View_ = buildLot(super6Body, super6Chart_, "RadioGroup3",
                       {"1xxxxx", "x1xxxx", "xx1xxx", "xxx1xx", "xxxx1x", "xxxxx1", "123456"}, false);
    super6Chart_->setTitleLines({"Beim Online-Tipp können Sie so eine Losnummer wählen, welche noch nie gezogen wurde. ",
                            "Mehr Optionen unter \"Berechnung=>Allgemein\""});
    spiel77Chart_ = new StatisticChart(spiel77Body);
    spiel77Chart_->setObjectName("Chart3");
    spiel77View_ = buildLot(spiel77Body, spiel77Chart_, "RadioGroup4",
                       {"1xxxxxx", "x1xxxxx", "xx1xxxx", "xxx1xxx", "xxxx1xx", "xxxxx1x", "xxxxxx1", "1234567"}, true);
    spiel77Chart_->setTitleLines({"Beim Online-Tipp können Sie so eine Losnummer wählen noch nie gezogen wurde. ",
                            "Mehr Optionen unter \"Berechnung=>Allgemein\""});
    // The hints are brought up to date whenever one of the two tabs is shown.
    lotBodies_ = {super6Body, spiel77Body};
    super6Body->installEventFilter(this);
    spiel77Body->installEventFilter(this);
}

void StatsPanel::buildDiagram(QWidget* body) {
    auto* lay = new QVBoxLayout(body);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);

    auto* tools = new QHBoxLayout;
    tools->setSpacing(2);
    const struct {
        const char* name;
        const char* text;
        const char* hint;
        void (StatsPanel::*handler)();
    } toolRow[] = {
        {"SpeedButton2", "Zahlen", "Verteilung der gezogenen Zahlen", &StatsPanel::showNumberFrequency},
        {"SpeedButton9", "QS", "Verteilung der Quersummen", &StatsPanel::showCrossSums},
        {"DiagrammPaare", "2er", "Diagramm wie viele Paare gezogen wurden", &StatsPanel::showPairs},
        {"DiagrammDreier", "3er", "Diagramm - wieviele Dreier gezogen wurden", &StatsPanel::showTriples},
        {"DiagrammVierer", "4er", "Diagramm - wieviele Vierer gezogen wurden", &StatsPanel::showQuadruples},
        {"DiagrammAusstehende", "Ausstehende", "Welche Zahl ist überfällig?", &StatsPanel::showOverdueNumbers},
        {"SpeedButton3", "Superzahl", "Verteilung der Superzahlen", &StatsPanel::showSuperzahlFrequencyOnDiagramTab},
        {"SuperOffen", "Super offen", "wie lange sind die einzelnen Sternzahlen überfällig", &StatsPanel::showSuperzahlOverdue},
    };
    for (const auto& t : toolRow) {
        QToolButton* b = toolButton(t.name, QString::fromUtf8(t.text), body, QString::fromUtf8(t.hint));
        // The handler pointer is copied into the lambda because toolRow is local and gone by the
        // time of a click.
        connect(b, &QToolButton::clicked, this, [this, h = t.handler] { (this->*h)(); });
        tools->addWidget(b);
    }
    tools->addStretch(1);
    lay->addLayout(tools);

    auto* counts = new QHBoxLayout;
    counts->setSpacing(2);
    const struct {
        const char* name;
        const char* text;
        void (StatsPanel::*handler)();
    } countRow[] = {
        {"Button8", "Superzahl ausstehende", &StatsPanel::showSuperzahlOverdue},
        {"Button9", "Primzahlen pro Tipp", &StatsPanel::showPrimesPerDraw},
        {"Button10", "Ungerade pro Tipp", &StatsPanel::showOddPerDraw},
        {"Button11", "Gerade pro Tipp", &StatsPanel::showEvenPerDraw},
    };
    for (const auto& t : countRow) {
        QPushButton* b = pushButton(t.name, QString::fromUtf8(t.text), body);
        b->setProperty("quintorStatisticBound", true);
        connect(b, &QPushButton::clicked, this, [this, h = t.handler] { (this->*h)(); });
        counts->addWidget(b);
    }
    counts->addStretch(1);
    lay->addLayout(counts);

    diagramChart_ = new StatisticChart(body);
    diagramChart_->setObjectName("Chart1");
    lay->addWidget(diagramChart_, 1);
}

// Lays out one lot tab and returns the group of its view selector, which the caller must keep:
// super6View() and spiel77View() read the choice from it. The number of captions sets the number
// of position buttons.
QButtonGroup* StatsPanel::buildLot(QWidget* body, StatisticChart* chart, const QString& radioName,
                                   const QStringList& captions, bool spiel77) {
    auto* lay = new QVBoxLayout(body);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* hint = new QLabel(spiel77 ? "Die Ziehungshistorie enthält keine Spiel-77-Zahlen; diese Auswertung bleibt "
                                      "leer, bis Ziehungen mit Losnummern eingelesen sind."
                                    : "Die Ziehungshistorie enthält keine Super-6-Zahlen; diese Auswertung bleibt "
                                      "leer, bis Ziehungen mit Losnummern eingelesen sind.",
                            body);
    hint->setObjectName(spiel77 ? "Spiel77Hint" : "Super6Hint");
    hint->setWordWrap(true);
    hint->setStyleSheet("QLabel { color: #a00000; font-weight: bold; }");
    // Stays hidden until showLotNumberHints has looked at a history.
    hint->hide();
    (spiel77 ? spiel77Hint_ : super6Hint_) = hint;
    lay->addWidget(hint);
    lay->addWidget(chart, 1);
    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    const QString prefix = spiel77 ? "Spiel77Button" : "Super6Button";
    for (int i = 0; i < captions.size(); ++i) {
        // Positions count from 1, and the last caption stands for the whole number: the seven
        // Super 6 captions give 1 to 7, where 7 means all, and the eight of Spiel 77 give 1 to 8.
        const int position = i + 1;
        QPushButton* b = pushButton(prefix + QString::number(position), captions[i], body);
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(captions[i]) + 12);
        connect(b, &QPushButton::clicked, this, [this, position, spiel77] {
            if (spiel77) showSpiel77Digits(position);
            else showSuper6Digits(position);
        });
        row->addWidget(b);
    }
    row->addStretch(1);
    auto* box = new QGroupBox(body);
    box->setObjectName(radioName);
    auto* boxLay = new QHBoxLayout(box);  // two columns
    boxLay->setContentsMargins(4, 2, 4, 2);
    auto* group = new QButtonGroup(box);
    group->setObjectName(radioName + "Buttons");
    const char* items[] = {"wie oft", "ausstehend"};
    for (int i = 0; i < 2; ++i) {
        auto* rb = new QRadioButton(QString::fromUtf8(items[i]), box);
        rb->setObjectName(radioName + "Item" + QString::number(i));
        // The ids 0 and 1 are given explicitly because the views are compared with them; without
        // an id, QButtonGroup would assign negative ones.
        group->addButton(rb, i);
        boxLay->addWidget(rb);
    }
    // With one item checked from the start, checkedId() never begins at -1, and the exclusive
    // group keeps one checked.
    group->button(1)->setChecked(true);
    row->addWidget(box);
    lay->addLayout(row);
    return group;
}

int StatsPanel::super6View() const { return super6View_->checkedId(); }
int StatsPanel::spiel77View() const { return spiel77View_->checkedId(); }

// Built anew for each computation, so changed dates and day boxes count at the next click. Without
// a picker the start is 365 days before the reference: day 20000 gives 19635. Without a days hook
// the filter keeps its default.
StatsContext StatsPanel::context() const {
    StatsContext c;
    c.reference = hooks_.referenceDate ? hooks_.referenceDate() : today();
    c.start = statisticsStartPicker_ ? statisticsStartPicker_->day() : c.reference - 365;
    if (hooks_.days) c.days = hooks_.days();
    return c;
}

void StatsPanel::writeBackStart(const StatisticSeries& s) {
    // The picker is a QPointer, so it tests as null once the main window has deleted it.
    if (s.startCorrected && statisticsStartPicker_) statisticsStartPicker_->setDay(s.start);
}

std::optional<StatisticSeries> StatsPanel::run(DrawStatistic which, bool diagramFirst) {
    // Comes before the history is read, so the tab is shown even when run then returns nullopt.
    if (diagramFirst && hooks_.showDiagramTab) hooks_.showDiagramTab();
    auto history = hooks_.history ? hooks_.history() : std::nullopt;
    if (!history) return std::nullopt;
    StatisticSeries s;
    {
        // The inner block ends the wait cursor before the tab is switched and the series returned.
        BusyCursor busy;
        s = computeDrawStatistic(which, *history, context());
        writeBackStart(s);
        diagramChart_->showSeries(s);
    }
    if (showsDiagramAfter(which) && hooks_.showDiagramTab) hooks_.showDiagramTab();
    return s;
}

void StatsPanel::showOnDiagram(const StatisticSeries& series) { diagramChart_->showSeries(series); }

void StatsPanel::showTipDistribution() {
    // Needs no history, only the tip list; without the hook the distribution is drawn for an empty
    // list.
    diagramChart_->showSeries(tipDistribution(hooks_.tipLines ? hooks_.tipLines() : std::vector<std::string>{}));
    if (hooks_.showDiagramTab) hooks_.showDiagramTab();
}

void StatsPanel::showLotNumberHints(const std::vector<DrawRecord>& history) {
    // any_of is false for an empty history, so both hints then show. One record with numbers of a
    // lottery is enough to hide that lottery's hint.
    const bool anySuper6 = std::any_of(history.begin(), history.end(), [](const DrawRecord& r) { return r.hasSuper6(); });
    const bool anySpiel77 =
        std::any_of(history.begin(), history.end(), [](const DrawRecord& r) { return r.hasSpiel77(); });
    super6Hint_->setVisible(!anySuper6);
    spiel77Hint_->setVisible(!anySpiel77);
}

// Without a history it returns early and leaves the chart and hints as they were. Otherwise the
// hints of both lot tabs are updated from the same history before the computation.
void StatsPanel::showSuper6Digits(int position) {
    auto history = hooks_.history ? hooks_.history() : std::nullopt;
    if (!history) return;
    showLotNumberHints(*history);
    BusyCursor busy;
    // Only id 0 means HowOften; any other id counts as Outstanding.
    const DigitView view = super6View() == 0 ? DigitView::HowOften : DigitView::Outstanding;
    StatisticSeries s = superSixDigits(*history, context(), position, view);
    writeBackStart(s);
    super6Chart_->showSeries(s);
}

// Runs the same steps as showSuper6Digits, with its own view selector and chart; a corrected start
// goes to the same shared picker.
void StatsPanel::showSpiel77Digits(int position) {
    auto history = hooks_.history ? hooks_.history() : std::nullopt;
    if (!history) return;
    showLotNumberHints(*history);
    BusyCursor busy;
    const DigitView view = spiel77View() == 0 ? DigitView::HowOften : DigitView::Outstanding;
    StatisticSeries s = spiel77Digits(*history, context(), position, view);
    writeBackStart(s);
    spiel77Chart_->showSeries(s);
}

void StatsPanel::bindTriggers(const ChartTriggers& triggers) {
    for (const ChartTrigger& t : triggers) {
        // The index is the size before the push, and entries are only appended, so it stays valid.
        // If a first call binds three triggers as 0 to 2, the next call starts at 3. Bind a
        // control once: a second connection to a button would run its statistic twice per click.
        const int i = static_cast<int>(triggers_.size());
        triggers_.push_back(t.statistic);
        if (auto* b = qobject_cast<QAbstractButton*>(t.control)) {
            connect(b, &QAbstractButton::clicked, this, [this, i] { fire(i); });
        } else {
            // Other widgets, such as captions, have no clicked signal, so they carry their index
            // as a property and are watched by eventFilter.
            t.control->setProperty(kTriggerProperty, i);
            t.control->setCursor(Qt::PointingHandCursor);
            t.control->installEventFilter(this);
        }
    }
}

// An entry without a statistic stands for the tip distribution. For NumberFrequency the tab is
// shown before computing, for Pairs only afterwards, so it is not switched twice. at() throws for
// an index that bindTriggers did not hand out.
void StatsPanel::fire(int trigger) {
    // A chart shown from another tab brings the tab "Diagramm" to the front at once when it would
    // not do so after computing.
    if (const auto statistic = triggers_.at(static_cast<std::size_t>(trigger)))
        run(*statistic, !showsDiagramAfter(*statistic));
    else
        showTipDistribution();
}

void StatsPanel::refreshLotNumberHints() {
    // Does nothing when no history is available, so the hints keep their last state.
    if (auto history = hooks_.history ? hooks_.history() : std::nullopt) showLotNumberHints(*history);
}

bool StatsPanel::eventFilter(QObject* watched, QEvent* event) {
    // The event is not consumed: the code runs on to the base class, and the tab is shown as
    // usual.
    if (event->type() == QEvent::Show && (watched == lotBodies_[0] || watched == lotBodies_[1]))
        refreshLotNumberHints();
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        auto* w = qobject_cast<QWidget*>(watched);
        // Invalid for widgets without the property, which matters because the two lot bodies pass
        // through this filter as well.
        const QVariant index = watched->property(kTriggerProperty);
        // Only a left release inside the widget counts, so the user can drag off it to cancel.
        // Returning true then keeps the release from the widget itself.
        if (w && index.isValid() && me->button() == Qt::LeftButton && w->rect().contains(me->position().toPoint())) {
            fire(index.toInt());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace quintor::ui
