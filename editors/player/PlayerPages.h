#pragma once

// The two pages of the four players: money on one, building permission on the other.
#include "editors/player/BuildingsPage.h"
#include "editors/player/MoneyPage.h"
