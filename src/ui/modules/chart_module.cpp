// The chart module: the bar chart of a statistic series through Qt Charts.
#include <QChartView>
#include <QCursor>
#include <QToolTip>

#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QEvent>
#include <QFontMetrics>
#include <QStackedBarSeries>
#include <QTextDocumentFragment>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "ui/chart_module.h"

namespace quintor::ui {

namespace {

const QColor kRed(220, 0, 0);
const QColor kGreen(0, 150, 0);
const QColor kDefault(32, 159, 223);

// Breaks `text` after runs of blanks into lines no wider than `width`; every blank stays.
QString wrappedHtml(const QString& text, const QFont& font, int width) {
    QFontMetrics fm(font);
    QStringList lines;
    QString line, pendingBlanks;
    int i = 0;
    while (i < text.size()) {
        int j = i;
        while (j < text.size() && text[j] != ' ') ++j;
        const QString word = text.mid(i, j - i);
        int k = j;
        while (k < text.size() && text[k] == ' ') ++k;
        const QString candidate = line.isEmpty() ? word : line + pendingBlanks + word;
        if (!line.isEmpty() && fm.horizontalAdvance(candidate) > width) {
            lines << line + pendingBlanks;  // the blanks stay, so the lines join to the caption
            line = word;
        } else {
            line = candidate;
        }
        pendingBlanks = text.mid(j, k - j);
        i = k;
    }
    if (!line.isEmpty() || lines.isEmpty()) lines << line;
    for (auto& l : lines) l = l.toHtmlEscaped().replace(' ', "&nbsp;");
    return "<div align=\"center\">" + lines.join("<br>") + "</div>";
}

// A tick distance of 1, 2 or 5 times a power of ten giving at most about six ticks.
double niceTickInterval(double span) {
    if (span <= 0) return 1;
    const double raw = span / 5.0;
    const double base = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * base >= raw) return std::max(1.0, m * base);
    return std::max(1.0, 10 * base);
}

class ModuleBarChart : public QChartView, public BarChart {
public:
    explicit ModuleBarChart(QWidget* parent);

    QWidget* widget() override { return this; }
    void showSeries(const StatisticSeries& series) override;
    void setTitleLines(const QStringList& lines) override;
    double valueAxisMin() const override;
    double valueAxisMax() const override;
    QString axisTitle() const override;
    QStringList xLabels() const override;
    QColor barColour(int index) const override;
    double barValue(int index) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyFont();  // the chart's texts follow the widget's font, which the window scales
    void relayout();

    StatisticSeries series_;
    QChart* chart_ = nullptr;
    QStackedBarSeries* bars_ = nullptr;
    QBarSet* red_ = nullptr;
    QBarSet* green_ = nullptr;
    QBarSet* plain_ = nullptr;
    QCategoryAxis* axisX_ = nullptr;
    QValueAxis* axisY_ = nullptr;
    QStringList titleLines_;
    int labelStep_ = 0;
};

}  // namespace

ModuleBarChart::ModuleBarChart(QWidget* parent) : QChartView(parent) {
    chart_ = new QChart;
    chart_->legend()->hide();
    chart_->setMargins(QMargins(4, 4, 4, 4));
    chart_->setBackgroundRoundness(0);
    QChart* builtIn = chart();  // the view's own empty chart; setChart gives up its ownership
    setChart(chart_);
    delete builtIn;
    setRenderHint(QPainter::Antialiasing);
    setMinimumSize(200, 150);

    bars_ = new QStackedBarSeries;
    red_ = new QBarSet("Primzahl");
    green_ = new QBarSet("Zahl");
    plain_ = new QBarSet("Anzahl");
    const std::pair<QBarSet*, QColor> sets[] = {{red_, kRed}, {green_, kGreen}, {plain_, kDefault}};
    for (const auto& [set, colour] : sets) {
        set->setColor(colour);
        set->setBorderColor(colour.darker(130));
        bars_->append(set);
    }
    bars_->setBarWidth(0.8);
    bars_->setLabelsVisible(false);
    // The exact value of the bar under the pointer.
    connect(bars_, &QStackedBarSeries::hovered, this, [this](bool inside, int index, QBarSet*) {
        setToolTip(inside ? barToolTipText(series_, index) : QString());
        if (inside) QToolTip::showText(QCursor::pos(), toolTip(), this);
        else QToolTip::hideText();
    });
    chart_->addSeries(bars_);

    axisX_ = new QCategoryAxis;
    axisX_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axisX_->setGridLineVisible(false);
    axisY_ = new QValueAxis;
    axisY_->setLabelFormat("%d");
    axisY_->setTickType(QValueAxis::TicksDynamic);
    chart_->addAxis(axisX_, Qt::AlignBottom);
    chart_->addAxis(axisY_, Qt::AlignLeft);
    bars_->attachAxis(axisX_);
    bars_->attachAxis(axisY_);
    applyFont();
    showSeries({});
}

void ModuleBarChart::applyFont() {
    const QFont f = font();
    axisX_->setLabelsFont(f);
    axisY_->setLabelsFont(f);
    QFont bold = f;
    bold.setBold(true);
    axisX_->setTitleFont(bold);
    chart_->setTitleFont(f);
}

void ModuleBarChart::changeEvent(QEvent* event) {
    QChartView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        applyFont();
        labelStep_ = 0;
        relayout();
    }
}

void ModuleBarChart::showSeries(const StatisticSeries& series) {
    series_ = series;
    QList<qreal> red, green, plain;
    for (const auto& p : series_.points) {
        red << (p.colour == BarColour::Red ? p.y : 0);
        green << (p.colour == BarColour::Green ? p.y : 0);
        plain << (p.colour == BarColour::Default ? p.y : 0);
    }
    for (auto* set : {red_, green_, plain_}) set->remove(0, set->count());
    red_->append(red);
    green_->append(green);
    plain_->append(plain);

    double lo = series_.min, hi = series_.max;
    if (series_.automaticAxes) lo = std::min(0.0, lo);
    if (hi <= lo) {  // a flat series still gets a visible range
        if (lo > 0) lo -= 1;
        hi = lo + 2;
    } else if (!series_.automaticAxes && lo > 0) {
        // A little below the minimum, so the smallest bar keeps a height and does not read as 0.
        lo = std::max(0.0, lo - std::max(1.0, std::ceil((hi - lo) * 0.05)));
    }
    axisY_->setRange(lo, hi);
    const double interval = niceTickInterval(hi - lo);
    axisY_->setTickAnchor(std::ceil(lo / interval) * interval);
    axisY_->setTickInterval(interval);
    if (series_.automaticAxes) axisY_->applyNiceNumbers();
    labelStep_ = 0;
    relayout();
}

void ModuleBarChart::setTitleLines(const QStringList& lines) {
    titleLines_ = lines;
    relayout();
}

void ModuleBarChart::resizeEvent(QResizeEvent* event) {
    QChartView::resizeEvent(event);
    relayout();
}

void ModuleBarChart::relayout() {
    // The plot area is the view less the value axis and the margins; the chart computes it
    // only when it paints, so a safe estimate is taken here.
    const double plotWidth = std::max(60.0, static_cast<double>(width()) - 90.0);
    const int textWidth = static_cast<int>(plotWidth) - 8;

    // Axis title and chart title wrap at blanks, so the chart never cuts them off.
    axisX_->setTitleText(wrappedHtml(QString::fromStdString(series_.caption), axisX_->titleFont(), textWidth));
    if (titleLines_.isEmpty()) {
        chart_->setTitle(QString());
    } else {
        QStringList parts;
        for (const auto& l : titleLines_) parts << wrappedHtml(l, chart_->titleFont(), std::max(100, width() - 24));
        chart_->setTitle(parts.join(QString()));
    }

    // Every x value under its bar when they fit, else every 2nd, 5th, 10th ... value. The chart
    // gives each label the axis width divided by the number of labels plus one, less a padding
    // on both sides, and shortens a label that does not fit to "...".
    const int n = static_cast<int>(series_.points.size());
    QFontMetrics fm(axisX_->labelsFont());
    int labelWidth = fm.horizontalAdvance("0");
    for (const auto& p : series_.points) labelWidth = std::max(labelWidth, fm.horizontalAdvance(QString::number(p.x)));
    const double kLabelPadding = 6.0;
    int step = 1;
    for (int s : {1, 2, 5, 10, 20, 25, 50, 100, 200}) {
        step = s;
        int labels = 0;
        for (const auto& p : series_.points)
            if (s == 1 || p.x % s == 0) ++labels;
        if (plotWidth / (labels + 1) - 2 * kLabelPadding >= labelWidth + 2) break;
    }
    if (step == labelStep_ && axisX_->count() > 0) return;
    labelStep_ = step;
    for (const auto& label : axisX_->categoriesLabels()) axisX_->remove(label);
    for (int i = 0; i < n; ++i) {
        const int x = series_.points[static_cast<size_t>(i)].x;
        if (step == 1 || x % step == 0) axisX_->append(QString::number(x), i);
    }
    axisX_->setStartValue(-0.5);
    axisX_->setRange(-0.5, std::max(1, n) - 0.5);
}

double ModuleBarChart::valueAxisMin() const { return axisY_->min(); }
double ModuleBarChart::valueAxisMax() const { return axisY_->max(); }

QString ModuleBarChart::axisTitle() const {
    QString t = QTextDocumentFragment::fromHtml(axisX_->titleText()).toPlainText();
    t.replace(QChar(0x00A0), ' ').remove('\n').remove(QChar(0x2028));
    return t;
}

QStringList ModuleBarChart::xLabels() const { return axisX_->categoriesLabels(); }

QColor ModuleBarChart::barColour(int index) const {
    if (index < 0 || index >= static_cast<int>(series_.points.size())) return {};
    switch (series_.points[static_cast<size_t>(index)].colour) {
        case BarColour::Red: return red_->color();
        case BarColour::Green: return green_->color();
        case BarColour::Default: break;
    }
    return plain_->color();
}

double ModuleBarChart::barValue(int index) const {
    if (index < 0 || index >= red_->count()) return 0;
    return red_->at(index) + green_->at(index) + plain_->at(index);
}

}  // namespace quintor::ui

extern "C" Q_DECL_EXPORT quintor::ui::BarChart* quintor_create_bar_chart(QWidget* parent) {
    return new quintor::ui::ModuleBarChart(parent);
}
