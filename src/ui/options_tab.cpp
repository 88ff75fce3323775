/*
 * Puts the five option pages into one tab widget with a census label below it, and passes settings
 * to and from them. Loading and saving both go through optionPages(), so the pages are treated
 * alike whatever options they hold.
 */
#include "ui/options_tab.h"

#include <QLabel>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ui/draw_data_page.h"
#include "ui/general_options_page.h"
#include "ui/math_options_page.h"
#include "ui/slip_options_page.h"
#include "ui/statistic_options_page.h"
#include "ui/widgets.h"

namespace quintor::ui {

OptionsTab::OptionsTab(QWidget* parent) : PageLaidOutWhenShown(parent) {
    auto* lay = new QVBoxLayout(this);
    pages = new QTabWidget(this);
    // The pages start without a parent; addTab() and setWidget() below take them over.
    statisticPage = new StatisticOptionsPage;
    slipPage = new SlipOptionsPage;
    mathPage = new MathOptionsPage;
    generalPage = new GeneralOptionsPage;
    drawDataPage = new DrawDataPage;
    // At the smallest window size the two choices of "Allgemein" need more height than the tab has.
    auto* generalScroll = new QScrollArea;
    // Lets the page grow with the tab, so scrolling starts only when the space is too small for
    // it.
    generalScroll->setWidgetResizable(true);
    generalScroll->setFrameShape(QFrame::NoFrame);
    generalScroll->setWidget(generalPage);
    pages->addTab(statisticPage, "Statistisch");
    pages->addTab(slipPage, "Schein Optimierung");
    pages->addTab(mathPage, "Mathematisch");
    pages->addTab(generalScroll, "Allgemein");
    pages->addTab(drawDataPage, "Ziehungsdaten/Test");
    lay->addWidget(pages, 1);
    censusLabel = new QLabel(this);
    censusLabel->setWordWrap(true);
    lay->addWidget(censusLabel);
    setObjectNames({{this, "TabSheet6"}, {pages, "PageControl2"}, {generalScroll, "TabSheet10Scroll"}, {censusLabel, "CensusLabel"}});
}

// A page left out here would still show but be neither loaded nor saved. The general page is
// listed itself, not the scroll area around it.
std::vector<OptionPage*> OptionsTab::optionPages() const {
    return {statisticPage, slipPage, mathPage, generalPage, drawDataPage};
}

void OptionsTab::load(const AppSettings& s) {
    for (OptionPage* p : optionPages()) p->load(s);
}

void OptionsTab::save(AppSettings& s) const {
    for (OptionPage* p : optionPages()) p->save(s);
}

}  // namespace quintor::ui
