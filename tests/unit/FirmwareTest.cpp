// The firmware package trailer and the version comparison, with packages the package tool
// made from the descriptions in tests/fixtures/firmware/, against the virtual mouse.
#include "config_app/core/FirmwarePackage.h"
#include "config_app/core/FirmwareVersions.h"

#include "common/TextUtf.h"
#include "support/DeviceFixture.h"

#include <random>

namespace vespera::test {
namespace {

// Joins the fixture folder from VESPERA_FIRMWARE_FIXTURES with the name and ".pkg", and hands the
// path to ReadPackage as UTF-16. The "missing" case names a package that is not there, so the open
// fails.
std::u16string FixturePackage(const char* name) {
  return Utf8ToUtf16(std::string(VESPERA_FIRMWARE_FIXTURES) + "/" + name + ".pkg");
}

// Keeps each message FirmwareVersions shows, in order and as UTF-8, so a case can compare the
// whole list at once. Errors get " [error]" appended. The "missing" case expects its text without
// that mark, so it is shown as no error.
struct RecordedMessages : FirmwareMessages {
  void Show(std::u16string_view text, bool asError) override {
    shown.push_back(Utf16ToUtf8(std::u16string(text)) + (asError ? " [error]" : ""));
  }
  std::vector<std::string> shown;
};

TEST(UnscrambleTrailer, UndoesTheSwapsAndTheNibbleRotation) {
  const struct {
    std::vector<std::uint8_t> scrambled;
    std::vector<std::uint8_t> plain;
  } cases[] = {
      {{0x17}, {0x01}},
      {{0x07}, {0x00}},
      {{0x00}, {0x90}},
      {{0x06}, {0xF0}},
      // Six bytes: 0 and 4 swapped, then the pairs; each then rotated.
      {{0x17, 0x27, 0x37, 0x47, 0x57, 0x67}, {0x02, 0x05, 0x04, 0x03, 0x06, 0x01}},
      {{}, {}},
  };
  // Each case unscrambles a copy in place. The empty case must come back empty.
  for (const auto& c : cases) {
    std::vector<std::uint8_t> bytes = c.scrambled;
    UnscrambleTrailer(bytes);
    EXPECT_EQ(bytes, c.plain);
  }
}

TEST(UnscrambleTrailer, ScramblingIsItsExactInverse) {
  // The fixed seed keeps the random contents the same on every run. The lengths mix odd and even
  // counts, a single byte and one long trailer.
  std::mt19937 random(7);
  for (std::size_t length : {1u, 5u, 6u, 10u, 11u, 11096u}) {
    std::vector<std::uint8_t> original(length);
    for (auto& b : original) b = static_cast<std::uint8_t>(random());
    std::vector<std::uint8_t> bytes = original;
    ScrambleTrailer(bytes);
    UnscrambleTrailer(bytes);
    EXPECT_EQ(bytes, original) << length;
  }
}

class FirmwareTest : public DeviceTest {
 protected:
  // Runs the steps in the order the comparison relies on: the package is read, then the mouse's
  // identity and version, then an entry and image are chosen from both. Only then does the
  // comparison run, and its result is returned.
  int Check(const char* package) {
    versions_.ReadPackage(FixturePackage(package), messages_);
    versions_.QueryMouse(driver_);
    versions_.SelectEntryAndImage();
    return versions_.CompareFirmware();
  }
  // Writes the version into the virtual mouse's application block: major at byte 2, minor at byte
  // 3, and the build little-endian in bytes 4 to 7. Build 0x01020304 lands there as 04 03 02 01.
  void SetMouseVersion(std::uint8_t major, std::uint8_t minor, std::uint32_t build) {
    mouse_.ChangeState([&](vmouse::MouseState& state) {
      state.identity.appBlock[2] = major;
      state.identity.appBlock[3] = minor;
      for (int i = 0; i < 4; ++i) state.identity.appBlock[4 + i] = static_cast<std::uint8_t>(build >> (8 * i));
    });
  }

  FirmwareVersions versions_;
  RecordedMessages messages_;
};

TEST_F(FirmwareTest, EachPackageAgainstTheVirtualMouse) {
  OpenAndGreet();
  const struct {
    const char* package;
    int result;
    int image;
    const char16_t* offered;
    std::vector<std::string> messages;
  } cases[] = {
      {"newer", kNewerFirmwareOffered, 1, u"V1.02 build 6", {}},
      {"newer_minor", kNewerFirmwareOffered, 4, u"V1.03", {}},
      {"equal", kNoNewerFirmware, 0, u"V1.02 build 5", {}},
      {"older", kNoNewerFirmware, 0, u"V1.01 build 99", {}},
      {"other_product", kNoNewerFirmware, kNoImageFound, u"No firmware update for this mouse", {}},
      {"identity_mismatch", kNoImageForThisMouse, kIdentityMismatch, u"V2.00", {}},
      {"no_hardware", kNoImageForThisMouse, kNoImageFound, u"V2.00", {}},
      {"broken_signature", kNewerFirmwareOffered, 0, u"V1.02 build 6", {"Fail to find firmware information! [error]"}},
      {"short", kNoNewerFirmware, kNoImageFound, u"", {"Fail to read Program file! [error]"}},
      {"missing", kNoNewerFirmware, kNoImageFound, u"", {"Can not open Program file!\n"}},
  };
  // messages_ and versions_ carry over from case to case, so the messages are cleared first. The
  // mouse's own version, V1.02, must read the same whatever the package held.
  for (const auto& c : cases) {
    messages_.shown.clear();
    EXPECT_EQ(Check(c.package), c.result) << c.package;
    EXPECT_EQ(versions_.SelectedImage(), c.image) << c.package;
    EXPECT_EQ(Utf16ToUtf8(versions_.OfferedVersion()), Utf16ToUtf8(c.offered)) << c.package;
    EXPECT_EQ(messages_.shown, c.messages) << c.package;
    EXPECT_EQ(versions_.MouseFirmwareVersion(), u"V1.02") << c.package;
  }
}

TEST_F(FirmwareTest, VersionsAreComparedMajorMinorBuild) {
  OpenAndGreet();
  const struct {
    std::uint8_t major, minor;
    std::uint32_t build;
    int result;
  } mice[] = {
      {1, 2, 5, kNewerFirmwareOffered},  // the package offers 1.2.6
      {1, 2, 6, kNoNewerFirmware},
      {1, 1, 99, kNewerFirmwareOffered},
      {1, 3, 0, kNoNewerFirmware},
      {0, 9, 0xFFFFFFFF, kNewerFirmwareOffered},
      {0xFF, 0xFF, 0, kNoNewerFirmware},  // the mouse does not know its version
  };
  // Major decides before minor, and minor before build. 1.1.99 is older than the offered 1.2.6
  // despite its larger build, and 0.9 with the largest build is older still. 255.255 counts as no
  // known version, so nothing is offered.
  for (const auto& mouse : mice) {
    SetMouseVersion(mouse.major, mouse.minor, mouse.build);
    EXPECT_EQ(Check("newer"), mouse.result) << int(mouse.major) << "." << int(mouse.minor) << "." << mouse.build;
  }
  // Forcing 1 leads to SelectedImage() 0, whose offer beats 1.2.5. Forcing 9 names an image the
  // package lacks, so no image fits the mouse.
  versions_.ForceImage(1);
  SetMouseVersion(1, 2, 5);
  EXPECT_EQ(Check("newer"), kNewerFirmwareOffered) << "image 0 offers 9.9.9";
  EXPECT_EQ(versions_.SelectedImage(), 0);
  versions_.ForceImage(9);
  EXPECT_EQ(Check("newer"), kNoImageForThisMouse) << "image 8 is not in the package";
}

TEST_F(FirmwareTest, MouseThatLeavesBeforeItsVersionIsKnownIsOfferedNothing) {
  OpenAndGreet();
  // Firmware information, version block and info index answer; the cable is pulled at the
  // application block.
  mouse_.SetFaults({.unplugAfterCommands = 3});
  // The version block answered before the cable went, so the mouse's version is still known. With
  // the application block unread, nothing is offered.
  EXPECT_EQ(Check("newer"), kNoNewerFirmware);
  EXPECT_EQ(versions_.MouseFirmwareVersion(), u"V1.02");
}

TEST_F(FirmwareTest, UnpluggedMouseLeavesTheBlocksAsTheyWere) {
  // The mouse is gone before any greeting, so the driver never opens. Without an identity no image
  // matches, and the mouse's version stays empty.
  mouse_.Unplug();
  ASSERT_FALSE(driver_.IsOpen());
  EXPECT_EQ(Check("newer"), kNoImageForThisMouse) << "no identity to match";
  EXPECT_EQ(versions_.MouseFirmwareVersion(), u"");
}

}  // namespace
}  // namespace vespera::test
