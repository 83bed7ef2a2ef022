// The layout check of each kind's list on saves of our own builder: the sample and the largest
// save, every kind recognised; the sample in other layouts (bytes inserted in a ship, the castle
// list's end moved, kontor records past the file) and cut short, each with its kind shown and
// never written while the other kinds stay editable.
#include "save/Actions.h"
#include "save/batch/Batch.h"
#include "testing/LoadedDocument.h"
#include "testing/SampleSave.h"

#include <QTest>

using fields::RecordKind;
using listlayout::State;

namespace {

const listlayout::KindLayout& layoutOf(const SaveDocument& d, RecordKind kind) {
    return d.layout().of(listlayout::Kind(static_cast<int>(kind)));
}

// A store of the kind's first field into its first record, as the command line makes one.
EditGroup firstField(RecordKind kind) {
    const fields::Field& f = fields::catalogue(kind).first();
    return actions::assignment(kind, 0, &f, 1, f.key);
}

} // namespace

class LayoutCheckTest : public QObject {
    Q_OBJECT
private slots:
    void everyKindRecognised_data();
    void everyKindRecognised();
    void otherLayouts_data();
    void otherLayouts();
    void aVersionThatChangesALockedKind();
    void aShipNamedWerftHidesTheYards();
};

void LayoutCheckTest::everyKindRecognised_data() {
    QTest::addColumn<QByteArray>("save");
    QTest::addColumn<int>("ships");
    QTest::newRow("sample") << buildSampleSave().bytes << 30;
    QTest::newRow("largest") << buildLargestSave().bytes << 4566;
}

void LayoutCheckTest::everyKindRecognised() {
    QFETCH(QByteArray, save);
    QFETCH(int, ships);
    LoadedDocument l(save);
    QVERIFY(l.document.layout().allRecognised());
    for (const RecordKind kind : fields::RecordKinds) {
        QCOMPARE(layoutOf(l.document, kind).state, State::Recognised);
        QVERIFY(!l.document.isLocked(kind));
        QVERIFY(l.document.lockedWhy(kind).isEmpty());
    }
    QCOMPARE(layoutOf(l.document, RecordKind::Ship).records, ships);
    QCOMPARE(l.document.entryCount(RecordKind::Ship), ships);
    QVERIFY(l.document.apply(firstField(RecordKind::Ship)));
}

void LayoutCheckTest::otherLayouts_data() {
    QTest::addColumn<QByteArray>("save");
    QTest::addColumn<RecordKind>("kind"); // the one kind not recognised
    QTest::addColumn<int>("offered");     // its whole records before where its list ends
    QTest::addColumn<QString>("why");     // how its reason begins
    const SaveLayout s = buildSampleSave();
    QTest::newRow("4 bytes in ship 1")
        << withBytesInShip(s, 0, 4) << RecordKind::Ship << 30
        << "the ship records do not end where the save marks their end: SOLDAT stands 4 bytes "
           "after the end of ship 30, at offset";
    QTest::newRow("the castle list's end moved")
        << withCastleEndMoved(s, 8) << RecordKind::Castle << 12
        << "the castle records do not end where the save marks their end: SIEDLE stands 8 bytes "
           "after the end of castle 12";
    QTest::newRow("kontor records past the file")
        << withKontorsPastTheEnd(s, 1500) << RecordKind::Kontor << 6
        << "the town list names 8 towns, but kontor 7 (Ostersande) would run 456 bytes past the "
           "end of the file";
    // The cut saves of the other tests: in the ship list, and right before SIEDLER.
    QTest::newRow("cut in the ship list")
        << s.bytes.left(s.shipRecord(12) + 200) << RecordKind::Ship << 12
        << "the ship records do not end where the save marks their end: no SOLDAT follows them, "
           "and they run to the end of the file, 200 bytes after the end of ship 12";
    QTest::newRow("castles run to the end")
        << s.bytes.left(s.siedle) << RecordKind::Castle << 12
        << "the castle records do not end where the save marks their end: no SIEDLE follows "
           "them, and the file ends right after castle 12";
}

void LayoutCheckTest::otherLayouts() {
    QFETCH(QByteArray, save);
    QFETCH(RecordKind, kind);
    QFETCH(int, offered);
    QFETCH(QString, why);
    LoadedDocument l(save);
    SaveDocument& d = l.document;
    const listlayout::KindLayout& layout = layoutOf(d, kind);
    QCOMPARE(layout.state, State::NotRecognised);
    QVERIFY2(layout.why.startsWith(why), qPrintable(layout.why));
    // The picker offers the whole records before where the list ends, for looking only.
    QCOMPARE(d.entryCount(kind), offered);
    QCOMPARE(layout.records, offered);
    for (int i = 0; i < offered; ++i) {
        const std::optional<const TSaveRecord> r = d.record(kind, i);
        QVERIFY(r);
        // A kontor list ends with its towns'; its records end before the file's end.
        QVERIFY(r->base() + r->size() <=
                (kind == RecordKind::Kontor ? d.image().length() : *layout.end));
    }
    QVERIFY(d.isLocked(kind));
    QVERIFY(d.lockedWhy(kind).contains(layout.why));
    QCOMPARE(d.refusal(firstField(kind)), d.lockedWhy(kind));
    QVERIFY(!d.apply(firstField(kind)));
    QCOMPARE(d.image().bytes(), save);
    // The batch planned on it says the same.
    const batch::Plan plan = batch::planText(d, fields::kindName(kind) + "[1]." +
                                                    fields::catalogue(kind).first().key + "=1");
    QCOMPARE(plan.problems.size(), 1);
    QCOMPARE(plan.problems.first().why, d.lockedWhy(kind));
    // Every other kind of the same save stays editable.
    for (const RecordKind other : fields::RecordKinds) {
        if (other == kind || d.entryCount(other) == 0) continue;
        QVERIFY(!d.isLocked(other));
        QVERIFY(d.apply(firstField(other)));
    }
    // Edit anyway: for this load only.
    d.trustLayout(kind);
    QVERIFY(!d.isLocked(kind));
    QVERIFY(d.apply(firstField(kind)));
    QVERIFY(d.load(l.path).status == TSaveImage::LoadStatus::Loaded);
    QVERIFY(d.isLocked(kind));
}

void LayoutCheckTest::aVersionThatChangesALockedKind() {
    const SaveLayout s = buildSampleSave();
    const QByteArray odd = withBytesInShip(s, 0, 4);
    LoadedDocument l(odd);
    SaveDocument& d = l.document;
    // A version that differs in a ship is refused; one that differs in a kontor alone is not.
    QByteArray shipChanged = odd, kontorChanged = odd;
    shipChanged[s.shipRecord(5) + 66] = char(77);
    kontorChanged[s.kontorRecord(2) + 10] = char(77);
    SaveDocument version;
    version.takeVersion(d, shipChanged);
    QVERIFY(d.replacementRefusal(version));
    QVERIFY(d.replacementRefusal(version)->contains("ships are shown, never written"));
    QVERIFY(!d.replaceImage(shipChanged, "Restore"));
    version.takeVersion(d, kontorChanged);
    QVERIFY(!d.replacementRefusal(version));
    // The save's own layout recognised, the version's not: refused too.
    LoadedDocument sample(s.bytes);
    version.takeVersion(sample.document, odd);
    QVERIFY(sample.document.replacementRefusal(version));
    QVERIFY(!sample.document.replaceImage(odd, "Restore"));
    sample.document.trustLayout(RecordKind::Ship);
    QVERIFY(sample.document.replaceImage(odd, "Restore"));
    QCOMPARE(sample.document.image().bytes(), odd);
    QVERIFY(sample.document.isLocked(RecordKind::Ship) == false); // trusted for this load
}

void LayoutCheckTest::aShipNamedWerftHidesTheYards() {
    SaveLayout s = buildSampleSave();
    s.setBytes(s.shipRecord(1), QByteArray("WERFT").append(QByteArray(11, '\0')));
    LoadedDocument l(s.bytes);
    const listlayout::KindLayout& yards = layoutOf(l.document, RecordKind::Yard);
    QCOMPARE(yards.state, State::NotRecognised);
    QVERIFY2(yards.why.startsWith("WERFT, which the editor takes for the WERFT section (offset " +
                                  QString::number(s.shipRecord(1)) +
                                  "), stands inside ship 2, at its byte 0"),
             qPrintable(yards.why));
    QCOMPARE(layoutOf(l.document, RecordKind::Ship).state, State::Recognised);
}

QTEST_GUILESS_MAIN(LayoutCheckTest)
#include "tst_layoutcheck.moc"
