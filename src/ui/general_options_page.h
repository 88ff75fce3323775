#pragma once
// The options tab "Allgemein": the review of the numbers, the attempts per tip, and how the
// Superzahl and the lot number of an online slip are chosen.
#include "ui/option_page.h"

class QButtonGroup;

namespace quintor::ui {

class GeneralOptionsPage : public OptionPage {
public:
    explicit GeneralOptionsPage(QWidget* parent = nullptr);
    void load(const AppSettings& s) override;  // also the two choices
    void save(AppSettings& s) const override;

    QButtonGroup* superzahlChoice = nullptr;  // "Superzahl Option"
    QButtonGroup* lotNumberChoice = nullptr;  // "Super6 und Spiel77 Option"
};

}  // namespace quintor::ui
