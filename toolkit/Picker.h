#pragma once

// The record pickers of the pages (town, ship, shipyard, castle) and the cargo and unit pickers:
// an editable drop-down that finds its entries as the user types and whose text always names
// the record the page shows.

#include <QComboBox>
#include <QStringListModel>

// A picker's item index is -1 until the user chooses an entry. userChose fires only for the
// user's choice (and choose(), which makes one from code, as Edit ▸ Find… does), with the entry's
// index among the picker's entries: a pick from the list, the arrow keys, a pick from the popup of
// entries found as the user types, or Enter on a typed text that names an entry.
//
// Finding as you type: each keystroke shows a popup of the entries whose label contains the
// typed text, in any case (a QCompleter over the picker's own entries).
//
// What a typed text names: the first entry, in the picker's order, whose label equals it letter
// for letter; where none does, the first whose label equals it in another case. Enter on such a
// typed text chooses that entry (also the entry already chosen, as a pick from the list does);
// Enter on the text shown unchanged chooses nothing. Enter on a text that names no entry,
// Escape, the Undo and Redo keys and the loss of the focus put the text back: the chosen entry's
// label or, with no entry chosen, the prompt the page last set. The loss of the focus never
// chooses, whatever the text names: a click on a page's button first takes the focus, so the
// button acts on the record the picker names again. (A focus lost to a popup or to another
// window keeps the text, which is put back once the focus leaves the picker within the window.)
//
// A click into the prompt selects it whole, so that typing replaces it. Undo and Redo
// (isHistoryKey) are the window's, also while the popup is shown.
class TPicker : public QComboBox {
    Q_OBJECT
public:
    explicit TPicker(QWidget* parent = nullptr);
    // Empties the picker, adds the labels in order and shows `text`, with no entry chosen.
    void fill(const QStringList& labels, const QString& text);
    // Shows `text` with no entry chosen; the entries stay.
    void setPrompt(const QString& text);
    // Shows entry `entry` as chosen, from code: no userChose.
    void showEntry(int entry);
    // Chooses entry `entry` as the user does by picking it from the list: userChose fires.
    void choose(int entry);
    // The entry that `text` names by the rule above, or -1.
    int entryNamed(const QString& text) const;
signals:
    void userChose(int index);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // What the picker shows when nothing is typed: the chosen entry's label, or the prompt.
    QString shownText() const;
    void putBackText();
    void hideFoundEntries();
    bool showsFoundEntries() const;

    QStringListModel* entries_;
    QString prompt_;
    bool pressedOnPrompt_ = false;
};
