#include "app/MainWindow.h"

#include "app/HelpText.h"
#include "pages/BuildingsPage.h"
#include "pages/CastlePage.h"
#include "pages/HelpPage.h"
#include "pages/KontorPage.h"
#include "pages/LevelsPage.h"
#include "pages/MoneyPage.h"
#include "pages/ShipPage.h"
#include "pages/ShipyardPage.h"
#include "save/SaveWatch.h"
#include "save/files/SaveFolders.h"
#include "save/unsaved/UnsavedKeeper.h"
#include "toolkit/ErrorReport.h"
#include "toolkit/Layout.h"
#include "toolkit/LayoutBar.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

using layout::place;

const QString TForm1::Caption = QStringLiteral("HAVENTIDE    SAVE-GAME-EDITOR   V1.2");

namespace {

const QString ChangedOnDisk =
    QStringLiteral("The save was changed on disk after it was loaded. Overwrite it?");
constexpr int StatusShown = 3000; // ms that the status line tells what was undone

// The one local file, not a folder, that a drag carries; empty for anything else.
QString droppedFile(const QMimeData& data) {
    const QList<QUrl> urls = data.urls();
    if (urls.size() != 1 || !urls.constFirst().isLocalFile()) return {};
    const QString path = urls.constFirst().toLocalFile();
    return QFileInfo(path).isDir() ? QString() : path;
}

} // namespace

TForm1::TForm1()
    : OpenDialog1(this, "OpenDialog1", "Savegames|*.gam", "gam"),
      OpenDialog2(this, "OpenDialog2", "game|*.dat", ".dat", "game.dat") {
    layout::installFontSubstitutes();
    layout::installClassicStyle();
    buildWindow();
    buildPages();
    buildMenus();
    buildChangedOnDiskBar();
    wireHandlers();
    FormCreate();
    // Looked up when a dialog is first shown, not at start. GAME.DAT lies in the game's folder
    // in the same prefix as its saves.
    OpenDialog1.setPlaces([] {
        return TOpenDialog::Places{savefolders::lastFolder(),
                                   savefolders::wineDrives(QDir::homePath())};
    });
    OpenDialog2.setPlaces([] {
        return TOpenDialog::Places{{}, savefolders::wineDrives(QDir::homePath())};
    });
    // A drag is offered to the widget under the pointer, an edit box or the memo among them:
    // the window looks at each drag of files first, wherever it points.
    setAcceptDrops(true);
    qApp->installEventFilter(this);
}

TForm1::~TForm1() = default;

void TForm1::buildWindow() {
    setObjectName("Form1");
    setWindowTitle(Caption);
    setFont(layout::font(13));
    client = new QWidget;
    client->setObjectName("client");
    setCentralWidget(client);

    QWidget* const w = client;
    TabbedNotebook1 = place(new QTabWidget, w, "TabbedNotebook1", {17, 9, 568, 400});
    TabbedNotebook1->setFont(layout::font(13));
    TabbedNotebook1->setAccessibleName("Pages");
    ButtonLoad = place(new QPushButton("&Load"), w, "ButtonLoad", {17, 428, 73, 24});
    Labelstatus = layout::label(w, "Labelstatus", "", {128, 428, 240, 24});
    Labelstatus->setFont(layout::font(20, true));
    layout::setColor(Labelstatus, QPalette::WindowText, Qt::red);
    statusTimer_ = new QTimer(this);
    statusTimer_->setSingleShot(true);
    statusTimer_->setInterval(StatusShown);
    connect(statusTimer_, &QTimer::timeout, this, &TForm1::clearToldStatus);
    save = place(new QPushButton("&Save"), w, "save", {384, 428, 75, 25});
    save->hide();
    ButtonExit = place(new QPushButton("&Exit"), w, "ButtonExit", {512, 428, 75, 24});

    setTabOrder(ButtonLoad, TabbedNotebook1);
    setTabOrder(TabbedNotebook1, ButtonExit);
    setTabOrder(ButtonExit, save);
}

void TForm1::buildPages() {
    kontorPage = new TKontorPage(document_);
    shipPage = new TShipPage(document_);
    shipyardPage = new TShipyardPage(document_);
    castlePage = new TCastlePage(document_);
    moneyPage = new TMoneyPage(document_);
    levelsPage = new TLevelsPage(OpenDialog2);
    buildingsPage = new TBuildingsPage(document_);
    // Made inside the notebook, as the other pages make their controls there, so that its
    // memo takes its Tab place after the notebook's tabs.
    helpPage = new THelpPage(TabbedNotebook1);
    // The notebook shows the first page it is given, and a page shown is built: the HELP
    // page, shown at start, goes in first and the others, built when first opened, before it.
    helpPage->setObjectName("PageHELP");
    helpPage->setAccessibleName("HELP");
    TabbedNotebook1->addTab(helpPage, "HELP");
    const std::pair<QWidget*, const char*> pages[] = {
        {kontorPage, "Kontor"},      {shipPage, "Ship"},   {shipyardPage, "Shipyard"},
        {castlePage, "Castle"},      {moneyPage, "Money"}, {levelsPage, "Levels"},
        {buildingsPage, "Buildings"}};
    for (int i = 0; auto [page, caption] : pages) {
        page->setObjectName(QString("Page") + caption);
        page->setAccessibleName(caption);
        TabbedNotebook1->insertTab(i++, page, caption);
    }
}

void TForm1::wireHandlers() {
    connect(undoAction, &QAction::triggered, this, &TForm1::undoClick);
    connect(redoAction, &QAction::triggered, this, &TForm1::redoClick);
    connect(&document_, &SaveDocument::modifiedChanged, this, &TForm1::showTitle);
    // A store that changed values the page could not show, into the ones it shows.
    for (TEditorPage* page : editorPages())
        connect(page, &TEditorPage::told, this, &TForm1::tellInStatus);
    connect(&document_, &SaveDocument::historyChanged, this, &TForm1::showHistoryTexts);
    // A version restored, or that undone: every record may be another.
    connect(&document_, &SaveDocument::imageReplaced, this, [this] {
        for (TEditorPage* page : editorPages())
            page->showReloaded();
    });
    connect(&document_, &SaveDocument::layoutLockChanged, this, &TForm1::makeRoomForLayoutBars);
    connect(ButtonLoad, &QPushButton::clicked, this, &TForm1::ButtonLoadClick);
    connect(save, &QPushButton::clicked, this, &TForm1::saveClick);
    connect(ButtonExit, &QPushButton::clicked, this, &TForm1::ButtonExitClick);
    connect(loadAction, &QAction::triggered, this, &TForm1::ButtonLoadClick);
    connect(saveAction, &QAction::triggered, this, &TForm1::saveClick);
    connect(exitAction, &QAction::triggered, this, &TForm1::ButtonExitClick);
    connect(helpAction, &QAction::triggered, this, &TForm1::helpClick);
    connect(aboutAction, &QAction::triggered, this, &TForm1::aboutClick);
    connect(aboutQtAction, &QAction::triggered, qApp, &QApplication::aboutQt);
}

void TForm1::FormCreate() {
    const std::optional<QString> text = helptext::read(helptext::locate(helptext::folders()));
    if (!text) {
        errorreport::show(this, "Datei readme kann nicht ge\u00f6ffnet werden");
        return;
    }
    helpPage->Memo2->setPlainText(*text);
}

void TForm1::ButtonLoadClick() {
    Labelstatus->setText("PLEASE WAIT");
    if (!OpenDialog1.execute()) {
        Labelstatus->clear();
        return;
    }
    loadFile(OpenDialog1.fileName());
}

OpenProblem TForm1::loadAsChosen(const QString& path) {
    // As the Load dialog gives it: the whole path, which the dialog then starts from.
    const QString chosen = path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
    OpenDialog1.setFileName(chosen);
    Labelstatus->setText("PLEASE WAIT");
    return loadFile(chosen);
}

OpenProblem TForm1::loadFile(const QString& path) {
    using Access = TSaveImage::Access;
    constexpr auto NoSection = SaveDocument::NoSection::Refuse;
    bool loaded = false;
    if (!path.isEmpty()) {
        auto result = document_.load(path, Access::ReadWrite, NoSection);
        // A save that may only be read is shown as the command line reads it; Save refuses it.
        if (result.status == TSaveImage::LoadStatus::CannotOpen &&
            result.problem == OpenProblem::NotWritable)
            result = document_.load(path, Access::ReadOnly, NoSection);
        if (result.status == TSaveImage::LoadStatus::CannotOpen) {
            tellFailure("ERROR !! Can not open file !", TSaveImage::whyNot(result.problem),
                        QMessageBox::Warning);
            Labelstatus->clear();
            return result.problem;
        }
        if (result.status == TSaveImage::LoadStatus::ReadFailed) {
            errorreport::show(this, result.readError);
            Labelstatus->clear();
            return OpenProblem::NotReadable;
        }
        savefolders::rememberLoaded(path);
        saveWatch_->follow();
        showChangedOnDiskBar(false);
        scanAndShow();
        loaded = true;
    }
    resetPages();
    Labelstatus->clear();
    if (loaded) {
        tellMissingSections();
        offerUnsavedWork();
    }
    return OpenProblem::None;
}

void TForm1::loadRecent(const QString& path) {
    if (loadAsChosen(path) == OpenProblem::Missing) savefolders::forgetRecent(path);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
    // A drag over a dialog, the open Load dialog among them, is the dialog's.
    if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != this) return false;
    auto* drop = static_cast<QDropEvent*>(event); // a drag's enter and move events are drops too
    if (!drop->mimeData() || !drop->mimeData()->hasUrls()) return false; // text for a box
    if (QApplication::activeModalWidget()) {
        drop->ignore(); // the window waits for its dialog or message
        return true;
    }
    takeDrop(drop);
    return true;
}

void TForm1::takeDrop(QDropEvent* event) {
    const QString path = droppedFile(*event->mimeData());
    if (path.isEmpty()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // Loaded once the drag has ended: a message of the load must not wait inside the drop.
    if (event->type() == QEvent::Drop)
        QTimer::singleShot(0, this, [this, path] { loadAsChosen(path); });
}

void TForm1::scanAndShow() {
    for (TEditorPage* page : editorPages())
        page->showLoadedSave();
    save->show();
    saveAction->setEnabled(true); // as the button: once a save is loaded
    versionsAction->setEnabled(true);
}

void TForm1::resetPages() {
    for (TEditorPage* page : editorPages())
        page->reset();
}

void TForm1::makeRoomForLayoutBars() {
    const bool locked = std::any_of(std::begin(fields::RecordKinds), std::end(fields::RecordKinds),
                                    [this](fields::RecordKind k) { return document_.isLocked(k); });
    const int room = locked ? TLayoutBar::Room : 0;
    const int grown = room - layoutBarRoom_;
    if (grown == 0) return;
    layoutBarRoom_ = room;
    TabbedNotebook1->resize(TabbedNotebook1->width(), TabbedNotebook1->height() + grown);
    for (QWidget* below : {static_cast<QWidget*>(ButtonLoad), static_cast<QWidget*>(Labelstatus),
                           static_cast<QWidget*>(save), static_cast<QWidget*>(ButtonExit)})
        below->move(below->x(), below->y() + grown);
    resize(width(), height() + grown);
}

std::array<TEditorPage*, 6> TForm1::editorPages() const {
    return {kontorPage, shipPage, shipyardPage, castlePage, moneyPage, buildingsPage};
}

void TForm1::tellMissingSections() {
    const QStringList missing = document_.index().missingSections();
    if (missing.isEmpty()) return;
    // A file without any section is not loaded at all.
    const QString text = "This save has no usable " + missing.join(", ") +
                         " section. The pages that need it offer nothing to choose.";
    QMessageBox::information(this, QCoreApplication::applicationName(), text);
}

namespace {

// A Kontor box whose typed text is not stored yet: Save asks whether to store it first, as
// Enter would. False where the save is not to go on: Cancel, or a store that reported a text
// that is no number (the user corrects it before saving).
bool storeTypedFirst(QWidget* window, TKontorPage* kontor) {
    if (!kontor->hasTypedValues()) return true;
    const auto answer = QMessageBox::question(
        window, QCoreApplication::applicationName(),
        "Some typed values are not stored yet. Store them before saving?",
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (answer == QMessageBox::Yes) return kontor->storeTypedValues();
    return answer == QMessageBox::No;
}

} // namespace

void TForm1::saveClick() {
    if (!storeTypedFirst(this, kontorPage)) return;
    SaveDocument::SaveStatus status = document_.save(SaveDocument::IfChanged::Refuse);
    if (status == SaveDocument::SaveStatus::ChangedOnDisk) {
        // Another program, the game's autosave most likely, wrote the file since the load: its
        // save overwritten, kept with the edits carried onto it, or left alone (the default).
        QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(), ChangedOnDisk,
                        QMessageBox::Yes | QMessageBox::No, this);
        QPushButton* keep = box.addButton("Reload and keep my changes", QMessageBox::AcceptRole);
        keep->setObjectName("keepMyChanges");
        box.setDefaultButton(QMessageBox::No);
        box.exec();
        if (box.clickedButton() == keep) {
            if (!reloadKeepingMyChanges()) return;
            status = document_.save(SaveDocument::IfChanged::Refuse);
        } else if (box.clickedButton() == box.button(QMessageBox::Yes)) {
            status = document_.save(SaveDocument::IfChanged::Overwrite);
        } else {
            return;
        }
    }
    if (status == SaveDocument::SaveStatus::Saved) {
        saveWatch_->follow(); // the file that now has the name
        showChangedOnDiskBar(false);
    }
    if (status != SaveDocument::SaveStatus::Saved &&
        status != SaveDocument::SaveStatus::NothingLoaded)
        tellFailure("ERROR !! Can not save file !!!", whyNotSaved());
}

QString TForm1::whyNotSaved() const {
    const TSaveImage::SaveOutcome& outcome = document_.lastSave();
    const QString backup = QFileInfo(TSaveImage::backupPath(document_.filePath())).fileName();
    const auto sentence = [](const QString& text) {
        return text.isEmpty() ? text : text.at(0).toUpper() + text.mid(1) + ". ";
    };
    QString why;
    switch (outcome.status) {
    case SaveDocument::SaveStatus::ChangedOnDisk: // after the answer to overwrite it
        why = "the save was changed on disk again while it was being written";
        break;
    case SaveDocument::SaveStatus::BackupFailed:
        why = "the backup " + backup + " could not be written";
        break;
    case SaveDocument::SaveStatus::WriteFailed:
        why = "the new file could not be written beside the save";
        break;
    default:
        why = outcome.why;
        break;
    }
    return (sentence(why) + sentence(TSaveImage::whatWasLeft(outcome, backup))).trimmed();
}

void TForm1::tellFailure(const QString& text, const QString& why, int icon) {
    QMessageBox box(QMessageBox::Icon(icon), QCoreApplication::applicationName(), text,
                    QMessageBox::Ok, this);
    box.setInformativeText(why);
    box.exec();
}

void TForm1::undoClick() {
    const int step = document_.position() - 1;
    if (document_.undo()) tellInStatus("Undone: " + document_.journal().description(step));
}

void TForm1::redoClick() {
    const int step = document_.position();
    if (document_.redo()) tellInStatus("Redone: " + document_.journal().description(step));
}

void TForm1::tellInStatus(const QString& text) {
    // The status line is narrow: what does not fit ends in "…", and its tooltip says it whole.
    const QString shown =
        Labelstatus->fontMetrics().elidedText(text, Qt::ElideRight, Labelstatus->width());
    Labelstatus->setText(shown);
    Labelstatus->setToolTip(text);
    statusTold_ = shown;
    statusTimer_->start(); // one timer, restarted: a burst of undos leaves no queue of clears
}

void TForm1::clearToldStatus() {
    if (Labelstatus->text() != statusTold_) return; // another text has replaced it
    Labelstatus->clear();
    Labelstatus->setToolTip({});
}

void TForm1::showTitle() {
    if (!document_.isLoaded()) return; // the caption alone
    const QString access = document_.isReadOnly() ? QStringLiteral(" (read-only)") : QString();
    setWindowTitle(Caption + " - " + QFileInfo(document_.path()).fileName() + access +
                   (document_.isModified() ? " *" : ""));
}

void TForm1::ButtonExitClick() {
    close();
}
