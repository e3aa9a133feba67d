#include "macro/core/MacroDrops.h"
