#pragma once

#include <QWidget>
#include <memory>

class DialogScript;
class QFileDialog;

// The reference window: a bare QMainWindow the size of the editor's, holding a QTabWidget of
// eight empty pages.
std::unique_ptr<QWidget> bareWindow();

// Shows the window and runs the event loop until its first paint event has been handled.
void showUntilPainted(QWidget& window);

// A file dialog set up as the Load command's, on the folder of `path`.
void setUpLikeTheLoadDialog(QFileDialog& dialog);
// Shows it on the folder of `path` and has `dialogs` answer it with `path`; false if it was
// not accepted.
bool runAnswered(QFileDialog& dialog, DialogScript& dialogs, const QString& path);
