#include "macro/core/MacroEdit.h"
