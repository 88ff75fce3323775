/*
 * Runs operations on the workspace core and tells the windows which parts changed. Most of the
 * detection sits in `publish()`, which compares the core with the snapshot in `announced_`,
 * refreshes the line models and then emits the signals; the option setters compare and emit by
 * themselves. The two line models read the core's vectors directly but keep a row count of their
 * own, so a change of the core reaches the views only when it is announced here.
 */
#include "app/workspace_model.h"

#include <QString>
#include <utility>

namespace quintor {

// ---------------------------------------------------------------------------------------- lists

LineListModel::LineListModel(WorkspaceModel& owner, Lines which) : owner_(owner), which_(which) {}

// Returns the live vector, which can already differ from the announced rows; callers have to allow
// for that.
const std::vector<std::string>& LineListModel::lines() const {
    return which_ == Lines::Tips ? owner_.core().tipList : owner_.core().resultList;
}

// A flat list has no child rows, so a valid parent gets 0.
int LineListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

QVariant LineListModel::data(const QModelIndex& index, int role) const {
    const auto& all = lines();
    // Both limits are needed, since the core can change the list before it is announced. With 12
    // announced rows and a list just emptied, row 5 gives an empty value instead of a read past
    // the end.
    if (!index.isValid() || index.row() >= rows_ || index.row() >= static_cast<int>(all.size())) return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    return QString::fromStdString(all[static_cast<std::size_t>(index.row())]);
}

void LineListModel::reload() {
    beginResetModel();
    rows_ = static_cast<int>(lines().size());
    endResetModel();
}

void LineListModel::appended() {
    const int now = static_cast<int>(lines().size());
    // Without growth there is no valid range to insert, so the model is reset instead. Growing
    // from 10 to 12 lines inserts rows 10 to 11.
    if (now <= rows_) {
        reload();
        return;
    }
    beginInsertRows(QModelIndex(), rows_, now - 1);
    rows_ = now;
    endInsertRows();
}

// ---------------------------------------------------------------------------------------- owner

WorkspaceModel::WorkspaceModel(Workspace& ws, QObject* parent)
    : QObject(parent),
      ws_(ws),
      tips_(*this, LineListModel::Lines::Tips),
      results_(*this, LineListModel::Lines::Results) {
    tips_.setObjectName("TipLines");
    results_.setObjectName("ResultLines");
    // The core evaluates the list after a new current draw or system; the screen hears of it.
    ws_.evaluateList = [this] { evaluate(); };
    // The snapshot starts equal to the workspace, so the first `publish()` reports only what
    // changed after construction.
    announced_.tipList = ws_.tipList;
    announced_.resultList = ws_.resultList;
    announced_.draw = drawKey();
    announced_.drawsOutOfDate = ws_.drawsOutOfDate;
    announced_.chosenDrawDate = ws_.chosenDrawDate;
    announced_.status = ws_.status;
    tips_.reload();
    results_.reload();
}

// The callback captures this object, while the workspace is only referenced and may live on. It
// stays empty afterwards, so it needs a new function before anyone calls it.
WorkspaceModel::~WorkspaceModel() { ws_.evaluateList = nullptr; }

// Joins the watched fields of the current draw into one comparable text; the line breaks keep
// neighbouring fields apart. A change in a field left out here raises no draw signal by itself.
std::string WorkspaceModel::drawKey() const {
    const CurrentDraw& c = ws_.current;
    return std::to_string(c.position) + '\n' + c.drawLabel + '\n' + c.crossSum + '\n' + c.super6Label + '\n' + c.spiel77Label;
}

void WorkspaceModel::publish() {
    const bool tips = announced_.tipList != ws_.tipList;
    const bool results = announced_.resultList != ws_.resultList;
    const std::string draw = drawKey();
    const bool current = announced_.draw != draw || announced_.drawsOutOfDate != ws_.drawsOutOfDate ||
                         announced_.chosenDrawDate != ws_.chosenDrawDate;
    const bool status = announced_.status != ws_.status;
    if (tips) {
        announced_.tipList = ws_.tipList;
        tips_.reload();
    }
    if (results) {
        announced_.resultList = ws_.resultList;
        results_.reload();
    }
    if (current) {
        announced_.draw = draw;
        announced_.drawsOutOfDate = ws_.drawsOutOfDate;
        announced_.chosenDrawDate = ws_.chosenDrawDate;
    }
    if (status) {
        announced_.status = ws_.status;
    }
    // Signals go out only after the whole snapshot is updated, so a slot that calls `publish()`
    // again finds nothing left to announce and does not recurse.
    if (tips) emit tipListChanged();
    if (results) emit resultListChanged();
    if (current) emit currentDrawChanged();
    if (status) emit statusChanged();
}

void WorkspaceModel::tipListEdited() {
    // Has to come before `publish()`, so that the message of a failed write goes out together with
    // the list.
    ws_.tipListChanged();  // writes "tipps.txt"; a failure lands in the status
    publish();
}

void WorkspaceModel::setTipList(std::vector<std::string> lines) {
    ws_.tipList = std::move(lines);
    ws_.resultList.clear();
    tipListEdited();
}

void WorkspaceModel::clearTipList() {
    ws_.tipList.clear();
    ws_.resultList.clear();
    publish();
}

void WorkspaceModel::appendTip(const std::string& line) {
    ws_.tipList.push_back(line);
    // The snapshot gets the same line, otherwise the next `publish()` would see a difference and
    // reset the whole model for each added tip.
    announced_.tipList.push_back(line);
    tips_.appended();
    emit tipListChanged();
}

// Also runs as the core's `evaluateList`, so a draw operation can publish here and again in
// `stepDone()`; the second call announces only what changed in between. `evaluated` is emitted
// even when the texts stayed the same.
void WorkspaceModel::evaluate() {
    ws_.evaluateTipList();
    publish();
    emit evaluated();
}

void WorkspaceModel::setStatusSummary(const std::string& text) {
    ws_.status.summary = text;
    publish();
}

void WorkspaceModel::setStatusDetail(const std::string& text) {
    ws_.status.detail = text;
    publish();
}

// ---------------------------------------------------------------------------------------- options

void WorkspaceModel::setFlag(Switch option, bool on) {
    // An unchanged value emits nothing, so a control that is refreshed on `optionsChanged` and
    // writes its value back starts no loop.
    if (ws_.settings.flag(option) == on) return;
    ws_.settings.setFlag(option, on);
    emit optionsChanged();
}

void WorkspaceModel::setSpin(Value option, int value) {
    if (ws_.settings.spin(option) == value) return;
    ws_.settings.setSpin(option, value);
    emit optionsChanged();
}

void WorkspaceModel::setChosenDrawDate(DayNumber date) {
    if (ws_.chosenDrawDate == date) return;
    // The snapshot keeps the old date, so the next `publish()` also emits `currentDrawChanged`.
    ws_.chosenDrawDate = date;
    emit optionsChanged();
}

void WorkspaceModel::setStatisticsStart(DayNumber date) {
    if (ws_.settings.statisticsStart == date) return;
    ws_.settings.statisticsStart = date;
    emit optionsChanged();
}

void WorkspaceModel::setDays(DrawDayFilter days) {
    if (ws_.days.saturday == days.saturday && ws_.days.wednesday == days.wednesday) return;
    ws_.days = days;
    emit optionsChanged();
}

// Stored without a signal, unlike the other options.
void WorkspaceModel::setClearBeforeRun(bool on) { ws_.clearBeforeRun = on; }

// ---------------------------------------------------------------------------------------- operations

void WorkspaceModel::stepDone(DayNumber chosenBefore) {
    // The draw operations move the chosen date to the draw they show.
    if (ws_.chosenDrawDate != chosenBefore) emit optionsChanged();
    publish();
}

void WorkspaceModel::showDrawForChosenDate(Prompts& prompts) {
    // Taken before the call because the core may overwrite the date; `stepDone()` needs the old
    // one to notice the move.
    const DayNumber chosen = ws_.chosenDrawDate;
    ws_.showDrawForChosenDate(prompts);
    stepDone(chosen);
}

void WorkspaceModel::showPreviousDraw(Prompts& prompts) {
    const DayNumber chosen = ws_.chosenDrawDate;
    ws_.showPreviousDraw(prompts);
    stepDone(chosen);
}

void WorkspaceModel::showNextDraw(Prompts& prompts) {
    const DayNumber chosen = ws_.chosenDrawDate;
    ws_.showNextDraw(prompts);
    stepDone(chosen);
}

void WorkspaceModel::enterDraw(Prompts& prompts, const DrawEntryDialog& dialog) {
    const DayNumber chosen = ws_.chosenDrawDate;
    ws_.enterDraw(prompts, dialog);
    stepDone(chosen);
}

void WorkspaceModel::deleteShownDraw(Prompts& prompts) {
    const DayNumber chosen = ws_.chosenDrawDate;
    ws_.deleteShownDraw(prompts);
    stepDone(chosen);
}

// Nothing is announced here; whatever the core changes meanwhile waits for the next `publish()`.
void WorkspaceModel::exportChosenDate(Prompts& prompts) { ws_.exportChosenDate(prompts); }

std::string WorkspaceModel::importDraws(Prompts& prompts, const std::string& file) {
    const DayNumber chosen = ws_.chosenDrawDate;
    std::string text = ws_.importDraws(prompts, file);
    stepDone(chosen);
    return text;
}

SystemBoxState WorkspaceModel::rebuildSystemBox() {
    // These two options are not in the snapshot, so `publish()` would miss a change the core makes
    // to them while rebuilding the box. They are compared by hand.
    const int perSlip = ws_.settings.spin(Value::TipsPerSlip);
    const DayNumber start = ws_.settings.statisticsStart;
    SystemBoxState st = ws_.systemBoxForSize();
    if (perSlip != ws_.settings.spin(Value::TipsPerSlip) || start != ws_.settings.statisticsStart)
        emit optionsChanged();
    publish();
    return st;
}

SystemChoice WorkspaceModel::chooseSystem(const std::string& systemText) {
    // `systemChosen()` takes no argument, so the text has to be in the workspace before the call.
    ws_.systemText = systemText;
    SystemChoice c = ws_.systemChosen();  // evaluates the list again for a reduced system
    publish();
    return c;
}

}  // namespace quintor
