#pragma once
// Small widget layer with the behaviour the program's windows expect.
#include <QBoxLayout>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QSpinBox>
#include <QString>
#include <QVector>
#include <initializer_list>
#include <utility>

#include "base/dates.h"
#include "generator/option_table.h"

class QStatusBar;

namespace quintor::ui {

// A status bar with two text panels: the first at least 150 pixels wide and growing with a longer
// text, the second taking the rest of the width.
struct StatusPanels {
    QStatusBar* bar;
    QLabel* first;
    QLabel* second;
};
StatusPanels makeStatusPanels(QWidget* parent);

// A page of a tab control that measures its contents only once it is first shown. Until then it
// answers the size questions of the tab control with an empty size, so a start that shows another
// page does not lay out (and shape every caption of) a page nobody has looked at yet. The page
// takes the tab control's whole area when shown, so nothing on the screen changes.
class PageLaidOutWhenShown : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return laidOut_ ? QWidget::sizeHint() : QSize(); }
    QSize minimumSizeHint() const override { return laidOut_ ? QWidget::minimumSizeHint() : QSize(); }
    bool laidOut() const { return laidOut_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool laidOut_ = false;
};

// The spin control of an option, with the option's range and default; it clamps to its range.
QSpinBox* makeSpin(QWidget* parent, Value option);

// A check box whose caption keeps runs of blanks; spin boxes placed into it sit in those gaps.
class GapCheckBox : public QCheckBox {
    Q_OBJECT
public:
    GapCheckBox(const QString& caption, QWidget* parent = nullptr);
    void placeInGap(QWidget* w);  // next free gap, in caption order
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool event(QEvent* e) override;

private:
    void layoutGaps();
    QVector<QWidget*> inGaps_;
};

// A date picker on day numbers, shown as "dd.MM.yyyy".
class DatePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit DatePicker(QWidget* parent = nullptr);
    DayNumber day() const;
    void setDay(DayNumber d);  // a date the picker cannot take is ignored
};

QDate qdateFromDay(DayNumber d);
DayNumber dayFromQDate(const QDate& d);

// Gives each control its object name: the names stored settings, scripts and window tests know.
void setObjectNames(std::initializer_list<std::pair<QObject*, const char*>> names);

QString qs(const std::string& s);
// The box layout that holds `w` and its index there, searched through nested layouts; null when none.
QBoxLayout* layoutHolding(QLayout* layout, QWidget* w, int* index);
std::string ss(const QString& s);

}  // namespace quintor::ui
