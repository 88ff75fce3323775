#pragma once
// The tab "Optionen": the inner tabs of the generator's options and the draw data, and under them
// the census of the rows the options let through.
#include <QWidget>

#include "ui/widgets.h"
#include <vector>

#include "app/settings_model.h"

class QLabel;
class QTabWidget;

namespace quintor::ui {

class DrawDataPage;
class GeneralOptionsPage;
class MathOptionsPage;
class OptionPage;
class SlipOptionsPage;
class StatisticOptionsPage;

class OptionsTab : public PageLaidOutWhenShown {
public:
    explicit OptionsTab(QWidget* parent = nullptr);
    void load(const AppSettings& s);
    void save(AppSettings& s) const;

    QTabWidget* pages = nullptr;
    StatisticOptionsPage* statisticPage = nullptr;
    SlipOptionsPage* slipPage = nullptr;
    MathOptionsPage* mathPage = nullptr;
    GeneralOptionsPage* generalPage = nullptr;
    DrawDataPage* drawDataPage = nullptr;
    QLabel* censusLabel = nullptr;

    std::vector<OptionPage*> optionPages() const;
};

}  // namespace quintor::ui
