// Pages are built when they are first opened. A page opened for the first time after some
// loads must look exactly as it would had it been open from the start.
#include "pages/CastlePage.h"
#include "pages/ShipPage.h"
#include "testing/SaveBuilder.h"
#include "tests/support/EditorFixture.h"
#include "tests/support/UserActions.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

namespace {

// What a user can see of each named control of a page, one line per control.
QStringList snapshot(const QWidget* page) {
    // The order of the lines is that of the page's object tree, and the test compares them by
    // position. A control created in another order therefore fails the comparison, just as one
    // with another text does.
    QStringList lines;
    for (const QWidget* w : page->findChildren<QWidget*>()) {
        if (w->objectName().isEmpty()) continue; // the inner parts of Qt's controls
        // Asks whether the control would show if its page did. Behind another tab isVisible() is
        // false for every control of the page, so a control the page itself hides could not be
        // told from the rest.
        QString line = w->objectName() + (w->isVisibleTo(page) ? " shown" : " hidden") +
                       (w->isEnabled() ? "" : " disabled");
        if (auto* l = qobject_cast<const QLabel*>(w))
            line += " text=" + l->text();
        else if (auto* e = qobject_cast<const QLineEdit*>(w))
            line += " text=" + e->text();
        else if (auto* c = qobject_cast<const QComboBox*>(w)) {
            // Index and text are both recorded because a picker can show a text that is none of
            // its entries, such as SELECT at index -1.
            line +=
                QString(" index=%1 text=%2 items=").arg(c->currentIndex()).arg(c->currentText());
            for (int i = 0; i < c->count(); ++i)
                line += c->itemText(i) + "|";
        } else if (auto* b = qobject_cast<const QAbstractButton*>(w))
            line += QString(" checked=%1").arg(b->isChecked());
        else if (auto* s = qobject_cast<const QAbstractSlider*>(w))
            line += QString(" value=%1").arg(s->value());
        else if (auto* g = qobject_cast<const QProgressBar*>(w))
            line += QString(" value=%1").arg(g->value());
        else if (auto* m = qobject_cast<const QPlainTextEdit*>(w))
            line += " text=" + m->toPlainText();
        lines.append(line);
    }
    return lines;
}

// Clicks through all tabs in order, so the last one, HELP, is current at the end. A failed QVERIFY
// leaves this helper alone: the caller goes on, and the test counts as failed.
void openEveryPage(EditorFixture& f) {
    QTabWidget* tabs = f.form->TabbedNotebook1;
    for (int i = 0; i < tabs->count(); ++i)
        QVERIFY(useractions::openPage(*f.form, tabs->tabText(i)));
}

// Runs the steps: "load NAME" loads the save of that name, "cancel" cancels the Load dialog,
// "fail" answers it with a name that cannot be opened.
void run(EditorFixture& f, const QStringList& steps, const QMap<QString, QByteArray>& saves) {
    for (const QString& step : steps) {
        if (step == "cancel") {
            // The answer has to be set before the click, because the file dialog opens and closes
            // within it.
            f.dialogs.cancelFile();
            QTest::mouseClick(f.form->ButtonLoad, Qt::LeftButton);
        } else if (step == "fail") {
            f.load(f.path("no-such-save.gam"));
        } else {
            // Everything after the first space is the name: "load full" gives "full", whose bytes
            // are written to full.gam and then loaded.
            const QString name = step.section(' ', 1);
            QVERIFY(writeFile(f.path(name + ".gam"), saves.value(name)));
            f.load(f.path(name + ".gam"));
        }
        f.activate();
    }
}

} // namespace

class LatePagesTest : public QObject {
    Q_OBJECT
private slots:
    void onlyTheHelpPageIsBuiltAtStart();
    void aPageOpenedLateLooksAsIfItHadBeenOpen_data();
    void aPageOpenedLateLooksAsIfItHadBeenOpen();
};

void LatePagesTest::onlyTheHelpPageIsBuiltAtStart() {
    EditorFixture f;
    const QList<TLazyPage*> pages = f.form->findChildren<TLazyPage*>();
    // Seven against the eight tabs: HELP, the page shown at the start, is built with the window
    // and is no lazy page.
    QCOMPARE(pages.size(), 7);
    for (const TLazyPage* page : pages)
        QVERIFY2(!page->isBuilt(), qPrintable(page->objectName()));
    QVERIFY(useractions::openPage(*f.form, "Castle"));
    QVERIFY(f.form->castlePage->isBuilt());
    // The flag alone would not show that the controls exist, so one of them is looked up by name
    // and must be visible. Opening Castle must also leave Ship unbuilt.
    QVERIFY(f.form->castlePage->findChild<QWidget*>("ComboBoxcastle")->isVisible());
    QVERIFY(!f.form->shipPage->isBuilt());
}

void LatePagesTest::aPageOpenedLateLooksAsIfItHadBeenOpen_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("no load") << QStringList{};
    QTest::newRow("one load") << QStringList{"load full"};
    QTest::newRow("load, then a cancelled Load") << QStringList{"load full", "cancel"};
    QTest::newRow("load, then a failed Load") << QStringList{"load full", "fail"};
    QTest::newRow("a failed Load only") << QStringList{"fail"};
    QTest::newRow("a save without yards and players, then a full one")
        << QStringList{"load bare", "load full"};
    QTest::newRow("a full save, then one without yards and players")
        << QStringList{"load full", "load bare"};
}

void LatePagesTest::aPageOpenedLateLooksAsIfItHadBeenOpen() {
    QFETCH(QStringList, steps);
    // Differs from the default save in yards, player section and ships, so a page that kept
    // something from the earlier load, or missed the reset of the later one, gives another
    // snapshot.
    SavePlan bare;
    bare.yards = 0;
    bare.playerSection = false;
    bare.ships = {"Kogge"};
    const QMap<QString, QByteArray> saves{{"full", buildSave().bytes},
                                          {"bare", buildSave(bare).bytes}};

    // One window at a time: each fixture answers every file dialog that opens.
    QList<QStringList> early, late;
    {
        // This block and the next differ in one thing: here every page is opened before the steps
        // run, there after them. Whatever differs in the snapshots comes from the late building.
        EditorFixture f;
        openEveryPage(f);
        run(f, steps, saves);
        for (int i = 0; i < f.form->TabbedNotebook1->count(); ++i)
            early.append(snapshot(f.form->TabbedNotebook1->widget(i)));
        QVERIFY(f.dialogs.unexpected.isEmpty());
    }
    {
        EditorFixture f;
        run(f, steps, saves);
        openEveryPage(f);
        for (int i = 0; i < f.form->TabbedNotebook1->count(); ++i)
            late.append(snapshot(f.form->TabbedNotebook1->widget(i)));
        QVERIFY(f.dialogs.unexpected.isEmpty());
    }
    for (int i = 0; i < late.size(); ++i) {
        // Two pages that were both left unbuilt would give equal empty lists, so an empty snapshot
        // has to fail by itself.
        QVERIFY(!late[i].isEmpty());
        QCOMPARE(late[i], early[i]);
    }
}

QTEST_MAIN(LatePagesTest)
#include "tst_latepages.moc"
