#pragma once
// The tab "Spielschein/Mitspieler": the slip register (page "Spielschein") and the player
// accounts (page "Mitspieler"), bound to the database through item models. The rules live in
// SyndicateBooks; the slots here are one-liners into it.
#include <QWidget>
#include <functional>
#include <memory>

#include "app/syndicate_books.h"
#include "base/prompts.h"
#include "ui/qt_prompts.h"

class QCheckBox;
class QDataWidgetMapper;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolButton;
class QVBoxLayout;

namespace quintor::ui {

class AmountDialog;
class SlipDialog;
class TableModel;

// A record navigator: first, prior, next, last, insert, delete, edit, post, cancel, refresh.
class Navigator : public QWidget {
    Q_OBJECT
public:
    enum Action { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };
    explicit Navigator(QWidget* parent = nullptr);
    QToolButton* button(Action a) const { return buttons_[a]; }
signals:
    void triggered(int action);

private:
    QToolButton* buttons_[10] = {};
};

class SyndicateTab : public QWidget {
    Q_OBJECT
public:
    SyndicateTab(Workspace& ws, SyndicateBooks& books, Prompts& prompts, SlipDialog& slipDialog,
                 AmountDialog& amountDialog, QWidget* parent = nullptr);
    // The dialogs asked for when they are first needed (the program builds them then).
    SyndicateTab(Workspace& ws, SyndicateBooks& books, Prompts& prompts, std::function<SlipDialog&()> slipDialog,
                 std::function<AmountDialog&()> amountDialog, QWidget* parent = nullptr);
    ~SyndicateTab() override;

    // The main window's parts this tab reads: the selected tip line (-1: none) and the
    // evaluation window's fields in force.
    std::function<int()> selectedTipLine = [] { return -1; };
    std::function<EvaluationSheet()> quotasInForce = [] { return EvaluationSheet{}; };
    // The grids have their columns now (the tab was first selected): the window sets their widths.
    std::function<void()> columnsCreated = [] {};
    // Opens a file with the desktop's viewer; false when none opened it (tests replace it).
    std::function<bool(const std::string&)> openWithViewer = openInViewer;

    // Extra controls of other features on the two pages.
    void addToSlipPage(QWidget* w);
    void addToPlayerPage(QWidget* w);

    // The tab became the active page: tables, legacy import, small statistic, totals.
    void tabSelected();
    // "Scheinnr. eintragen" on the tab "Lottotipp".
    void recordTipList();
    // "alle aktiven Tipps für akt.Datum in Tippfeld laden" (also at activation).
    void loadActiveSlips();

    // The slip dialog and the amount dialog as the books' operations run them.
    bool runSlipDialog(SlipForm& form);
    std::optional<std::string> askAmount(const AmountDialogTexts& texts, const std::string& preset);
    // Grids, small statistic and totals read anew (after slips were recorded elsewhere).
    void refresh();

    QTabWidget* pages() const { return pages_; }
    QTableView* slipGrid() const { return slipGrid_; }
    QTableView* playerGrid() const { return playerGrid_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

signals:
    void tipListChanged();   // the workspace's tip list, lot numbers or "Tipps Gesamt" changed
    void showLottotipp();    // the main window shows its first tab

private:
    void bindModels();
    void navigate(QTableView* grid, TableModel* model, int action);
    void showStatistic();
    void showTotals();
    void showCurrentSlipTips();
    void postSlipTips();
    int currentSlipRow() const;
    std::int64_t currentPlayerId() const;  // 0: no player chosen
    void leavePlayerCursorAtEnd();
    // The editors under the player grid show the player of `row`; with no row they are emptied and
    // disabled, bound to nothing, so that no text of theirs can reach the books.
    void showPlayerInEditors(int row);
    std::string deletePlayerQuestion(int row) const;
    void discardDraft(QTableView* grid, TableModel* model);
    void leaveDraftLater(QTableView* grid, TableModel* model, int targetRow);
    void draftLeft(QTableView* grid, TableModel* model, std::int64_t targetId, int targetRow);

    // Slots
    void recordSelectedBlock();
    void loadCurrentSlip();
    void creditWinnings();
    void distribute(Distribution kind);
    void depositCurrent();
    void depositAll();
    void refreshTotals();
    void refreshStatistic();
    void openProtocol();

    Workspace& ws_;
    SyndicateBooks& books_;
    Prompts& prompts_;
    std::function<SlipDialog&()> slipDialog_;
    std::function<AmountDialog&()> amountDialog_;
    QTabWidget* pages_;
    QVBoxLayout* slipExtras_;
    QVBoxLayout* playerExtras_;
    QTableView* slipGrid_;
    QTableView* playerGrid_;
    Navigator* slipNavigator_;
    Navigator* playerNavigator_;
    QPlainTextEdit* slipTips_;
    QLabel* stakesLabel_;
    QLabel* winningsLabel_;
    QLabel* rateLabel_;
    QLabel* sharesLabel_;
    QLabel* balanceLabel_;
    std::vector<QWidget*> playerEditors_;  // name, email, shares, stake, win, balance, active
    QDataWidgetMapper* playerMapper_ = nullptr;
    std::unique_ptr<TableModel> slipModel_;
    std::unique_ptr<TableModel> playerModel_;
    bool playerChosen_ = false;
    std::int64_t playerBeforeReset_ = 0;  // the player under the cursor when the grid was reloaded
    bool tipsDirty_ = false;
};

}  // namespace quintor::ui
