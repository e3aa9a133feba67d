/*
 * Stores macro records in INI files, one record per section named by a prefix followed by "MACRO".
 * Each section holds four keys: NAME, LOOP_TYPE, REPEAT_TIME, and KEY_INFO, the event bytes
 * encoded as a profile struct. Slot files are found by group and device index in the data folder's
 * Profiles folder, and LoadSlot turns a flat slot number into that pair. Saves can run at once or
 * be posted to FileWriteQueue under the file's path, and loading reads the file once into an
 * IniSnapshot before the fields are taken from it.
 */
#include "settings/MacroFiles.h"

#include "common/FileWriteQueue.h"
#include "common/Folders.h"
#include "common/FormatText.h"
#include "common/IniFile.h"
#include "common/ProfileText.h"

#include <string>

namespace vespera {

namespace {

// An empty prefix, as the slot files use, gives the section "MACRO".
std::u16string MacroSection(std::u16string_view prefix) {
  std::u16string section(prefix);
  section += u"MACRO";
  return section;
}

// The file name without folder and extension.
std::u16string FileTitle(std::u16string_view path) {
  std::size_t start = path.size();
  while (start > 0 && !IsPathSeparator(path[start - 1])) --start;
  std::u16string_view name = path.substr(start);
  const std::size_t dot = name.rfind(u'.');
  return std::u16string(dot == std::u16string_view::npos ? name : name.substr(0, dot));
}

}  // namespace

std::u16string SlotFilePath(int group, int deviceIndex, std::u16string_view macroText) {
  const std::u16string folder = DataFolder() + u"Profiles" + kPathSeparator;
  // Group and device index count from 0 here and from 1 in the file name: group 0, index 2 and
  // "Macro" give "Macro1_3.mcm".
  return FormatText(u"%s%s%d_%d%s", folder, macroText, group + 1, deviceIndex + 1, u".mcm");
}

void AddMacroWrites(std::vector<IniFile::SectionKeyText>& writes, const MacroRecord& record,
                    std::u16string_view prefix) {
  const std::u16string section = MacroSection(prefix);
  writes.push_back({section, u"NAME", FitNameField(record.name)});
  writes.push_back({section, u"LOOP_TYPE", FormatText(u"%d", static_cast<int>(record.loopType))});
  writes.push_back({section, u"REPEAT_TIME", FormatText(u"%d", static_cast<int>(record.repeatCount))});
  // The events are turned into bytes and then encoded into a single text value.
  writes.push_back({section, u"KEY_INFO", EncodeProfileStruct(EventsToBytes(record.events))});
}

bool SaveMacroFile(const std::u16string& path, const MacroRecord& record, std::u16string_view prefix) {
  std::vector<IniFile::SectionKeyText> writes;
  AddMacroWrites(writes, record, prefix);
  // All four keys are handed over in a single WriteAll call, and its result is returned.
  return IniFile(path).WriteAll(writes);
}

bool LoadMacroFile(MacroRecord& record, const std::u16string& path, bool nameFromFileName,
                   std::u16string_view prefix) {
  // One reading of the file for its four keys: the slot list reads 55 files in a row.
  LoadMacroRecord(IniSnapshot(IniFile(path)), record, prefix);
  // When asked, the file's title replaces the NAME stored in the file, fitted the same way.
  if (nameFromFileName) record.name = FitNameField(FileTitle(path));
  // Returns true however the reading went.
  return true;
}

void LoadMacroRecord(const IniSnapshot& file, MacroRecord& record, std::u16string_view prefix) {
  const std::u16string section = MacroSection(prefix);
  record.name = FitNameField(file.ReadString(section, u"NAME", u""));
  record.loopType = static_cast<std::uint8_t>(file.ReadInt(section, u"LOOP_TYPE", 0));
  record.repeatCount = static_cast<std::uint8_t>(file.ReadInt(section, u"REPEAT_TIME", 0));
  MacroEventBlock bytes{};
  // A missing or unreadable KEY_INFO gives an empty event list.
  record.events = file.ReadStruct(section, u"KEY_INFO", bytes) ? EventsFromBytes(bytes) : decltype(record.events){};
  // Normalisation runs only after all four fields have been read.
  NormalizeMacroRecord(record);
}

void SaveProfileMacro(const MacroRecord& record, int group, int deviceIndex, std::u16string_view macroText) {
  SaveMacroFile(SlotFilePath(group, deviceIndex, macroText), record, u"");
}

void SaveProfileMacroLater(const MacroRecord& record, int group, int deviceIndex, std::u16string_view macroText) {
  FileWriteQueue::Post(SlotFilePath(group, deviceIndex, macroText),
                       [record, group, deviceIndex, text = std::u16string(macroText)] {
                         SaveProfileMacro(record, group, deviceIndex, text);
                       });
}

void LoadProfileMacro(MacroRecord& record, int group, int deviceIndex, std::u16string_view macroText) {
  LoadMacroFile(record, SlotFilePath(group, deviceIndex, macroText), false, u"");
}

bool LoadSlot(int slot, MacroRecord& record, std::u16string_view macroText) {
  // A negative slot returns false and leaves the record untouched; any other slot returns true
  // whether or not its file exists.
  if (slot < 0) return false;
  // The quotient gives the group, and the remainder, shifted by kFirstSlotDeviceIndex, gives the
  // device index.
  LoadProfileMacro(record, slot / kSlotsPerGroup, slot % kSlotsPerGroup + kFirstSlotDeviceIndex, macroText);
  return true;
}

int CountUsedSlots(std::u16string_view macroText) {
  MacroRecord record;
  int used = 0;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    // One record is reused for every slot; each load assigns all four fields, so nothing carries
    // over from the previous slot.
    LoadSlot(slot, record, macroText);
    if (CountDeviceEvents(record, -1) > 0) ++used;
  }
  return used;
}

}  // namespace vespera
