#pragma once

// The pages' commands as edit groups: what each command stores, in the order and with the
// values that the page stores them, and how it is described to the user. Each takes the
// document to read the record as it is (a store of a whole page stores the values it shows)
// and the record's entry in its picker (players 0 to 3).
#include "save/EditGroup.h"
#include "save/SaveDocument.h"
#include "save/records/Kontor.h"

#include <QList>

namespace actions {

// Kontor: Enter stores the goods entered up to the first text that is no number; the two
// buttons store all 23 goods as 255 or 0.
EditGroup kontorEnter(const SaveDocument& d, int entry, const kontor::EnteredGoods& entered);
EditGroup kontorAll(const SaveDocument& d, int entry, qint32 amount);

// Ship: a cargo choice puts the cargo row into the given places and stores the cannon count
// and every cargo place the page shows by a name of the table; the cannon button the same
// with 99 cannons; the others store their one field.
EditGroup shipCargo(const SaveDocument& d, int entry, const QList<int>& places, int cargoRow);
EditGroup shipMostCannons(const SaveDocument& d, int entry);
EditGroup shipFullEnergy(const SaveDocument& d, int entry);
EditGroup shipOwner(const SaveDocument& d, int entry, int row);
EditGroup shipClass(const SaveDocument& d, int entry, int row);

// Shipyard: the ship type of a button, the progress of the scroll bar, full wood.
EditGroup yardShipType(const SaveDocument& d, int entry, int row);
EditGroup yardProgress(const SaveDocument& d, int entry, int position);
EditGroup yardFullWood(const SaveDocument& d, int entry);

// Castle: areas 0 to 7, arms 0 to 2 (castle::ArmsStocks).
EditGroup castleUnit(const SaveDocument& d, int entry, int area, int kind);
EditGroup castleTraining(const SaveDocument& d, int entry, int area, int position);
EditGroup castleReady(const SaveDocument& d, int entry, int area, bool ready);
EditGroup castleFullStock(const SaveDocument& d, int entry, int arms);

// Money: a scroll bar stores the money of all four players, player k's from its position.
EditGroup money(const SaveDocument& d, int k, int position);
EditGroup mayBuildAll(const SaveDocument& d, int k, bool allowed);

// The stores of `group` that put the value the page shows in the place of one the save holds
// and the page cannot show (Unshown::changedByItsGroup): values the user did not type or move,
// changed to fit. Counted before the group is stored.
int changedToFit(const SaveDocument& d, const EditGroup& group);
// What the status line tells once such a group is stored, `fitted` of them counted before:
// "Enter stored 23 goods of Nordhafen; 20 held values the page cannot show and were changed
// to fit; Ctrl+Z takes them back".
QString toldAfterFitting(const SaveDocument& d, const EditGroup& group, int fitted);

// One field of one record, as the command line's assignment `text` names it.
EditGroup assignment(fields::RecordKind kind, int entry, const fields::Field* field, qint32 value,
                     const QString& text);

} // namespace actions
