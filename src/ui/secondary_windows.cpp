#include "ui/secondary_windows.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace quintor::ui {

ShellWindow::ShellWindow(const QString& objectName, const QString& caption, QWidget* parent) : QDialog(parent) {
    setObjectName(objectName);
    setWindowTitle(caption);
}

SubmissionWindow::SubmissionWindow(QWidget* parent) : ShellWindow("Form5", "Onlineabgabe des Tippscheins", parent) {
    auto* lay = new QVBoxLayout(this);
    spiel77_ = new QCheckBox("Spiel 77", this);
    spiel77_->setObjectName("CheckBox3");
    super6_ = new QCheckBox("Super 6", this);
    super6_->setObjectName("CheckBox4");
    glueck_ = new QCheckBox("Glücksspirale", this);
    glueck_->setObjectName("CheckBox6");
    lay->addWidget(spiel77_);
    lay->addWidget(super6_);
    lay->addWidget(glueck_);
}

}  // namespace quintor::ui
