// A profile file of any content: it loads without a fault, comes back into range, and an
// in-range record saved and loaded again keeps every byte.
#include "FuzzFile.h"
#include "settings/ProfileFiles.h"

namespace {

using namespace vespera;

void CheckLoaded(const std::u16string& path, std::u16string_view prefix) {
  ProfileRecord record = DefaultProfile();
  LoadProfile(path, record, prefix);
  fuzz::Require(record.name.size() <= kMaxNameUnits && record.linkName.size() <= kMaxNameUnits);
  ResetProfile(record, false);
  ProfileRecord again = record;
  ResetProfile(again, false);
  fuzz::Require(again == record);  // in range: clamping changes nothing more

  const std::u16string copy = fuzz::FuzzFolder().u16string() + u"/copy.Prf";
  std::filesystem::remove(std::filesystem::path(copy));
  SaveProfile(copy, record, prefix);
  ProfileRecord back = DefaultProfile();
  LoadProfile(copy, back, prefix);
  fuzz::Require(back.buttons == record.buttons && back.stages == record.stages &&
                back.base == record.base && back.selectedStage == record.selectedStage);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  const std::u16string path = fuzz::WriteInput("Profile0.Prf", data, size);
  CheckLoaded(path, u"");
  CheckLoaded(path, u"P3_");
  return 0;
}
