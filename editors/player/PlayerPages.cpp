#include "editors/player/PlayerPages.h"
