#pragma once
// Whether a file the user offers for a restore is a whole backup: a restore reads every
// profile and stores every macro slot, so a file that is no backup, or one cut short,
// would empty the slots it lacks.

#include <string>

namespace vespera {

// True when the file holds every profile's settings block and the last macro slot's
// events, the last key a backup is written with, each with its checksum intact.
bool IsWholeBackupFile(const std::u16string& path);

}  // namespace vespera
