#pragma once
// Macro files (".mcm") and slot files: one record per section prefix + "MACRO".
//
// Slot file names hold the language text STR_MACRO (section SCRIPT_SETTING of the
// language document).
// The language document is not part of the settings core, so the callers pass that text.

#include "common/IniFile.h"
#include "settings/MacroModel.h"

#include <string>
#include <string_view>
#include <vector>

namespace vespera {

// Data folder + "Profiles\" + macroText + (group + 1) + "_" + (deviceIndex + 1) + ".mcm".
std::u16string SlotFilePath(int group, int deviceIndex, std::u16string_view macroText);

// Writes NAME, LOOP_TYPE, REPEAT_TIME and KEY_INFO; always true.
bool SaveMacroFile(const std::u16string& path, const MacroRecord& record, std::u16string_view prefix);
// What SaveMacroFile writes, in its order, for a caller that writes many records at once.
void AddMacroWrites(std::vector<IniFile::SectionKeyText>& writes, const MacroRecord& record,
                    std::u16string_view prefix);
// Reads one record (name from the file name when asked); a missing or unreadable file
// gives an empty record. The record comes back into range (NormalizeMacroRecord). True.
bool LoadMacroFile(MacroRecord& record, const std::u16string& path, bool nameFromFileName,
                   std::u16string_view prefix);
// The same from a file read once (the name from the file), for a file that holds several.
void LoadMacroRecord(const IniSnapshot& file, MacroRecord& record, std::u16string_view prefix);

void SaveProfileMacro(const MacroRecord& record, int group, int deviceIndex, std::u16string_view macroText);
// The same save, posted to the FileWriteQueue.
void SaveProfileMacroLater(const MacroRecord& record, int group, int deviceIndex, std::u16string_view macroText);
void LoadProfileMacro(MacroRecord& record, int group, int deviceIndex, std::u16string_view macroText);

// False, nothing read, for a negative slot; otherwise the slot's file (group slot / 11,
// device index slot % 11 + 9) and true.
bool LoadSlot(int slot, MacroRecord& record, std::u16string_view macroText);
// How many of the 55 slots need at least one device event.
int CountUsedSlots(std::u16string_view macroText);

}  // namespace vespera
