// The unsaved work kept beside a save without any window: the steps as they are made, undone
// and redone, the file gone when the document equals its save again, files that are not
// trusted, a last record cut short, the file's rights and a link at its name, and an editor
// killed with its edits unsaved.
#include "save/Actions.h"
#include "save/records/Goods.h"
#include "save/unsaved/UnsavedKeeper.h"
#include "save/unsaved/UnsavedWork.h"
#include "testing/LoadedDocument.h"
#ifndef Q_OS_WIN
#include "testing/KilledEditor.h"
#endif

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

using fields::RecordKind;

namespace {

EditGroup oneGood(const SaveDocument& d, int entry, qint32 amount) {
    return actions::kontorEnter(d, entry, {{{goods::Holz, amount}}, std::nullopt});
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The steps of the history up to the current one as the kept work tells them: each step's
// description and, for each store, its record, field and values.
QStringList describe(const QList<StepStores>& steps) {
    QStringList out;
    for (const StepStores& s : steps) {
        QString line = s.description;
        for (const StepStores::Store& store : s.stores)
            line += QStringLiteral(" | %1 %2 %3 %4 %5 %6")
                        .arg(fields::kindName(store.kind))
                        .arg(store.entry)
                        .arg(store.label, store.key)
                        .arg(store.before)
                        .arg(store.after);
        out << line;
    }
    return out;
}

QStringList journalUpTo(const SaveDocument& d, int count, bool reversedOrder = false) {
    QList<StepStores> steps;
    for (int i = 0; i < count; ++i) {
        const Journal::Step s = d.journal().step(i);
        StepStores stores{s.description, {}};
        for (const Journal::Change& c : s.changes)
            stores.stores.append({c.kind, c.entry, d.label(c.kind, c.entry), c.field->key,
                                  reversedOrder ? c.shownAfter : c.shownBefore,
                                  reversedOrder ? c.shownBefore : c.shownAfter});
        steps.append(stores);
    }
    if (reversedOrder) std::reverse(steps.begin(), steps.end());
    return describe(steps);
}

QStringList kept(const QString& savePath) {
    const unsaved::Pending p = unsaved::pending(savePath);
    return p.work ? describe(p.work->current()) : QStringList{QStringLiteral("<none>")};
}

// A document with its keeper and three steps in three towns.
struct Edited {
    Edited() {
        for (int entry = 0; entry < 3; ++entry)
            if (!loaded.document.apply(oneGood(loaded.document, entry, 101 + entry)))
                qFatal("the step was not made");
    }
    QString keptFile() const { return unsaved::fileFor(loaded.document.filePath()); }
    // What the file holds once the keeper wrote what is due, as its timer does.
    QStringList written() {
        keeper->flush();
        return kept(loaded.path);
    }

    LoadedDocument loaded{buildSave()};
    std::optional<UnsavedKeeper> keeper{std::in_place, loaded.document};
};

} // namespace

class UnsavedWorkTest : public QObject {
    Q_OBJECT
private slots:
    void init();

    void theStepsAreKeptAsMade();
    void undoAndRedoAreKept();
    void stepsBetweenTwoWritesAreKeptAsTheyEnd_data();
    void stepsBetweenTwoWritesAreKeptAsTheyEnd();
    void undonePastTheSaveIsKeptTheOtherWay();
    void theFileGoesWhenNothingIsUnsaved_data();
    void theFileGoesWhenNothingIsUnsaved();
    void aLoadOfAnotherSaveKeepsTheFirstOnes();

    void anUntrustedFileIsIgnoredAndTold_data();
    void anUntrustedFileIsIgnoredAndTold();
    void aLastRecordCutShortIsLeftOut();

#ifndef Q_OS_WIN
    void theFilesAreTheUsersAlone();
    void aLinkAtTheNameIsReplacedNotFollowed();
    void aKilledEditorLosesNoStepKept();
#endif

private:
    std::unique_ptr<QTemporaryDir> data_;
};

void UnsavedWorkTest::init() {
    // Every case keeps its unsaved work in a data folder of its own.
    data_ = std::make_unique<QTemporaryDir>();
    QVERIFY(data_->isValid());
    qputenv("XDG_DATA_HOME", data_->path().toUtf8());
}

void UnsavedWorkTest::theStepsAreKeptAsMade() {
    Edited e;
    const SaveDocument& d = e.loaded.document;
    // Written by the keeper's timer, with nothing asked of it.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(e.keptFile()), 60'000);
    const unsaved::Pending p = unsaved::pending(e.loaded.path);
    QVERIFY2(p.work, qPrintable(p.ignored));
    QCOMPARE(p.work->savePath, d.filePath());
    QCOMPARE(p.work->fileSize, e.loaded.layout.bytes.size());
    QCOMPARE(p.work->fileHash, FileStamp::hashOf(e.loaded.layout.bytes));
    QCOMPARE(p.work->position, 3);
    QCOMPARE(describe(p.work->current()), journalUpTo(d, 3));
    QVERIFY(p.work->when.isValid());
    QVERIFY(QFileInfo(e.keptFile()).fileName().contains(QStringLiteral("test.gam")));
}

void UnsavedWorkTest::undoAndRedoAreKept() {
    Edited e;
    SaveDocument& d = e.loaded.document;
    QCOMPARE(e.written(), journalUpTo(d, 3));
    QVERIFY(d.undo());
    QCOMPARE(e.written(), journalUpTo(d, 2));
    QVERIFY(d.redo());
    QCOMPARE(e.written(), journalUpTo(d, 3));
    QVERIFY(d.undo() && d.undo());
    QVERIFY(d.apply(oneGood(d, 0, 55))); // the undone steps are dropped
    QCOMPARE(d.journal().count(), 2);
    QCOMPARE(e.written(), journalUpTo(d, 2));
}

void UnsavedWorkTest::stepsBetweenTwoWritesAreKeptAsTheyEnd_data() {
    QTest::addColumn<QString>("moves"); // u an Undo, r a Redo, a digit a new step of that amount
    QTest::addColumn<int>("count");     // of the steps up to the position, as they end
    QTest::newRow("undone and redone") << "uur" << 2;
    QTest::newRow("undone, then a new step") << "uu5" << 2;
    QTest::newRow("a new step undone") << "uu5u" << 1;
    QTest::newRow("a new step, then the next one's place undone") << "u5u6" << 3;
    QTest::newRow("undone to the file, then new steps") << "uuu78" << 2;
    QTest::newRow("new steps, all undone but one") << "789uuu" << 3;
}

void UnsavedWorkTest::stepsBetweenTwoWritesAreKeptAsTheyEnd() {
    QFETCH(QString, moves);
    QFETCH(int, count);
    Edited e;
    SaveDocument& d = e.loaded.document;
    QCOMPARE(e.written(), journalUpTo(d, 3));
    for (const QChar move : moves) {
        if (move == u'u') QVERIFY(d.undo());
        if (move == u'r') QVERIFY(d.redo());
        if (move.isDigit()) QVERIFY(d.apply(oneGood(d, 0, move.digitValue() * 11)));
    }
    QCOMPARE(d.position(), count);
    QCOMPARE(e.written(), journalUpTo(d, count));
    // And the redo steps after them: a Redo of each is kept as it is made.
    while (d.position() < d.journal().count()) {
        QVERIFY(d.redo());
        QCOMPARE(e.written(), journalUpTo(d, d.position()));
    }
}

void UnsavedWorkTest::undonePastTheSaveIsKeptTheOtherWay() {
    Edited e;
    SaveDocument& d = e.loaded.document;
    QCOMPARE(d.save(), SaveDocument::SaveStatus::Saved);
    QVERIFY(d.undo());
    // From the saved file the step undone is its stores the other way round.
    e.keeper->flush();
    const unsaved::Pending p = unsaved::pending(e.loaded.path);
    QVERIFY(p.work);
    QCOMPARE(p.work->fileSize, QFileInfo(e.loaded.path).size());
    QCOMPARE(describe(p.work->current()), QStringList(journalUpTo(d, 3, true).first()));
    QVERIFY(d.undo());
    QCOMPARE(e.written().size(), 2);
    QVERIFY(d.redo());
    QCOMPARE(e.written().size(), 1);
    QVERIFY(d.redo());
    QVERIFY(!d.isModified());
    // Gone at once, before any write is due.
    QCOMPARE(kept(e.loaded.path), QStringList{"<none>"});
}

void UnsavedWorkTest::theFileGoesWhenNothingIsUnsaved_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("saved") << "save";
    QTest::newRow("undone back to the file") << "undo";
    QTest::newRow("discarded") << "discard";
}

void UnsavedWorkTest::theFileGoesWhenNothingIsUnsaved() {
    QFETCH(QString, how);
    Edited e;
    SaveDocument& d = e.loaded.document;
    e.keeper->flush();
    QVERIFY(QFileInfo::exists(e.keptFile()));
    if (how == "save") QCOMPARE(d.save(), SaveDocument::SaveStatus::Saved);
    if (how == "undo") QVERIFY(d.undo() && d.undo() && d.undo());
    if (how == "discard") { // at the next load, after the editor with the work ended
        e.keeper.reset();
        QVERIFY(QFileInfo::exists(e.keptFile()));
        unsaved::discard(e.loaded.path);
    }
    QVERIFY(!QFileInfo::exists(e.keptFile()));
    const unsaved::Pending p = unsaved::pending(e.loaded.path);
    QVERIFY(!p.work);
    QCOMPARE(p.ignored, QString());
}

void UnsavedWorkTest::aLoadOfAnotherSaveKeepsTheFirstOnes() {
    Edited e;
    SaveDocument& d = e.loaded.document;
    const QStringList steps = journalUpTo(d, 3);
    const QString other = e.loaded.dir.filePath("other.gam");
    QVERIFY(writeFile(other, e.loaded.layout.bytes));
    // The load writes the steps not yet written.
    QCOMPARE(d.load(other).status, TSaveImage::LoadStatus::Loaded);
    QCOMPARE(kept(e.loaded.path), steps);
    QVERIFY(d.apply(oneGood(d, 0, 77)));
    e.keeper->flush();
    QCOMPARE(kept(other).size(), 1);
    // Loaded again, the save's work waits for the player's answer.
    QCOMPARE(d.load(e.loaded.path).status, TSaveImage::LoadStatus::Loaded);
    QCOMPARE(kept(e.loaded.path), steps);
}

void UnsavedWorkTest::anUntrustedFileIsIgnoredAndTold_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("told");
    QTest::newRow("a byte changed") << "byte"
                                    << "is damaged";
    QTest::newRow("a foreign file") << "foreign"
                                    << "is no file of unsaved work";
    QTest::newRow("no more than its first line") << "first line"
                                                 << "is damaged";
    QTest::newRow("another save's") << "other"
                                    << "is kept for another save";
}

void UnsavedWorkTest::anUntrustedFileIsIgnoredAndTold() {
    QFETCH(QString, damage);
    QFETCH(QString, told);
    Edited e;
    e.keeper->flush();
    const QString file = e.keptFile();
    QByteArray bytes = readFile(file);
    if (damage == "byte") bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x20);
    if (damage == "foreign") bytes = "[General]\nsomething=else\n";
    if (damage == "first line") bytes.truncate(bytes.indexOf('\n') + 1);
    if (damage == "other") {
        // Another save's file put at this save's name.
        LoadedDocument second(e.loaded.layout);
        UnsavedKeeper keeper(second.document);
        QVERIFY(second.document.apply(oneGood(second.document, 0, 9)));
        keeper.flush();
        bytes = readFile(unsaved::fileFor(second.document.filePath()));
    }
    QVERIFY(writeFile(file, bytes));
    const unsaved::Pending p = unsaved::pending(e.loaded.path);
    QVERIFY(!p.work);
    QVERIFY2(p.ignored.contains(told), qPrintable(p.ignored));
    QVERIFY(p.ignored.contains(QFileInfo(file).fileName()));
}

void UnsavedWorkTest::aLastRecordCutShortIsLeftOut() {
    Edited e;
    e.keeper->flush();
    const QString file = e.keptFile();
    const QStringList steps = journalUpTo(e.loaded.document, 3);
    const QByteArray whole = readFile(file);
    // A kill during the write of the last step's record: its head alone, or some of it.
    for (qsizetype cut : {qsizetype(3), qsizetype(10)}) {
        QVERIFY(writeFile(file, whole.left(whole.size() - cut)));
        QCOMPARE(kept(e.loaded.path), steps.mid(0, 2));
    }
}

#ifndef Q_OS_WIN

void UnsavedWorkTest::theFilesAreTheUsersAlone() {
    Edited e;
    e.keeper->flush();
    // Owner, group and others; not the bits for the user who asks.
    const QFile::Permissions bits(0x7077);
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner;
    QCOMPARE(QFile::permissions(e.keptFile()) & bits, owner);
    QCOMPARE(QFile::permissions(unsaved::folder()) & bits, owner | QFile::ExeOwner);
}

void UnsavedWorkTest::aLinkAtTheNameIsReplacedNotFollowed() {
    LoadedDocument loaded(buildSave());
    UnsavedKeeper keeper(loaded.document);
    const QString file = unsaved::fileFor(loaded.document.filePath());
    const QString target = loaded.dir.filePath("target");
    QVERIFY(writeFile(target, "the user's own file"));
    QVERIFY(QDir().mkpath(unsaved::folder()));
    QVERIFY(QFile::link(target, file));
    QVERIFY(!unsaved::pending(loaded.path).work);
    QVERIFY(!unsaved::pending(loaded.path).ignored.isEmpty());
    SaveDocument& d = loaded.document;
    QVERIFY(d.apply(oneGood(d, 0, 5)) && d.apply(oneGood(d, 1, 6)));
    keeper.flush();
    QVERIFY(!QFileInfo(file).isSymLink());
    QCOMPARE(readFile(target), "the user's own file");
    QCOMPARE(kept(loaded.path), journalUpTo(d, 2));
}

void UnsavedWorkTest::aKilledEditorLosesNoStepKept() {
    LoadedDocument loaded(buildSave());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", data_->path());
    const QString failed = editAndKill(HAVENTIDE_EDIT_AND_DIE, loaded.path, 5, environment);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    const unsaved::Pending p = unsaved::pending(loaded.path);
    QVERIFY2(p.work, qPrintable(p.ignored));
    QCOMPARE(p.work->current().size(), 5);
    QCOMPARE(p.work->current().last().stores.size(), 1);
    QCOMPARE(p.work->current().last().stores.first().key, goods::name(goods::Holz));
}

#endif

QTEST_GUILESS_MAIN(UnsavedWorkTest)
#include "tst_unsavedwork.moc"
