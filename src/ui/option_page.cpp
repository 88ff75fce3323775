/*
 * Builds the small widgets the option tabs share and keeps a register of the option controls. Each
 * control made through OptionControls is entered in a map under its option, and load() and save()
 * walk these maps to move values between controls and settings. A tab therefore only creates its
 * controls and needs no transfer code for them.
 */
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

namespace {
// A template because plain and gap check boxes take caption, object name and default from the same
// option table entry.
template <class Box>
Box* optionBox(Switch option, const QString& caption, QWidget* parent) {
    const SwitchDef& d = def(option);
    auto* cb = new Box(caption.isEmpty() ? QString::fromUtf8(d.caption) : caption, parent);
    cb->setObjectName(QString::fromStdString(d.objectName()));
    cb->setChecked(d.defaultOn);
    return cb;
}
}  // namespace

QCheckBox* OptionControls::box(Switch option, QWidget* parent, const QString& caption) {
    // A second box for the same option would replace the first in the map, and load() and save()
    // would no longer reach the first.
    return boxes_[option] = optionBox<QCheckBox>(option, caption, parent);
}

GapCheckBox* OptionControls::gapBox(Switch option, std::initializer_list<Value> spins, QWidget* parent) {
    auto* cb = optionBox<GapCheckBox>(option, {}, parent);
    boxes_[option] = cb;
    // Made without a parent and handed to the gaps in list order; spin() also registers each, so
    // its value is loaded and saved too.
    for (Value v : spins) cb->placeInGap(spin(v, nullptr));
    return cb;
}

QSpinBox* OptionControls::spin(Value option, QWidget* parent) { return spins_[option] = makeSpin(parent, option); }

// Can be const because the maps hold pointers: the controls change, the maps do not.
void OptionControls::load(const AppSettings& s) const {
    for (const auto& [option, cb] : boxes_) cb->setChecked(s.flag(option));
    for (const auto& [option, sb] : spins_) sb->setValue(s.spin(option));
}

void OptionControls::save(AppSettings& s) const {
    for (const auto& [option, cb] : boxes_) s.setFlag(option, cb->isChecked());
    for (const auto& [option, sb] : spins_) s.setSpin(option, sb->value());
}

}  // namespace quintor::ui
