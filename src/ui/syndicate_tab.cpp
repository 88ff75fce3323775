/*
 * Two tabbed pages show a lottery syndicate's books: one edits the slips with their tips and a
 * small statistic, the other the players with their shares, balances and bookings. The widgets
 * pass each booking on to SyndicateBooks and then reload the two TableModels. Those models are
 * built on the first tabSelected that finds the database open, so code reachable earlier checks
 * them for null. A model reset drives the labels, the tips memo and the player editors, and it
 * puts the player cursor back, so leavePlayerCursorAtEnd has to follow a reload. Unsaved input
 * lives in two places: a draft row inside a model, and memo text flagged by tipsDirty_.
 */
#include "ui/syndicate_tab.h"

#include <QCheckBox>
#include <QDataWidgetMapper>
#include <QDesktopServices>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "base/numbers.h"
#include "base/textfile.h"
#include "ui/amount_dialog.h"
#include "ui/slip_dialog.h"
#include "ui/table_model.h"
#include "ui/widgets.h"

namespace quintor::ui {

namespace {

// Handed to the slip TableModel as its columns, in the order the grid shows them. The tips are not
// among them; the memo reads and writes that field by name.
const std::vector<std::string> kSlipColumns = {"Datum",      "Abgegeben", "Losnummer", "Einsatz", "Gewonnen",
                                               "Spieldauer", "Spiel77",   "Super6",    "Glueck",  "SaMi"};
const std::vector<std::string> kPlayerColumns = {"Name", "Anteile", "Einsatz", "Gewinn", "Guthaben", "Email", "Aktiv"};
// Pixel widths matched to kPlayerColumns by position: Name gets 145, Aktiv 37. bindModels loops
// over this list, so a new player column needs its width at the same place.
const std::vector<int> kPlayerWidths = {145, 42, 71, 58, 65, 140, 37};

// The parent owns the returned button, so callers keep a plain pointer. An empty hint leaves the
// tooltip unset.
QPushButton* button(const QString& caption, QWidget* parent, const QString& hint = {}) {
    auto* b = new QPushButton(caption, parent);
    if (!hint.isEmpty()) b->setToolTip(hint);
    return b;
}

QLabel* label(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

// Both grids work on whole single rows, because navigation, drafts and the player editors follow
// one current row. The row height comes from the font: a font height of 16 gives rows of 22
// pixels.
QTableView* grid(QWidget* parent) {
    auto* g = new QTableView(parent);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 6);
    g->verticalHeader()->setVisible(false);
    // A plain click just moves the cursor; editing starts with a double click, the edit key or
    // typing.
    g->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                       QAbstractItemView::AnyKeyPressed);
    return g;
}

}  // namespace

// The position of a button in defs is the number triggered carries, and SyndicateTab::navigate
// compares that number with Navigator::First, Prior and so on. Reordering the table without those
// constants would make a button run another button's action.
Navigator::Navigator(QWidget* parent) : QWidget(parent) {
    struct Def {
        const char* name;
        const char* glyph;
        const char* hint;
    };
    static const Def defs[10] = {
        {"nbFirst", "|◀", "Erster Datensatz"},       {"nbPrior", "◀", "Vorheriger Datensatz"},
        {"nbNext", "▶", "Nächster Datensatz"},       {"nbLast", "▶|", "Letzter Datensatz"},
        {"nbInsert", "+", "Datensatz einfügen"},     {"nbDelete", "−", "Datensatz löschen"},
        {"nbEdit", "▲", "Datensatz bearbeiten"},     {"nbPost", "✔", "Bearbeitung speichern"},
        {"nbCancel", "✘", "Bearbeitung abbrechen"}, {"nbRefresh", "↻", "Daten aktualisieren"},
    };
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(1);
    for (int i = 0; i < 10; ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(defs[i].name);
        b->setText(QString::fromUtf8(defs[i].glyph));
        b->setToolTip(QString::fromUtf8(defs[i].hint));
        b->setAutoRaise(false);
        b->setMinimumWidth(26);
        // i is captured by value, so each button keeps its own number after the loop has moved on.
        connect(b, &QToolButton::clicked, this, [this, i] { emit triggered(i); });
        buttons_[i] = b;
        lay->addWidget(b);
    }
    lay->addStretch(1);
}

// For callers that already have both dialogs: wraps them in functions and delegates to the
// constructor below. The lambdas hold references, so both dialogs must outlive the tab.
SyndicateTab::SyndicateTab(Workspace& ws, SyndicateBooks& books, Prompts& prompts, SlipDialog& slipDialog,
                           AmountDialog& amountDialog, QWidget* parent)
    : SyndicateTab(
          ws, books, prompts, [&slipDialog]() -> SlipDialog& { return slipDialog; },
          [&amountDialog]() -> AmountDialog& { return amountDialog; }, parent) {}

// Builds and connects the widgets but touches no table: the grids stay without a model until
// bindModels. The two functions are stored and called when a dialog is needed, so the dialogs need
// not exist yet while the tab is being built.
SyndicateTab::SyndicateTab(Workspace& ws, SyndicateBooks& books, Prompts& prompts,
                           std::function<SlipDialog&()> slipDialog, std::function<AmountDialog&()> amountDialog,
                           QWidget* parent)
    : QWidget(parent),
      ws_(ws),
      books_(books),
      prompts_(prompts),
      slipDialog_(std::move(slipDialog)),
      amountDialog_(std::move(amountDialog)) {
    auto* outer = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    outer->addWidget(pages_);

    // ---- page "Spielschein"
    auto* slips = new QWidget(pages_);
    auto* sl = new QGridLayout(slips);
    slipGrid_ = grid(slips);
    slipNavigator_ = new Navigator(slips);
    sl->addWidget(slipGrid_, 0, 0, 1, 3);
    sl->addWidget(slipNavigator_, 1, 0, 1, 3);
    slipTips_ = new QPlainTextEdit(slips);
    // One line of the memo is one entry of the slip, as postSlipTips splits at line ends; wrapping
    // would make a long entry look like two.
    slipTips_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Lets eventFilter see the memo lose the focus, which is the moment typed tips are written to
    // the slip.
    slipTips_->installEventFilter(this);
    auto* tipsBox = new QVBoxLayout;
    tipsBox->addWidget(slipTips_, 1);
    auto* loadOne = button("in Tippfeld als aktuellen Tipp laden ", slips);
    auto* loadActive = button("alle aktiven Tipps für akt.Datum in Tippfeld laden", slips);
    tipsBox->addWidget(loadOne);
    tipsBox->addWidget(loadActive);
    sl->addLayout(tipsBox, 2, 0);

    auto* statBox = new QGroupBox("Kleine Statistik", slips);
    auto* stat = new QFormLayout(statBox);
    stakesLabel_ = label("0", statBox);
    winningsLabel_ = label("0", statBox);
    rateLabel_ = label("0", statBox);
    stat->addRow("Einsatz:", stakesLabel_);
    stat->addRow("Gewonnen:", winningsLabel_);
    stat->addRow("Quote:", rateLabel_);
    auto* recompute = button("neu berechnen", statBox);
    stat->addRow(recompute);
    sl->addWidget(statBox, 2, 1);

    auto* actions = new QVBoxLayout;
    auto* recordOne = button("Tipp eintragen", slips);
    auto* credit = button("Gewinn berechnen", slips);
    actions->addWidget(recordOne);
    actions->addWidget(credit);
    // Starts empty; addToSlipPage puts further widgets here, below the two buttons and above the
    // stretch.
    slipExtras_ = new QVBoxLayout;
    actions->addLayout(slipExtras_);
    actions->addStretch(1);
    sl->addLayout(actions, 2, 2);
    sl->setRowStretch(0, 3);
    sl->setRowStretch(2, 2);
    sl->setColumnStretch(0, 2);
    pages_->addTab(slips, "Spielschein");

    // ---- page "Mitspieler"
    auto* players = new QWidget(pages_);
    auto* pl = new QGridLayout(players);
    playerGrid_ = grid(players);
    pl->addWidget(playerGrid_, 0, 0, 1, 2);
    auto* editors = new QGridLayout;
    // The same order as the fields array in showPlayerInEditors, which pairs editors and fields by
    // index. It differs from the column order of the grid, where Email comes after Guthaben.
    const char* captions[] = {"Name", "Email", "Anteile", "Einsatz", "Gewinn", "Guthaben"};
    for (int i = 0; i < 6; ++i) {
        auto* e = new QLineEdit(players);
        playerEditors_.push_back(e);
        // Three editors to a line, each with its caption above it: i = 4 (Gewinn) gives i / 3 * 2
        // = 2, so the caption goes to row 2, column 1 and the editor to row 3, column 1.
        editors->addWidget(new QLabel(captions[i], players), i / 3 * 2, i % 3);
        editors->addWidget(e, i / 3 * 2 + 1, i % 3);
    }
    auto* active = new QCheckBox("Aktiv", players);
    // Must stay the last entry, index 6: showPlayerInEditors maps that one to Aktiv through its
    // checked property instead of as a text field.
    playerEditors_.push_back(active);
    editors->addWidget(active, 3, 3);
    pl->addLayout(editors, 1, 0, 1, 2);
    playerNavigator_ = new Navigator(players);
    pl->addWidget(playerNavigator_, 2, 0, 1, 2);

    auto* totals = new QHBoxLayout;
    sharesLabel_ = label("0", players);
    balanceLabel_ = label("0", players);
    auto* refresh = new QToolButton(players);
    refresh->setText(QString::fromUtf8("↻"));
    refresh->setToolTip("Summen neu berechnen");
    totals->addWidget(new QLabel("Anteile:", players));
    totals->addWidget(sharesLabel_);
    totals->addSpacing(20);
    totals->addWidget(new QLabel("Guthaben:", players));
    totals->addWidget(balanceLabel_);
    totals->addWidget(refresh);
    totals->addStretch(1);
    pl->addLayout(totals, 3, 0, 1, 2);

    auto* bookings = new QGridLayout;
    auto* stake = button("Einsatz eintragen", players,
                         "Spieleinsatz auf jeden Mitspieler entsprechend seines  Anteils verteilen");
    auto* win = button("Gewinn eintragen", players,
                       "Spielgewinn auf jeden Mitspieler entsprechend seines  Anteils verteilen");
    auto* depositOne = button("Ein-/Auszahlung für akt.Mitspieler", players,
                              "Ein- bzw. Auszahlung für das Guthaben eines Mitspielers");
    auto* depositEveryone = button("Für alle Ein- oder Auszahlung", players,
                                   "Ein- bzw. Auszahlung in das Guthaben aller Mitspieler");
    auto* protocol = button("Protokoll anzeigen", players);
    bookings->addWidget(stake, 0, 0);
    bookings->addWidget(win, 0, 1);
    bookings->addWidget(protocol, 0, 2);
    bookings->addWidget(depositOne, 1, 0);
    bookings->addWidget(depositEveryone, 1, 1);
    playerExtras_ = new QVBoxLayout;
    bookings->addLayout(playerExtras_, 1, 2);
    pl->addLayout(bookings, 4, 0, 1, 2);
    pl->setRowStretch(0, 1);
    pages_->addTab(players, "Mitspieler");

    // Object names as the stored settings and window tests know them.
    const std::pair<QWidget*, const char*> names[] = {
        {this, "TabSheet4"},
        {pages_, "PageControl3"},
        {slips, "TabSheet15"},
        {slipGrid_, "DBGrid1"},
        {slipNavigator_, "DBNavigator1"},
        {slipTips_, "DBMemo1"},
        {loadOne, "Button15"},
        {loadActive, "Button17"},
        {stakesLabel_, "Label83"},
        {winningsLabel_, "Label84"},
        {rateLabel_, "Label95"},
        {recompute, "Button14"},
        {recordOne, "Button13"},
        {credit, "Button16"},
        {players, "TabSheet16"},
        {playerGrid_, "DBGrid2"},
        {playerEditors_[0], "DBEdit1"},
        {playerEditors_[1], "DBEdit2"},
        {playerEditors_[2], "DBEdit3"},
        {playerEditors_[3], "DBEdit4"},
        {playerEditors_[4], "DBEdit5"},
        {playerEditors_[5], "DBEdit6"},
        {playerEditors_[6], "DBCheckBox1"},
        {playerNavigator_, "DBNavigator2"},
        {sharesLabel_, "Label98"},
        {balanceLabel_, "Label100"},
        {refresh, "SpeedButton37"},
        {stake, "BitBtn12"},
        {win, "BitBtn13"},
        {depositOne, "BitBtn2"},
        {depositEveryone, "BitBtn15"},
        {protocol, "Protokoll"},
    };
    for (const auto& [w, name] : names) w->setObjectName(name);

    // The model is looked up at click time, not now: it is still null here, and navigate returns
    // at once for a null model.
    connect(slipNavigator_, &Navigator::triggered, this,
            [this](int a) { navigate(slipGrid_, slipModel_.get(), a); });
    connect(playerNavigator_, &Navigator::triggered, this,
            [this](int a) { navigate(playerGrid_, playerModel_.get(), a); });
    connect(loadOne, &QPushButton::clicked, this, &SyndicateTab::loadCurrentSlip);
    connect(loadActive, &QPushButton::clicked, this, &SyndicateTab::loadActiveSlips);
    connect(recompute, &QPushButton::clicked, this, &SyndicateTab::refreshStatistic);
    connect(recordOne, &QPushButton::clicked, this, &SyndicateTab::recordSelectedBlock);
    connect(credit, &QPushButton::clicked, this, &SyndicateTab::creditWinnings);
    connect(stake, &QPushButton::clicked, this, [this] { distribute(Distribution::Stake); });
    connect(win, &QPushButton::clicked, this, [this] { distribute(Distribution::Win); });
    connect(depositOne, &QPushButton::clicked, this, &SyndicateTab::depositCurrent);
    connect(depositEveryone, &QPushButton::clicked, this, &SyndicateTab::depositAll);
    connect(refresh, &QToolButton::clicked, this, &SyndicateTab::refreshTotals);
    connect(protocol, &QPushButton::clicked, this, &SyndicateTab::openProtocol);
    // Marks the text as typed by the user. showCurrentSlipTips blocks this signal while it fills
    // the memo, so showing another slip does not count as an edit.
    connect(slipTips_, &QPlainTextEdit::textChanged, this, [this] { tipsDirty_ = true; });
}

SyndicateTab::~SyndicateTab() {
    delete playerMapper_;  // before the model it maps
    // The models are members and go right after this body, while the grids are child widgets that
    // the QWidget base destroys later. Detaching them keeps the grids from holding a model that is
    // gone.
    slipGrid_->setModel(nullptr);
    playerGrid_->setModel(nullptr);
}

void SyndicateTab::addToSlipPage(QWidget* w) { slipExtras_->addWidget(w); }
void SyndicateTab::addToPlayerPage(QWidget* w) { playerExtras_->addWidget(w); }

// Creates both models once and connects everything that hangs on them; later calls return at the
// first line. The database has to be open, which tabSelected checks before calling. The order
// matters: setModel gives a grid a new selection model, so the connections to selectionModel() can
// only follow it.
void SyndicateTab::bindModels() {
    if (slipModel_ && playerModel_) return;
    auto report = [this](const std::string& text) { prompts_.message(text); };
    slipModel_ = std::make_unique<TableModel>(books_.db, slipRows(), kSlipColumns);
    slipModel_->onError = report;
    playerModel_ = std::make_unique<TableModel>(books_.db, playerRows(), kPlayerColumns);
    playerModel_->onError = report;
    slipGrid_->setModel(slipModel_.get());
    playerGrid_->setModel(playerModel_.get());
    for (size_t i = 0; i < kPlayerWidths.size(); ++i) playerGrid_->setColumnWidth(static_cast<int>(i), kPlayerWidths[i]);
    columnsCreated();

    playerMapper_ = new QDataWidgetMapper(this);
    playerMapper_->setModel(playerModel_.get());
    // An edit goes into the model as soon as its editor commits, for example on losing the focus,
    // without a separate save step.
    playerMapper_->setSubmitPolicy(QDataWidgetMapper::AutoSubmit);
    // No player is chosen yet, so the editors start out empty and disabled.
    showPlayerInEditors(-1);

    connect(slipGrid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now, const QModelIndex& previous) {
                // The memo follows the slip cursor. If the row just left was the unsaved draft,
                // its fate is decided later by draftLeft; a mere change of column within the draft
                // does not count as leaving it.
                showCurrentSlipTips();
                if (slipModel_->isDraftRow(previous.row()) && now.row() != previous.row())
                    leaveDraftLater(slipGrid_, slipModel_.get(), now.row());
            });
    connect(slipModel_.get(), &QAbstractItemModel::modelReset, this, [this] {
        showCurrentSlipTips();
        // the small statistic follows every change of the slips
        try {
            // A failed read leaves the figures shown before in the labels instead of letting the
            // exception escape from a slot.
            books_.refreshStatistic();
        } catch (const DatabaseError&) {
            return;  // the model reported it already
        }
        showStatistic();
    });
    // A reload forgets the grid's cursor and leaves the mapper on a row that no longer exists:
    // the cursor goes back to the player it stood on, and the editors show him as now stored.
    connect(playerModel_.get(), &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // Remembers the player by id, since row numbers may shift with the reload. 0 stands for no
        // player: either there was no cursor, or it stood on a draft, which has no stored record
        // to return to.
        const int row = playerGrid_->currentIndex().row();
        playerBeforeReset_ = row >= 0 && !playerModel_->isDraftRow(row) ? playerModel_->idAt(row) : 0;
    });
    // Qt calls slots in the order they were connected. The grid and the mapper attached themselves
    // to the model above, so they have finished their own reset when the cursor is put back here.
    connect(playerModel_.get(), &QAbstractItemModel::modelReset, this, [this] {
        const int row = playerBeforeReset_ != 0 ? playerModel_->rowOf(playerBeforeReset_) : -1;
        playerBeforeReset_ = 0;
        if (row >= 0) {
            playerGrid_->selectRow(row);
            playerGrid_->setCurrentIndex(playerModel_->index(row, std::max(0, playerGrid_->currentIndex().column())));
        }
        // Called even when no row was found: -1 then empties and locks the editors, so they do not
        // go on showing a player who is gone.
        showPlayerInEditors(row);
        playerChosen_ = row >= 0;
    });
    // the totals follow every booking and every edit of a player
    connect(playerModel_.get(), &QAbstractItemModel::modelReset, this, [this] {
        try {
            books_.refreshTotals(false);
        } catch (const DatabaseError&) {
            return;
        }
        showTotals();
    });
    // When the model reports that a record now stands on another row, the selection goes along
    // with it.
    connect(slipModel_.get(), &TableModel::recordMoved, this, [this](int row) { slipGrid_->selectRow(row); });
    connect(playerGrid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now, const QModelIndex& previous) {
                // Clearing the cursor arrives here as well, with an invalid index and row -1, and
                // so empties the editors and withdraws the choice.
                showPlayerInEditors(now.row());
                playerChosen_ = now.isValid();
                if (playerModel_->isDraftRow(previous.row()) && now.row() != previous.row())
                    leaveDraftLater(playerGrid_, playerModel_.get(), now.row());
            });
    connect(playerModel_.get(), &TableModel::recordMoved, this, [this](int row) {
        playerGrid_->selectRow(row);
        // Asked for directly, so that the editors are set to the new row even if selecting it
        // causes no change of the current row.
        showPlayerInEditors(row);
    });
}

// Runs when the user turns to this tab. If the database is still closed after books_ had its
// chance, the page stays as it is and the next visit tries again. The player cursor is cleared
// last, because the reload would restore it.
void SyndicateTab::tabSelected() {
    books_.tabSelected(prompts_);
    if (!books_.db.isOpen()) return;
    bindModels();
    slipModel_->reload();
    playerModel_->reload();
    showStatistic();
    showTotals();
    leavePlayerCursorAtEnd();
}

// Just copies the figures books_ holds; books_.refreshStatistic has to run first if they are to be
// new.
void SyndicateTab::showStatistic() {
    stakesLabel_->setText(qs(books_.statistic.einsatz));
    winningsLabel_->setText(qs(books_.statistic.gewonnen));
    rateLabel_->setText(qs(books_.statistic.quote));
}

void SyndicateTab::showTotals() {
    sharesLabel_->setText(qs(books_.totals.sharesText()));
    balanceLabel_->setText(qs(books_.totals.balanceText()));
}

// Used after bookings that concern all players. With playerChosen_ false, currentPlayerId returns
// 0 until the user picks a row, so a following deposit for the current player cannot go to whoever
// was selected earlier.
void SyndicateTab::leavePlayerCursorAtEnd() {
    // A pass over the players leaves no player chosen until the user picks one.
    if (playerGrid_->selectionModel()) playerGrid_->selectionModel()->clearCurrentIndex();
    playerGrid_->clearSelection();
    playerChosen_ = false;
}

// Ties the seven editors to one player row, or cuts them off when the row is outside the model, as
// -1 is. The mappings are added and removed together, so finding one for Name tells whether all of
// them exist.
void SyndicateTab::showPlayerInEditors(int row) {
    if (!playerMapper_) return;
    const bool bound = playerMapper_->mappedWidgetAt(playerModel_->fieldColumn("Name")) != nullptr;
    if (row < 0 || row >= playerModel_->rowCount()) {
        // The mapper cannot be set to no row: its mappings go, so that an editor losing the focus
        // has nowhere to write.
        if (bound) playerMapper_->clearMapping();
        // The editors are emptied after the mappings are gone; the other way round, the blanks
        // could be written into the player last shown.
        for (QWidget* e : playerEditors_) {
            if (auto* line = qobject_cast<QLineEdit*>(e)) line->clear();
            if (auto* box = qobject_cast<QCheckBox*>(e)) box->setChecked(false);
            e->setEnabled(false);
        }
        return;
    }
    if (!bound) {
        const char* fields[] = {"Name", "Email", "Anteile", "Einsatz", "Gewinn", "Guthaben"};
        for (int i = 0; i < 6; ++i)
            playerMapper_->addMapping(playerEditors_[static_cast<size_t>(i)], playerModel_->fieldColumn(fields[i]));
        playerMapper_->addMapping(playerEditors_[6], playerModel_->fieldColumn("Aktiv"), "checked");
    }
    for (QWidget* e : playerEditors_) e->setEnabled(true);
    // Fills the editors from the row, so it has to come after the mappings have been added.
    playerMapper_->setCurrentIndex(row);
}

// Without a cursor the last row counts as current: with 12 slips and nothing selected the result
// is 11. An empty or missing model gives -1.
int SyndicateTab::currentSlipRow() const {
    if (!slipModel_ || slipModel_->rowCount() == 0) return -1;
    int row = slipGrid_->currentIndex().row();
    return row >= 0 ? row : slipModel_->rowCount() - 1;
}

// Returns 0 when no player is chosen. The grid's current index alone does not decide this;
// playerChosen_ must be set too.
std::int64_t SyndicateTab::currentPlayerId() const {
    if (!playerModel_ || !playerChosen_) return 0;
    return playerModel_->idAt(playerGrid_->currentIndex().row());
}

// Fills the memo from the slip under the cursor and drops any text not yet posted, which is what
// the navigator's Cancel relies on. Unlike loadCurrentSlip it does not settle for the last row:
// without a real cursor the memo is empty.
void SyndicateTab::showCurrentSlipTips() {
    int row = currentSlipRow();
    QString text;
    if (row >= 0 && slipGrid_->currentIndex().isValid()) {
        FieldValue tipps = slipModel_->valueAt(row, "Tipps");
        // A field that holds no string, such as an empty one, leaves the text blank. The line ends
        // become plain \n for the memo.
        if (auto s = std::get_if<std::string>(&tipps)) text = qs(joinTipps(splitTipps(*s))).replace("\r\n", "\n");
    }
    // Without the block, setPlainText would fire textChanged and the stored text would pass for an
    // edit.
    slipTips_->blockSignals(true);
    slipTips_->setPlainText(text);
    slipTips_->blockSignals(false);
    tipsDirty_ = false;
}

// Writes the memo to the slip under the cursor, but only if the user changed it. The functions
// that load slips or credit winnings call it first, so they work on what is on the screen.
void SyndicateTab::postSlipTips() {
    if (!tipsDirty_ || !slipModel_) return;
    // Cleared before the write, so that a second call arriving during setField finds nothing left
    // to do.
    tipsDirty_ = false;
    int row = slipGrid_->currentIndex().row();
    if (row < 0) return;
    std::vector<std::string> lines;
    // Blank lines are dropped: a text of A, an empty line, B and a final line end splits into four
    // pieces, and two are stored.
    for (const auto& l : slipTips_->toPlainText().split('\n'))
        if (!l.trimmed().isEmpty()) lines.push_back(ss(l));
    slipModel_->setField(row, "Tipps", qs(joinTipps(lines)));
}

bool SyndicateTab::eventFilter(QObject* watched, QEvent* e) {
    if (watched == slipTips_ && e->type() == QEvent::FocusOut) postSlipTips();
    // The event is passed on, so the memo still handles its own loss of focus.
    return QWidget::eventFilter(watched, e);
}

// Carries out one navigator button for either grid. rows and row are taken before the action;
// cases that change the model ask it again where they need the new state.
void SyndicateTab::navigate(QTableView* g, TableModel* model, int action) {
    if (!model) return;
    const int rows = model->rowCount();
    const int row = g->currentIndex().row();
    const bool players = model == playerModel_.get();
    // Keeps the column the cursor was in, or takes column 0 if there was none.
    auto select = [&](int r) {
        if (rows == 0 && action != Navigator::Insert) return;
        g->selectRow(r);
        g->setCurrentIndex(model->index(r, std::max(0, g->currentIndex().column())));
    };
    switch (action) {
        case Navigator::First:
            select(0);
            break;
        case Navigator::Prior:
            // Stops at the first row; without a cursor, row is -1 and the result is 0 again.
            select(std::max(0, row - 1));
            break;
        case Navigator::Next:
            // Stops at the last row: with 5 rows and the cursor on 4, min(4, 5) stays at 4.
            // Without a cursor it goes to row 0.
            select(std::min(rows - 1, row + 1));
            break;
        case Navigator::Last:
            select(rows - 1);
            break;
        case Navigator::Insert: {
            // Adds a draft that is stored later, by Post or when the cursor leaves it. For a
            // player the input goes on in the editors below the grid, starting with the name.
            int r = model->appendRow();
            g->selectRow(r);
            g->setCurrentIndex(model->index(r, 0));
            if (players) {
                showPlayerInEditors(r);
                playerEditors_[0]->setFocus();
            }
            break;
        }
        case Navigator::Delete:
            if (row < 0) break;
            // A draft was never stored, so it is dropped without a question.
            if (model->isDraftRow(row)) {
                discardDraft(g, model);
                break;
            }
            if (prompts_.yesNo(players ? deletePlayerQuestion(row) : "Datensatz löschen?", "Bestätigung")) {
                model->removeRecord(row);
                // The cursor stays on the same row number, which now holds the next record. After
                // deleting row 4 of 5, four rows remain and min(4, 3) moves it to the new last
                // row.
                if (model->rowCount() > 0) select(std::min(row, model->rowCount() - 1));
            }
            break;
        case Navigator::Edit:
            if (g->currentIndex().isValid()) g->edit(g->currentIndex());
            break;
        case Navigator::Post:
            g->setFocus();  // an open cell editor commits when it loses the focus
            if (players)
                playerMapper_->submit();
            else
                postSlipTips();
            // The current row is read afresh, because the submits above may have changed the
            // model. A negative result of postDraft leaves the cursor where it is.
            if (model->isDraftRow(g->currentIndex().row())) {
                int stored = model->postDraft();
                if (stored >= 0) select(stored);
            }
            break;
        case Navigator::Cancel:
            // Cancel on a draft removes the whole row; on a stored record it just brings back the
            // model's values in the editors or the memo.
            if (model->isDraftRow(row)) {
                discardDraft(g, model);
                break;
            }
            if (players)
                playerMapper_->revert();
            else
                showCurrentSlipTips();
            break;
        case Navigator::Refresh:
            model->reload();
            if (row >= 0 && row < model->rowCount()) select(row);
            break;
        default:
            break;
    }
}

// Chooses the question for deleting a player. If the read fails or the id is not found, the plain
// question is asked, so a database error does not block the deletion here.
std::string SyndicateTab::deletePlayerQuestion(int row) const {
    // The balance as stored now: another booking may have changed it since the grid was read.
    const std::int64_t id = playerModel_->idAt(row);
    std::optional<PlayerRecord> player;
    try {
        for (const auto& p : listPlayers(books_.db))
            if (p.id == id) player = p;
    } catch (const DatabaseError&) {
    }
    // Any balance other than zero gets the longer warning, a negative one included.
    if (!player || player->Guthaben == 0) return "Datensatz löschen?";
    return "Der Mitspieler \"" + player->Name + "\" hat noch ein Guthaben von " + formatCurrency(player->Guthaben) +
           ". Wird er gelöscht, verschwindet dieses Guthaben aus den Büchern. Trotzdem löschen?";
}

// Drops the draft and puts the cursor on the last remaining row. If no player is left there is no
// row to move to, so the editors are emptied directly.
void SyndicateTab::discardDraft(QTableView* g, TableModel* model) {
    model->discardDraft();
    const int rows = model->rowCount();
    if (rows == 0) {
        if (model == playerModel_.get()) showPlayerInEditors(-1);
        return;
    }
    g->selectRow(rows - 1);
    g->setCurrentIndex(model->index(rows - 1, 0));
}

// A draft row the cursor left: stored when it has what it needs, otherwise dropped; the cursor
// then stands on the row the user went to.
void SyndicateTab::leaveDraftLater(QTableView* g, TableModel* model, int targetRow) {
    // Not inside the selection change itself: storing the draft resets the model.
    const std::int64_t targetId = model->idAt(targetRow);
    // The call waits in the event queue until the selection change is finished. It carries the id
    // of the target row as well as its number, because storing the draft may renumber the rows.
    QMetaObject::invokeMethod(this, [this, g, model, targetId, targetRow] { draftLeft(g, model, targetId, targetRow); },
                              Qt::QueuedConnection);
}

void SyndicateTab::draftLeft(QTableView* g, TableModel* model, std::int64_t targetId, int targetRow) {
    // The draft may have been posted or discarded between queuing and running; then nothing is
    // left to do.
    if (!model->hasDraft()) return;
    // Has to be asked before leaveDraft, after which the same row number may mean another record.
    const bool targetWasDraft = model->isDraftRow(targetRow);
    model->leaveDraft();
    if (targetWasDraft) return;
    int row = -1;
    // Looks for the target record by its id. If it is no longer there, the cursor is not moved.
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->idAt(r) == targetId) row = r;
    if (row < 0) return;
    g->selectRow(row);
    g->setCurrentIndex(model->index(row, std::max(0, g->currentIndex().column())));
}

// Can run before the tab was first opened: without models just the labels are set, from what
// books_ holds.
void SyndicateTab::refresh() {
    if (slipModel_) slipModel_->reload();
    if (playerModel_) playerModel_->reload();
    showStatistic();
    showTotals();
}

bool SyndicateTab::runSlipDialog(SlipForm& form) {
    // The window shows the list with the blocks recorded so far: reading the window's list back
    // (as its activation after the dialog does) then keeps their Superzahl.
    emit tipListChanged();
    SlipDialog& dialog = slipDialog_();
    dialog.setToday(books_.today);
    dialog.setForm(form);
    bool ok = dialog.exec() == QDialog::Accepted;
    // The form is copied back even when the dialog was cancelled, so the caller sees the last
    // input in both cases and has to go by the return value.
    form = dialog.form();
    return ok;
}

std::optional<std::string> SyndicateTab::askAmount(const AmountDialogTexts& texts, const std::string& preset) {
    return amountDialog_().ask(texts, preset);
}

// Hands books_ a callback for the slip dialog, so books_ decides when to open it. tipListChanged
// is sent afterwards whatever came of the recording, so that the window shows the list as it now
// is.
void SyndicateTab::recordTipList() {
    books_.recordTipList(prompts_, [this](SlipForm& f) { return runSlipDialog(f); });
    emit tipListChanged();
    if (slipModel_) slipModel_->reload();
}

void SyndicateTab::recordSelectedBlock() {
    books_.recordSelectedBlock(selectedTipLine(), prompts_, [this](SlipForm& f) { return runSlipDialog(f); });
    if (slipModel_) slipModel_->reload();
}

void SyndicateTab::loadCurrentSlip() {
    // The slip is loaded by its row number from books_, so typed tips must be posted first.
    postSlipTips();
    if (!books_.loadSlipAt(currentSlipRow())) return;
    emit tipListChanged();
    emit showLottotipp();
}

void SyndicateTab::loadActiveSlips() {
    // Works without the tab having been opened: it opens the database itself and gives up if that
    // fails.
    if (!books_.db.isOpen() && !books_.open(prompts_)) return;
    if (books_.loadActiveSlips(prompts_)) emit tipListChanged();
}

void SyndicateTab::creditWinnings() {
    postSlipTips();
    // Starts on the slips page; the callback turns to the players page at the moment an amount is
    // asked for.
    pages_->setCurrentIndex(0);
    auto r = books_.creditWinnings(quotasInForce(), prompts_,
                                   [this](const AmountDialogTexts& t, const std::string& p) {
                                       // the players whose shares the win goes to, behind the dialog
                                       pages_->setCurrentIndex(1);
                                       return askAmount(t, p);
                                   });
    if (slipModel_) slipModel_->reload();
    // Without a win no player's balance has changed, so the player list and its cursor are left
    // alone.
    if (r.total > 0) {
        if (playerModel_) playerModel_->reload();
        leavePlayerCursorAtEnd();
    }
}

// Serves both stake and win; kind tells books_ which one to book. The reload comes before the
// cursor is cleared, since the reset handler would otherwise select the old player again.
void SyndicateTab::distribute(Distribution kind) {
    books_.distribute(kind, prompts_,
                      [this](const AmountDialogTexts& t, const std::string& p) { return askAmount(t, p); });
    // Brings the dialog's texts in line with those books_ holds after the booking.
    amountDialog_().showTexts(books_.amountTexts);
    if (playerModel_) playerModel_->reload();
    showTotals();
    leavePlayerCursorAtEnd();
}

void SyndicateTab::depositCurrent() {
    // With no player chosen the id passed is 0.
    books_.depositCurrent(currentPlayerId(), prompts_);
    // Row and choice are noted before the reload resets the grid. Unlike the bookings for all
    // players, this one keeps the player selected, so that several deposits can follow each other.
    int row = playerGrid_->currentIndex().row();
    bool chosen = playerChosen_;
    if (playerModel_) playerModel_->reload();
    if (chosen && row >= 0) playerGrid_->selectRow(row);
}

void SyndicateTab::depositAll() {
    books_.depositAll(prompts_);
    if (playerModel_) playerModel_->reload();
    leavePlayerCursorAtEnd();
}

// Computes the totals anew on request, opening the database if needed, and leaves no player
// chosen, like the bookings for everyone.
void SyndicateTab::refreshTotals() {
    if (!books_.db.isOpen() && !books_.open(prompts_)) return;
    books_.refreshTotals(true);
    showTotals();
    leavePlayerCursorAtEnd();
}

void SyndicateTab::refreshStatistic() {
    if (!books_.db.isOpen() && !books_.open(prompts_)) return;
    books_.refreshStatistic();
    showStatistic();
}

void SyndicateTab::openProtocol() {
    const std::string path = books_.protocolPath();
    // Checked first, so that a protocol that does not exist yet gets its own explanation and is
    // not reported as a missing viewer.
    if (!fileExists(path)) {
        prompts_.message("Es wurde noch nichts gebucht; das Protokoll " + path + " gibt es noch nicht.");
        return;
    }
    if (!openWithViewer(path)) prompts_.message(noViewerMessage(path));
}

}  // namespace quintor::ui
