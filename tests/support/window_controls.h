#pragma once
// Window tests find controls by their object names.
#include <QString>
#include <QWidget>

namespace quintor::test {

// The child of `window` with that object name; a missing control stops the test run.
template <class T>
T* control(QWidget& window, const QString& name) {
    auto* c = window.findChild<T*>(name);
    if (!c) qFatal("control %s missing", qPrintable(name));
    return c;
}

}  // namespace quintor::test
