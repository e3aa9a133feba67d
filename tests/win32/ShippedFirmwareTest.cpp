// The firmware package the program folder ships offers the virtual mouse its next build.
#include "config_app/core/FirmwareVersions.h"
#include "platform/win32/WideText.h"
#include "support/DeviceFixture.h"

#include <algorithm>

namespace vespera::test {
namespace {

// NoMessages counts every message the firmware code shows, so the test can require that reading
// the shipped package and the mouse raised none.
struct NoMessages : FirmwareMessages {
  void Show(std::u16string_view, bool) override { ++count; }
  int count = 0;
};

TEST_F(DeviceTest, ShippedPackageOffersTheNextBuild) {
  OpenAndGreet();
  std::u16string package = win32::FromWide(VESPERA_PROGRAM_FOLDER_W L"/FWUpdate/FWUpdate.exe");
  // The program folder macro may use forward slashes, so they are turned into backslashes before
  // the path is handed on.
  std::replace(package.begin(), package.end(), u'/', u'\\');
  FirmwareVersions versions;
  NoMessages messages;
  // The package is read first and the mouse queried second, and only then are an entry and image
  // chosen from the two.
  versions.ReadPackage(package, messages);
  versions.QueryMouse(driver_);
  versions.SelectEntryAndImage();
  EXPECT_EQ(messages.count, 0);
  EXPECT_EQ(versions.CompareFirmware(), kNewerFirmwareOffered);
  EXPECT_EQ(versions.OfferedVersion(), u"V1.02 build 6");
  EXPECT_EQ(versions.MouseFirmwareVersion(), u"V1.02");
}

}  // namespace
}  // namespace vespera::test
