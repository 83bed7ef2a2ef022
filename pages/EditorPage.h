#pragma once

#include "save/SaveDocument.h"
#include "toolkit/LazyPage.h"

class TLayoutBar;

#include <QStringList>
#include <optional>

// One editor page of the main window. It shows what the one save document holds and passes
// the user's actions to it as edit groups; it keeps no value of its own. A page that is not
// built yet remembers what the window told it and shows it when it is built, as if it had been
// there all along.
class TEditorPage : public TLazyPage {
    Q_OBJECT
public:
    explicit TEditorPage(SaveDocument& document, QWidget* parent = nullptr);

    // Shows what the scans of a newly loaded save found; writes nothing.
    void showLoadedSave();
    // The reset after the Load command (also one whose dialog gave no name); writes nothing.
    void reset();
    // The save was loaded again as another program wrote it: the scans shown, the page reset,
    // and the record the document still has chosen shown as if the user had chosen it.
    void showReloaded();

signals:
    // What the status line should say for a moment after a store of this page: the values it
    // changed that the user did not type or move (actions::toldAfterFitting).
    void told(const QString& text);

protected:
    using Picker = TSectionIndex::Picker;
    using RecordKind = fields::RecordKind;

    // This page's part of showLoadedSave() and reset(), on built controls.
    virtual void showScan() {}
    virtual void resetControls() {}
    // Shows the record the document has chosen for the page's picker, if any.
    virtual void showChosen() {}
    // The kind of records the page stores into, and its controls that store (those the page
    // enables itself: of records it has). While the document keeps the kind locked (its list is
    // not the one the save format describes) they are disabled, and the page's layout bar
    // (toolkit/LayoutBar.h) says why and offers Edit anyway.
    virtual std::optional<RecordKind> storedKind() const { return std::nullopt; }
    virtual QList<QWidget*> storingControls() const { return {}; }
    // The document stored the fields `keys` of a record, by an edit, an undo or a redo; called
    // on a built page only. `own` tells that this page's own handler made the edit.
    virtual void showChange(RecordKind kind, int entry, const QStringList& keys, bool own) = 0;
    void catchUp() override;
    // Stores a group made by this page's handler; false if the document refused it. Where it
    // changed values the page could not show into the ones it shows, told() says so.
    bool store(const EditGroup& group);
    // What the page shows of field `key` of `record` otherwise than the save holds it, as the
    // note of its control's held mark; empty where it shows the value as it is.
    static QString heldNote(RecordKind kind, const QString& key, const TSaveRecord& record);
    // The record of the picker's current entry, if one is chosen and lies in the file.
    std::optional<const TSaveRecord> current(Picker picker) const;
    std::optional<int> currentEntry(Picker picker) const;

    SaveDocument& document_;

private:
    // Disables the storing controls where the kind is locked.
    void applyLock();
    // Makes the layout bar once the kind is first locked, and applies the lock.
    void followLock();

    TLayoutBar* layoutBar_ = nullptr;
    bool saveShown_ = false, resetDone_ = false;
    bool storing_ = false;
};
