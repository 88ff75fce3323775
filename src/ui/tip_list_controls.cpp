#include "ui/tip_list_controls.h"

#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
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
    NumberChoiceWindow* form = nullptr;
    ChoiceResult showModal(NumberChoice&) override {
        form->refresh();
        return form->execChoice();
    }
};

}  // namespace

TipListControls::TipListControls(Workspace& ws, Prompts& prompts, const TipListWidgets& widgets, QWidget* bars)
    : QObject(bars), ws_(ws), prompts_(&prompts), w_(widgets) {
    openWithViewer = openInViewer;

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
    for (QListWidget* list : {w_.tips, w_.results})
        connect(list, &QListWidget::currentRowChanged, this, [this](int row) { selectRow(row); });
    connect(w_.tipsPerSlip, &QSpinBox::valueChanged, this, [this] { showPosition(); });
    w_.slipNumbers->installEventFilter(this);
    w_.slipNumbers->setCursor(Qt::PointingHandCursor);
}

TipListControls::~TipListControls() = default;

bool TipListControls::eventFilter(QObject* watched, QEvent* event) {
    if (watched == w_.slipNumbers && event->type() == QEvent::MouseButtonRelease) enterSlipNumbers();
    return QObject::eventFilter(watched, event);
}

void TipListControls::pullList() {
    ws_.tipList.clear();
    for (int i = 0; i < w_.tips->count(); ++i) ws_.tipList.push_back(ss(w_.tips->item(i)->text()));
}

void TipListControls::showList() {
    const QSignalBlocker b1(w_.tips), b2(w_.results);
    w_.tips->clear();
    for (const auto& l : ws_.tipList) w_.tips->addItem(qs(l));
    w_.results->clear();
    for (const auto& l : ws_.resultList) w_.results->addItem(qs(l));
}

int TipListControls::selectedRow() const { return w_.tips->currentRow(); }

void TipListControls::selectRow(int row) {
    if (syncing_) return;
    syncing_ = true;
    if (row >= w_.tips->count()) row = -1;
    w_.tips->setCurrentRow(row);
    if (row < 0) w_.tips->clearSelection();
    if (row >= 0 && row < w_.results->count()) {
        w_.results->setCurrentRow(row);
    } else {
        w_.results->setCurrentRow(-1);
        w_.results->clearSelection();
    }
    syncing_ = false;
    showPosition();
}

void TipListControls::showPosition() {
    const int row = selectedRow();
    slipLabel_->setText(qs(slipCaption(row, w_.tipsPerSlip->value())));
    tipLabel_->setText(qs(tipCaption(row, w_.tipsPerSlip->value())));
}

void TipListControls::runEdit(bool add) {
    pullList();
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
    ctx.evaluate = [this, &ctx] {
        ws_.systemText = ctx.systemBoxText;
        if (evaluateAndShow) evaluateAndShow();
    };
    const int row = add ? quintor::addTip(ctx, ws_.tipList, selectedRow()) : quintor::editTip(ctx, ws_.tipList, selectedRow());
    if (formDialog.form) formDialog.form->refresh();
    showList();
    selectRow(row);
}

void TipListControls::addTip() { runEdit(true); }
void TipListControls::editTip() { runEdit(false); }

void TipListControls::deleteTip() {
    pullList();
    const int row = quintor::deleteTip(ws_.tipList, selectedRow(), [this] {
        if (evaluateAndShow) evaluateAndShow();
    });
    showList();
    selectRow(row);
}

void TipListControls::deleteAllTips() {
    pullList();
    if (!quintor::deleteAllTips(ask(), ws_.tipList, ws_.resultList)) return;
    showList();
    selectRow(-1);
}

void TipListControls::enterSlipNumbers() {
    const std::string text = quintor::enterSlipNumbers(ask(), ss(w_.slipNumbers->text()));
    w_.slipNumbers->setText(qs(text));
    ws_.settings.slipLotNumbers = text;
}

void TipListControls::saveTipFile() {
    pullList();
    auto path = ask().saveFile(tipFileSaveDialog(ws_.home, ws_.chosenDrawDate, today()));
    if (!path) return;
    std::string error;
    if (!quintor::saveTipFile(*path, ws_.tipList, &error)) ask().message(error);
}

void TipListControls::loadTipFile() {
    pullList();
    bool loaded = false;
    if (auto path = ask().openFile(tipFileOpenDialog(ws_.home))) {
        std::string error;
        if (auto lines = readTipFile(*path, &error)) {
            ws_.tipList = std::move(*lines);
            ws_.resultList.clear();
            loaded = true;
        } else {
            ask().message(error);
        }
    }
    NormalisedTips n = normaliseTipLines(ws_.tipList, ws_.systemText);
    ws_.tipList = std::move(n.lines);
    ws_.systemText = n.systemBoxText;
    if (loaded) w_.tipsTotal->setValue(tipsTotalAfterLoad(ws_.tipList.size()));
    showList();
    if (showDrawForChosenDate) showDrawForChosenDate();
    selectRow(-1);
}

std::vector<PrintLine> TipListControls::printout() const {
    const DayNumber drawDate = ws_.current.valid() ? ws_.current.date : ws_.chosenDrawDate;
    return printoutLines(printoutDate(drawDate, ws_.days), ws_.tipList, w_.tipsPerSlip->value(), ws_.drawsOutOfDate);
}

std::string TipListControls::writeTextPrintout() {
    pullList();
    std::string error;
    const std::string path = writePrintoutFile(ws_.home, printout(), &error);
    if (path.empty()) {
        ask().message(error);
        return {};
    }
    if (openWithViewer && !openWithViewer(path)) ask().message(noViewerMessage(path));
    return path;
}

void TipListControls::printPrintout() {
    pullList();
    const auto lines = printout();
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName("Lotto-Quintor Tipp");
    QPrintDialog dialog(&printer, w_.tips->window());
    dialog.setWindowTitle("Tipps drucken");
    if (dialog.exec() != QDialog::Accepted) return;
    if (paintPrintout(printer, lines) == 0) ask().message("Der Druck konnte nicht gestartet werden.");
}

void TipListControls::savePrintoutPdf() {
    pullList();
    auto path = ask().saveFile({"Als PDF speichern", ws_.home + "Tipp.pdf", "pdf", "PDF-Dokument|*.pdf"});
    if (!path) return;
    std::string error;
    if (!writePrintoutPdf(*path, printout(), &error)) ask().message(error);
}

void TipListControls::handToSlipPrinter() {
    pullList();
    if (!starter_) {
        if (!ownStarter_) ownStarter_ = std::make_unique<DetachedProgramStarter>();
        starter_ = ownStarter_.get();
    }
    const SlipPrintJob job{ws_.home, ss(w_.slipPrinterPath->text()), executableFolder(), workingFolder(),
                           w_.tipsPerSlip->value()};
    handSlipsToPrinter(job, ws_.tipList, ask(), *starter_);
}

}  // namespace quintor::ui
