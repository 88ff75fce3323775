#pragma once
// The options tab "Mathematisch": the conditions every tip row meets (cross sum, even and odd
// numbers, pairs, groups of consecutive numbers), each with the chart of the past draws.
#include "ui/option_page.h"

namespace quintor::ui {

class MathOptionsPage : public OptionPage {
public:
    explicit MathOptionsPage(QWidget* parent = nullptr);
};

}  // namespace quintor::ui
