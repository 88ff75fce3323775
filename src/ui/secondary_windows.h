#pragma once
// The secondary windows that are created at start and live as long as the program.
#include <QDialog>

class QCheckBox;

namespace quintor::ui {

// A window whose content comes with its own feature; for now it carries its caption.
class ShellWindow : public QDialog {
    Q_OBJECT
public:
    ShellWindow(const QString& objectName, const QString& caption, QWidget* parent = nullptr);
};

// Online submission: the lotteries played besides 6aus49.
class SubmissionWindow : public ShellWindow {
    Q_OBJECT
public:
    explicit SubmissionWindow(QWidget* parent = nullptr);
    QCheckBox* spiel77() const { return spiel77_; }
    QCheckBox* super6() const { return super6_; }
    QCheckBox* glueck() const { return glueck_; }

private:
    QCheckBox* spiel77_;
    QCheckBox* super6_;
    QCheckBox* glueck_;
};

}  // namespace quintor::ui
