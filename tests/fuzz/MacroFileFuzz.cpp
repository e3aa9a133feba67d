// A macro file of any content: it loads without a fault into a record in range, whose
// device encoding never passes the mouse's 1024-event buffer and always ends with the
// end event.
#include "FuzzFile.h"
#include "settings/MacroFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using namespace vespera;
  if (size > 1 << 20) return 0;
  const std::u16string path = fuzz::WriteInput("macro.mcm", data, size);
  for (const bool nameFromFile : {false, true}) {
    MacroRecord record;
    LoadMacroFile(record, path, nameFromFile, u"");
    fuzz::Require(record.name.size() <= kMaxNameUnits);
    bool ended = false;
    for (const MacroEvent& event : record.events) {
      if (ended) fuzz::Require(event == MacroEvent{});
      if (event.IsEnd()) ended = true;
      if (event.code != kMovementEvent) fuzz::Require(event.delay <= kMaxMacroDelay);
    }
    int before = 0;
    fuzz::Require(CountDeviceEvents(record, -1, &before) >= 0 && before <= kMacroEventCount);
    const auto events = EncodeDeviceEvents(record);
    fuzz::Require(!events.empty() && events.size() <= kDeviceEventBuffer);
    fuzz::Require(events.back() == (DeviceEventBytes{0x00, 0xFC, 0x00, 0x00}));
    for (std::size_t i = 0; i + 1 < events.size(); ++i) fuzz::Require(!IsEndEvent(events[i]));
  }
  return 0;
}
