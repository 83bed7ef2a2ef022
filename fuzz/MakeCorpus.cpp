// Writes the seed corpus of the fuzz targets into a folder:
//   save/  synthetic saves for fuzz_save: normal ones, truncated ones, ones with missing and
//          repeated markers, lists without their end;
//   largest/  the largest save the editor takes (2,000,004 bytes, as many ships as fit), for
//          the run of fuzz_save on inputs of the whole capacity;
//   text/  number texts and code-page bytes for fuzz_text.
// Every save is made by the tests' save builder; no file of the game is involved.

#include "save/index/Sections.h"
#include "testing/SaveBuilder.h"

#include <QDir>
#include <QList>
#include <cstdio>
#include <functional>

using namespace sections;

namespace {

// Pairs a file name with a recipe for its bytes. Building the list makes no save yet; main calls
// each recipe just before it writes the file. The name must be unique, since main turns it into
// the path inside save/.
struct Seed {
    QString name;
    std::function<QByteArray()> make;
};

// A plan whose names and counts cover the odd cases at once: towns of both flags, a letter beyond
// ASCII, a ship name of exactly 16 characters and an empty one.
SavePlan manyRecords() {
    SavePlan s;
    // The town name with \xFC is split into two literals because a hex escape takes every hex
    // digit after it: unsplit, the "d" of "dmark" would be read as part of the number.
    s.towns = {{"Nordhafen", 0x80},
               {"S\xFC"
                "dmark",
                0x40},
               {"Kaltenbruck", 0x80},
               {"Alt Wiek", 0x40},
               {"Brakel", 0x80},
               {"Ostermoor", 0x80}};
    s.ships = {"Seeadler", "Morgenwind", "Graue Gans", "Sechzehn Zeichen", "", "Wal"};
    s.yards = 4;
    s.castles = 5;
    return s;
}

// Each call starts from a fresh default plan, so a seed differs from the normal save only in what
// its `change` sets, and no seed affects another.
QByteArray withPlan(const std::function<void(SavePlan&)>& change) {
    SavePlan s;
    change(s);
    return buildSave(s).bytes;
}

// The normal save cut off where `at` says, measured on its layout.
QByteArray cutAt(const std::function<qint64(const SaveLayout&)>& at) {
    // One layout supplies both the bytes and the offsets, so the cut follows the record positions
    // of this very save. The result of `at` is a length: l.kontor + 3 keeps the bytes up to and
    // including l.kontor + 2.
    const SaveLayout l = buildSave();
    return l.bytes.left(at(l));
}

// The normal save with these letters written over the filler in front of every section, so
// that the first occurrence is not the real section.
QByteArray lettersInFront(QByteArrayView letters) {
    SaveLayout l = buildSave();
    // The letters go in without a closing zero. The longest one passed, MILITAR, covers offsets 4
    // to 10, so the default filler must be at least 11 bytes long or the first section would be
    // overwritten.
    l.setBytes(4, letters);
    return l.bytes;
}

QList<Seed> saveSeeds() {
    QList<Seed> seeds = {
        {"normal", [] { return buildSave().bytes; }},
        {"many-records", [] { return buildSave(manyRecords()).bytes; }},
        {"no-shipyard", [] { return withPlan([](SavePlan& s) { s.yards = 0; }); }},
        {"one-yard", [] { return withPlan([](SavePlan& s) { s.yards = 1; }); }},
        {"ship-section-without-ships",
         [] { return withPlan([](SavePlan& s) { s.ships.clear(); }); }},
        {"castle-section-without-castles",
         [] { return withPlan([](SavePlan& s) { s.castles = 0; }); }},
        {"more-towns-than-kontors", [] { return withPlan([](SavePlan& s) { s.kontors = 1; }); }},
        {"town-list-ends-at-0xC0",
         [] { return withPlan([](SavePlan& s) { s.townEndFlag = 0xC0; }); }},
        {"no-filler", [] { return withPlan([](SavePlan& s) { s.filler = 0; }); }},

        {"cut-empty", [] { return QByteArray(); }},
        {"cut-in-kontor-header",
         [] { return cutAt([](const SaveLayout& l) { return l.kontor + 3; }); }},
        {"cut-in-first-kontor",
         [] { return cutAt([](const SaveLayout& l) { return l.kontorRecord(0) + 500; }); }},
        {"cut-in-town-names",
         [] { return cutAt([](const SaveLayout& l) { return l.townRecord(1) + 140; }); }},
        {"cut-in-second-ship",
         [] { return cutAt([](const SaveLayout& l) { return l.shipRecord(1) + 200; }); }},
        {"cut-in-soldat", [] { return cutAt([](const SaveLayout& l) { return l.soldat + 3; }); }},
        {"cut-in-last-player",
         [] { return cutAt([](const SaveLayout& l) { return l.playerRecord(3) + 1000; }); }},
        {"cut-in-yards",
         [] { return cutAt([](const SaveLayout& l) { return l.yardRecord(1) + 13; }); }},
        {"cut-in-castles",
         [] { return cutAt([](const SaveLayout& l) { return l.castleRecord(1) + 50; }); }},
        {"cut-one-short",
         [] { return cutAt([](const SaveLayout& l) { return l.bytes.size() - 1; }); }},

        {"ships-without-soldat",
         [] { return withPlan([](SavePlan& s) { s.shipEndMarker = false; }); }},
        {"castles-without-siedler",
         [] { return withPlan([](SavePlan& s) { s.castleEndMarker = false; }); }},
        {"town-list-without-end",
         [] { return withPlan([](SavePlan& s) { s.townEndFlag = 0x80; }); }},
        {"yard-list-without-end",
         [] {
             SaveLayout l = buildSave();
             // Puts the two 0xFF bytes that mark a yard into the third record, counted from zero
             // as 2, so that this record too passes for a yard instead of ending the list.
             l.setBytes(l.yardRecord(2) + YardMarkBytes, "\xFF\xFF");
             return l.bytes;
         }},
        {"ships-run-to-the-end",
         [] {
             SavePlan s;
             s.shipEndMarker = false;
             // Dropping the end marker alone would leave the later sections behind the ships; with
             // these and the filler gone too, the last ship ends the file.
             s.playerSection = s.yardSection = s.castleSection = false;
             s.filler = 0;
             return buildSave(s).bytes;
         }},
        {"castles-run-to-the-end",
         [] {
             SavePlan s;
             s.castleEndMarker = false;
             s.filler = 0;
             return buildSave(s).bytes;
         }},
        {"save-twice",
         [] {
             const QByteArray once = buildSave().bytes;
             return once + once;
         }},
    };

    // `present` is the plan's switch for the section. It is null for SOLDAT and SIEDLE, which
    // close the ship and castle lists and have seeds of their own above, made with shipEndMarker
    // and castleEndMarker.
    struct Section {
        const char* marker;
        bool SavePlan::*present;
    };
    static constexpr Section sections[] = {
        {"KONTOR", &SavePlan::kontorSection},  {"STADT", &SavePlan::townSection},
        {"SHIP", &SavePlan::shipSection},      {"SOLDAT", nullptr},
        {"PLAYER", &SavePlan::playerSection},  {"WERFT", &SavePlan::yardSection},
        {"MILITAR", &SavePlan::castleSection}, {"SIEDLE", nullptr},
    };
    // Eight markers give eight "repeated-" seeds and, for the six with a switch, a "missing-" one:
    // 14 more after the 26 above, 40 in all. The recipes hold a copy of `m` because they run only
    // after this function has returned.
    for (const Section& m : sections) {
        const QString name = QString::fromLatin1(m.marker).toLower();
        if (m.present)
            seeds.append({"missing-" + name,
                          [m] { return withPlan([m](SavePlan& s) { s.*m.present = false; }); }});
        seeds.append({"repeated-" + name, [m] { return lettersInFront(m.marker); }});
    }
    return seeds;
}

// Several entries sit on both sides of a limit: 2147483647 fits a signed 32-bit integer and
// 2147483648 does not; $FFFFFFFF reads as -1 and $100000000 is too large. The last entry gives its
// length, 8, because the zeros after "Name" would otherwise end it.
const QList<QByteArray> TextSeeds = {
    "0",
    "7",
    "-1",
    "+42",
    "  255",
    "2147483647",
    "2147483648",
    "-2147483648",
    "-2147483649",
    "000000000000000000012",
    "$0",
    "$ff",
    "$7FFFFFFF",
    "$80000000",
    "$FFFFFFFF",
    "$100000000",
    "$000000001",
    "",
    " ",
    "+",
    "-",
    "$",
    "-$1",
    "12 ",
    " 1 2",
    "0x10",
    "1e3",
    "\t5",
    QByteArray("G\xFC"
               "ter \x80 \x81\x8D\x8F\x90\x9D \xFF"),
    QByteArray("Name\0\0\0\0", 8),
};

bool writeSeed(const QDir& dir, const QString& name, const QByteArray& bytes) {
    if (writeFile(dir.filePath(name), bytes)) return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(dir.filePath(name)));
    return false;
}

} // namespace

// Exits with 2 on a wrong call, 1 when a folder or file could not be written, and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    // mkpath also creates the root folder and accepts folders that exist, so the program can be
    // run again on the same one.
    if (!root.mkpath("save") || !root.mkpath("largest") || !root.mkpath("text")) {
        std::fprintf(stderr, "cannot make the folders in %s\n", argv[1]);
        return 1;
    }
    const QDir saves(root.filePath("save")), texts(root.filePath("text"));
    // Gathered with &=, which evaluates its right side even when `ok` is already false: after one
    // failed write the remaining seeds are still written.
    bool ok = true;
    const QList<Seed> seeds = saveSeeds();
    for (const Seed& s : seeds)
        ok &= writeSeed(saves, s.name + ".gam", s.make());
    ok &= writeSeed(QDir(root.filePath("largest")), "largest.gam", buildLargestSave().bytes);
    // The number is padded to two digits, so entry 7 becomes text-07. It is the position in
    // TextSeeds, so an entry put in the middle renames those after it.
    for (int i = 0; i < TextSeeds.size(); ++i)
        ok &= writeSeed(texts, QString("text-%1").arg(i, 2, 10, QChar('0')), TextSeeds[i]);
    std::printf("%lld saves, the largest save and %lld texts in %s\n", qint64(seeds.size()),
                qint64(TextSeeds.size()), argv[1]);
    return ok ? 0 : 1;
}
