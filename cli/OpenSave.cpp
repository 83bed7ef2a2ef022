/*
 * load() fills the image and then scans it into the index, and entries() reads records through
 * both, so it needs a load that succeeded. Kinds with a picker take their labels from the index;
 * any other kind is read as the players.
 */
#include "cli/OpenSave.h"

#include "save/Player.h"
#include "save/Records.h"

using fields::RecordKind;

QString Entry::title() const {
    // The label goes in last, so a "%1" within it is not taken for a place to fill.
    return QStringLiteral("%1 %2 \"%3\"").arg(fields::kindName(kind)).arg(number).arg(label);
}

bool OpenSave::load(const QString& path, QString* error) {
    const TSaveImage::LoadResult result = image.load(path);
    switch (result.status) {
    case TSaveImage::LoadStatus::Loaded:
        index.scanAll();
        return true;
    case TSaveImage::LoadStatus::CannotOpen:
        *error = QStringLiteral("cannot open %1: it is missing, not writable, no regular file or "
                                "larger than %2 bytes")
                     .arg(path)
                     .arg(TSaveImage::Capacity);
        return false;
    case TSaveImage::LoadStatus::ReadFailed:
        *error = QStringLiteral("cannot read %1: %2").arg(path, result.readError);
        return false;
    }
    return false;
}

QList<Entry> OpenSave::entries(RecordKind kind) {
    QList<Entry> list;
    if (const std::optional<Picker> picker = fields::pickerOf(kind)) {
        const QStringList& labels = index.labels(*picker);
        // Numbers follow the label's position, not the list's length: if the second of three
        // labels has no record, the entries are 1 and 3.
        for (int i = 0; i < labels.size(); ++i)
            if (std::optional<TSaveRecord> r = entryRecord(image, index, *picker, i))
                list.append({kind, i + 1, labels[i], *r});
        return list;
    }
    for (int k = 0; k < player::Count; ++k)
        if (std::optional<TSaveRecord> r = playerRecord(image, index, k))
            list.append({kind, k + 1, player::name(*r), *r});
    return list;
}
