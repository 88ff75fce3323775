#pragma once
// The options tab "Schein Optimierung": how the tips of a slip differ from each other and from
// the past draws, and which numbers are put at a disadvantage for higher quotas.
#include "ui/option_page.h"

namespace quintor::ui {

class SlipOptionsPage : public OptionPage {
public:
    explicit SlipOptionsPage(QWidget* parent = nullptr);
};

}  // namespace quintor::ui
