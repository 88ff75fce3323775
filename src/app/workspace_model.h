#pragma once
// The one owner of the main window's state: the workspace with the signals that say what changed.
// Every change of the tip list, the current draw, the status texts and the options goes through
// it, or is announced by it after a core call (`publish`). The windows show what it announces;
// the tip list and its hits are item models over the workspace's own lines, not copies.
#include <QAbstractListModel>
#include <QObject>
#include <string>
#include <vector>

#include "app/workspace.h"

namespace quintor {

class WorkspaceModel;

// The lines of one list of the workspace as an item model. The row count is the one last
// announced, so a view never reads a line the model has not told it about.
class LineListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum class Lines { Tips, Results };
    LineListModel(WorkspaceModel& owner, Lines which);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    friend class WorkspaceModel;
    const std::vector<std::string>& lines() const;
    void reload();           // the whole list changed
    void appended();         // lines were added at the end

    WorkspaceModel& owner_;
    Lines which_;
    int rows_ = 0;
};

class WorkspaceModel : public QObject {
    Q_OBJECT
public:
    explicit WorkspaceModel(Workspace& ws, QObject* parent = nullptr);
    ~WorkspaceModel() override;

    // Reading is free; a change made on the core directly is announced with publish().
    Workspace& core() { return ws_; }
    const Workspace& core() const { return ws_; }
    LineListModel* tips() { return &tips_; }
    LineListModel* results() { return &results_; }

    // ---- the tip list
    // A new list (loaded, emptied, computed): the hits of the old one go, "tipps.txt" follows.
    void setTipList(std::vector<std::string> lines);
    // The lines were changed in place by an editing rule: "tipps.txt" and the views follow.
    void tipListEdited();
    // Emptied for a calculation that fills it line by line. "tipps.txt" keeps the old list until
    // the run's list is evaluated, so a run that breaks off never leaves the file empty.
    void clearTipList();
    // One line added at the end, as a running calculation delivers it (no file write per line).
    void appendTip(const std::string& line);
    // Evaluates the list against the current draw and announces lists, status and result.
    void evaluate();

    // ---- status texts
    // the outcome in a few words ("Max-Gewinn 4er"), and the message of the last action
    void setStatusSummary(const std::string& text);
    void setStatusDetail(const std::string& text);

    // ---- options (what the census and a run read)
    void setFlag(Switch option, bool on);
    void setSpin(Value option, int value);
    void setChosenDrawDate(DayNumber date);
    void setStatisticsStart(DayNumber date);
    void setDays(DrawDayFilter days);
    void setClearBeforeRun(bool on);

    // ---- the operations of the core, announced afterwards
    void showDrawForChosenDate(Prompts& prompts);
    void showPreviousDraw(Prompts& prompts);
    void showNextDraw(Prompts& prompts);
    void enterDraw(Prompts& prompts, const DrawEntryDialog& dialog);
    void deleteShownDraw(Prompts& prompts);
    void exportChosenDate(Prompts& prompts);
    std::string importDraws(Prompts& prompts, const std::string& file);
    SystemBoxState rebuildSystemBox();
    SystemChoice chooseSystem(const std::string& systemText);

    // Announces whatever the core changed since the last announcement. For the callers that work
    // on the core directly: a finished run or back-test, the update, the syndicate's actions.
    void publish();

signals:
    void tipListChanged();      // the tip lines (the file "tipps.txt" follows them)
    void resultListChanged();   // the hits beside them
    void currentDrawChanged();  // the current draw, its date and the notice of outdated draws
    void statusChanged();       // the two status texts
    void optionsChanged();      // a switch, value, weekday, the chosen date or the statistics start
    void evaluated();           // a list evaluation finished: lastEvaluation holds its result

private:
    struct Announced {
        std::vector<std::string> tipList, resultList;
        std::string draw;  // the labels and the position of the current draw
        std::string drawsOutOfDate;
        DayNumber chosenDrawDate = 0;
        StatusReport status;
    };
    std::string drawKey() const;
    void stepDone(DayNumber chosenBefore);  // after a draw operation of the core

    Workspace& ws_;
    LineListModel tips_;
    LineListModel results_;
    Announced announced_;
    int evaluationDepth_ = 0;
};

}  // namespace quintor
