// A profile file of any content: it loads without a fault and comes back into range.
// (Saving and loading again is left to the unit tests: every key read and written parses
// the whole file, which makes a round trip too slow to fuzz.)
#include "FuzzFile.h"
#include "settings/ProfileFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using namespace vespera;
  if (size > 1 << 20) return 0;
  const std::u16string path = fuzz::WriteInput("Profile0.Prf", data, size);
  ProfileRecord record = DefaultProfile();
  LoadProfile(path, record, u"");
  fuzz::Require(record.name.size() <= kMaxNameUnits && record.linkName.size() <= kMaxNameUnits);
  ResetProfile(record, false);
  ProfileRecord again = record;
  ResetProfile(again, false);
  fuzz::Require(again == record);  // in range: clamping changes nothing more
  return 0;
}
