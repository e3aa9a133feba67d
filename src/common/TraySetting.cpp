/*
 * Each call opens config.ini in the data folder anew through ConfigFile, with native separators,
 * so nothing is kept between calls.
 */
#include "common/TraySetting.h"

#include "common/Folders.h"
#include "common/IniFile.h"

namespace vespera {

namespace {

IniFile ConfigFile() { return IniFile(NativeSeparators(DataFolder() + u"config.ini")); }

}  // namespace

int ReadEnableTray() { return ConfigFile().ReadInt(u"Setting", u"EnableTray", 1); }

bool WriteEnableTray(int value) { return ConfigFile().WriteInt(u"Setting", u"EnableTray", value); }

}  // namespace vespera
