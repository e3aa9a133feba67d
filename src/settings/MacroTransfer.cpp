/*
 * Moves macros between MacroRecords and the mouse's slots. To write, a record is encoded into a
 * DeviceMacro (name field, play mode and device events) and handed to WriteSlot. To read, ReadSlot
 * fills a SlotContents and MacroFromSlot decodes it. A read whose result is 0 is then queued to be
 * saved as the profile's slot file.
 */
#include "settings/MacroTransfer.h"

#include "settings/MacroFiles.h"

namespace vespera {

DeviceMacro EncodeForDevice(const MacroRecord& record) {
  return {NameFieldBytes(record.name), PlayModeOfLoopType(record.loopType), EncodeDeviceEvents(record)};
}

int DownloadMacro(CUSBDriver& driver, std::uint16_t deviceIndex, std::uint16_t functionCode,
                  const MacroRecord& record) {
  return DownloadMacro(driver, deviceIndex, functionCode, EncodeForDevice(record));
}

int DownloadMacro(CUSBDriver& driver, std::uint16_t deviceIndex, std::uint16_t functionCode,
                  const DeviceMacro& macro) {
  // Only the low 10 bits of functionCode reach the slot; for example, 0x0805 goes as 0x0005.
  WriteSlot(driver, deviceIndex, macro.name, static_cast<std::uint16_t>(functionCode & 0x3FF), macro.playMode,
            macro.events);
  return 1;
}

MacroRecord MacroFromSlot(const SlotContents& slot, std::uint16_t& macroNumber) {
  MacroRecord record;
  // The first two bytes of the name header are taken little-endian: bytes 0x05, 0x01 give macro
  // number 0x0105.
  macroNumber = static_cast<std::uint16_t>(slot.name[0] | (slot.name[1] << 8));
  record.loopType = LoopTypeOfPlayMode(slot.playMode);
  DecodeDeviceEvents(slot.events, record);
  return record;
}

int ReadButtonMacro(CUSBDriver& driver, int profile, int buttonIndex, std::uint16_t& macroNumber,
                    std::u16string_view macroText, MacroRecord* record) {
  SlotContents slot;
  const int result = ReadSlot(driver, static_cast<std::uint16_t>(buttonIndex), slot);
  const MacroRecord readBack = MacroFromSlot(slot, macroNumber);
  // A slot the mouse did not give whole leaves the kept file as it was.
  if (result == 0) SaveProfileMacroLater(readBack, profile, buttonIndex, macroText);
  // The caller gets the decoded record even when the read failed, so it must check the result
  // before trusting it.
  if (record) *record = readBack;
  return result;
}

}  // namespace vespera
