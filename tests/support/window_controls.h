#pragma once
// Window tests find controls by their object names.
#include <QAbstractItemView>
#include <QApplication>
#include <QProgressDialog>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "app/workspace_model.h"

namespace quintor::test {

// The child of `window` with that object name; a missing control stops the test run.
template <class T>
T* control(QWidget& window, const QString& name) {
    auto* c = window.findChild<T*>(name);
    if (!c) qFatal("control %s missing", qPrintable(name));
    return c;
}

// What a list view shows: its rows, one line each, top to bottom.
inline int shownRows(const QAbstractItemView* view) { return view->model()->rowCount(); }
inline QString shownLine(const QAbstractItemView* view, int row) {
    return view->model()->index(row, 0).data().toString();
}
inline QStringList shownLines(const QAbstractItemView* view) {
    QStringList out;
    for (int i = 0; i < shownRows(view); ++i) out << shownLine(view, i);
    return out;
}
inline int currentRow(const QAbstractItemView* view) { return view->currentIndex().row(); }
inline void setCurrentRow(QAbstractItemView* view, int row) { view->setCurrentIndex(view->model()->index(row, 0)); }

// Lines added at the end of the tip list, as the user's edits add them.
inline void addTipLines(WorkspaceModel& state, const QStringList& lines) {
    std::vector<std::string> all = state.core().tipList;
    for (const QString& l : lines) all.push_back(l.toStdString());
    state.setTipList(std::move(all));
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
