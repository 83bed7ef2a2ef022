#pragma once

#include "app/MainWindow.h"
#include "tests/support/ModalDialogs.h"

#include <QFileDialog>

#include <QTemporaryDir>
#include <functional>
#include <memory>

// The editor's main window as a user meets it: started in a fresh working folder that holds a
// `readme`, with a save file written there and, if asked, loaded through the Load dialog.
class EditorFixture {
public:
    // Writes `save` as "test.gam" into the folder; loads it unless `load` is false.
    explicit EditorFixture(const QByteArray& save = {}, bool load = true);
    ~EditorFixture();

    QString path(const QString& name) const { return dir.filePath(name); }
    QString savePath() const { return path("test.gam"); }

    // Clicks Load and answers the dialog with `file`.
    void load(const QString& file);
    // Clicks Load, hands the Load dialog to `look` while it is shown, and cancels it.
    void lookAtTheLoadDialog(const std::function<void(QFileDialog&)>& look);
    // Clicks Save and gives the bytes of the save file afterwards.
    QByteArray saveAndRead();
    QByteArray fileBytes() const;
    // The editor closed, its settings written back, and started again with them as a new run
    // reads them from settingsDir.
    void restart();
    // Makes the editor's window the active one again, as a user's click would.
    void activate();

    // The control named `name`. A page makes its controls when it is first opened; one not
    // opened yet is built for the search, and the notebook stays on the page it shows.
    template <typename W> W* find(const char* name) const {
        W* w = qobject_cast<W*>(control(QString::fromLatin1(name)));
        if (!w) qFatal("no control named %s", name);
        return w;
    }

    QTemporaryDir dir;
    // The folder of the editor's settings file and of Qt's dialog state, fresh for each fixture:
    // the window's QSettings use copies of them (settingsfiles), written back as the editor's
    // end writes them.
    QTemporaryDir settingsDir;
    DialogScript dialogs;
    std::unique_ptr<TForm1> form;

private:
    QWidget* control(const QString& name) const;

    QString previousDir_;
};
