#include "tests/support/EditorFixture.h"

#include "save/files/SettingsFiles.h"
#include "testing/SaveBuilder.h"
#include "toolkit/LazyPage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

EditorFixture::EditorFixture(const QByteArray& save, bool load) {
    previousDir_ = QDir::currentPath();
    QDir::setCurrent(dir.path());
    writeFile(path("readme"), "HAVENTIDE test help\r\nsecond line\r\n");
    if (!save.isNull()) writeFile(savePath(), save);
    // The editor's settings and those of Qt's file dialog.
    settingsfiles::stageFrom(settingsDir.path());
    form = std::make_unique<TForm1>();
    form->show();
    activate();
    if (load && !save.isNull()) this->load(savePath());
}

EditorFixture::~EditorFixture() {
    form.reset();
    settingsfiles::writeBack();
    QDir::setCurrent(previousDir_);
}

void EditorFixture::restart() {
    form.reset();
    settingsfiles::writeBack();
    settingsfiles::stageFrom(settingsDir.path());
    form = std::make_unique<TForm1>();
    form->show();
    activate();
}

QWidget* EditorFixture::control(const QString& name) const {
    if (auto* w = form->findChild<QWidget*>(name)) return w;
    for (TLazyPage* page : form->findChildren<TLazyPage*>()) {
        if (page->isBuilt()) continue;
        page->ensureBuilt();
        if (auto* w = page->findChild<QWidget*>(name)) return w;
    }
    return nullptr;
}

void EditorFixture::load(const QString& file) {
    dialogs.chooseFile(file);
    QTest::mouseClick(form->ButtonLoad, Qt::LeftButton);
    activate();
}

void EditorFixture::lookAtTheLoadDialog(const std::function<void(QFileDialog&)>& look) {
    dialogs.onDialog = [&](QWidget* w) {
        if (auto* d = qobject_cast<QFileDialog*>(w)) look(*d);
    };
    dialogs.cancelFile();
    QTest::mouseClick(form->ButtonLoad, Qt::LeftButton);
    dialogs.onDialog = nullptr;
}

void EditorFixture::activate() {
    // Without a window manager (offscreen, Xvfb) no window is active after a dialog closed,
    // and keyboard shortcuts need an active window.
    form->activateWindow();
    // The window counts as active while a hidden dialog of its own still has the activation,
    // so wait until the application itself names it, as shortcuts ask there.
    if (!QTest::qWaitForWindowActive(form.get()) ||
        !QTest::qWaitFor([&] { return QApplication::activeWindow() == form.get(); }))
        qWarning("the editor's window did not become active");
}

QByteArray EditorFixture::saveAndRead() {
    QTest::mouseClick(form->save, Qt::LeftButton);
    return fileBytes();
}

QByteArray EditorFixture::fileBytes() const {
    QFile f(savePath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
