/*
 * Small helpers shared by the windows: text and date conversion, object names, layout search, and
 * a few widgets with adjusted sizing. Most stand alone. The exceptions are the gap check box,
 * which repositions its embedded widgets whenever its size, font or style changes, and the date
 * picker, which converts through the two date functions.
 */
#include "ui/widgets.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStyle>
#include <QStatusBar>
#include <QStyleOptionButton>

#include "app/settings_model.h"

namespace quintor::ui {

QString qs(const std::string& s) { return QString::fromStdString(s); }

void setObjectNames(std::initializer_list<std::pair<QObject*, const char*>> names) {
    for (const auto& [object, name] : names) object->setObjectName(name);
}

// Searches depth first. `index` is written as soon as the widget is found, even if its layout is
// no box layout and the result is null, so read it only after a non-null return.
QBoxLayout* layoutHolding(QLayout* layout, QWidget* w, int* index) {
    if (!layout) return nullptr;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == w) {
            *index = i;
            return qobject_cast<QBoxLayout*>(layout);
        }
        if (QBoxLayout* inner = layoutHolding(item->layout(), w, index)) return inner;
    }
    return nullptr;
}
std::string ss(const QString& s) { return s.toStdString(); }

StatusPanels makeStatusPanels(QWidget* parent) {
    auto* bar = new QStatusBar(parent);
    auto* first = new QLabel(bar);
    first->setMinimumWidth(150);
    auto* second = new QLabel(bar);
    second->setMinimumWidth(50);
    bar->addWidget(first);
    bar->addWidget(second, 1);
    return {bar, first, second};
}

QSpinBox* makeSpin(QWidget* parent, Value option) {
    const ValueDef& d = def(option);
    auto* sb = new QSpinBox(parent);
    sb->setObjectName(QString::fromStdString(d.objectName()));
    sb->findChild<QLineEdit*>()->setObjectName(QString("Edit%1").arg(d.edit));
    // The range must precede the value: a new spin box ends at 99 and would cut a larger default.
    sb->setRange(d.min, d.max);
    sb->setValue(d.defaultValue);
    sb->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    // Typing reports a change only when the entry is finished, not after each digit.
    sb->setKeyboardTracking(false);
    // The width follows the digits of the maximum: 999 has three, giving 28 + 27 = 55 pixels.
    int digits = QString::number(d.max).size();
    sb->setFixedWidth(28 + 9 * digits);
    return sb;
}

void PageLaidOutWhenShown::showEvent(QShowEvent* event) {
    if (!laidOut_) {
        // Set before updateGeometry, because the size hints stay empty while it is false.
        laidOut_ = true;
        updateGeometry();  // the tab control now takes this page's sizes into account
    }
    QWidget::showEvent(event);
}

GapCheckBox::GapCheckBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent) {}

// The check box becomes the owner. The order of calls decides the gap: the first widget takes the
// first one.
void GapCheckBox::placeInGap(QWidget* w) {
    w->setParent(this);
    inGaps_.push_back(w);
    layoutGaps();
}

QSize GapCheckBox::sizeHint() const {
    QSize s = QCheckBox::sizeHint();
    int h = s.height();
    // The tallest embedded widget sets the height, so a spin box is not cut off by a lower check
    // box.
    for (QWidget* w : inGaps_) h = std::max(h, w->sizeHint().height());
    return QSize(s.width(), h);
}

void GapCheckBox::resizeEvent(QResizeEvent* e) {
    QCheckBox::resizeEvent(e);
    layoutGaps();
}

bool GapCheckBox::event(QEvent* e) {
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) layoutGaps();
    return QCheckBox::event(e);
}

// A gap is a run of at least four blanks; surplus gaps or widgets are left alone. For a gap from
// 100 to 180 the limit is 76 pixels: a widget 60 wide keeps its width and starts at 110, one 90
// wide shrinks to 76 and starts at 102. In a gap of 20 the floor of 24 applies, so the widget
// overlaps 2 pixels on each side.
void GapCheckBox::layoutGaps() {
    QStyleOptionButton opt;
    initStyleOption(&opt);
    QRect textRect = style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, this);
    QFontMetrics fm(font());
    const QString t = text();
    static const QRegularExpression gap(" {4,}");
    auto it = gap.globalMatch(t);
    int i = 0;
    while (it.hasNext() && i < inGaps_.size()) {
        auto m = it.next();
        int x0 = textRect.left() + fm.horizontalAdvance(t.left(m.capturedStart()));
        int x1 = textRect.left() + fm.horizontalAdvance(t.left(m.capturedEnd()));
        QWidget* w = inGaps_[i++];
        int wdt = std::min(w->width() > 0 ? w->width() : w->sizeHint().width(), std::max(24, x1 - x0 - 4));
        int h = std::min(height(), w->sizeHint().height());
        w->setGeometry(x0 + (x1 - x0 - wdt) / 2, (height() - h) / 2, wdt, h);
    }
}

QDate qdateFromDay(DayNumber d) {
    CivilDate c = civilFromDay(static_cast<long>(d));
    return QDate(c.year, c.month, c.day);
}

DayNumber dayFromQDate(const QDate& d) { return dayFromCivil(d.year(), d.month(), d.day()); }

DatePicker::DatePicker(QWidget* parent) : QDateEdit(parent) {
    setDisplayFormat("dd.MM.yyyy");
    setCalendarPopup(true);
    setMinimumDate(QDate(1955, 10, 9));
    setMaximumDate(QDate(9999, 12, 31));
}

DayNumber DatePicker::day() const { return dayFromQDate(date()); }

void DatePicker::setDay(DayNumber d) {
    QDate q = qdateFromDay(d);
    // 8 October 1955 lies a day before the minimum, so the picker keeps its date and day() returns
    // the earlier value.
    if (q.isValid() && q >= minimumDate() && q <= maximumDate()) setDate(q);
}

}  // namespace quintor::ui
