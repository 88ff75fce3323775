/*
 * Builds the buttons for editing, filing and printing the tip list and carries out their actions.
 * The actions that change the list work directly on the workspace's tip list, then tell the
 * workspace model, and select a row last, since a row can be selected only once the model has it.
 * Two list views, tips and results, are kept on the same row through selectRow, which also updates
 * the slip and tip captions. The text file, the printer and the PDF share the lines made by
 * printout().
 */
#include "ui/tip_list_controls.h"

#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QItemSelectionModel>
#include <QListView>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "app/printout_document.h"
#include "app/program_starter.h"
#include "ui/qt_prompts.h"
#include "base/random.h"
#include "tiplist/tip_file.h"
#include "tiplist/tip_list_edit.h"
#include "ui/number_choice_window.h"
#include "ui/widgets.h"

namespace quintor::ui {

namespace {

QToolButton* actionButton(const QString& name, const QString& text, const QString& hint, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

// The shared number-choice window in pick mode: it shows the model it owns.
struct FormPickDialog : NumberChoiceDialog {
    // Must be set before showModal runs. The model passed to showModal is ignored, so the caller
    // has to work on this window's own model.
    NumberChoiceWindow* form = nullptr;
    ChoiceResult showModal(NumberChoice&) override {
        form->refresh();
        return form->execChoice();
    }
};

}  // namespace

TipListControls::TipListControls(WorkspaceModel& state, Prompts& prompts, const TipListWidgets& widgets, QWidget* bars)
    : QObject(bars), state_(state), ws_(state.core()), prompts_(&prompts), w_(widgets) {
    openWithViewer = openInViewer;
    // Setting a model gives a view a new selection model and connects the view to the model's
    // reset. Both must happen before the connections below: they use that selection model, and
    // their reset handlers must run after the view's own.
    w_.tips->setModel(state_.tips());
    w_.results->setModel(state_.results());

    auto* rows = new QVBoxLayout(bars);
    rows->setContentsMargins(0, 0, 0, 0);
    auto* edit = new QHBoxLayout;
    auto* add = actionButton("SpeedButton36", "Neu", "Einen neuen Tipp zur Liste hinzufügen", bars);
    auto* change = actionButton("SpeedEdit", "Bearbeiten", "Zahlen des gewählten Tipps bearbeiten oder ändern", bars);
    auto* remove = actionButton("SpeedButton32", "Löschen", "Löscht den ausgewählten Tipp", bars);
    auto* all = actionButton("SpeedButton11", "Komplett", "Löschen aller Tipps", bars);
    for (QToolButton* b : {add, change, remove, all}) edit->addWidget(b);
    edit->addStretch(1);
    slipLabel_ = new QLabel(bars);
    slipLabel_->setObjectName("Label23");
    tipLabel_ = new QLabel(bars);
    tipLabel_->setObjectName("Label24");
    for (QLabel* l : {slipLabel_, tipLabel_}) {
        // Room for a two-digit slip number, so that the button row does not shift as the captions
        // change.
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance("99.Schein") + 8);
        edit->addWidget(l);
    }
    rows->addLayout(edit);

    auto* files = new QHBoxLayout;
    auto* save = actionButton("SpeedButton15", "Speichern …", "Speichern des berechneten Tipps in einer Datei", bars);
    auto* load = actionButton("SpeedButton16", "Laden …", "Laden eines Tipps aus einer Datei", bars);
    auto* text = actionButton("BitBtn7", "Text",
                              "Der Tipp wurd als Textgespeichert und angezeigt. Kann natürlich auch gedrucktwerden und "
                              "zur annahmestelle gebracht werden.",
                              bars);
    auto* print = actionButton("PrintButton", "Drucken …", "Den Ausdruck der Tipps mit dem Drucker des Systems drucken", bars);
    auto* pdf = actionButton("PdfButton", "Als PDF speichern …", "Den Ausdruck der Tipps als PDF-Datei speichern", bars);
    for (QToolButton* b : {save, load, text, print, pdf}) files->addWidget(b);
    files->addStretch(1);
    rows->addLayout(files);

    connect(add, &QToolButton::clicked, this, [this] { addTip(); });
    connect(change, &QToolButton::clicked, this, [this] { editTip(); });
    connect(remove, &QToolButton::clicked, this, [this] { deleteTip(); });
    connect(all, &QToolButton::clicked, this, [this] { deleteAllTips(); });
    connect(save, &QToolButton::clicked, this, [this] { saveTipFile(); });
    connect(load, &QToolButton::clicked, this, [this] { loadTipFile(); });
    connect(text, &QToolButton::clicked, this, [this] { writeTextPrintout(); });
    connect(print, &QToolButton::clicked, this, [this] { printPrintout(); });
    connect(pdf, &QToolButton::clicked, this, [this] { savePrintoutPdf(); });
    if (w_.slipPrint) connect(w_.slipPrint, &QToolButton::clicked, this, [this] { handToSlipPrinter(); });
    // A move in either list goes to selectRow, which carries it over to the other.
    for (QListView* list : {w_.tips, w_.results})
        connect(list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex& current) { selectRow(current.row()); });
    // A new evaluation or list keeps the selected tip selected in both lists, where it still exists.
    connect(state_.tips(), &QAbstractItemModel::modelAboutToBeReset, this, [this] { rowBeforeReset_ = selectedRow(); });
    // By now the view has dropped its current row, hence the row noted before the reset. If row 4
    // was selected and three tips remain, selectRow turns it into no selection.
    connect(state_.tips(), &QAbstractItemModel::modelReset, this, [this] { selectRow(rowBeforeReset_); });
    // A reset of the results leaves the tip list's selection alone, so that list supplies the row.
    connect(state_.results(), &QAbstractItemModel::modelReset, this, [this] { selectRow(selectedRow()); });
    connect(w_.tipsPerSlip, &QSpinBox::valueChanged, this, [this] { showPosition(); });
    w_.slipNumbers->installEventFilter(this);
    w_.slipNumbers->setCursor(Qt::PointingHandCursor);
}

TipListControls::~TipListControls() = default;

bool TipListControls::eventFilter(QObject* watched, QEvent* event) {
    // Releasing the mouse on the slip numbers opens their input. The event is not consumed, so the
    // widget still handles it itself.
    if (watched == w_.slipNumbers && event->type() == QEvent::MouseButtonRelease) enterSlipNumbers();
    return QObject::eventFilter(watched, event);
}

namespace {

// Makes `row` the current and selected row of `view`; none for a row it does not have.
void putOnRow(QListView* view, int row) {
    QAbstractItemModel* m = view->model();
    if (row < 0 || row >= m->rowCount()) {
        view->setCurrentIndex(QModelIndex());
        view->clearSelection();
        return;
    }
    view->setCurrentIndex(m->index(row, 0));
}

}  // namespace

// An invalid index has row -1, which therefore means "no tip selected" throughout.
int TipListControls::selectedRow() const { return w_.tips->currentIndex().row(); }

void TipListControls::selectRow(int row) {
    // Moving the lists below emits currentRowChanged, which calls this method again; the flag
    // stops that recursion while the two lists are briefly on different rows.
    if (syncing_) return;
    syncing_ = true;
    // The tip list decides whether a row exists. If the results are shorter, putOnRow clears the
    // selection in that list alone.
    if (row >= w_.tips->model()->rowCount()) row = -1;
    putOnRow(w_.tips, row);
    putOnRow(w_.results, row);
    syncing_ = false;
    showPosition();
}

void TipListControls::showPosition() {
    const int row = selectedRow();
    slipLabel_->setText(qs(slipCaption(row, w_.tipsPerSlip->value())));
    tipLabel_->setText(qs(tipCaption(row, w_.tipsPerSlip->value())));
}

// Adding and editing share this path. A scripted choice takes effect only if both its model and
// its dialog are set; otherwise the shared number-choice window is used, and without one nothing
// is changed. formDialog is declared outside the branch because dialog may point to it until the
// end.
void TipListControls::runEdit(bool add) {
    NumberChoice* model = scriptedChoice_;
    NumberChoiceDialog* dialog = scriptedDialog_;
    FormPickDialog formDialog;
    if (!model || !dialog) {
        formDialog.form = numberChoiceForm ? numberChoiceForm() : nullptr;
        if (!formDialog.form) return;
        model = &formDialog.form->model();
        dialog = &formDialog;
    }
    TipEditContext ctx{ask(), *model, *dialog, programRandom(), w_.numbersPerTip->value(), ws_.systemText, {}};
    // The system text goes back to the workspace before evaluating, so that the evaluation sees
    // the edited one. The lambda holds ctx by reference and must not outlive this call.
    ctx.evaluate = [this, &ctx] {
        ws_.systemText = ctx.systemBoxText;
        state_.evaluate();
    };
    // The namespace is spelled out because the member functions of the same name would hide the
    // free ones. The result is the row to select afterwards.
    const int row = add ? quintor::addTip(ctx, ws_.tipList, selectedRow()) : quintor::editTip(ctx, ws_.tipList, selectedRow());
    // The window is redrawn after its model was used for the edit; with a scripted choice there is
    // no window.
    if (formDialog.form) formDialog.form->refresh();
    state_.tipListEdited();
    selectRow(row);
}

void TipListControls::addTip() { runEdit(true); }
void TipListControls::editTip() { runEdit(false); }

void TipListControls::deleteTip() {
    // The evaluation is handed in as a callback, so the free function decides if and when it runs.
    const int row = quintor::deleteTip(ws_.tipList, selectedRow(), [this] { state_.evaluate(); });
    state_.tipListEdited();
    selectRow(row);
}

void TipListControls::deleteAllTips() {
    // When this returns false, the models and the selection are left untouched.
    if (!quintor::deleteAllTips(ask(), ws_.tipList, ws_.resultList)) return;
    state_.tipListEdited();
    selectRow(-1);
}

void TipListControls::enterSlipNumbers() {
    // The answer goes both to the widget and to the settings, which keeps the two equal.
    const std::string text = quintor::enterSlipNumbers(ask(), ss(w_.slipNumbers->text()));
    w_.slipNumbers->setText(qs(text));
    ws_.settings.slipLotNumbers = text;
}

void TipListControls::saveTipFile() {
    auto path = ask().saveFile(tipFileSaveDialog(ws_.home, ws_.chosenDrawDate, today()));
    // No path means the dialog was cancelled, which ends quietly; a failed write is reported.
    if (!path) return;
    std::string error;
    if (!quintor::saveTipFile(*path, ws_.tipList, &error)) ask().message(error);
}

void TipListControls::loadTipFile() {
    bool loaded = false;
    if (auto path = ask().openFile(tipFileOpenDialog(ws_.home))) {
        std::string error;
        if (auto lines = readTipFile(*path, &error)) {
            ws_.tipList = std::move(*lines);
            // The old results belong to the replaced tips and would no longer match them row by
            // row.
            ws_.resultList.clear();
            loaded = true;
        } else {
            ask().message(error);
        }
    }
    // Reached also after a cancelled dialog or a failed read: the list already present is then
    // normalised and shown anew.
    NormalisedTips n = normaliseTipLines(ws_.tipList, ws_.systemText);
    ws_.tipList = std::move(n.lines);
    ws_.systemText = n.systemBoxText;
    // The total changes only for a list that really came from a file.
    if (loaded) w_.tipsTotal->setValue(tipsTotalAfterLoad(ws_.tipList.size()));
    state_.tipListEdited();
    state_.showDrawForChosenDate(ask());
    selectRow(-1);
}

std::vector<PrintLine> TipListControls::printout() const {
    // The date of the current draw comes first; the chosen date steps in while no valid draw is
    // there.
    const DayNumber drawDate = ws_.current.valid() ? ws_.current.date : ws_.chosenDrawDate;
    return printoutLines(printoutDate(drawDate, ws_.days), ws_.tipList, w_.tipsPerSlip->value(), ws_.drawsOutOfDate);
}

std::string TipListControls::writeTextPrintout() {
    std::string error;
    const std::string path = writePrintoutFile(ws_.home, printout(), &error);
    if (path.empty()) {
        ask().message(error);
        return {};
    }
    // A missing viewer is only reported. The file exists by then, so its path is still returned;
    // an empty result means that writing failed.
    if (openWithViewer && !openWithViewer(path)) ask().message(noViewerMessage(path));
    return path;
}

void TipListControls::printPrintout() {
    // The lines are fixed before the dialog opens, so the print shows the list as it was when the
    // button was pressed.
    const auto lines = printout();
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName("Lotto-Quintor Tipp");
    QPrintDialog dialog(&printer, w_.tips->window());
    dialog.setWindowTitle("Tipps drucken");
    if (dialog.exec() != QDialog::Accepted) return;
    // A return value of 0 is taken as a print that never started.
    if (paintPrintout(printer, lines) == 0) ask().message("Der Druck konnte nicht gestartet werden.");
}

void TipListControls::savePrintoutPdf() {
    // The file name is appended directly, so the home path has to end with a separator.
    auto path = ask().saveFile({"Als PDF speichern", ws_.home + "Tipp.pdf", "pdf", "PDF-Dokument|*.pdf"});
    if (!path) return;
    std::string error;
    if (!writePrintoutPdf(*path, printout(), &error)) ask().message(error);
}

void TipListControls::handToSlipPrinter() {
    // A starter that is already set takes precedence. Otherwise one is created on first use and
    // kept for later calls; ownStarter_ owns it and starter_ merely points to it.
    if (!starter_) {
        if (!ownStarter_) ownStarter_ = std::make_unique<DetachedProgramStarter>();
        starter_ = ownStarter_.get();
    }
    // Put together on every call, so changes to the printer path or the tips per slip take effect
    // at once.
    const SlipPrintJob job{ws_.home, ss(w_.slipPrinterPath->text()), executableFolder(), workingFolder(),
                           w_.tipsPerSlip->value()};
    handSlipsToPrinter(job, ws_.tipList, ask(), *starter_);
}

}  // namespace quintor::ui
