#pragma once

#include "save/StepStores.h"
#include "save/unsaved/UnsavedWork.h"

#include <QList>
#include <QObject>
#include <QTimer>
#include <optional>
#include <vector>

class SaveDocument;

// Keeps the unsaved work of a document in its file (UnsavedWork.h) from step to step: within
// half a second of a step, the new and merged steps are appended, an Undo or a Redo as the new
// position, so that a kill loses at most that half second and a run of steps costs one write.
// The file goes at once when the document equals its file again (a save, an Undo back to it).
// A load first writes what is due, then leaves the file for the next time that save is loaded
// (the player is asked then); so does the keeper's end. A reload (the other program's save
// under the edits) keeps the file as the document's own.
//
// The file holds the steps from the file on disk to the document: the journal's steps from the
// position the file is at, or, after Undos past it, the undone steps as steps of their own
// (their stores the other way round), followed by the journal's steps from where they led.
class UnsavedKeeper : public QObject {
    Q_OBJECT
public:
    explicit UnsavedKeeper(SaveDocument& document, QObject* parent = nullptr);
    ~UnsavedKeeper() override;

    // Writes at once what is due: the steps since the last write.
    void flush();

private:
    void startOver();
    // On each notice of the document: the position followed, the write made due.
    void follow();
    // The prefix grown by the steps undone past its end, or shrunk by those redone.
    bool followUndone(int position);
    void appendNew(int count, int firstChanged);
    bool rewrite();
    int keptPosition() const;

    SaveDocument& document_;
    std::optional<unsaved::Store> store_;
    int anchor_ = 0;                      // the journal's position the kept steps reach it at
    QList<StepStores> undone_;            // from the file to anchor_: journal steps the other way
    std::vector<quint32> undoneSerials_;  // the journal's steps they were made from
    std::vector<quint32> forwardSerials_; // the journal's steps from anchor_ on the file holds
    int written_ = 0;                     // the position as the file says it
    QTimer writeTimer_;                   // ends when the steps since the last write are due
    bool writeDue_ = false;               // steps were made since the last write
    bool rewriteDue_ = false;             // the file is to be written whole
    int firstChanged_;                    // the first journal step the file may not hold
    bool kept_ = false;                   // the file is this document's work, written or due
};
