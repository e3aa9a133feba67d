#include "macro/core/SlotNaming.h"
