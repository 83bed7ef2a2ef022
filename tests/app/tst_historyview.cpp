// Edit ▸ History and Edit ▸ Changes since load as a user meets them: the rows follow every
// edit, undo and save; a click on a row goes back or forward to it; the changes are those of
// the file as loaded against the save now. Each user's script is a few words: `a`, `b` and `c`
// are one Enter each on the Kontor page, `undo` is Edit ▸ Undo, `save` the Save button and
// `changes` opens Edit ▸ Changes since load.
#include "pages/KontorPage.h"
#include "save/records/Goods.h"
#include "testing/SaveBuilder.h"
#include "tests/support/EditorFixture.h"
#include "tests/support/UserActions.h"

#include <QAction>
#include <QListView>
#include <QPlainTextEdit>
#include <QTest>

using namespace useractions;

namespace {

// One Enter of a new Holz stock in a kontor.
struct Edit {
    int entry;
    int stock;
};
const QHash<QString, Edit> Edits{{"a", {1, 120}}, {"b", {2, 130}}, {"c", {1, 140}}};

SaveLayout historySave() {
    SavePlan plan;
    plan.kontors = 3;
    SaveLayout l = buildSave(plan);
    for (int k = 0; k < 3; ++k) // every good as Enter stores it: a whole number of units
        for (int g = 0; g < goods::Count; ++g)
            l.setWord(l.kontorRecord(k) + goods::stockWordField(g), quint16((20 + k) * 32));
    return l;
}

class User {
public:
    explicit User(EditorFixture& f) : f_(f) {}

    void run(const QString& script) {
        for (const QString& word : script.split(' ', Qt::SkipEmptyParts))
            if (word == "undo")
                f_.form->undoAction->trigger();
            else if (word == "save")
                f_.saveAndRead();
            else if (word == "changes")
                openChanges();
            else
                enter(Edits.value(word));
    }
    // The description of a step as the history tells it.
    QString description(const QString& word) const {
        return "Enter: all goods of " + label(Edits.value(word).entry);
    }
    QString label(int entry) const { return page()->ComboBoxkontor->itemText(entry); }

    QListView* openHistory() {
        trigger("historyAction");
        return f_.find<QListView>("historyView");
    }
    QPlainTextEdit* openChanges() {
        trigger("changesAction");
        return f_.find<QPlainTextEdit>("changesView");
    }
    QString holzShown() const { return page()->boxes[goods::Holz]->text(); }

private:
    TKontorPage* page() const { return f_.form->kontorPage; }
    void trigger(const char* name) { f_.form->findChild<QAction*>(name)->trigger(); }
    void enter(const Edit& e) {
        QVERIFY(openPage(*f_.form, "Kontor"));
        QVERIFY(pickByKeys(page()->ComboBoxkontor, e.entry));
        TEdit* holz = page()->boxes[goods::Holz];
        retype(holz, QString::number(e.stock));
        QTest::keyClick(holz, Qt::Key_Return);
    }

    EditorFixture& f_;
};

QStringList rowTexts(const QListView* list) {
    QStringList texts;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        texts.append(list->model()->index(row, 0).data().toString());
    return texts;
}

} // namespace

class HistoryViewTest : public QObject {
    Q_OBJECT
private slots:
    void rowsFollowTheHistory_data();
    void rowsFollowTheHistory();
    void aClickOnARowGoesThere_data();
    void aClickOnARowGoesThere();
    void changesSinceLoad_data();
    void changesSinceLoad();
    void theWindowKeepsItsSize();
};

void HistoryViewTest::rowsFollowTheHistory_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("steps"); // the rows after the file as loaded
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("saved"); // -1: none

    QTest::newRow("loaded") << "" << QStringList{} << 0 << 0;
    QTest::newRow("two edits") << "a b" << QStringList{"a", "b"} << 2 << 0;
    QTest::newRow("an undo") << "a b undo" << QStringList{"a", "b"} << 1 << 0;
    QTest::newRow("saved after an undo") << "a b undo save" << QStringList{"a", "b"} << 1 << 1;
    QTest::newRow("undone past the save")
        << "a save b undo undo" << QStringList{"a", "b"} << 0 << 1;
    QTest::newRow("saved steps dropped") << "a save undo c" << QStringList{"c"} << 1 << -1;
    QTest::newRow("an edit after an undo") << "a b undo c" << QStringList{"a", "c"} << 2 << 0;
    QTest::newRow("all undone") << "a undo" << QStringList{"a"} << 0 << 0;
}

void HistoryViewTest::rowsFollowTheHistory() {
    QFETCH(QString, script);
    QFETCH(QStringList, steps);
    QFETCH(int, current);
    QFETCH(int, saved);
    EditorFixture f(historySave().bytes);
    User user(f);
    // Opened at the start: the rows follow the script as it runs.
    QListView* list = user.openHistory();
    user.run(script);

    QStringList expected{"The file as loaded"};
    for (const QString& word : steps)
        expected.append(user.description(word));
    if (saved >= 0) expected[saved] += " (saved)";
    QCOMPARE(rowTexts(list), expected);
    QCOMPARE(list->currentIndex().row(), current);
    QCOMPARE(list->selectionModel()->selectedRows(),
             QModelIndexList{list->model()->index(current, 0)});
}

void HistoryViewTest::aClickOnARowGoesThere_data() {
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<int>("edits"); // of a b c that the file holds afterwards

    QTest::newRow("to the file as loaded") << QList<int>{0} << 0;
    QTest::newRow("back one step") << QList<int>{2} << 2;
    QTest::newRow("back and forward") << QList<int>{0, 2} << 2;
    QTest::newRow("to the end again") << QList<int>{1, 3} << 3;
}

void HistoryViewTest::aClickOnARowGoesThere() {
    QFETCH(QList<int>, clicks);
    QFETCH(int, edits);
    SaveLayout l = historySave();
    EditorFixture f(l.bytes);
    User user(f);
    user.run("a b c");
    QListView* list = user.openHistory();
    for (const int row : clicks) {
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(list->currentIndex().row(), row);
    }

    const QStringList words{"a", "b", "c"};
    for (int i = 0; i < edits; ++i) {
        const Edit e = Edits.value(words[i]);
        l.setWord(l.kontorRecord(e.entry) + goods::stockWordField(goods::Holz),
                  quint16(e.stock * 32));
    }
    // The page shows the restored value of the kontor last edited, and Save writes it.
    QCOMPARE(user.holzShown(), QString::number(edits == 3 ? 140 : edits >= 1 ? 120 : 21));
    QCOMPARE(f.saveAndRead(), l.bytes);
    QVERIFY(list->model()->index(edits, 0).data().toString().endsWith(" (saved)"));
}

void HistoryViewTest::changesSinceLoad_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("changes"); // entry: old -> new Holz stock

    QTest::newRow("two kontors") << "a b" << QStringList{"1: 21 -> 120", "2: 22 -> 130"};
    QTest::newRow("one field twice") << "a c" << QStringList{"1: 21 -> 140"};
    QTest::newRow("one undone") << "a b undo" << QStringList{"1: 21 -> 120"};
    QTest::newRow("all undone") << "a b undo undo" << QStringList{};
    QTest::newRow("since the load, not the save")
        << "a save b" << QStringList{"1: 21 -> 120", "2: 22 -> 130"};
    QTest::newRow("followed while open") << "changes a c undo" << QStringList{"1: 21 -> 120"};
    QTest::newRow("open while all are undone") << "changes a b undo undo" << QStringList{};
}

void HistoryViewTest::changesSinceLoad() {
    QFETCH(QString, script);
    QFETCH(QStringList, changes);
    EditorFixture f(historySave().bytes);
    User user(f);
    user.run(script);

    QStringList expected;
    for (const QString& change : changes) {
        const int entry = change.section(':', 0, 0).toInt();
        expected.append(QStringLiteral("kontor %1 \"%2\": Holz%3")
                            .arg(entry + 1)
                            .arg(user.label(entry), change.section(':', 1)));
    }
    // Made once the change notices of the last step have all come.
    QTRY_COMPARE(user.openChanges()->toPlainText(), expected.join('\n'));
}

void HistoryViewTest::theWindowKeepsItsSize() {
    EditorFixture f(historySave().bytes);
    User user(f);
    user.run("a");
    user.openHistory();
    user.openChanges();
    QCOMPARE(f.form->client->size(), QSize(612, 492));
    QVERIFY(f.find<QListView>("historyView")->window() != f.form.get());
}

QTEST_MAIN(HistoryViewTest)
#include "tst_historyview.moc"
