#pragma once

#include "save/SaveDocument.h"
#include "save/batch/Batch.h"

#include <QString>
#include <QStringList>

// The assignments of the set command, planned whole against a save (save/batch/Batch.h).
// Each problem is told as `assignment 'TEXT': WHY`, in the order of the assignments.
batch::Plan planAssignments(const SaveDocument& document, const QStringList& assignments,
                            const batch::Options& options = {});
QStringList problemLines(const batch::Plan& plan);
