// Unsaved work from an earlier run: the window kept it in the user's data folder (UnsavedKeeper)
// while the save differed from its file, so that Exit, a closed window or a crash lost
// nothing. The next load of that save asks whether to carry it onto the file as it is now.

#include "app/MainWindow.h"
#include "save/unsaved/UnsavedWork.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>

void TForm1::offerUnsavedWork() {
    if (document_.isReadOnly()) return; // nothing is kept of a save that may only be read
    const unsaved::Pending kept = unsaved::pending(document_.path());
    if (!kept.ignored.isEmpty()) {
        // A damaged or foreign file is never trusted; it is said once and left alone.
        tellFailure("Unsaved changes from an earlier run were found but cannot be used.",
                    kept.ignored, QMessageBox::Warning);
        return;
    }
    if (!kept.work || kept.work->current().isEmpty()) return;
    const QList<StepStores> steps = kept.work->current();
    const QString question =
        QString("There are unsaved changes to %1 from %2 (%3 steps). Restore them?")
            .arg(QFileInfo(document_.path()).fileName(),
                 QLocale().toString(kept.work->when.toLocalTime(), QLocale::ShortFormat))
            .arg(steps.size());
    const auto answer = QMessageBox::question(this, QCoreApplication::applicationName(), question,
                                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer != QMessageBox::Yes) {
        unsaved::discard(document_.path());
        return;
    }
    tellReplay(document_.replay(steps));
    // Every change of the work is in the file already: nothing is left to keep or to offer.
    if (!document_.isModified()) unsaved::discard(document_.path());
}

void TForm1::tellReplay(const ReplayReport& report) {
    if (report.isClean()) {
        tellInStatus(report.summary());
        return;
    }
    QMessageBox box(QMessageBox::Information, QCoreApplication::applicationName(), report.summary(),
                    QMessageBox::Ok, this);
    box.setObjectName("replayReport");
    box.setDetailedText(report.lines().join('\n'));
    box.setInformativeText(report.lines().mid(1, 8).join('\n'));
    box.exec();
}
