// The adapted controls: what the user does reaches the editor's handlers, what code shows
// does not.
#include "tests/support/ModalDialogs.h"
#include "toolkit/ErrorReport.h"
#include "toolkit/Layout.h"
#include "toolkit/OpenDialog.h"
#include "toolkit/Widgets.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class ToolkitTest : public QObject {
    Q_OBJECT
private slots:
    void editKeepsCodeTextButLimitsTyping();
    void editEnterKeys_data();
    void editEnterKeys();
    void pickerAfterFillHasNoChoice();
    void pickerReportsOnlyUserChoices();
    void pickerMatchesTypedTextLetterForLetter_data();
    void pickerMatchesTypedTextLetterForLetter();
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

void ToolkitTest::editKeepsCodeTextButLimitsTyping() {
    TEdit edit(3);
    edit.show();
    edit.setTextFromCode("2047");
    QCOMPARE(edit.text(), "2047");
    edit.setFocus();
    edit.selectAll();
    QTest::keyClicks(&edit, "12345");
    QCOMPARE(edit.text(), "123");
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClicks(&edit, "9");
    QCOMPARE(edit.text(), "129");
}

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
    QTest::keyClick(&edit, Qt::Key_A);
    QCOMPARE(enter.count(), 1);
}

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
    QTest::keyClick(&picker, Qt::Key_Down);
    QCOMPARE(chose.count(), 1);
    QCOMPARE(chose.takeFirst().at(0).toInt(), 2);
}

void ToolkitTest::pickerMatchesTypedTextLetterForLetter_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("chosen"); // -1: no choice
    QTest::newRow("exact") << QString::fromUtf8("Gewürze") << 1;
    QTest::newRow("small letters") << QString::fromUtf8("gewürze") << -1;
    QTest::newRow("plain u") << "Gewurze" << -1;
    QTest::newRow("no such name") << "Bier" << -1;
}

void ToolkitTest::pickerMatchesTypedTextLetterForLetter() {
    QFETCH(QString, typed);
    QFETCH(int, chosen);
    TPicker picker;
    picker.show();
    picker.fill({"Eisen", QString::fromUtf8("Gewürze"), "Holz"}, "Cargo");
    QSignalSpy spy(&picker, &TPicker::userChose);
    picker.setFocus();
    picker.lineEdit()->selectAll();
    typeText(&picker, typed);
    QTest::keyClick(&picker, Qt::Key_Return);
    QCOMPARE(picker.count(), 3); // nothing typed is added
    if (chosen < 0) {
        QCOMPARE(spy.count(), 0);
    } else {
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first().at(0).toInt(), chosen);
    }
}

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
    bar.setPositionFromCode(20475);
    QCOMPARE(bar.value(), 100);
    bar.setPositionFromCode(0);
    QCOMPARE(moved.count(), 0);
    bar.setFocus();
    QTest::keyClick(&bar, Qt::Key_Left); // already at 0: nothing moves, nothing is reported
    QCOMPARE(moved.count(), 0);
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(bar.width() - 3, bar.height() / 2));
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.first().at(0).toInt(), 5);
}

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
    QVERIFY(bar.focusPolicy() & Qt::TabFocus);
    bar.setFocus();
    QSignalSpy moved(&bar, &TScrollBar::userMoved);
    QTest::keyClick(&bar, Qt::Key(key));
    QCOMPARE(bar.value(), position);
    QCOMPARE(moved.count(), 1);
}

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
    QVERIFY(Qt::mightBeRichText(value->text()));
    QCOMPARE(value->textFormat(), Qt::PlainText);
    QCOMPARE(value->text(), "<b>Hans</b>");
}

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
    dialogs.onDialog = [&](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        if (!d) return;
        hidden = d->testOption(QFileDialog::HideNameFilterDetails);
        if (auto* box = d->findChild<QComboBox*>("fileTypeCombo")) typeBox = box->currentText();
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

QTEST_MAIN(ToolkitTest)
#include "tst_toolkit.moc"
