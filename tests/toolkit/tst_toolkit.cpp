// The adapted controls: what the user does reaches the editor's handlers, what code shows
// does not.
#include "tests/support/ModalDialogs.h"
#include "tests/toolkit/PickerActions.h"
#include "toolkit/ErrorReport.h"
#include "toolkit/Layout.h"
#include "toolkit/OpenDialog.h"
#include "toolkit/Picker.h"
#include "toolkit/Widgets.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QCompleter>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace pickeractions;

// Checks the toolkit's controls one behaviour at a time: a test builds the widgets it needs,
// drives them by code or by simulated input, then compares their state and the signals a
// QSignalSpy counted. A slot ending in _data fills a table, and Qt Test runs the slot of the same
// name without that ending once for each row. The picker tests that need focus, shortcuts or the
// popup work in a PickerWindow and wait for ready() before they send input. The dialog tests set
// up a DialogScript before the call that opens the dialog, since what they check is gathered while
// it is open.
class ToolkitTest : public QObject {
    Q_OBJECT
private slots:
    void editKeepsCodeTextButLimitsTyping();
    void editEnterKeys_data();
    void editEnterKeys();
    void pickerAfterFillHasNoChoice();
    void pickerReportsOnlyUserChoices();
    void pickerChoosesTheEntryATypedTextNames_data();
    void pickerChoosesTheEntryATypedTextNames();
    void pickerTiesGoToTheExactCaseThenTheFirst_data();
    void pickerTiesGoToTheExactCaseThenTheFirst();
    void pickerFindsEntriesAsTheUserTypes();
    void pickerChoiceInThePopupIsTheEntrysIndex();
    void pickerChoiceInThePopupByKeys();
    void pickerPutsBackATextThatNamesNothingOnEnter();
    void pickerPutsBackTheTextWhenTheFocusLeaves();
    void pickerFocusLossNeverChooses();
    void pickerEscapePutsBackTheText();
    void pickerClickIntoThePromptSelectsIt();
    void pickerClickIntoAChosenLabelPlacesTheCursor();
    void pickerLeavesHistoryKeysToTheWindow();
    void pickerLeavesHistoryKeysToTheWindowWhileThePopupIsShown();
    void gaugeClampsToItsRange_data();
    void gaugeClampsToItsRange();
    void scrollBarReportsOnlyUserMoves();
    void scrollBarKeys_data();
    void scrollBarKeys();
    void radioReportsOnlyUncheckedToChecked();
    void radioGroupCanShowNoChoice();
    void handledShowsTheErrorAndStops();
    void errorReportEndsWithAFullStop_data();
    void errorReportEndsWithAFullStop();
    void valueLabelsShowPlainText();
    void openDialogNamesItsFilterWithoutPattern_data();
    void openDialogNamesItsFilterWithoutPattern();
    void openDialogStartsAtAGivenName();
};

// The limit of 3 holds for typing only: the four characters set by code stay whole. Of the typed
// "12345" the first three fit and 4 and 5 are dropped; Backspace then leaves "12", which has room
// for the 9.
void ToolkitTest::editKeepsCodeTextButLimitsTyping() {
    TEdit edit(3);
    edit.show();
    edit.setTextFromCode("2047");
    QCOMPARE(edit.text(), "2047");
    edit.setFocus();
    // With all selected, the first typed digit replaces "2047". Without this the text would
    // already be over the limit and leave no room for typing.
    edit.selectAll();
    QTest::keyClicks(&edit, "12345");
    QCOMPARE(edit.text(), "123");
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClicks(&edit, "9");
    QCOMPARE(edit.text(), "129");
}

// Qt has two key codes for Enter, and the keypad's key also carries KeypadModifier, so a handler
// that looks for Key_Return alone, or for no modifiers at all, would fail the second row.
void ToolkitTest::editEnterKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
}

void ToolkitTest::editEnterKeys() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    TEdit edit(3);
    edit.show();
    edit.setTextFromCode("2047"); // longer than the user may type: Enter must still arrive
    QSignalSpy enter(&edit, &TEdit::enterPressed);
    QTest::keyClick(&edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(enter.count(), 1);
    // A letter must not count as Enter, so the spy stays at 1.
    QTest::keyClick(&edit, Qt::Key_A);
    QCOMPARE(enter.count(), 1);
}

// The prompt is text only and no entry: the index stays -1 and count() gives the entries alone.
// setPrompt() changes the text without touching the list, leading blanks are kept, and an empty
// list still shows its prompt. None of this is reported as a user's choice.
void ToolkitTest::pickerAfterFillHasNoChoice() {
    TPicker picker;
    QSignalSpy chose(&picker, &TPicker::userChose);
    picker.fill({"Nordhafen", "Weidenau"}, "SELECT");
    QCOMPARE(picker.currentIndex(), -1);
    QCOMPARE(picker.currentText(), "SELECT");
    QCOMPARE(picker.count(), 2);
    picker.setPrompt("        KONTOR");
    QCOMPARE(picker.currentIndex(), -1);
    QCOMPARE(picker.currentText(), "        KONTOR");
    picker.fill({}, "No Shipyard");
    QCOMPARE(picker.count(), 0);
    QCOMPARE(picker.currentText(), "No Shipyard");
    QCOMPARE(chose.count(), 0);
}

void ToolkitTest::pickerReportsOnlyUserChoices() {
    TPicker picker;
    picker.show();
    picker.fill({"A", "B", "C"}, "SELECT");
    QSignalSpy chose(&picker, &TPicker::userChose);
    picker.setCurrentIndex(1); // code
    QCOMPARE(chose.count(), 0);
    picker.setFocus();
    // Down moves from entry 1, which code had set silently, to entry 2; the signal carries the new
    // index.
    QTest::keyClick(&picker, Qt::Key_Down);
    QCOMPARE(chose.count(), 1);
    QCOMPARE(chose.takeFirst().at(0).toInt(), 2);
}

namespace {

// Chooses the entry with the arrow keys, as a user steps through the list.
bool pickByKeysInToolkit(TPicker* picker, int entry) {
    picker->setFocus();
    // The direction is worked out anew before each key. From no choice (-1) entry 2 takes three
    // Downs, through 0 and 1, and the picker reports each of them. The bound of count() + 1 keys
    // ends the loop when the keys do not move the picker, and the caller then gets false.
    for (int step = 0; step <= picker->count() && picker->currentIndex() != entry; ++step)
        keyAsUser(picker, picker->currentIndex() < entry ? Qt::Key_Down : Qt::Key_Up);
    return picker->currentIndex() == entry;
}

// A window with the picker, another control to take the focus, and the window's Undo and Redo
// actions with their keys, as the main window has them.
struct PickerWindow {
    // The picker, the line edit and the actions are children of the window member, which deletes
    // them, so the struct needs no destructor.
    PickerWindow() {
        window.resize(300, 120);
        picker = new TPicker(&window);
        picker->setGeometry(10, 10, 160, 24);
        other = new QLineEdit(&window);
        other->setGeometry(10, 50, 160, 24);
        undo = new QAction("Undo", &window);
        undo->setShortcuts(QKeySequence::Undo);
        redo = new QAction("Redo", &window);
        // Both redo keys are named here instead of using the platform's standard set, which may
        // hold only one of them; the history tests send both.
        redo->setShortcuts(
            {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
        // A shortcut works only once its action belongs to a widget; added to the window, it fires
        // while the window is active, whichever child has the focus.
        window.addActions({undo, redo});
        window.show();
        window.activateWindow();
    }
    // Activation may arrive some time after the constructor asked for it. Tests call this first,
    // as focus and shortcuts depend on it; it gives false when the wait times out.
    bool ready() { return QTest::qWaitForWindowActive(&window); }
    // The user clicks into the picker's text and types over what it shows.
    void typeOver(const QString& text) {
        picker->setFocus(Qt::MouseFocusReason);
        // Selecting everything makes the first letter replace the prompt, label or leftover text,
        // whatever the picker itself does on a click. The letters then go out one by one, because
        // the popup may open after the first and take the rest.
        picker->lineEdit()->selectAll();
        typeAsUser(picker, text);
    }

    QWidget window;
    TPicker* picker;
    QLineEdit* other;
    QAction* undo;
    QAction* redo;
};

// The indices matter to the tests: 0 "Schiff 1", 1 "Anker", 2 "Schiff 2", 3 "Schiff 10", 4
// "Kleines SCHIFF 12", 5 "Seeadler". "Anker" stands between the ships so that popup rows and entry
// indices differ, and entry 4 has the searched word in its middle and in capitals. Reordering the
// list breaks the expected numbers.
const QStringList Ships{"Schiff 1",          "Anker",   "Schiff 2", "Schiff 10",
                        "Kleines SCHIFF 12", "Seeadler"};

} // namespace

// Only case is ignored when a text names an entry: the umlaut must be typed as such, a blank at
// the end counts, and a part of a label is not enough, though the popup would find it. The prompt
// names nothing either.
void ToolkitTest::pickerChoosesTheEntryATypedTextNames_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("chosen"); // -1: no choice
    QTest::newRow("exact") << QString::fromUtf8("Gewürze") << 1;
    QTest::newRow("small letters") << QString::fromUtf8("gewürze") << 1;
    QTest::newRow("capitals") << QString::fromUtf8("GEWÜRZE") << 1;
    QTest::newRow("plain u") << "Gewurze" << -1;
    QTest::newRow("no such name") << "Bier" << -1;
    QTest::newRow("part of a name") << "ewü" << -1;
    QTest::newRow("blank behind") << "Holz " << -1;
    QTest::newRow("the prompt") << "Cargo" << -1;
}

void ToolkitTest::pickerChoosesTheEntryATypedTextNames() {
    QFETCH(QString, typed);
    QFETCH(int, chosen);
    PickerWindow w;
    QVERIFY(w.ready());
    const QStringList labels{"Eisen", QString::fromUtf8("Gewürze"), "Holz"};
    w.picker->fill(labels, "Cargo");
    QSignalSpy spy(w.picker, &TPicker::userChose);
    w.typeOver(typed);
    keyAsUser(w.picker, Qt::Key_Return);
    QCOMPARE(w.picker->count(), 3); // nothing typed is added
    // Enter closes the popup and leaves the focus in the picker, whether or not the text named an
    // entry.
    QVERIFY(!foundEntries(w.picker)->isVisible());
    QVERIFY(w.picker->hasFocus());
    if (chosen < 0) {
        QCOMPARE(spy.count(), 0);
        QCOMPARE(w.picker->currentIndex(), -1);
        QCOMPARE(w.picker->currentText(), "Cargo"); // put back: it names no entry
    } else {
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first().at(0).toInt(), chosen);
        QCOMPARE(w.picker->currentIndex(), chosen);
        QCOMPARE(w.picker->currentText(), labels[chosen]); // the label, in its own case
    }
}

// An entry in exactly the typed case wins even behind others: "seeadler" gives 2, not 0. Without
// one, the first that matches in any case is taken, so "SeeAdler" gives 0. Of two equal labels at
// 1 and 2, the first wins.
void ToolkitTest::pickerTiesGoToTheExactCaseThenTheFirst_data() {
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("chosen");
    const QStringList cases{"SEEADLER", "Seeadler", "seeadler"};
    QTest::newRow("exact case, not the first") << cases << "Seeadler" << 1;
    QTest::newRow("exact case, the last") << cases << "seeadler" << 2;
    QTest::newRow("no exact case: the first") << cases << "SeeAdler" << 0;
    QTest::newRow("one label twice: the first")
        << QStringList{"Anker", "Seeadler", "Seeadler"} << "Seeadler" << 1;
    QTest::newRow("one label twice, another case: the first")
        << QStringList{"Anker", "Seeadler", "Seeadler"} << "SEEADLER" << 1;
}

void ToolkitTest::pickerTiesGoToTheExactCaseThenTheFirst() {
    QFETCH(QStringList, labels);
    QFETCH(QString, typed);
    QFETCH(int, chosen);
    PickerWindow w;
    QVERIFY(w.ready());
    w.picker->fill(labels, "SELECT");
    // The lookup is asked directly first, then the same text goes through typing and the keypad's
    // Enter, so both ways must agree on the index.
    QCOMPARE(w.picker->entryNamed(typed), chosen);
    QSignalSpy spy(w.picker, &TPicker::userChose);
    w.typeOver(typed);
    keyAsUser(w.picker, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().at(0).toInt(), chosen);
    QCOMPARE(w.picker->currentText(), labels[chosen]);
}

void ToolkitTest::pickerFindsEntriesAsTheUserTypes() {
    PickerWindow w;
    QVERIFY(w.ready());
    w.picker->fill(Ships, "SELECT");
    QSignalSpy spy(w.picker, &TPicker::userChose);
    // Every label but "Anker" has an s in some case, which leaves five rows, in the order of the
    // entries and not sorted by how well they match.
    w.typeOver("s");
    QAbstractItemView* found = foundEntries(w.picker);
    QVERIFY(found->isVisible());
    QCOMPARE(rowsOf(found),
             (QStringList{"Schiff 1", "Schiff 2", "Schiff 10", "Kleines SCHIFF 12", "Seeadler"}));
    typeAsUser(w.picker, "chiff 1"); // "schiff 1": contained anywhere, in any case
    QVERIFY(found->isVisible());
    QCOMPARE(rowsOf(found), (QStringList{"Schiff 1", "Schiff 10", "Kleines SCHIFF 12"}));
    // The text is now "schiff 12", which only entry 4 contains.
    typeAsUser(w.picker, "2");
    QCOMPARE(rowsOf(found), QStringList{"Kleines SCHIFF 12"});
    keyAsUser(w.picker, Qt::Key_Backspace);
    // The second Backspace leaves "schiff " with its blank, so the four ships are found again but
    // "Seeadler" is not.
    keyAsUser(w.picker, Qt::Key_Backspace);
    QCOMPARE(rowsOf(found),
             (QStringList{"Schiff 1", "Schiff 2", "Schiff 10", "Kleines SCHIFF 12"}));
    typeAsUser(w.picker, "x"); // "schiff x": nothing contains it
    QVERIFY(!found->isVisible());
    QCOMPARE(w.picker->currentText(), "schiff x");
    QCOMPARE(spy.count(), 0); // finding chooses nothing
    QCOMPARE(w.picker->currentIndex(), -1);
    QCOMPARE(w.picker->count(), Ships.size());
}

void ToolkitTest::pickerChoiceInThePopupIsTheEntrysIndex() {
    PickerWindow w;
    QVERIFY(w.ready());
    w.picker->fill(Ships, "SELECT");
    QSignalSpy spy(w.picker, &TPicker::userChose);
    w.typeOver("SCHIFF 1");
    QAbstractItemView* found = foundEntries(w.picker);
    QCOMPARE(rowsOf(found), (QStringList{"Schiff 1", "Schiff 10", "Kleines SCHIFF 12"}));
    // The rows for "SCHIFF 1" are the entries 0, 3 and 4, so row 2 must be reported as 4. A picker
    // that passed the popup's row on would choose "Schiff 2".
    clickFoundRow(w.picker, 2);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().at(0).toInt(), 4); // its index among the entries, not the popup's row
    QCOMPARE(w.picker->currentIndex(), 4);
    QCOMPARE(w.picker->currentText(), "Kleines SCHIFF 12");
    QVERIFY(!found->isVisible());
    QVERIFY(w.picker->hasFocus());
}

void ToolkitTest::pickerChoiceInThePopupByKeys() {
    PickerWindow w;
    QVERIFY(w.ready());
    w.picker->fill(Ships, "SELECT");
    QSignalSpy spy(w.picker, &TPicker::userChose);
    w.typeOver("schiff 1");
    keyAsUser(w.picker, Qt::Key_Down);
    // The first Down highlights row 0 and the second row 1. That row is entry 3, as the entries
    // between do not contain "schiff 1".
    keyAsUser(w.picker, Qt::Key_Down); // the popup's second row, "Schiff 10"
    QCOMPARE(spy.count(), 0);          // highlighting chooses nothing
    keyAsUser(w.picker, Qt::Key_Return);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().at(0).toInt(), 3);
    QCOMPARE(w.picker->currentText(), "Schiff 10");
    QVERIFY(!foundEntries(w.picker)->isVisible());

    // Enter with the popup shown but no row highlighted: the typed text names an entry.
    spy.clear();
    // Only entry 2 contains this text, so the popup has a single row, which stays without
    // highlight. Enter must choose by the typed text, and the label then replaces the small
    // letters.
    w.typeOver("schiff 2");
    QVERIFY(foundEntries(w.picker)->isVisible());
    keyAsUser(w.picker, Qt::Key_Return);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().at(0).toInt(), 2);
    QCOMPARE(w.picker->currentText(), "Schiff 2");
    QVERIFY(!foundEntries(w.picker)->isVisible());
}

void ToolkitTest::pickerPutsBackATextThatNamesNothingOnEnter() {
    PickerWindow w;
    QVERIFY(w.ready());
    w.picker->fill(Ships, "SELECT");
    QSignalSpy spy(w.picker, &TPicker::userChose);
    w.typeOver("Seeadler");
    keyAsUser(w.picker, Qt::Key_Return);
    QCOMPARE(w.picker->currentIndex(), 5);
    // "zzz" finds nothing, so Enter goes to the picker itself; "schiff" opens the popup, so Enter
    // goes there. Both must end with the label chosen before, not the prompt.
    for (const QString typed : {"zzz", "schiff"}) { // nothing, and a part shared by several
        w.typeOver(typed);
        keyAsUser(w.picker, Qt::Key_Return);
        QCOMPARE(w.picker->currentText(), "Seeadler");
        QCOMPARE(w.picker->currentIndex(), 5);
        QVERIFY(!foundEntries(w.picker)->isVisible());
    }
    // The one report is the first choice of "Seeadler"; putting the text back adds none.
    QCOMPARE(spy.count(), 1);
    // Enter on the text it shows anyway chooses nothing again.
    keyAsUser(w.picker, Qt::Key_Return);
    QCOMPARE(spy.count(), 1);
}

void ToolkitTest::pickerPutsBackTheTextWhenTheFocusLeaves() {
    PickerWindow w;
    QVERIFY(w.ready());
    w.picker->fill(Ships, "SELECT");
    QSignalSpy spy(w.picker, &TPicker::userChose);
    w.typeOver("zzz");
    // "zzz" finds nothing and opens no popup, so the click can go straight to the other control.
    QTest::mouseClick(w.other, Qt::LeftButton); // the click takes the focus
    QVERIFY(w.other->hasFocus());
    QCOMPARE(w.picker->currentText(), "SELECT"); // no entry chosen: the prompt
    w.picker->setPrompt("        KONTOR");       // the page's later prompt
    w.typeOver("schiff");                        // the popup is shown: Tab leaves it and the picker
    keyAsUser(w.picker, Qt::Key_Tab);
    QVERIFY(!w.picker->hasFocus());
    QVERIFY(!foundEntries(w.picker)->isVisible());
    QCOMPARE(w.picker->currentText(), "        KONTOR");
    // The picker starts with no choice, so three Downs pass the entries 0, 1 and 2. These are the
    // three reports counted at the end; the texts dropped before and after add none.
    QVERIFY(pickByKeysInToolkit(w.picker, 2));
    w.typeOver("zzz");
    w.other->setFocus(Qt::OtherFocusReason);
    QCOMPARE(w.picker->currentText(), "Schiff 2"); // the chosen entry's label
    QCOMPARE(w.picker->currentIndex(), 2);
    QCOMPARE(spy.count(), 3); // only the arrow keys' choices, one for each entry passed
}

void ToolkitTest::pickerFocusLossNeverChooses() {
    PickerWindow w;
    QVERIFY(w.ready());
    // A prompt that is also an entry's label in another case, and a typed entry's name.
    w.picker->fill({"Anker", "Select"}, "SELECT");
    QSignalSpy spy(w.picker, &TPicker::userChose);
    w.picker->setFocus(Qt::TabFocusReason);
    w.other->setFocus(Qt::TabFocusReason);
    QCOMPARE(w.picker->currentText(), "SELECT");
    w.typeOver("anker"); // the popup shows "Anker"
    QVERIFY(foundEntries(w.picker)->isVisible());
    clickAsUser(w.other); // closes the popup and, where the platform replays it, takes the focus
    QVERIFY(!foundEntries(w.picker)->isVisible());
    QCOMPARE(spy.count(), 0);
    // Where the platform does not replay the press, the first click only closed the popup, and a
    // second one is needed to move the focus.
    if (!w.other->hasFocus()) clickAsUser(w.other);
    QVERIFY(w.other->hasFocus());
    QCOMPARE(w.picker->currentText(), "SELECT");
    // Even a text that matches an entry letter for letter is dropped when the focus leaves; only
    // Enter or a pick from the list chooses.
    w.typeOver("Anker");
    keyAsUser(w.picker, Qt::Key_Tab); // from the popup: on to the next control
    QVERIFY(w.other->hasFocus());
    QCOMPARE(w.picker->currentText(), "SELECT");
    QCOMPARE(w.picker->currentIndex(), -1);
    QCOMPARE(spy.count(), 0);
}

void ToolkitTest::pickerEscapePutsBackTheText() {
    PickerWindow w;
    QVERIFY(w.ready());
    w.picker->fill(Ships, "SELECT");
    w.typeOver("schiff 1");
    // The label of the highlighted row is only shown, not chosen: the index is still -1, so Escape
    // has to bring back the prompt and not "schiff 1" as typed.
    keyAsUser(w.picker, Qt::Key_Down); // highlighting puts that entry's label into the text
    QCOMPARE(w.picker->currentText(), "Schiff 1");
    keyAsUser(w.picker, Qt::Key_Escape);
    QVERIFY(!foundEntries(w.picker)->isVisible());
    QCOMPARE(w.picker->currentText(), "SELECT");
    QCOMPARE(w.picker->currentIndex(), -1);
    // Nothing contains "zz", so no popup is open and Escape reaches the picker itself, which must
    // put the text back just the same.
    w.typeOver("zz");
    keyAsUser(w.picker, Qt::Key_Escape);
    QCOMPARE(w.picker->currentText(), "SELECT");
}

void ToolkitTest::pickerClickIntoThePromptSelectsIt() {
    PickerWindow w;
    QVERIFY(w.ready());
    w.picker->fill(Ships, "        KONTOR");
    w.other->setFocus();
    QLineEdit* text = w.picker->lineEdit();
    // The middle and a spot near either end: the whole prompt must be selected wherever the click
    // lands. The focus moves away after each round, so that every click enters the picker anew.
    for (const QPoint at : {text->rect().center(), QPoint(text->width() - 4, text->height() / 2),
                            QPoint(3, text->height() / 2)}) {
        clickAsUser(text, at);
        QVERIFY(w.picker->hasFocus());
        QCOMPARE(text->selectedText(), "        KONTOR");
        w.other->setFocus();
    }
    clickIntoText(w.picker);
    typeAsUser(w.picker, "anker"); // replaces the prompt, no letters mixed into it
    QCOMPARE(w.picker->currentText(), "anker");
    keyAsUser(w.picker, Qt::Key_Return);
    QCOMPARE(w.picker->currentIndex(), 1);
    // A drag across the prompt keeps it selected whole.
    w.picker->setPrompt("SELECT");
    w.other->setFocus();
    // Dragging from the right end to the left would select just the part passed over in a plain
    // line edit; for a prompt the selection must still be all of it.
    QTest::mousePress(text, Qt::LeftButton, {}, QPoint(text->width() - 4, text->height() / 2));
    QTest::mouseMove(text, QPoint(3, text->height() / 2));
    QTest::mouseRelease(text, Qt::LeftButton, {}, QPoint(3, text->height() / 2));
    QCOMPARE(text->selectedText(), "SELECT");
}

// The counterpart to the prompt: once an entry is chosen, a click behind its label must leave
// nothing selected, so the user can go on editing the text.
void ToolkitTest::pickerClickIntoAChosenLabelPlacesTheCursor() {
    PickerWindow w;
    QVERIFY(w.ready());
    w.picker->fill(Ships, "SELECT");
    QVERIFY(pickByKeysInToolkit(w.picker, 1));
    w.other->setFocus();
    QLineEdit* text = w.picker->lineEdit();
    clickAsUser(text, QPoint(text->width() - 4, text->height() / 2));
    QVERIFY(w.picker->hasFocus());
    QCOMPARE(text->selectedText(), QString()); // a label is edited as any text
}

void ToolkitTest::pickerLeavesHistoryKeysToTheWindow() {
    PickerWindow w;
    QVERIFY(w.ready());
    w.picker->fill(Ships, "SELECT");
    QSignalSpy undone(w.undo, &QAction::triggered), redone(w.redo, &QAction::triggered);
    QVERIFY(pickByKeysInToolkit(w.picker, 1)); // the focus stays in the picker
    // A QLineEdit normally claims the undo and redo keys for its own history before the window's
    // shortcuts see them. The picker has to let them pass, or the window's actions would not fire
    // while it has the focus.
    keyAsUser(w.picker, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(undone.count(), 1);
    keyAsUser(w.picker, Qt::Key_Y, Qt::ControlModifier);
    keyAsUser(w.picker, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    // One for Ctrl+Y and one for Ctrl+Shift+Z.
    QCOMPARE(redone.count(), 2);
    // Typed text is dropped, not undone letter by letter in the picker.
    w.typeOver("zzz");
    QCOMPARE(foundEntries(w.picker)->isVisible(), false);
    keyAsUser(w.picker, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(undone.count(), 2);
    // One key press both drops "zzz" in favour of the chosen label and triggers the window's Undo.
    QCOMPARE(w.picker->currentText(), "Anker");
    QVERIFY(w.picker->hasFocus());
    // With nothing to undo the key does nothing at all.
    w.undo->setEnabled(false);
    w.typeOver("zz");
    keyAsUser(w.picker, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(undone.count(), 2);
    // The typed "zz" gives way to the label although the disabled action did not run.
    QCOMPARE(w.picker->currentText(), "Anker");
}

void ToolkitTest::pickerLeavesHistoryKeysToTheWindowWhileThePopupIsShown() {
    PickerWindow w;
    QVERIFY(w.ready());
    w.picker->fill(Ships, "SELECT");
    QSignalSpy undone(w.undo, &QAction::triggered), redone(w.redo, &QAction::triggered);
    w.typeOver("schiff");
    QVERIFY(foundEntries(w.picker)->isVisible());
    // The key goes to the popup here, not to the picker. A single press must close the popup, put
    // the prompt back, trigger the window's Undo once and leave the focus in the picker.
    keyAsUser(w.picker, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(undone.count(), 1);
    QVERIFY(!foundEntries(w.picker)->isVisible());
    QCOMPARE(w.picker->currentText(), "SELECT");
    QVERIFY(w.picker->hasFocus());
    w.typeOver("schiff");
    keyAsUser(w.picker, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(redone.count(), 1);
    QCOMPARE(w.picker->currentText(), "SELECT");
}

// The values are 64-bit while the gauge counts in int, so they are clamped to 0..maximum: 20475
// shows as 100 and -3 as 0. The casts to qint64 are needed because Qt Test requires a value's type
// to match its column's.
void ToolkitTest::gaugeClampsToItsRange_data() {
    QTest::addColumn<int>("maximum");
    QTest::addColumn<qint64>("set");
    QTest::addColumn<int>("shown");
    QTest::newRow("inside") << 100 << qint64(40) << 40;
    QTest::newRow("above") << 100 << qint64(20475) << 100;
    QTest::newRow("below") << 100 << qint64(-3) << 0;
    QTest::newRow("full word") << 65535 << qint64(65535) << 65535;
}

void ToolkitTest::gaugeClampsToItsRange() {
    QFETCH(int, maximum);
    QFETCH(qint64, set);
    QFETCH(int, shown);
    TGauge gauge(maximum);
    QCOMPARE(gauge.value(), 0);
    gauge.setProgress(set);
    QCOMPARE(gauge.value(), shown);
}

void ToolkitTest::scrollBarReportsOnlyUserMoves() {
    TScrollBar bar(100, 5);
    bar.resize(113, 17);
    bar.show();
    QSignalSpy moved(&bar, &TScrollBar::userMoved);
    // Code may pass a position beyond the range: it is clamped to the maximum of 100, and neither
    // this nor the way back to 0 is reported.
    bar.setPositionFromCode(20475);
    QCOMPARE(bar.value(), 100);
    bar.setPositionFromCode(0);
    QCOMPARE(moved.count(), 0);
    bar.setFocus();
    QTest::keyClick(&bar, Qt::Key_Left); // already at 0: nothing moves, nothing is reported
    QCOMPARE(moved.count(), 0);
    // A click at the right end moves the bar from 0 by one step of 5, and the signal carries the
    // new position.
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(bar.width() - 3, bar.height() / 2));
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.first().at(0).toInt(), 5);
}

// The bar starts at 50 with a step of 5, and the page keys move it by the same step as the arrows:
// 55 or 45. Home and End go to the ends of the range, 0 and 100.
void ToolkitTest::scrollBarKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("position");
    QTest::newRow("Right increases") << int(Qt::Key_Right) << 55;
    QTest::newRow("Left decreases") << int(Qt::Key_Left) << 45;
    QTest::newRow("Page Up decreases") << int(Qt::Key_PageUp) << 45;
    QTest::newRow("Page Down increases") << int(Qt::Key_PageDown) << 55;
    QTest::newRow("Home") << int(Qt::Key_Home) << 0;
    QTest::newRow("End") << int(Qt::Key_End) << 100;
}

void ToolkitTest::scrollBarKeys() {
    QFETCH(int, key);
    QFETCH(int, position);
    TScrollBar bar(100, 5);
    bar.show();
    bar.setPositionFromCode(50);
    // Qt's own scroll bar takes no focus by default, so the keys would be out of a user's reach
    // without this policy.
    QVERIFY(bar.focusPolicy() & Qt::TabFocus);
    bar.setFocus();
    QSignalSpy moved(&bar, &TScrollBar::userMoved);
    QTest::keyClick(&bar, Qt::Key(key));
    QCOMPARE(bar.value(), position);
    QCOMPARE(moved.count(), 1);
}

// Sharing a parent makes the two buttons exclusive. Checking by code and clicking the button that
// is already checked stay silent; the click on B is reported once and unchecks A.
void ToolkitTest::radioReportsOnlyUncheckedToChecked() {
    QGroupBox box;
    auto* a = new TRadioButton("A", &box);
    auto* b = new TRadioButton("B", &box);
    a->setGeometry(0, 0, 60, 17);
    b->setGeometry(0, 20, 60, 17);
    box.show();
    QSignalSpy checkedA(a, &TRadioButton::userChecked), checkedB(b, &TRadioButton::userChecked);
    a->setCheckedFromCode(true);
    QCOMPARE(checkedA.count(), 0);
    QTest::mouseClick(a, Qt::LeftButton); // already checked
    QCOMPARE(checkedA.count(), 0);
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(checkedB.count(), 1);
    QVERIFY(!a->isChecked());
}

void ToolkitTest::radioGroupCanShowNoChoice() {
    QGroupBox box;
    auto* a = new TRadioButton("A", &box);
    auto* b = new TRadioButton("B", &box);
    a->setCheckedFromCode(true);
    // Qt ignores a plain setChecked(false) on the checked button of an exclusive group, so
    // clearing by code has to get round that rule. The checks below make sure the buttons are
    // exclusive again afterwards.
    a->setCheckedFromCode(false);
    QVERIFY(!a->isChecked() && !b->isChecked());
    QVERIFY(a->autoExclusive());
    b->setCheckedFromCode(true);
    a->setCheckedFromCode(true);
    QVERIFY(a->isChecked() && !b->isChecked()); // still exclusive
}

void ToolkitTest::handledShowsTheErrorAndStops() {
    DialogScript dialogs;
    QWidget parent;
    bool after = false;
    // The exception ends the passed function but does not leave handled(): its message appears in
    // one critical box titled with the application's name, and the test goes on.
    errorreport::handled(&parent, [&] {
        throw EditorError("'abc' ist kein g\u00fcltiger Integerwert.");
        after = true;
    });
    QVERIFY(!after);
    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(dialogs.boxes[0].text, QString::fromUtf8("'abc' ist kein gültiger Integerwert."));
    QCOMPARE(dialogs.boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(dialogs.boxes[0].title, QCoreApplication::applicationName());
}

// A full stop is added only where the message lacks one, so none is doubled. The last row keeps
// its tags as typed characters, as a file name may contain them.
void ToolkitTest::errorReportEndsWithAFullStop_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("readme") << QString::fromUtf8("Datei readme kann nicht geöffnet werden")
                            << QString::fromUtf8("Datei readme kann nicht geöffnet werden.");
    QTest::newRow("a system's read error") << "Input/output error"
                                           << "Input/output error.";
    QTest::newRow("already ends with one")
        << QString::fromUtf8("'x' ist kein gültiger Integerwert.")
        << QString::fromUtf8("'x' ist kein gültiger Integerwert.");
    QTest::newRow("a name that looks like markup")
        << QString::fromUtf8("Datei /tmp/<b>game</b>.dat kann nicht erstellt werden")
        << QString::fromUtf8("Datei /tmp/<b>game</b>.dat kann nicht erstellt werden.");
}

void ToolkitTest::errorReportEndsWithAFullStop() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    DialogScript dialogs;
    Qt::TextFormat format = Qt::AutoText;
    // The text format is read from the box while it is open. It starts as AutoText, so PlainText
    // can only come from a message box that was really seen.
    dialogs.onDialog = [&](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w)) format = box->textFormat();
    };
    QWidget parent;
    errorreport::show(&parent, message);
    QCOMPARE(dialogs.texts(), QStringList{shown});
    QCOMPARE(dialogs.boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(format, Qt::PlainText);
}

void ToolkitTest::valueLabelsShowPlainText() {
    // A value label may show a name from the save; Qt would take "<b>Hans</b>" for markup.
    QWidget page;
    QLabel* value = layout::label(&page, "Labelnamep1", "<b>Hans</b>", {0, 0, 141, 21}, true);
    // Shows that the sample matters: under a label's default AutoText this text would be drawn in
    // bold, without its tags.
    QVERIFY(Qt::mightBeRichText(value->text()));
    QCOMPARE(value->textFormat(), Qt::PlainText);
    QCOMPARE(value->text(), "<b>Hans</b>");
}

// A filter is written as name|pattern: the part before the bar is what the user sees, the part
// behind it selects the files.
void ToolkitTest::openDialogNamesItsFilterWithoutPattern_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("OpenDialog1") << "Savegames|*.gam"
                                 << "Savegames"
                                 << "*.gam";
    QTest::newRow("OpenDialog2") << "game|*.dat"
                                 << "game"
                                 << "*.dat";
}

void ToolkitTest::openDialogNamesItsFilterWithoutPattern() {
    QFETCH(QString, filter);
    QFETCH(QString, shown);
    QFETCH(QString, pattern);
    QWidget owner;
    owner.show();
    TOpenDialog open(&owner, "dialog", filter, "gam");
    DialogScript dialogs;
    dialogs.cancelFile();
    QString typeBox;
    QStringList listed;
    bool hidden = false;
    // The dialog is looked into while execute() runs, and the findings are kept in locals for the
    // checks after it. Windows other than a file dialog are passed over.
    dialogs.onDialog = [&](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        if (!d) return;
        hidden = d->testOption(QFileDialog::HideNameFilterDetails);
        // "fileTypeCombo" is the object name inside Qt's own file dialog. A native dialog has no
        // such child, so typeBox would stay empty and the comparison below would fail.
        if (auto* box = d->findChild<QComboBox*>("fileTypeCombo")) typeBox = box->currentText();
        // The model's filters decide which files are listed, so this tells whether hiding the
        // pattern from the type box has left the filtering alone.
        if (auto* model = d->findChild<QFileSystemModel*>()) listed = model->nameFilters();
    };
    QVERIFY(!open.execute());
    QVERIFY(hidden);
    QCOMPARE(typeBox, shown);
    QCOMPARE(listed, QStringList{pattern}); // the files listed are still those of the pattern
}

void ToolkitTest::openDialogStartsAtAGivenName() {
    QTemporaryDir dir;
    QWidget owner;
    owner.show();
    TOpenDialog open(&owner, "OpenDialog1", "Savegames|*.gam", "gam");
    // A full path has to be split: the dialog opens in its folder and offers the bare name. The
    // file itself is not created, so the name must show without it.
    open.setFileName(dir.filePath("named.gam"));
    DialogScript dialogs;
    dialogs.cancelFile();
    QString folder, name;
    dialogs.onDialog = [&](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        if (!d) return;
        folder = d->directory().absolutePath();
        if (auto* edit = d->findChild<QLineEdit*>("fileNameEdit")) name = edit->text();
    };
    QVERIFY(!open.execute());
    QCOMPARE(folder, QDir(dir.path()).absolutePath());
    QCOMPARE(name, "named.gam");
    QCOMPARE(open.fileName(), dir.filePath("named.gam")); // a cancel keeps the name
}

// Creates the application object and runs the private slots as tests. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ToolkitTest)
#include "tst_toolkit.moc"
