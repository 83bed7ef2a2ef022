// The main window's menu bar: File, Edit and Help. Each menu command is one of the window's
// commands, the same that its buttons and keys run.

#include "app/HistoryView.h"
#include "app/MainWindow.h"
#include "pages/HelpPage.h"
#include "save/diff/Differences.h"
#include "save/files/SaveFolders.h"
#include "toolkit/BatchDialog.h"
#include "toolkit/VersionsDialog.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QTabWidget>
#include <QTextStream>

namespace {

// A step's description as a menu item's text: an "&" in a town's or ship's name is a letter,
// not a mnemonic.
QString asMenuText(const QString& text) {
    return QString(text).replace('&', "&&");
}

QAction* command(QMenu* menu, const char* name, const QString& text,
                 QKeySequence::StandardKey key = QKeySequence::UnknownKey) {
    QAction* action = menu->addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    if (key != QKeySequence::UnknownKey) action->setShortcuts(key);
    return action;
}

// Where the licences of the installed program lie: on Windows the folder licences beside the
// program (scripts/windows-licences.sh), elsewhere the package's copyright file in share/doc
// beside the program's bin (packaging/CMakeLists.txt).
QString licencesPlace() {
    const QString programs = QCoreApplication::applicationDirPath();
#ifdef Q_OS_WIN
    return QDir::toNativeSeparators(programs + "/licences");
#else
    return QDir::cleanPath(programs + "/../share/doc/haventide-editor/copyright");
#endif
}

// Why a version is not put into the editor: a kind the save keeps locked.
QString notRestored(const QString& why) {
    return QCoreApplication::translate("TForm1", "Not restored: %1. Edit anyway on that page lifts "
                                                 "the lock for this load.")
        .arg(why);
}

} // namespace

void TForm1::buildMenus() {
    // The menus' mnemonics leave Alt+L, Alt+S and Alt+E to the buttons Load, Save and Exit.
    QMenuBar* bar = menuBar();
    bar->setObjectName("menuBar");
    fileMenu = bar->addMenu("&File");
    fileMenu->setObjectName("fileMenu");
    loadAction = command(fileMenu, "loadAction", "&Load\u2026", QKeySequence::Open);
    recentMenu = fileMenu->addMenu("Open &Recent");
    recentMenu->setObjectName("recentMenu");
    connect(recentMenu, &QMenu::aboutToShow, this, &TForm1::fillRecentMenu);
    saveAction = command(fileMenu, "saveAction", "&Save", QKeySequence::Save);
    saveAction->setEnabled(false); // as the Save button, until the first load
    versionsAction = command(fileMenu, "versionsAction", "&Versions...");
    versionsAction->setEnabled(false); // the versions of the loaded save
    connect(versionsAction, &QAction::triggered, this,
            [this, dialog = static_cast<TVersionsDialog*>(nullptr)]() mutable {
                if (!dialog) dialog = new TVersionsDialog(saveVersions(), this);
                dialog->show();
                dialog->raise();
                dialog->activateWindow();
            });
    fileMenu->addSeparator();
    exitAction = command(fileMenu, "exitAction", "E&xit", QKeySequence::Quit);

    editMenu = bar->addMenu("E&dit");
    editMenu->setObjectName("editMenu");
    undoAction = command(editMenu, "undoAction", "&Undo", QKeySequence::Undo);
    redoAction = command(editMenu, "redoAction", "&Redo");
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    for (const QKeySequence& key :
         {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)})
        if (!redoKeys.contains(key)) redoKeys.append(key);
    redoAction->setShortcuts(redoKeys);
    showHistoryTexts(); // nothing to undo or redo before the first edit
    editMenu->addSeparator();
    connect(command(editMenu, "findAction", "&Find\u2026", QKeySequence::Find), &QAction::triggered,
            this, &TForm1::findClick);
    connect(command(editMenu, "checkAction", tr("Chec&k\u2026")), &QAction::triggered, this,
            &TForm1::checkClick);
    // Made when first asked for, beside the window: the window keeps its size.
    connect(command(editMenu, "historyAction", "&History"), &QAction::triggered, this,
            [this, window = static_cast<THistoryWindow*>(nullptr)]() mutable {
                if (!window) window = new THistoryWindow(document_, this);
                showBeside(window, this);
            });
    connect(command(editMenu, "changesAction", "&Changes since load"), &QAction::triggered, this,
            [this, window = static_cast<TChangesWindow*>(nullptr)]() mutable {
                if (!window) window = new TChangesWindow(document_, this);
                showBeside(window, this);
            });
    batchAction = command(editMenu, "batchAction", "&Batch edit\u2026");
    connect(batchAction, &QAction::triggered, this,
            [this, dialog = static_cast<TBatchDialog*>(nullptr)]() mutable {
                if (!dialog) dialog = new TBatchDialog(document_, this);
                dialog->show();
                dialog->raise();
                dialog->activateWindow();
            });
    batchAction->setEnabled(false); // for a loaded save that may be written
    connect(&document_, &SaveDocument::loaded, batchAction,
            [this] { batchAction->setEnabled(!document_.isReadOnly()); });

    helpMenu = bar->addMenu("&Help");
    helpMenu->setObjectName("helpMenu");
    helpAction = command(helpMenu, "helpAction", "&HELP", QKeySequence::HelpContents);
    helpMenu->addSeparator();
    aboutAction = command(helpMenu, "aboutAction", "&About");
    aboutQtAction = command(helpMenu, "aboutQtAction", "About &Qt");

    // The client area keeps the designed size; the window grows by the menu bar's height.
    // The main window's layout gives the bar this height for the window's width.
    const int barHeight = bar->heightForWidth(612);
    resize(612, 492 + (barHeight > 0 ? barHeight : bar->sizeHint().height()));
    if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

void TForm1::fillRecentMenu() {
    recentMenu->clear();
    const QStringList saves = savefolders::recentSaves();
    for (int i = 0; i < saves.size(); ++i) {
        const QString& save = saves[i];
        // Numbered 1 to 9, then 0, as their mnemonics; the whole path shows as its tooltip.
        const QString text =
            QString("&%1 %2").arg((i + 1) % 10).arg(asMenuText(QFileInfo(save).fileName()));
        QAction* a = recentMenu->addAction(text);
        a->setToolTip(save);
        a->setStatusTip(save);
        a->setData(save);
        connect(a, &QAction::triggered, this, [this, save] { loadRecent(save); });
    }
    if (saves.isEmpty()) recentMenu->addAction("No save loaded yet")->setEnabled(false);
}

void TForm1::showHistoryTexts() {
    const Journal& steps = document_.journal();
    const int at = document_.position();
    undoAction->setEnabled(document_.canUndo());
    redoAction->setEnabled(document_.canRedo());
    undoAction->setText(document_.canUndo() ? "&Undo " + asMenuText(steps.description(at - 1))
                                            : QStringLiteral("&Undo"));
    redoAction->setText(document_.canRedo() ? "&Redo " + asMenuText(steps.description(at))
                                            : QStringLiteral("&Redo"));
}

void TForm1::helpClick() {
    TabbedNotebook1->setCurrentWidget(helpPage);
}

void TForm1::aboutClick() {
#ifdef Q_OS_WIN
    const char* licences = "The licences of the editor, of Qt and of the parts and libraries that "
                           "come with them are in the folder %4.";
#else
    const char* licences = "Its licence is in %4; Qt's are those of the system's Qt packages.";
#endif
    const QString text =
        QString("<p><b>HAVENTIDE save-game editor</b>, version %1</p>"
                "<p>Opens a save of HAVENTIDE, shows and changes its values and writes it back "
                "with every other byte as it was.</p>"
                "<p>Free software under the MIT License.<br>Copyright (c) 2026 The HAVENTIDE "
                "Editor developers.</p>"
                "<p>Built with Qt %2, running on Qt %3. Qt is under the GNU LGPL version 3 "
                "(Help \u25b8 About Qt).</p><p>" +
                QString::fromLatin1(licences) + "</p>")
            .arg(QStringLiteral(HAVENTIDE_VERSION), QStringLiteral(QT_VERSION_STR),
                 QString::fromLatin1(qVersion()), licencesPlace().toHtmlEscaped());
    QMessageBox::about(this, "About " + QCoreApplication::applicationName(), text);
}

TVersionsDialog::Subject TForm1::saveVersions() {
    TVersionsDialog::Subject s;
    s.realPath = [this] { return document_.isLoaded() ? document_.filePath() : QString(); };
    s.compare = [this](const QByteArray& bytes) {
        SaveDocument version;
        version.takeVersion(document_, bytes);
        const Differences d = compareSaves(version, document_);
        TVersionsDialog::Compared c;
        c.count = d.same                  ? QStringLiteral("same as now")
                  : d.changes.isEmpty()   ? QStringLiteral("no field (other bytes)")
                  : d.changes.size() == 1 ? QStringLiteral("1 field")
                                          : QString("%1 fields").arg(d.changes.size());
        QTextStream out(&c.lines);
        if (const std::optional<QString> refused = document_.replacementRefusal(version))
            out << notRestored(*refused) << "\n\n";
        d.print(out);
        c.lines = c.lines.trimmed();
        return c;
    };
    s.restore = [this](const QByteArray& bytes, const QString& kept) {
        SaveDocument version;
        version.takeVersion(document_, bytes);
        if (const std::optional<QString> refused = document_.replacementRefusal(version)) {
            tellFailure("This version cannot be restored.", notRestored(*refused),
                        QMessageBox::Warning);
            return false;
        }
        return document_.replaceImage(bytes, "Restore the version of " + kept);
    };
    s.mayRestore = [this] { return document_.isLoaded() && !document_.isReadOnly(); };
    return s;
}
