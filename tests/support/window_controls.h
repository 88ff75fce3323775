#pragma once
// Window tests find controls by their object names.
#include <QApplication>
#include <QProgressDialog>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace quintor::test {

// The child of `window` with that object name; a missing control stops the test run.
template <class T>
T* control(QWidget& window, const QString& name) {
    auto* c = window.findChild<T*>(name);
    if (!c) qFatal("control %s missing", qPrintable(name));
    return c;
}

// Runs `f` as soon as a modal dialog is up (for the dialogs a step opens and waits on). A progress
// dialog only shows that work runs; the dialogs that work opens are the ones waited for.
inline void whenModal(std::function<void(QWidget*)> f) {
    QTimer::singleShot(0, [f] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || qobject_cast<QProgressDialog*>(w)) {
            whenModal(f);
            return;
        }
        f(w);
    });
}

}  // namespace quintor::test
