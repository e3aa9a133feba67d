#include "macro/core/MacroFolder.h"
