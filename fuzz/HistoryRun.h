#pragma once

#include "save/SaveDocument.h"

#include <QByteArray>
#include <fuzzer/FuzzedDataProvider.h>

// The history of a loaded save: up to eight edit groups that the fuzzer draws from the pages'
// commands (save/Actions.h) and from assignments of catalogue fields, on listed entries, with
// now and then an undo or a redo between them. Each group may change only the bytes of its
// own fields, a natives' castle's garrison none; the step it makes (or the step it merges
// into) must record exactly the bytes that changed. Then every step is undone, back to
// `loaded`, and redone, each undo and redo giving the bytes the image had at that step.
void runHistory(SaveDocument& document, FuzzedDataProvider& values, const QByteArray& loaded);
