#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QFileDialog;

// A file-open dialog owned by the window that keeps the name last chosen in it and does not
// insist that the chosen file exists.
class TOpenDialog {
public:
    // `filter` as "Savegames|*.gam": the name shown, then the pattern.
    TOpenDialog(QWidget* owner, const QString& objectName, const QString& filter,
                const QString& defaultExtension, const QString& fileName = {});
    ~TOpenDialog();
    TOpenDialog(const TOpenDialog&) = delete;
    TOpenDialog& operator=(const TOpenDialog&) = delete;

    // Runs modally; true if the user confirmed a name, which fileName() then gives.
    bool execute();
    const QString& fileName() const { return fileName_; }
    // Takes `name` as if it had been chosen: the next execute() starts in its folder with it.
    void setFileName(const QString& name) { fileName_ = name; }
    // Where the dialog starts if no name has been chosen (empty: the working folder), and the
    // folders its side bar lists after its own places.
    struct Places {
        QString start;
        QStringList sideBar;
    };
    // Asked once, when the first execute() makes the dialog.
    void setPlaces(std::function<Places()> places) { places_ = std::move(places); }
    const QString& objectName() const { return objectName_; }

private:
    QFileDialog& dialog();

    QWidget* owner_;
    QString objectName_, nameFilter_, defaultSuffix_, fileName_;
    std::function<Places()> places_;
    QPointer<QFileDialog> dialog_; // made at the first execute()
};
