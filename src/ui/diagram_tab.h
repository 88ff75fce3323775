#pragma once
// The tab "Diagramm": the date the statistics end with and the place of their chart.
#include <QWidget>

#include "app/settings_model.h"

class QLabel;
class QToolButton;

namespace quintor::ui {

class DatePicker;

class DiagramTab : public QWidget {
public:
    explicit DiagramTab(QWidget* parent = nullptr);
    void load(const AppSettings& s);
    void save(AppSettings& s) const;

    DatePicker* statisticsStart = nullptr;  // the first date of the statistics window (its hint says "ENddatum")
    QWidget* body = nullptr;              // the statistics panel fills it
};

// The tabs "Super 6" and "Spiel 77": stepping through the draws, and the place of their chart.
class LotNumberTab : public QWidget {
public:
    // The object names of the tab, its draw label and its two stepping buttons.
    struct Names {
        const char* tab;
        const char* drawLabel;
        const char* previous;
        const char* next;
    };
    explicit LotNumberTab(const Names& names, QWidget* parent = nullptr);

    QToolButton* previousDrawButton = nullptr;
    QToolButton* nextDrawButton = nullptr;
    QLabel* drawLabel = nullptr;
    QWidget* body = nullptr;  // the statistics panel fills it
};

}  // namespace quintor::ui
