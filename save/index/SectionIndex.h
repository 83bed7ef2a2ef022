#pragma once

#include "save/SaveImage.h"
#include "save/index/LayoutCheck.h"
#include "save/index/Sections.h"

#include <QStringList>
#include <array>
#include <optional>

// Where the sections and records that the editors work on lie in the save image, and the
// labels of the four record pickers. Rebuilt by the five scans after each load. Every search,
// walk and label read stays inside the loaded file: a record is listed only if it lies wholly
// in the file, a missing marker gives no entries, and a list whose end is missing stops at the
// last record that fits.
class TSectionIndex {
public:
    enum class Picker { Kontor, Ship, Yard, Castle };

    explicit TSectionIndex(const TSaveImage& image) : image_(image) {}

    // The lowest offset at which the image holds these letters, compared exactly.
    std::optional<qint32> FindMarker(QByteArrayView letters) const;

    QString NameLabel(qint32 offset) const;   // 16 single-byte characters up to the first zero
    QString CastleLabel(qint32 offset) const; // "0A1F HEX"
    QString YardLabel(qint32 offset) const;   // "0A 1F HEX"

    // Where the last scan that looked for marker `id` of sections::All found it, as FindMarker
    // finds it in the bytes as they were then; `searched` false where no scan looked for it.
    struct FoundMarker {
        bool searched = false;
        std::optional<qint32> at;
    };
    const FoundMarker& foundMarker(int id) const { return found_.at(size_t(id)); }

    // The five scans in the order that Load runs them, after each successful load, then the
    // check of each list's layout (save/index/LayoutCheck.h): a list that is not the one the
    // format describes keeps only the records before the next section's marker.
    void scanAll();
    // What the scans of `other` found, for an image with the same bytes as `other`'s.
    void takeScans(const TSectionIndex& other);
    // Each searches from offset 0 by itself; scanAll() runs them in this order.
    void ScanKontors();
    void ScanShips();
    void ScanPlayers();
    void ScanShipyards();
    void ScanCastles();

    const QStringList& labels(Picker picker) const { return list(picker).labels; }
    // The record that picker entry `entry` stands for; none for an entry that is not listed.
    std::optional<qint32> recordOfEntry(Picker picker, int entry) const;
    // Makes that record the picker's current record; false (and nothing changed) if unlisted.
    bool choose(Picker picker, int entry);
    std::optional<qint32> current(Picker picker) const { return list(picker).current; }
    // The entry of the picker's current record.
    std::optional<int> currentEntry(Picker picker) const { return list(picker).currentEntry; }
    // The size of the records that the picker lists.
    static qint32 recordSize(Picker picker);

    // What the last scan of a picker's list noticed: the list ended at the end of the file
    // rather than where its end is marked, and how many towns it left out because their
    // kontor records would run past the file or into the next section.
    // Also where the walk stopped: ships and castles at the place after the last record it
    // took (where the end marker stands if it was found), yards at the record that ends the
    // list, kontors at the town record that ends the town list; and for kontors where their
    // records had to end (the next section's header or the file's end).
    struct ScanNotes {
        bool cutShort = false;
        int leftOut = 0;
        qint64 walkEnd = -1;
        qint64 kontorsEnd = -1;
    };
    ScanNotes notes(Picker picker) const { return list(picker).notes; }

    std::optional<qint32> firstYardRecord() const { return yards().first; }
    bool hasShipyard() const { return yards().first.has_value(); }

    // Player record k (0 to 3), if the PLAYER section holds all four records inside the file.
    std::optional<qint32> playerRecord(int k) const;

    // The markers the last scans looked for and did not find, in scan order ("KONTOR",
    // "STADT", ...); a PLAYER section whose four records do not fit in the file counts too.
    QStringList missingSections() const;
    // None of the sections of a save was found: the file is no save.
    bool foundNoSection() const;

    // What the check of the lists' layout found at the last scanAll().
    const listlayout::Report& layout() const { return layout_; }

private:
    struct List {
        QStringList labels;
        std::optional<qint32> first; // record of entry 0
        qint32 stride = 0;
        std::optional<qint32> current;
        std::optional<int> currentEntry;
        ScanNotes notes;
    };
    const List& list(Picker p) const { return lists_[static_cast<int>(p)]; }
    List& list(Picker p) { return lists_[static_cast<int>(p)]; }
    const List& yards() const { return list(Picker::Yard); }

    bool holds(qint32 offset, QByteArrayView letters) const;
    // Where the first known section header after `marker` and before `before` begins, or the
    // file's end.
    qint64 nextSectionAfter(qint32 marker, qint64 before) const;
    // FindMarker, noting whether the marker was there for missingSections().
    std::optional<qint32> findSection(QByteArrayView marker);
    void fill(Picker picker, std::optional<qint32> first, qint32 stride, QStringList labels);
    // Ships and castles: the first record is listed without test, the others until the next
    // section's marker `end` stands at the place of the next record. Added to the rule: a
    // section whose first record place already holds that marker has no records, and the
    // walk stops at the last record that fits in the file.
    using RecordLabel = QString (TSectionIndex::*)(qint32) const;
    void scanMarkedList(Picker picker, const sections::Section& section, QByteArrayView end,
                        RecordLabel label);

    const TSaveImage& image_;
    std::array<List, 4> lists_;
    std::optional<qint32> playerMarker_;
    QStringList missing_; // markers not found by the scans since the last ScanKontors
    std::array<FoundMarker, std::size(sections::All)> found_;
    listlayout::Report layout_;
};
