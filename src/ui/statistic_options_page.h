#pragma once
// The options tab "Statistisch": numbers the statistics favour, each with its chart button.
#include "ui/option_page.h"

namespace quintor::ui {

class StatisticOptionsPage : public OptionPage {
public:
    explicit StatisticOptionsPage(QWidget* parent = nullptr);

    // What the percentage of the favoured numbers means; rewritten when one of them is set.
    QLabel* percentHint = nullptr;
};

}  // namespace quintor::ui
