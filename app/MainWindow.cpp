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
#include "toolkit/ErrorReport.h"
#include "toolkit/Layout.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>

using layout::place;

const QString TForm1::Caption = QStringLiteral("HAVENTIDE    SAVE-GAME-EDITOR   V1.2");

TForm1::TForm1()
    : OpenDialog1(this, "OpenDialog1", "Savegames|*.gam", "gam"),
      OpenDialog2(this, "OpenDialog2", "game|*.dat", ".dat", "game.dat") {
    layout::installFontSubstitutes();
    layout::installClassicStyle();
    buildWindow();
    buildPages();
    wireHandlers();
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::buildWindow() {
    setObjectName("Form1");
    setWindowTitle(Caption);
    setFont(layout::font(13));
    resize(612, 492);
    if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());

    TabbedNotebook1 = place(new QTabWidget, this, "TabbedNotebook1", {17, 9, 568, 400});
    TabbedNotebook1->setFont(layout::font(13));
    ButtonLoad = place(new QPushButton("&Load"), this, "ButtonLoad", {17, 428, 73, 24});
    Labelstatus = layout::label(this, "Labelstatus", "", {128, 428, 240, 24});
    Labelstatus->setFont(layout::font(20, true));
    layout::setColor(Labelstatus, QPalette::WindowText, Qt::red);
    save = place(new QPushButton("&Save"), this, "save", {384, 428, 75, 25});
    save->hide();
    ButtonExit = place(new QPushButton("&Exit"), this, "ButtonExit", {512, 428, 75, 24});

    setTabOrder(ButtonLoad, TabbedNotebook1);
    setTabOrder(TabbedNotebook1, ButtonExit);
    setTabOrder(ButtonExit, save);
}

void TForm1::buildPages() {
    kontorPage = new TKontorPage(image_, index_);
    shipPage = new TShipPage(image_, index_);
    shipyardPage = new TShipyardPage(image_, index_);
    castlePage = new TCastlePage(image_, index_);
    moneyPage = new TMoneyPage(image_, index_);
    levelsPage = new TLevelsPage(OpenDialog2);
    buildingsPage = new TBuildingsPage(image_, index_);
    helpPage = new THelpPage;
    // The notebook shows the first page it is given, and a page shown is built: the HELP
    // page, shown at start, goes in first and the others, built when first opened, before it.
    helpPage->setObjectName("PageHELP");
    TabbedNotebook1->addTab(helpPage, "HELP");
    const std::pair<QWidget*, const char*> pages[] = {
        {kontorPage, "Kontor"},      {shipPage, "Ship"},   {shipyardPage, "Shipyard"},
        {castlePage, "Castle"},      {moneyPage, "Money"}, {levelsPage, "Levels"},
        {buildingsPage, "Buildings"}};
    for (int i = 0; auto [page, caption] : pages) {
        page->setObjectName(QString("Page") + caption);
        TabbedNotebook1->insertTab(i++, page, caption);
    }
}

void TForm1::wireHandlers() {
    connect(ButtonLoad, &QPushButton::clicked, this, &TForm1::ButtonLoadClick);
    connect(save, &QPushButton::clicked, this, &TForm1::saveClick);
    connect(ButtonExit, &QPushButton::clicked, this, &TForm1::ButtonExitClick);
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

void TForm1::loadFromCommandLine(const QString& path) {
    // As the Load dialog gives it: the whole path, which the dialog then starts from.
    const QString chosen = path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
    OpenDialog1.setFileName(chosen);
    Labelstatus->setText("PLEASE WAIT");
    loadFile(chosen);
}

void TForm1::loadFile(const QString& path) {
    bool loaded = false;
    if (!path.isEmpty()) {
        const auto result = image_.load(path);
        if (result.status == TSaveImage::LoadStatus::CannotOpen) {
            QMessageBox::warning(this, QCoreApplication::applicationName(),
                                 "ERROR !! Can not open file !");
            Labelstatus->clear();
            return;
        }
        if (result.status == TSaveImage::LoadStatus::ReadFailed) {
            errorreport::show(this, result.readError);
            Labelstatus->clear();
            return;
        }
        scanAndShow();
        loaded = true;
        backupDue_ = true;
    }
    resetPages();
    Labelstatus->clear();
    if (loaded) tellMissingSections();
}

void TForm1::scanAndShow() {
    index_.scanAll();
    for (TEditorPage* page : editorPages())
        page->showLoadedSave();
    save->show();
}

void TForm1::resetPages() {
    for (TEditorPage* page : editorPages())
        page->reset();
}

std::array<TEditorPage*, 6> TForm1::editorPages() const {
    return {kontorPage, shipPage, shipyardPage, castlePage, moneyPage, buildingsPage};
}

void TForm1::tellMissingSections() {
    const QStringList missing = index_.missingSections();
    if (missing.isEmpty()) return;
    QString text;
    if (missing.size() == 6)
        text = "This file is no HAVENTIDE save: none of its sections (" + missing.join(", ") +
               ") was found. There is nothing to choose on the pages.";
    else
        text = "This save has no usable " + missing.join(", ") +
               " section. The pages that need it offer nothing to choose.";
    QMessageBox::information(this, QCoreApplication::applicationName(), text);
}

void TForm1::saveClick() {
    switch (image_.save(backupDue_ ? TSaveImage::Backup::Keep : TSaveImage::Backup::None)) {
    case TSaveImage::SaveStatus::Saved:
        backupDue_ = false;
        return;
    case TSaveImage::SaveStatus::NothingLoaded:
        return;
    case TSaveImage::SaveStatus::CannotOpen:
    case TSaveImage::SaveStatus::BackupFailed:
    case TSaveImage::SaveStatus::WriteFailed: { // the old file is still whole
        QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(),
                        "ERROR !! Can not save file !!!", QMessageBox::Ok, this);
        box.exec();
        return;
    }
    }
}

void TForm1::ButtonExitClick() {
    close();
}
