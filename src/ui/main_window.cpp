#include "ui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGridLayout>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <algorithm>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QMouseEvent>
#include <QButtonGroup>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <tuple>
#include <QSoundEffect>
#include <QVBoxLayout>

#include "app/column_widths.h"
#include "generator/option_rules.h"
#include "tips/vew_guarantee.h"
#include "app/qsettings_store.h"
#include "base/dates.h"
#include "base/random.h"
#include "ui/draw_entry_dialog.h"
#include "app/secret_store.h"
#include "ui/stats_panel.h"
#include "ui/tip_list_controls.h"
#include "ui/widgets.h"

namespace quintor::ui {
namespace {

const char* const kProductUrl = "https://www.lotto-quintor.de";
const char* const kArchiveUrl = "https://www.lotto.de/lotto-6aus49/lottozahlen";
const char* const kMakerUrl = "https://www.vorndahl.de";

QLabel* label(const QString& name, const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setWordWrap(false);
    return l;
}

QLabel* heading(const QString& name, const QString& text, QWidget* parent) {
    auto* l = label(name, text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setWordWrap(true);
    return l;
}

QToolButton* speedButton(const QString& name, const QString& text, QWidget* parent, const QString& hint = {}) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    if (!hint.isEmpty()) b->setToolTip(hint);
    b->setAutoRaise(true);
    return b;
}

QPushButton* button(const QString& name, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

QWidget* page(const QString& name) {
    auto* w = new QWidget;
    w->setObjectName(name);
    return w;
}

}  // namespace

MainWindow::MainWindow(Workspace& ws, SettingsStore& store, SecretStore& secrets, Prompts& prompts, QWidget* parent)
    : QMainWindow(parent), ws_(ws), store_(store), secrets_(secrets), prompts_(prompts) {
    setObjectName("Form1");
    setWindowTitle(QString::fromUtf8("Lotto-Quintor für SpielGemeinschaften - 6aus49 für Normal/VEW/Vollsystem"));
    resize(kDesignWidth, kDesignHeight);
    setMinimumSize(kMinWindowWidth, kMinWindowHeight);
    buildTabs();
    statusBar_ = new QStatusBar(this);
    statusBar_->setObjectName("StatusBar1");
    panel0_ = new QLabel(statusBar_);
    panel0_->setObjectName("Panel0");
    panel0_->setFixedWidth(150);
    panel1_ = new QLabel(statusBar_);
    panel1_->setObjectName("Panel1");
    panel1_->setMinimumWidth(50);
    statusBar_->addWidget(panel0_);
    statusBar_->addWidget(panel1_, 1);
    setStatusBar(statusBar_);
    bindControls();
    {
        auto* find = tabs_;
        tipListControls_ = new TipListControls(
            ws_, prompts_,
            {find->findChild<QListWidget*>("ListBox1"), find->findChild<QListWidget*>("ListBox2"),
             find->findChild<QLabel*>("Scheinnummer"), spins_.at(18), spins_.at(8), spins_.at(9),
             find->findChild<QToolButton*>("SpeedButton33"), find->findChild<QLineEdit*>("Lottodruck")},
            find->findChild<QWidget*>("TipListBars"));
        tipListControls_->evaluateAndShow = [this] {
            ws_.evaluateTipList();
            showEvaluation();
        };
        tipListControls_->showDrawForChosenDate = [this] { showDrawForChosenDate(); };
    }
    {
        StatsHooks h;
        h.history = [this] { return ws_.readHistory(prompts_, false); };
        h.referenceDate = [this] { return tabs_->findChild<DatePicker*>("DateTimePicker1")->day(); };
        h.days = [this] { return ws_.days; };
        h.tipLines = [this] {
            listToWorkspace();
            return ws_.tipList;
        };
        h.showDiagramTab = [this] { tabs_->setCurrentWidget(tab("TabSheet5")); };
        statsPanel_ = new StatsPanel(tabs_->findChild<QWidget*>("DiagrammBody"), tabs_->findChild<QWidget*>("TabSheet12Body"),
                                     tabs_->findChild<QWidget*>("TabSheet13Body"), tabs_->findChild<DatePicker*>("DateTimePicker2"),
                                     h, this);
        statsPanel_->bindTriggers(this);
        drawNumberChart = [this] { statsPanel_->showNumberFrequency(); };
    }
    scaledHeight_ = height();
    basePointSize_ = tabs_->font().pointSizeF();
    ws_.evaluateList = [this] { evaluateTipList(); };
}

MainWindow::~MainWindow() = default;

QWidget* MainWindow::tab(const QString& objectName) const { return tabs_->findChild<QWidget*>(objectName); }
QCheckBox* MainWindow::checkBox(int n) const {
    auto it = boxes_.find(n);
    if (it != boxes_.end()) return it->second;
    return tabs_->findChild<QCheckBox*>(QString("CheckBox%1").arg(n));
}
QSpinBox* MainWindow::upDown(int n) const {
    auto it = spins_.find(n);
    return it == spins_.end() ? nullptr : it->second;
}

void MainWindow::setPanel(int index, const QString& text) {
    (index == 0 ? panel0_ : panel1_)->setText(text);
    (index == 0 ? ws_.panel0 : ws_.panel1) = ss(text);
}

// ---------------------------------------------------------------------------------------- layout

void MainWindow::buildTabs() {
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("PageControl1");
    setCentralWidget(tabs_);
    tabs_->addTab(buildLottotipp(), "Lottotipp");
    tabs_->addTab(buildOptionen(), "Optionen");
    QWidget* hidden = page("TabSheet2");
    tabs_->addTab(hidden, "Zahlen der letzten Ziehung");
    tabs_->setTabVisible(tabs_->indexOf(hidden), false);
    tabs_->addTab(buildDiagramm(), "Diagramm");
    tabs_->addTab(buildLotTab("TabSheet12", "Super 6", "Label77", "SpeedButton30", "SpeedButton22"), "Super 6");
    tabs_->addTab(buildLotTab("TabSheet13", "Spiel 77", "Label79", "SpeedButton23", "SpeedButton24"), "Spiel 77");
    tabs_->addTab(buildSpielschein(), "Spielschein/Mitspieler");
    tabs_->addTab(buildInternet(), "Internet-Optionen");
}

QCheckBox* MainWindow::plainBox(int box, QWidget* parent, const QString& caption) {
    QString text = caption;
    if (text.isEmpty())
        if (const SwitchDef* f = switchByControl(box)) text = QString::fromUtf8(f->caption);
    auto* cb = new QCheckBox(text, parent);
    cb->setObjectName(QString("CheckBox%1").arg(box));
    if (const SwitchDef* f = switchByControl(box)) cb->setChecked(f->defaultOn);
    boxes_[box] = cb;
    return cb;
}

GapCheckBox* MainWindow::gapBox(int box, std::initializer_list<int> spins, QWidget* parent) {
    const SwitchDef* f = switchByControl(box);
    auto* cb = new GapCheckBox(QString::fromUtf8(f->caption), parent);
    cb->setObjectName(QString("CheckBox%1").arg(box));
    cb->setChecked(f->defaultOn);
    boxes_[box] = cb;
    for (int n : spins) {
        QSpinBox* sb = makeSpin(nullptr, n);
        spins_[n] = sb;
        cb->placeInGap(sb);
    }
    return cb;
}

QWidget* MainWindow::buildLottotipp() {
    QWidget* w = page("TabSheet1");
    auto* outer = new QHBoxLayout(w);
    auto* yellow = new QLabel(w);  // Panel9 with Label43: the product's page
    yellow->setObjectName("Panel9");
    auto* panelLayout = new QVBoxLayout(yellow);
    QLabel* l43 = label("Label43", "L\no\nt\nt\no\n-\nQ\nu\ni\nn\nt\no\nr", yellow);
    l43->setAlignment(Qt::AlignCenter);
    l43->setCursor(Qt::PointingHandCursor);
    l43->setToolTip("Produktseite im Browser öffnen");
    panelLayout->addWidget(l43);
    yellow->setStyleSheet("QLabel#Panel9 { background: #ffe066; } QLabel { font-weight: bold; }");
    yellow->setFixedWidth(22);
    outer->addWidget(yellow);

    auto* main = new QVBoxLayout;
    outer->addLayout(main, 1);

    auto* header = new QHBoxLayout;
    header->addWidget(speedButton("SpeedButton10", "⟳", w, "Ziehungen aus dem Internet aktualisieren"));
    header->addWidget(speedButton("SpeedButton8", "■", w, "Stoppt das Einlesen"));
    header->addWidget(speedButton("SpeedButton6", "◀", w, "vorherige Ziehung"));
    QLabel* l35 = label("Label35", "", w);
    QFont mono("Monospace");
    mono.setStyleHint(QFont::TypeWriter);
    mono.setBold(true);
    l35->setFont(mono);
    l35->setMinimumWidth(320);
    header->addWidget(l35);
    header->addWidget(speedButton("SpeedButton7", "▶", w, "nächste Ziehung"));
    header->addWidget(label("Label13", "", w));
    header->addStretch(1);
    QLabel* gs = label("GewinnSpiele", "", w);
    header->addWidget(gs);
    main->addLayout(header);
    auto* schein = label("Scheinnummer", "Scheinnummer", w);
    schein->setToolTip("Losnummern Ihrer Spielscheine, getrennt durch \";\"");
    main->addWidget(schein);

    auto* body = new QHBoxLayout;
    auto* lists = new QHBoxLayout;
    lists->setSpacing(0);
    auto* lb1 = new QListWidget(w);
    lb1->setObjectName("ListBox1");
    lb1->setFont(mono);
    auto* lb2 = new QListWidget(w);
    lb2->setObjectName("ListBox2");
    lb2->setFont(mono);
    lb2->setFixedWidth(80);
    lb1->setMinimumWidth(QFontMetrics(mono).horizontalAdvance("00,00,00,00,00,00:Normal:S0") + 24);
    lb2->setFixedWidth(QFontMetrics(mono).horizontalAdvance("6 + S") + 28);
    lists->addWidget(lb1, 1);
    lists->addWidget(lb2);
    body->addLayout(lists, 1);

    auto* side = new QVBoxLayout;
    auto* grid = new QGridLayout;
    int row = 0;
    grid->addWidget(label("Label5", "Zahlen pro Tipp", w), row, 0);
    QSpinBox* u18 = makeSpin(w, 18);
    spins_[18] = u18;
    grid->addWidget(u18, row++, 1);
    auto* combo = new QComboBox(w);
    combo->setObjectName("ComboBox1");
    // The evaluation may show the system of the last line, which need not be in the list.
    combo->setEditable(true);
    combo->lineEdit()->setReadOnly(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItem("Normal");
    combo->setMinimumWidth(110);
    grid->addWidget(label("Label6", "System", w), row, 0);
    grid->addWidget(combo, row++, 1);
    grid->addWidget(label("Label1", "Tipps Gesamt", w), row, 0);
    QSpinBox* u9 = makeSpin(w, 9);
    spins_[9] = u9;
    grid->addWidget(u9, row++, 1);
    grid->addWidget(label("Label80x", "Tipps pro Schein", w), row, 0);
    QSpinBox* u8 = makeSpin(w, 8);
    spins_[8] = u8;
    grid->addWidget(u8, row++, 1);
    side->addLayout(grid);
    auto* c28 = new QCheckBox("Löschen vor neuer Berechnung", w);
    c28->setObjectName("CheckBox28");
    c28->setChecked(true);
    side->addWidget(c28);
    auto* c16 = new QCheckBox("Samstag Ziehungen", w);
    c16->setObjectName("CheckBox16");
    c16->setChecked(true);
    side->addWidget(c16);
    auto* c17 = new QCheckBox("Mittwoch Ziehungen", w);
    c17->setObjectName("CheckBox17");
    c17->setChecked(true);
    side->addWidget(c17);
    side->addWidget(plainBox(36, w));
    auto* run = button("BitBtn4", "Tipps berechnen", w);
    run->setMinimumHeight(34);
    side->addWidget(run);
    auto* l28 = label("Label28", "", w);
    side->addWidget(l28);
    auto* tools = new QGridLayout;
    QToolButton* lucky = speedButton("SpeedButton13", "Glückszahl", w, "Tipps mit einer Glückszahl berechnen");
    QToolButton* print = speedButton("SpeedButton33", "drucken", w);
    for (QToolButton* b : {lucky, print}) {
        b->setAutoRaise(false);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    tools->addWidget(lucky, 0, 0);
    tools->addWidget(print, 0, 1);
    QPushButton* quote = button("auswertung", "Quote", w);
    quote->setToolTip("Auswertung und Ermittlung der Gewinnsumme");
    tools->addWidget(quote, 1, 0);
    tools->addWidget(button("Button6", "Tippverteilung", w), 1, 1);
    QToolButton* submit = speedButton("SpeedButton12", "Tipp abgeben", w, "Hier können Sie den Tipp Online abgeben");
    submit->setAutoRaise(false);
    submit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    tools->addWidget(submit, 2, 0, 1, 2);
    QToolButton* search = speedButton("SpeedButton4", "Tipps in DB suchen", w,
                                      "Hier können Sie suchen ob dieser Tipp schon einmal gezagen würde");
    search->setAutoRaise(false);
    search->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    tools->addWidget(search, 3, 0, 1, 2);
    tools->addWidget(button("Button12", "Scheinnr. eintragen", w), 4, 0, 1, 2);
    side->addLayout(tools);
    side->addStretch(1);
    body->addLayout(side, 0);
    main->addLayout(body, 1);
    auto* tipBars = new QWidget(w);
    tipBars->setObjectName("TipListBars");
    main->addWidget(tipBars);

    auto* yellow2 = new QLabel(w);
    yellow2->setObjectName("Panel19");
    auto* p2 = new QVBoxLayout(yellow2);
    QLabel* l12 = label("Label12", "S\nG", yellow2);
    l12->setAlignment(Qt::AlignCenter);
    l12->setCursor(Qt::PointingHandCursor);
    p2->addWidget(l12);
    yellow2->setStyleSheet("QLabel#Panel19 { background: #ffe066; } QLabel { font-weight: bold; }");
    yellow2->setFixedWidth(22);
    outer->addWidget(yellow2);
    return w;
}

QWidget* MainWindow::buildOptionen() {
    QWidget* w = page("TabSheet6");
    auto* lay = new QVBoxLayout(w);
    auto* pc2 = new QTabWidget(w);
    pc2->setObjectName("PageControl2");
    pc2->addTab(buildOptionsStatistisch(), "Statistisch");
    pc2->addTab(buildOptionsSchein(), "Schein Optimierung");
    pc2->addTab(buildOptionsMathematisch(), "Mathematisch");
    pc2->addTab(buildOptionsAllgemein(), "Allgemein");
    pc2->addTab(buildZiehungsdaten(), "Ziehungsdaten/Test");
    lay->addWidget(pc2, 1);
    auto* census = label("CensusLabel", "", w);
    census->setWordWrap(true);
    lay->addWidget(census);
    return w;
}

QWidget* MainWindow::buildOptionsStatistisch() {
    QWidget* w = page("TabSheet7");
    auto* lay = new QVBoxLayout(w);
    lay->addWidget(heading("Label63", "Zahlen für die Tipps über Statistik bevorzugen", w));
    auto* grid = new QGridLayout;
    const char* hint = "Die erste X Prozent werden mit einer Höheren Wahrscheinlichkeit versehen";
    struct Row { int box; int spin; int other; const char* chart; };
    const Row rows[] = {{2, 12, 0, "SpeedButton20"}, {14, 14, 0, nullptr}, {10, 13, 0, "SpeedButton21"},
                        {1, 0, 11, "SpeedButton17"}, {6, 0, 12, "SpeedButton18"}, {7, 0, 13, "SpeedButton19"},
                        {19, 0, 0, nullptr}};
    int r = 0;
    for (const Row& row : rows) {
        grid->addWidget(plainBox(row.box, w), r, 0);
        if (row.spin) {
            QSpinBox* sb = makeSpin(w, row.spin);
            sb->setToolTip(hint);
            spins_[row.spin] = sb;
            auto* h = new QHBoxLayout;
            h->addWidget(sb);
            h->addWidget(new QLabel("%", w));
            h->addStretch(1);
            grid->addLayout(h, r, 1);
        }
        if (row.other) grid->addWidget(plainBox(row.other, w), r, 1);
        if (row.chart) grid->addWidget(speedButton(row.chart, "▤", w, "Diagramm anzeigen"), r, 2);
        ++r;
    }
    grid->setColumnStretch(0, 1);
    lay->addLayout(grid);
    auto* l76 = label("Label76", "Für die Tippberechnung werden die jeweils ersten x% verwendet. (z.B. bis 30% vom Maximum)", w);
    l76->setWordWrap(true);
    lay->addWidget(l76);
    auto* l64 = label("Label64", "Unter \"Allgemein\" können Sie festlegen, dass nur diese Zahlen für die Tippberechnung verwendet werden", w);
    l64->setWordWrap(true);
    lay->addWidget(l64);
    lay->addStretch(1);
    return w;
}

QWidget* MainWindow::buildOptionsSchein() {
    QWidget* w = page("TabSheet8");
    auto* lay = new QVBoxLayout(w);
    lay->addWidget(heading("Label36", "Optimierung der einzelnen Tipps miteinander im Schein ", w));
    lay->addWidget(gapBox(3, {3}, w));
    lay->addWidget(gapBox(24, {1}, w));
    lay->addWidget(gapBox(38, {24}, w));
    lay->addWidget(heading("Label62", "Optimierung der einzelnen Tipps über die vergangenen Ziehungen", w));
    lay->addWidget(gapBox(4, {4}, w));
    lay->addWidget(gapBox(5, {5}, w));
    lay->addWidget(gapBox(23, {11}, w));
    lay->addWidget(gapBox(9, {6}, w));
    const char* boxHint = "Tipp vor noch keinen Xer aus der Datenbank entsprechen, beginnen mit dem Datum  aus deer Diagrammübersicht";
    auto* c30 = gapBox(30, {19, 20}, w);
    auto* c31 = gapBox(31, {21, 22}, w);
    c30->setToolTip(boxHint);
    c31->setToolTip(boxHint);
    for (int n : {19, 21}) spins_[n]->setToolTip("Setzen Sie den Wert auf 4 oder 5 falls Sie die Ziehungszahl sehr groß wählen");
    for (int n : {20, 22}) spins_[n]->setToolTip("Hier können Sie nochmal  ab ev. 3 oder 4 der letzten Ziehungen ausschließen");
    lay->addWidget(c30);
    lay->addWidget(c31);
    lay->addWidget(heading("Label96", "Für höherer Quoten können verschiedene Zahlen  \"benachteiligt\" werden", w));
    lay->addWidget(plainBox(32, w));
    lay->addWidget(plainBox(33, w));
    QCheckBox* c27 = plainBox(27, w);
    c27->setVisible(false);
    lay->addWidget(c27);
    lay->addStretch(1);
    return w;
}

QWidget* MainWindow::buildOptionsMathematisch() {
    QWidget* w = page("TabSheet9");
    auto* lay = new QVBoxLayout(w);
    lay->addWidget(heading("Label65", "Diese Bedingungen werden in jeder Tippreihe berücksichtigt", w));
    auto* qs = new QHBoxLayout;
    QSpinBox* u2 = makeSpin(w, 2);
    QSpinBox* u15 = makeSpin(w, 15);
    spins_[2] = u2;
    spins_[15] = u15;
    auto* l42 = label("Label42", "Quersumme von", w);
    l42->setToolTip("Quersumme von                   bis                        im Tipp zulassen");
    qs->addWidget(l42);
    qs->addWidget(u2);
    qs->addWidget(new QLabel("bis", w));
    qs->addWidget(u15);
    qs->addWidget(new QLabel("im Tipp zulassen", w));
    qs->addStretch(1);
    lay->addLayout(qs);
    auto* l70 = label("Label70", "Durch das Begrenzen der Quersummer können Sie Tipps wie 1-2-3-4-5-6 oder 39-41-43-46-47-49", w);
    l70->setWordWrap(true);
    lay->addWidget(l70);
    auto* l74 = label("Label74", "Die Quersummerverteilung der vergangenen Ziehungen sehen Sie im Diagramm unter QS  ", w);
    l74->setCursor(Qt::PointingHandCursor);
    auto withChart = [&](QWidget* item, const char* name, const char* hint) {
        auto* h = new QHBoxLayout;
        h->addWidget(item, 1);
        h->addWidget(speedButton(name, "▤", w, hint));
        lay->addLayout(h);
    };
    withChart(l74, "SpeedButton25", "Diagramm der Quersummen");
    lay->addWidget(gapBox(22, {10}, w));
    withChart(gapBox(25, {16}, w), "SpeedButton31", "Diagramm - gerade Zahlen pro Ziehung");
    withChart(gapBox(26, {17}, w), "SpeedButton29", "Diagramm - ungerade Zahlen pro Ziehung");
    withChart(plainBox(8, w), "SpeedButton26", "Diagramm wie viele Paare gezogen wurden");
    auto* l66 = label("Label66", "Paare entstehen meist automatisch, aber hier können Sie auch erzwungen werden.", w);
    l66->setCursor(Qt::PointingHandCursor);
    lay->addWidget(l66);
    withChart(plainBox(18, w), "SpeedButton27", "Diagramm - wieviele Dreier gezogen wurden");
    auto* groups = new QHBoxLayout;
    auto* l75 = label("Label75", "Dreier, ", w);
    l75->setCursor(Qt::PointingHandCursor);
    auto* l69 = label("Label69", "Vierer ... (3-4-5  oder 28-29-30-31) entstehen relativ sellten, können hier ganz verhindert werden", w);
    l69->setCursor(Qt::PointingHandCursor);
    l69->setWordWrap(true);
    groups->addWidget(l75);
    groups->addWidget(l69, 1);
    groups->addWidget(speedButton("SpeedButton28", "▤", w, "Diagramm - wieviele Vierer gezogen wurden"));
    lay->addLayout(groups);
    lay->addStretch(1);
    return w;
}

QWidget* MainWindow::buildOptionsAllgemein() {
    QWidget* w = page("TabSheet10");
    auto* lay = new QVBoxLayout(w);
    lay->addWidget(heading("Label80", "Allgemeine Berechnungsoptionen", w));
    lay->addWidget(plainBox(20, w));
    lay->addWidget(plainBox(15, w));
    auto* runs = new QHBoxLayout;
    runs->addWidget(label("Label57", "Max.Berechnungsläufe", w));
    QSpinBox* u7 = makeSpin(w, 7);
    spins_[7] = u7;
    runs->addWidget(u7);
    runs->addWidget(label("Label58", "Tausend", w));
    runs->addStretch(1);
    lay->addLayout(runs);
    auto* l78 = label("Label78", "Sie können versuchen die Berechnungsläufe zu erhöhen, falls mit Ihren Einstellungen nicht alle Reihen berechnet werden konnten. ", w);
    l78->setWordWrap(true);
    lay->addWidget(l78);
    lay->addWidget(heading("Label92", "Berechnungsoptionen für  Losnummer - nur bei Online Abgabe nutzbar", w));
    auto* rg1 = new QGroupBox("Superzahl Option", w);
    rg1->setObjectName("RadioGroup1");
    auto* g1 = new QVBoxLayout(rg1);
    auto* bg1 = new QButtonGroup(rg1);
    bg1->setObjectName("RadioGroup1Buttons");
    const char* items1[] = {"einfach per Zufall bestimmen", "die am seltensten gezogen Superzahl verwenden",
                            "die am längsten ausstehende Superzahl verwenden"};
    for (int i = 0; i < 3; ++i) {
        auto* rb = new QRadioButton(QString::fromUtf8(items1[i]), rg1);
        rb->setObjectName(QString("RadioGroup1Item%1").arg(i));
        bg1->addButton(rb, i);
        g1->addWidget(rb);
    }
    bg1->button(0)->setChecked(true);
    auto* sz = new QHBoxLayout;
    QCheckBox* c37 = plainBox(37, rg1);
    c37->setToolTip("Bei Zufall und selten gezogenen Zahlen werden die letzt x darf keine Superzahl aus den letzten x Ziehungen verwendet werden");
    sz->addWidget(c37);
    QSpinBox* u23 = makeSpin(rg1, 23);
    spins_[23] = u23;
    sz->addWidget(u23);
    sz->addStretch(1);
    g1->addLayout(sz);
    auto* szCharts = new QHBoxLayout;
    szCharts->addWidget(button("Superselten", "Superzahl Verteilung", rg1));
    szCharts->addWidget(button("SuperAus", "Superzahl ausstehend", rg1));
    szCharts->addStretch(1);
    g1->addLayout(szCharts);
    auto* rg2 = new QGroupBox("Super6 und Spiel77 Option", w);
    rg2->setObjectName("RadioGroup2");
    auto* g2 = new QVBoxLayout(rg2);
    auto* bg2 = new QButtonGroup(rg2);
    bg2->setObjectName("RadioGroup2Buttons");
    const char* items2[] = {"einfach per Zufall bestimmen", "Losnummer noch nie gezogen",
                            "letzten 6 Stellen der Losnummer nie gezogen", "letzten 5 Stellen der Losnummer nie gezogen",
                            "letzten 4 Stellen der Losnummer nie gezogen"};
    for (int i = 0; i < 5; ++i) {
        auto* rb = new QRadioButton(QString::fromUtf8(items2[i]), rg2);
        rb->setObjectName(QString("RadioGroup2Item%1").arg(i));
        bg2->addButton(rb, i);
        g2->addWidget(rb);
    }
    bg2->button(3)->setChecked(true);
    lay->addWidget(rg1);
    lay->addWidget(rg2);
    lay->addStretch(1);
    // At the smallest window size the two groups need more height than the tab has.
    auto* scroll = new QScrollArea;
    scroll->setObjectName("TabSheet10Scroll");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(w);
    return scroll;
}

QWidget* MainWindow::buildZiehungsdaten() {
    QWidget* w = page("TabSheet11");
    auto* lay = new QVBoxLayout(w);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel("Datum der Ziehung:", w));
    auto* p1 = new DatePicker(w);
    p1->setObjectName("DateTimePicker1");
    p1->setMinimumDate(QDate(1900, 1, 1));
    top->addWidget(p1);
    top->addWidget(speedButton("SpeedButton5", "Bewerten", w, "Bewertung des Tipps für die Ziehung des gewählten Datums"));
    top->addStretch(1);
    lay->addLayout(top);
    QLabel* l29 = label("Label29", "", w);
    QFont mono("Monospace");
    mono.setStyleHint(QFont::TypeWriter);
    l29->setFont(mono);
    lay->addWidget(l29);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(button("BitBtn1", "Datenbank aktualisieren", w));
    buttons->addWidget(button("BitBtn8", "Eingeben", w));
    buttons->addWidget(button("BitBtn6", "Löschen", w));
    buttons->addWidget(button("BitBtn3", "Export nach Text", w));
    buttons->addWidget(button("ImportButton", "Ziehungen importieren …", w));
    buttons->addStretch(1);
    lay->addLayout(buttons);
    auto* stats = new QHBoxLayout;
    stats->addWidget(button("Button2", "Paare suchen", w));
    stats->addWidget(button("Button3", "Dreier suchen", w));
    stats->addWidget(button("Button4", "Vierer suchen", w));
    stats->addWidget(button("Button5", "Ausstehende", w));
    stats->addStretch(1);
    lay->addLayout(stats);
    lay->addWidget(plainBox(34, w));
    lay->addStretch(1);
    return w;
}

QWidget* MainWindow::buildDiagramm() {
    QWidget* w = page("TabSheet5");
    auto* lay = new QVBoxLayout(w);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel("Statistik ab:", w));
    auto* p2 = new DatePicker(w);
    p2->setObjectName("DateTimePicker2");
    p2->setToolTip("Dieses Datum gilt als ENddatum für die Berechnung, Ziehungen danach werden nicht berücksichtigt");
    top->addWidget(p2);
    top->addStretch(1);
    lay->addLayout(top);
    auto* body = new QWidget(w);
    body->setObjectName("DiagrammBody");
    lay->addWidget(body, 1);
    return w;
}

QWidget* MainWindow::buildLotTab(const QString& name, const QString&, const QString& labelName, const QString& prev,
                             const QString& next) {
    QWidget* w = page(name);
    auto* lay = new QVBoxLayout(w);
    auto* header = new QHBoxLayout;
    header->addWidget(speedButton(prev, "◀", w, "vorherige Ziehung"));
    QLabel* l = label(labelName, "", w);
    QFont mono("Monospace");
    mono.setStyleHint(QFont::TypeWriter);
    mono.setBold(true);
    l->setFont(mono);
    header->addWidget(l);
    header->addWidget(speedButton(next, "▶", w, "nächste Ziehung"));
    header->addStretch(1);
    lay->addLayout(header);
    auto* body = new QWidget(w);
    body->setObjectName(name + "Body");
    lay->addWidget(body, 1);
    return w;
}

QWidget* MainWindow::buildSpielschein() {
    // The tab's pages come with the syndicate's books (SyndicateTab), which takes these controls.
    QWidget* w = page("TabSheet4");
    auto* lay = new QVBoxLayout(w);
    lay->addWidget(plainBox(39, w));
    auto* mailButton = new QPushButton("Email senden", w);
    mailButton->setObjectName("BitBtn18");
    connect(mailButton, &QPushButton::clicked, this, [this] { if (sendPlayerMails) sendPlayerMails(); });
    lay->addWidget(mailButton);
    lay->addWidget(plainBox(35, w));
    return w;
}

QWidget* MainWindow::buildInternet() {
    QWidget* w = page("TabSheet3");
    auto* lay = new QGridLayout(w);
    int r = 0;
    auto addEdit = [&](const QString& name, const QString& caption) {
        auto* e = new QLineEdit(w);
        e->setObjectName(name);
        lay->addWidget(new QLabel(caption, w), r, 0);
        lay->addWidget(e, r++, 1);
        return e;
    };
    addEdit("ProxyHostEdit", "Proxy-Server");
    // Fields that hold numbers take only what can be one.
    QLineEdit* port = addEdit("ProxyPortEdit", "Porxy-Port");
    port->setText("80");
    port->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{1,5}"), port));
    addEdit("UpdateServerEdit", "Update-Server (Ziehungen, Quoten)")->setPlaceholderText("http://rechner:8080");
    addEdit("ScriptServerEdit", "Update-Server (Skripte, Shop)")->setPlaceholderText("http://rechner:8080");
    // The update reads the connection while the window is open, not only after closing.
    for (const char* name : {"ProxyHostEdit", "ProxyPortEdit", "UpdateServerEdit", "ScriptServerEdit"})
        connect(w->findChild<QLineEdit*>(name), &QLineEdit::textEdited, this, [this] { connectionToSettings(); });
    lay->addWidget(heading("Label90", "Bearb.gebühr:", w), r++, 0);
    const QRegularExpression amount("[0-9]{0,3}(,[0-9]{0,2})?");
    for (auto [name, caption, preset] : {std::tuple{"Edit3", "Sa.od.Mi.:", "0,50"}, std::tuple{"Edit4", "Sa u.Mi:", "1,00"}}) {
        QLineEdit* fee = addEdit(name, caption);
        fee->setText(preset);
        fee->setValidator(new QRegularExpressionValidator(amount, fee));
    }
    addEdit("Edit2", "Spielername");
    QLineEdit* pw = addEdit("MaskEdit1", "Passwort");
    pw->setEchoMode(QLineEdit::Password);
    addEdit("Lottodruck", "Scheindruck-Programm")->setText(QString::fromUtf8(kDefaultLottodruck));
    auto* url = addEdit("URLEdit", "Lotto-Startseite");
    url->setEnabled(false);
    url->setVisible(false);
    lay->itemAtPosition(r - 1, 0)->widget()->setVisible(false);
    // Where the hand-off to the web shop leads when the update server has no address of the shop.
    lay->addWidget(heading("ShopFallbackHeading", "Ersatzadresse des Web-Shops:", w), r++, 0);
    for (const auto& f : shopFallbackFields()) {
        QLineEdit* e = addEdit(f.key, f.caption);
        connect(e, &QLineEdit::textEdited, this, [this] { connectionToSettings(); });
    }
    QCheckBox* c21 = new QCheckBox("Spielwahldialog bei jedem Schein mit anzeigen", w);
    c21->setObjectName("CheckBox21");
    c21->setChecked(true);
    lay->addWidget(c21, r++, 0, 1, 2);
    QCheckBox* c29 = plainBox(29, w);
    c29->setVisible(false);
    lay->addWidget(c29, r++, 0, 1, 2);
    int i = 0;
    for (const char* url2 : {kProductUrl, kArchiveUrl, kMakerUrl}) {
        QString name = QString("Label%1").arg(52 + 2 * i++);
        QLabel* l = label(name, url2, w);
        l->setStyleSheet("color: blue; text-decoration: underline;");
        l->setCursor(Qt::PointingHandCursor);
        lay->addWidget(l, r++, 0, 1, 2);
    }
    lay->setRowStretch(r, 1);
    lay->setColumnStretch(1, 1);
    return w;
}

// ---------------------------------------------------------------------------------------- binding

void MainWindow::bindControls() {
    auto* lb1 = tabs_->findChild<QListWidget*>("ListBox1");
    auto* lb2 = tabs_->findChild<QListWidget*>("ListBox2");
    // The hit column scrolls with the tip list.
    connect(lb1->verticalScrollBar(), &QScrollBar::valueChanged, lb2->verticalScrollBar(), &QScrollBar::setValue);
    connect(tabs_->findChild<QToolButton*>("SpeedButton5"), &QToolButton::clicked, this, [this] { showDrawForChosenDate(); });
    for (const char* n : {"SpeedButton6", "SpeedButton30", "SpeedButton23"})
        connect(tabs_->findChild<QToolButton*>(n), &QToolButton::clicked, this, [this] { showPreviousDraw(); });
    for (const char* n : {"SpeedButton7", "SpeedButton22", "SpeedButton24"})
        connect(tabs_->findChild<QToolButton*>(n), &QToolButton::clicked, this, [this] { showNextDraw(); });
    connect(tabs_->findChild<QPushButton*>("BitBtn8"), &QPushButton::clicked, this, [this] { enterDraw(); });
    connect(tabs_->findChild<QPushButton*>("BitBtn6"), &QPushButton::clicked, this, [this] { deleteShownDraw(); });
    connect(tabs_->findChild<QPushButton*>("BitBtn3"), &QPushButton::clicked, this, [this] { exportChosenDate(); });
    connect(tabs_->findChild<QPushButton*>("ImportButton"), &QPushButton::clicked, this, [this] { importDrawsFromFile(); });
    connect(tabs_->findChild<QToolButton*>("SpeedButton12"), &QToolButton::clicked, this, [this] { submitTips(); });
    for (const char* n : {"Label43", "Label12"}) tabs_->findChild<QLabel*>(n)->installEventFilter(this);
    for (const char* n : {"Label52", "Label54", "Label56"}) tabs_->findChild<QLabel*>(n)->installEventFilter(this);
    auto* p1 = tabs_->findChild<DatePicker*>("DateTimePicker1");
    connect(p1, &QDateEdit::dateChanged, this, [this, p1] { ws_.picker1 = p1->day(); });
    auto* p2 = tabs_->findChild<DatePicker*>("DateTimePicker2");
    connect(p2, &QDateEdit::dateChanged, this, [this, p2] { ws_.settings.dateTimePicker2 = p2->day(); });
    connect(tabs_->findChild<QCheckBox*>("CheckBox16"), &QCheckBox::toggled, this, [this](bool on) { ws_.days.saturday = on; });
    connect(tabs_->findChild<QCheckBox*>("CheckBox17"), &QCheckBox::toggled, this, [this](bool on) { ws_.days.wednesday = on; });
    connect(tabs_->findChild<QCheckBox*>("CheckBox28"), &QCheckBox::toggled, this,
            [this](bool on) { ws_.loeschenVorBerechnung = on; });
    auto* combo = tabs_->findChild<QComboBox*>("ComboBox1");
    connect(combo, &QComboBox::currentTextChanged, this, [this](const QString& t) { ws_.systemText = ss(t); });
    connect(combo, &QComboBox::activated, this, [this](int i) {
        ws_.settings.system = i;
        applyChosenSystem();
    });
    spins_.at(18)->installEventFilter(this);
    // Every option change reaches the workspace at once, so a running calculation sees it.
    for (auto& [n, cb] : boxes_) {
        const Switch box = switchByControl(n)->id;
        connect(cb, &QCheckBox::toggled, this, [this, box](bool on) { ws_.settings.setFlag(box, on); });
    }
    for (auto& [n, sb] : spins_) {
        const Value num = valueByControl(n)->id;
        connect(sb, &QSpinBox::valueChanged, this, [this, num](int v) {
            // "about to change": the attempts limit takes the position before the change; a run
            // sets it afresh from the current position when it starts.
            if (num == Value::AttemptsInThousands)
                ws_.laufMax = laufMaxFor(ws_.settings.spin(Value::AttemptsInThousands));
            ws_.settings.setSpin(num, v);
        });
    }
    for (int n : {1, 3, 12, 13, 14, 16, 17, 24}) spins_.at(n)->installEventFilter(this);
    auto* mask = tabs_->findChild<QLineEdit*>("MaskEdit1");
    connect(mask, &QLineEdit::editingFinished, this, [this, mask] {
        bool kept = secrets_.write("Passwort", mask->text());
        if (!kept && !mask->text().isEmpty() && !passwordWarned_) {
            passwordWarned_ = true;
            setPanel(1, "Kein Schlüsselbund verfügbar: das Passwort gilt nur bis zum Programmende.");
        }
    });
}

bool MainWindow::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && created_) {
        // Not while a calculation runs: the sequence would rebuild the system box and rewrite the
        // list the run is appending to.
        // Nor while the internet update runs: it is reading into the history.
        if (!inActivate_ && !suppressActivate_ && !ws_.berechnungLaeuft && !updateRunningNow())
            QTimer::singleShot(0, this, [this] {
                if (!ws_.berechnungLaeuft && !updateRunningNow()) runActivationSequence();
            });
    }
    return QMainWindow::event(e);
}

namespace {
bool onSpinArrow(QSpinBox* sb, const QPoint& pos) {
    QStyleOptionSpinBox opt;
    opt.initFrom(sb);
    opt.rect = sb->rect();
    opt.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField;
    opt.buttonSymbols = sb->buttonSymbols();
    opt.frame = sb->hasFrame();
    opt.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    auto hit = sb->style()->hitTestComplexControl(QStyle::CC_SpinBox, &opt, pos, sb);
    return hit == QStyle::SC_SpinBoxUp || hit == QStyle::SC_SpinBoxDown;
}
}  // namespace

void MainWindow::spinArrow(int updown, bool pressed) {
    SpinControls controls{};
    for (auto& [n, sb] : spins_)
        if (const ValueDef* d = valueByControl(n)) controls[index(d->id)] = {sb->value(), sb->minimum(), sb->maximum()};
    const ValueDef* arrowOf = valueByControl(updown);
    if (!arrowOf) return;
    const Value value = arrowOf->id;
    auto changed = applySpinCoupling(controls, value, pressed ? SpinArrow::Pressed : SpinArrow::Released);
    for (Value v : changed) {
        QSpinBox* sb = spins_.at(def(v).control);
        const SpinControl& c = controls[index(v)];
        sb->setRange(c.min, c.max);
        sb->setValue(c.position);
    }
    if (!pressed && value == Value::TipSize) rebuildSystemBox();
    if (!pressed && (value == Value::FrequentPercent || value == Value::OverduePercent || value == Value::RarePercent))
        tabs_->findChild<QLabel*>("Label76")->setText(qs(percentNoteText(value, spins_.at(updown)->value())));
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
    if ((e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease) &&
        watched->objectName().startsWith("UpDown")) {
        auto* sb = static_cast<QSpinBox*>(watched);
        auto* me = static_cast<QMouseEvent*>(e);
        if (onSpinArrow(sb, me->position().toPoint()))
            spinArrow(watched->objectName().mid(6).toInt(), e->type() == QEvent::MouseButtonPress);
    }
    if (e->type() == QEvent::MouseButtonRelease) {
        const QString n = watched->objectName();
        if (n == "Label43" || n == "Label12") openProductPage();
        else if (n == "Label52" || n == "Label54" || n == "Label56") openLink(static_cast<QLabel*>(watched));
    }
    return QMainWindow::eventFilter(watched, e);
}

void MainWindow::settingsToControls() {
    const AppSettings& s = ws_.settings;
    for (auto& [n, cb] : boxes_) cb->setChecked(s.flag(switchByControl(n)->id));
    for (auto& [n, sb] : spins_) sb->setValue(s.spin(valueByControl(n)->id));
    tabs_->findChild<QButtonGroup*>("RadioGroup1Buttons")->button(s.radioGroup1)->setChecked(true);
    tabs_->findChild<QButtonGroup*>("RadioGroup2Buttons")->button(s.radioGroup2)->setChecked(true);
    tabs_->findChild<QCheckBox*>("CheckBox21")->setChecked(s.browser);
    tabs_->findChild<QLabel*>("Scheinnummer")->setText(qs(s.scheinnummer));
    tabs_->findChild<QLineEdit*>("URLEdit")->setText(qs(s.urlEdit));
    tabs_->findChild<QLineEdit*>("ProxyHostEdit")->setText(qs(s.proxyHost));
    tabs_->findChild<QLineEdit*>("ProxyPortEdit")->setText(qs(s.proxyPort));
    tabs_->findChild<QLineEdit*>("UpdateServerEdit")->setText(qs(s.updateServer));
    tabs_->findChild<QLineEdit*>("ScriptServerEdit")->setText(qs(s.scriptServer));
    for (const auto& f : shopFallbackFields())
        tabs_->findChild<QLineEdit*>(f.key)->setText(qs(s.shop.*f.member));
    tabs_->findChild<QLineEdit*>("Edit2")->setText(qs(s.spielername));
    tabs_->findChild<QLineEdit*>("Edit3")->setText(qs(s.einpreis));
    tabs_->findChild<QLineEdit*>("Edit4")->setText(qs(s.zweipreis));
    tabs_->findChild<QLineEdit*>("Lottodruck")->setText(qs(s.lottodruck));
    tabs_->findChild<DatePicker*>("DateTimePicker2")->setDay(s.dateTimePicker2);
    tabs_->findChild<DatePicker*>("DateTimePicker1")->setDay(ws_.picker1);
    resize(s.width, s.height);
}

void MainWindow::controlsToSettings() {
    AppSettings& s = ws_.settings;
    for (auto& [n, cb] : boxes_) s.setFlag(switchByControl(n)->id, cb->isChecked());
    for (auto& [n, sb] : spins_) s.setSpin(valueByControl(n)->id, sb->value());
    s.radioGroup1 = std::max(0, tabs_->findChild<QButtonGroup*>("RadioGroup1Buttons")->checkedId());
    s.radioGroup2 = std::max(0, tabs_->findChild<QButtonGroup*>("RadioGroup2Buttons")->checkedId());
    s.browser = tabs_->findChild<QCheckBox*>("CheckBox21")->isChecked();
    s.scheinnummer = ss(tabs_->findChild<QLabel*>("Scheinnummer")->text());
    s.urlEdit = ss(tabs_->findChild<QLineEdit*>("URLEdit")->text());
    connectionToSettings();
    s.spielername = ss(tabs_->findChild<QLineEdit*>("Edit2")->text());
    s.einpreis = ss(tabs_->findChild<QLineEdit*>("Edit3")->text());
    s.zweipreis = ss(tabs_->findChild<QLineEdit*>("Edit4")->text());
    s.lottodruck = ss(tabs_->findChild<QLineEdit*>("Lottodruck")->text());
    s.dateTimePicker2 = tabs_->findChild<DatePicker*>("DateTimePicker2")->day();
    s.system = std::max(0, tabs_->findChild<QComboBox*>("ComboBox1")->currentIndex());
    s.windowNormal = !(isMaximized() || isMinimized() || isFullScreen());
    if (s.windowNormal) {
        s.height = height();
        s.width = width();
    }
}

void MainWindow::submitTips() {
    listToWorkspace();
    controlsToSettings();
    std::optional<StatisticSeries> chart;
    const bool prepared = ws_.prepareSubmission(prompts_, &chart);
    if (chart && statsPanel_) statsPanel_->showOnDiagram(*chart);
    if (!prepared || !showSubmissionDialog) return;
    const SubmissionRoute route = showSubmissionDialog();
    ws_.submissionClosed(route);
    tabs_->setCurrentWidget(tab("TabSheet1"));
    if (route == SubmissionRoute::Basket && submitToBasket) submitToBasket();
    else if (route == SubmissionRoute::ClickScript && submitByClickScript) submitByClickScript();
}

void MainWindow::connectionToSettings() {
    AppSettings& s = ws_.settings;
    s.proxyHost = ss(tabs_->findChild<QLineEdit*>("ProxyHostEdit")->text());
    s.proxyPort = ss(tabs_->findChild<QLineEdit*>("ProxyPortEdit")->text());
    s.updateServer = ss(tabs_->findChild<QLineEdit*>("UpdateServerEdit")->text());
    s.scriptServer = ss(tabs_->findChild<QLineEdit*>("ScriptServerEdit")->text());
    for (const auto& f : shopFallbackFields())
        s.shop.*f.member = ss(tabs_->findChild<QLineEdit*>(f.key)->text());
}

void MainWindow::showUpdatedDraw(const ParsedDrawLine& d) {
    tabs_->findChild<QLabel*>("Label29")->setText(qs(d.drawLabel));
    tabs_->findChild<QLabel*>("Label35")->setText(qs(d.drawLabel));
    tabs_->findChild<QLabel*>("Label13")->setText(qs(d.crossSum));
    tabs_->findChild<QLabel*>("Label77")->setText(qs(d.super6Label));
    tabs_->findChild<QLabel*>("Label79")->setText(qs(d.spiel77Label));
}

void MainWindow::showCurrentDraw() {
    const CurrentDraw& c = ws_.current;
    if (c.valid()) {
        tabs_->findChild<QLabel*>("Label29")->setText(qs(c.label29));
        tabs_->findChild<QLabel*>("Label35")->setText(qs(c.label29));
        tabs_->findChild<QLabel*>("Label13")->setText(qs(c.label13));
        tabs_->findChild<QLabel*>("Label77")->setText(qs(c.label77));
        tabs_->findChild<QLabel*>("Label79")->setText(qs(c.label79));
    }
    tabs_->findChild<DatePicker*>("DateTimePicker1")->setDay(ws_.picker1);
    panel0_->setText(qs(ws_.panel0));
    panel1_->setText(qs(ws_.panel1));
}

void MainWindow::showLists() {
    auto* lb1 = tabs_->findChild<QListWidget*>("ListBox1");
    auto* lb2 = tabs_->findChild<QListWidget*>("ListBox2");
    const int row = lb1->currentRow();
    lb1->clear();
    for (const auto& l : ws_.tipList) lb1->addItem(qs(l));
    lb2->clear();
    for (const auto& l : ws_.resultList) lb2->addItem(qs(l));
    // A new evaluation keeps the selected tip selected in both lists.
    if (row >= 0 && row < lb1->count()) lb1->setCurrentRow(row);
}

void MainWindow::listToWorkspace() {
    auto* lb1 = tabs_->findChild<QListWidget*>("ListBox1");
    ws_.tipList.clear();
    for (int i = 0; i < lb1->count(); ++i) ws_.tipList.push_back(ss(lb1->item(i)->text()));
}

// ---------------------------------------------------------------------------------------- lifecycle

void MainWindow::loadAtStart() {
    programRandom().seedFromClock();
    auto bad = ws_.loadAtStart(store_);
    settingsToControls();
    QString pw = secrets_.read("Passwort");
    tabs_->findChild<QLineEdit*>("MaskEdit1")->setText(pw);
    if (!secrets_.persistent())
        setPanel(1, "Kein Schlüsselbund verfügbar: Passwörter gelten nur bis zum Programmende.");
    if (!bad.empty()) {
        QString names;
        for (const auto& b : bad) names += (names.isEmpty() ? "" : ", ") + qs(b);
        setPanel(1, "Ungültige gespeicherte Einstellungen ersetzt durch Vorgaben: " + names);
    }
    showLists();
    scaledHeight_ = height();
    created_ = true;
}

void MainWindow::runActivationSequence() {
    if (inActivate_) return;
    inActivate_ = true;
    suppressActivate_ = true;
    ++activations_;
    if (openDatabase) openDatabase();
    rebuildSystemBox();
    showDrawForChosenDate();
    if (drawNumberChart) drawNumberChart();
    auto* combo = tabs_->findChild<QComboBox*>("ComboBox1");
    if (ws_.settings.system >= 0 && ws_.settings.system < combo->count()) combo->setCurrentIndex(ws_.settings.system);
    applyChosenSystem();
    // Restoring the system clears panel 0; the best hit of the evaluation just done stays visible.
    if (ws_.panel0.empty() && ws_.lastEvaluation.evaluated) setPanel(0, qs(ws_.lastEvaluation.panel0));
    if (setSubmissionBoxes) setSubmissionBoxes();
    if (ws_.settings.flag(Switch::LoadActiveSlipsAtStart) && loadActiveSlips) loadActiveSlips();
    if (updateFromService) updateFromService();
    inActivate_ = false;
    // Activations caused by our own message boxes during the sequence do not start it again.
    QTimer::singleShot(0, this, [this] { suppressActivate_ = false; });
}

void MainWindow::saveAtClose() {
    listToWorkspace();
    controlsToSettings();
    std::string err;
    ws_.saveAtClose(store_, &err);
    if (auto* q = dynamic_cast<QSettingsStore*>(&store_)) q->sync();
}

void MainWindow::closeEvent(QCloseEvent* e) {
    saveAtClose();
    e->accept();
    QApplication::closeAllWindows();
}

void MainWindow::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    scaleFontsToHeight();
    fitGridColumns();
}

void MainWindow::scaleFontsToHeight() {
    if (!tabs_ || scaledHeight_ <= 0 || height() == scaledHeight_) return;
    // Fonts grow and shrink with the window height; the layouts scale positions and sizes.
    double ratio = static_cast<double>(height()) / kDesignHeight;
    QFont f = tabs_->font();
    if (basePointSize_ > 0) {
        f.setPointSizeF(std::clamp(basePointSize_ * ratio, basePointSize_ * 0.85, basePointSize_ * 1.8));
        tabs_->setFont(f);
    }
    scaledHeight_ = height();
}

void MainWindow::fitGridColumns() {
    auto* g1 = tabs_->findChild<QTableView*>("DBGrid1");
    auto* g2 = tabs_->findChild<QTableView*>("DBGrid2");
    if (!g1 || !g2) return;
    const int base = g1->width();
    // A column is never narrower than its title and its values need, whatever the window's size.
    auto apply = [](QTableView* g, const std::vector<int>& widths) {
        const QAbstractItemView* view = g;
        for (size_t i = 0; i < widths.size(); ++i) {
            const int c = static_cast<int>(i);
            g->setColumnWidth(c, std::max({widths[i], g->horizontalHeader()->sectionSizeHint(c), view->sizeHintForColumn(c)}));
        }
    };
    apply(g1, columnWidths(base, slipGridFractions()));
    apply(g2, columnWidths(base, playerGridFractions()));
}

// ---------------------------------------------------------------------------------------- draws

void MainWindow::showDrawForChosenDate() {
    ws_.picker1 = tabs_->findChild<DatePicker*>("DateTimePicker1")->day();
    listToWorkspace();
    ws_.showDrawForChosenDate(prompts_);
    showCurrentDraw();
    showLists();
}

void MainWindow::showPreviousDraw() {
    listToWorkspace();
    ws_.showPreviousDraw(prompts_);
    showCurrentDraw();
    showLists();
}

void MainWindow::showNextDraw() {
    listToWorkspace();
    ws_.showNextDraw(prompts_);
    showCurrentDraw();
    showLists();
}

void MainWindow::enterDraw() {
    listToWorkspace();
    ws_.enterDraw(prompts_, [this](const DrawEntry& prefill) { return DrawEntryDialog::ask(this, prefill); });
    showCurrentDraw();
    showLists();
}

void MainWindow::deleteShownDraw() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    listToWorkspace();
    ws_.deleteShownDraw(prompts_);
    QApplication::restoreOverrideCursor();
    showCurrentDraw();
    showLists();
}

void MainWindow::exportChosenDate() {
    ws_.picker1 = tabs_->findChild<DatePicker*>("DateTimePicker1")->day();
    ws_.exportChosenDate(prompts_);
}

void MainWindow::importDrawsFromFile() {
    FileDialogSpec dialogSpec{"Ziehungen importieren", ws_.home, "json",
                        "Ziehungsarchiv|*.json *.csv *.txt"};
    auto file = prompts_.openFile(dialogSpec);
    if (!file) return;
    listToWorkspace();
    ws_.picker1 = tabs_->findChild<DatePicker*>("DateTimePicker1")->day();
    ws_.importDraws(prompts_, *file);
    showCurrentDraw();
    showLists();
}

void MainWindow::rebuildSystemBox() {
    SystemBoxState st = ws_.systemBoxForSize();
    auto* combo = tabs_->findChild<QComboBox*>("ComboBox1");
    {
        QSignalBlocker block(combo);
        combo->clear();
        // Each reduced system shows its guarantee; the box shows all of them for this size.
        QStringList guarantees;
        for (const auto& e : st.entries) {
            combo->addItem(qs(e));
            auto colon = e.find(':');
            if (colon == std::string::npos) continue;
            QString tip = qs(vewTooltipForCode(reducedSystemFolder(ws_.home), e.substr(colon + 1)));
            combo->setItemData(combo->count() - 1, tip, Qt::ToolTipRole);
            guarantees << tip;
        }
        combo->setToolTip(guarantees.isEmpty() ? QString("Normal: ein Tipp je Zeile; Vollsystem: alle Reihen der Zahlen")
                                               : guarantees.join("\n\n"));
        combo->setCurrentIndex(st.entries.empty() ? -1 : 0);
        combo->setEnabled(st.enabled);
    }
    ws_.systemText = st.text;
    QSpinBox* u8 = spins_.at(8);
    u8->setMaximum(st.tipsPerSlipMax);
    u8->setValue(st.tipsPerSlip);
    tabs_->findChild<QToolButton*>("SpeedButton33")->setEnabled(st.printEnabled);
    if (st.startDate) tabs_->findChild<DatePicker*>("DateTimePicker2")->setDay(*st.startDate);
    if (!st.choice.loadError.empty()) prompts_.message(st.choice.loadError);
    if (st.choice.evaluateList) evaluateTipList();
    setPanel(0, qs(ws_.panel0));
    setPanel(1, qs(ws_.panel1));
}

void MainWindow::applyChosenSystem() {
    listToWorkspace();
    ws_.systemText = ss(tabs_->findChild<QComboBox*>("ComboBox1")->currentText());
    SystemChoice c = ws_.systemChosen();
    if (!c.loadError.empty()) prompts_.message(c.loadError);
    setPanel(0, qs(ws_.panel0));
    setPanel(1, qs(ws_.panel1));
}

void MainWindow::evaluateTipList() {
    listToWorkspace();
    ws_.evaluateTipList();
    showEvaluation();
}

void MainWindow::showEvaluation() {
    const KomplettcheckResult& r = ws_.lastEvaluation;
    if (showEvaluationWindowCounts) showEvaluationWindowCounts(r.counters);
    if (!r.evaluated) return;
    showLists();
    setPanel(0, qs(r.panel0));
    if (!r.error.empty()) setPanel(1, qs(r.error));
    auto* gs = tabs_->findChild<QLabel*>("GewinnSpiele");
    gs->setText(qs(r.lotText));
    if (r.lotColour == LotColour::Red) gs->setStyleSheet("color: red;");
    else if (r.lotColour == LotColour::Black) gs->setStyleSheet("color: black;");
    auto* combo = tabs_->findChild<QComboBox*>("ComboBox1");
    if (combo->currentText() != qs(r.systemBoxText)) {
        QSignalBlocker block(combo);
        int i = combo->findText(qs(r.systemBoxText));
        if (i >= 0) combo->setCurrentIndex(i);
        else if (combo->isEditable()) combo->setEditText(qs(r.systemBoxText));
    }
    if (r.playSound && !ws_.soundName.empty()) {
        if (!sound_) {
            sound_ = new QSoundEffect(this);
            sound_->setObjectName("WinSound");
        }
        sound_->setSource(QUrl::fromLocalFile(qs(ws_.soundName)));
        sound_->play();  // quietly nothing without an audio device
    }
}

void MainWindow::openProductPage() { QDesktopServices::openUrl(QUrl(kProductUrl)); }

void MainWindow::openLink(QLabel* link) { QDesktopServices::openUrl(QUrl(link->text())); }

}  // namespace quintor::ui
