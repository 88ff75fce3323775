#pragma once
// What the tabs of the main window are built from: plain texts and buttons, and the generator's
// check boxes and spin controls, each made for the option it shows.
#include <QList>
#include <QWidget>
#include <initializer_list>
#include <map>
#include <utility>

#include "app/settings_model.h"
#include "ui/chart_trigger.h"
#include "generator/option_table.h"

class QCheckBox;
class QFont;
class QLabel;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace quintor::ui {

class GapCheckBox;

QLabel* textLabel(const QString& text, QWidget* parent);
QLabel* heading(const QString& text, QWidget* parent);  // bold, wrapping
QToolButton* flatButton(const QString& text, QWidget* parent, const QString& hint = {});
QFont listFont(bool bold);  // fixed pitch, for tip lines and draw labels

// The generator's option controls of one tab, by the option they show.
class OptionControls {
public:
    // A check box with the option's caption and default unless `caption` is given.
    QCheckBox* box(Switch option, QWidget* parent, const QString& caption = {});
    // A check box whose caption has gaps for the spin controls `spins`.
    GapCheckBox* gapBox(Switch option, std::initializer_list<Value> spins, QWidget* parent);
    QSpinBox* spin(Value option, QWidget* parent);

    void load(const AppSettings& s) const;
    void save(AppSettings& s) const;

    const std::map<Switch, QCheckBox*>& boxes() const { return boxes_; }
    const std::map<Value, QSpinBox*>& spins() const { return spins_; }
    QSpinBox* spinAt(Value option) const { return spins_.at(option); }

private:
    std::map<Switch, QCheckBox*> boxes_;
    std::map<Value, QSpinBox*> spins_;
};

// A page of option controls that reads them from and writes them to the settings.
class OptionPage : public QWidget {
public:
    explicit OptionPage(QWidget* parent = nullptr) : QWidget(parent) {}
    virtual void load(const AppSettings& s) { options_.load(s); }
    virtual void save(AppSettings& s) const { options_.save(s); }
    const OptionControls& options() const { return options_; }
    OptionControls& options() { return options_; }
    // The buttons and captions that show a statistic of the past draws.
    const ChartTriggers& chartTriggers() const { return chartTriggers_; }

protected:
    OptionControls options_;
    ChartTriggers chartTriggers_;
};

}  // namespace quintor::ui
