#pragma once

#include "text/EditorError.h"

#include <QString>
#include <QWidget>

// The application's default error report: an error box captioned with the application's
// title, its message shown as plain text and ended with a full stop. Every handler that can fail
// runs through `handled`, the one place where an EditorError thrown inside a handler stops it and
// is shown; no exception reaches Qt.
namespace errorreport {

void show(QWidget* parent, const QString& message);

template <typename F> void handled(QWidget* parent, F&& handler) {
    try {
        handler();
    } catch (const EditorError& e) {
        show(parent, e.message());
    }
}

} // namespace errorreport
