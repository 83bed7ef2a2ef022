#pragma once

#include "save/SaveImage.h"
#include "save/index/SectionIndex.h"

#include <optional>

// The records that the editors work on, as the section index finds them: the record of a
// picker entry, the picker's current record and the four player records. Each is given only
// if it lies wholly inside the file.
using Picker = TSectionIndex::Picker;

std::optional<TSaveRecord> entryRecord(TSaveImage& image, const TSectionIndex& index, Picker picker,
                                       int entry);
std::optional<TSaveRecord> currentRecord(TSaveImage& image, const TSectionIndex& index,
                                         Picker picker);
// Player k (0 to 3), if the PLAYER section holds all four records inside the file.
std::optional<TSaveRecord> playerRecord(TSaveImage& image, const TSectionIndex& index, int k);
