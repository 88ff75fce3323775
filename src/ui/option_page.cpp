#include "ui/option_page.h"

#include <QCheckBox>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include "ui/widgets.h"

namespace quintor::ui {

QLabel* textLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(false);
    return l;
}

QLabel* heading(const QString& text, QWidget* parent) {
    auto* l = textLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setWordWrap(true);
    return l;
}

QToolButton* flatButton(const QString& text, QWidget* parent, const QString& hint) {
    auto* b = new QToolButton(parent);
    b->setText(text);
    if (!hint.isEmpty()) b->setToolTip(hint);
    b->setAutoRaise(true);
    return b;
}

QFont listFont(bool bold) {
    QFont mono("Monospace");
    mono.setStyleHint(QFont::TypeWriter);
    mono.setBold(bold);
    return mono;
}

QCheckBox* OptionControls::box(int n, QWidget* parent, const QString& caption) {
    const SwitchDef* f = switchByControl(n);
    QString text = caption;
    if (text.isEmpty() && f) text = QString::fromUtf8(f->caption);
    auto* cb = new QCheckBox(text, parent);
    cb->setObjectName(QString("CheckBox%1").arg(n));
    if (f) cb->setChecked(f->defaultOn);
    boxes_[n] = cb;
    return cb;
}

GapCheckBox* OptionControls::gapBox(int n, std::initializer_list<int> spins, QWidget* parent) {
    const SwitchDef* f = switchByControl(n);
    auto* cb = new GapCheckBox(QString::fromUtf8(f->caption), parent);
    cb->setObjectName(QString("CheckBox%1").arg(n));
    cb->setChecked(f->defaultOn);
    boxes_[n] = cb;
    for (int s : spins) cb->placeInGap(spin(s, nullptr));
    return cb;
}

QSpinBox* OptionControls::spin(int n, QWidget* parent) {
    QSpinBox* sb = makeSpin(parent, n);
    spins_[n] = sb;
    return sb;
}

void OptionControls::load(const AppSettings& s) const {
    for (const auto& [n, cb] : boxes_) cb->setChecked(s.flag(switchByControl(n)->id));
    for (const auto& [n, sb] : spins_) sb->setValue(s.spin(valueByControl(n)->id));
}

void OptionControls::save(AppSettings& s) const {
    for (const auto& [n, cb] : boxes_) s.setFlag(switchByControl(n)->id, cb->isChecked());
    for (const auto& [n, sb] : spins_) s.setSpin(valueByControl(n)->id, sb->value());
}

}  // namespace quintor::ui
