#include "vmouse/model/MouseState.h"

#include "device/DeviceIdentity.h"
#include "device/WireCommands.h"

#include <string_view>

namespace vespera::vmouse {
namespace {

constexpr std::uint8_t kErasedByte = 0xFF;

// Two stages, 800 and 1600 CPI (CPI index 8 and 16 on both axes), no angle correction, the
// manual lift-off distance at its lowest setting (a host slider value of 10).
constexpr std::array<std::uint8_t, 10> kFactorySensorBlock = {
    0, 2, 8, 16, 8, 16, 0, 0, 240, 0};

constexpr int kOrbitFocusButtonByte = 8;
constexpr std::uint8_t kNoOrbitFocusButton = 0xFF;
constexpr int kDebounceByte = 12;
constexpr std::uint8_t kFactoryDebounce = 2;  // in units of 2 ms

constexpr int kFirmwareMajor = 1;
constexpr int kFirmwareMinor = 2;
constexpr std::uint32_t kFirmwareBuild = 5;
constexpr std::u16string_view kVersionText = u"V1.02";

void PutU16(InfoBlock& block, int at, std::uint16_t value) {
  block[at] = static_cast<std::uint8_t>(value);
  block[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void PutU32(InfoBlock& block, int at, std::uint32_t value) {
  PutU16(block, at, static_cast<std::uint16_t>(value));
  PutU16(block, at + 2, static_cast<std::uint16_t>(value >> 16));
}

ProfileData FactoryProfile() {
  ProfileData profile;
  profile.name.fill(kErasedByte);
  profile.keyFunctions.fill(kOwnDefaultDeviceCode);
  for (SlotData& slot : profile.slots) slot.name.fill(kErasedByte);
  profile.sensor = kFactorySensorBlock;
  profile.reportInterval = 1;
  profile.wheelFlags = 0;
  profile.extraSettings[kOrbitFocusButtonByte] = kNoOrbitFocusButton;
  profile.extraSettings[kDebounceByte] = kFactoryDebounce;
  return profile;
}

}  // namespace

InfoBlock DefaultFirmwareInfo() {
  // Four words that identify the mouse (vendor, product, model, board revision), then
  // the hardware id of its board.
  InfoBlock info{};
  PutU32(info, 0, kMouseVendorId);
  PutU32(info, 4, kNormalProductId);
  PutU32(info, 8, 0x0914);
  PutU32(info, 12, 0x0001);
  PutU16(info, 16, 0x0001);
  return info;
}

InfoBlock DefaultVersionBlock() {
  // The version text, UTF-16LE and NUL-terminated, begins 4 bytes into the block.
  InfoBlock block{};
  int at = 4;
  for (char16_t unit : kVersionText) {
    PutU16(block, at, static_cast<std::uint16_t>(unit));
    at += 2;
  }
  return block;
}

InfoBlock DefaultAppBlock() {
  InfoBlock block{};
  block[2] = kFirmwareMajor;
  block[3] = kFirmwareMinor;
  PutU32(block, 4, kFirmwareBuild);
  return block;
}

FlashSettings FactorySettings() {
  FlashSettings settings;
  settings.activeProfile = 0;
  settings.profiles.fill(FactoryProfile());
  settings.userBlock0.fill(0);
  return settings;
}

int ActiveProfileIndex(const FlashSettings& settings) {
  return settings.activeProfile < kProfileCount ? settings.activeProfile : 0;
}

ProfileData& ActiveProfile(FlashSettings& settings) {
  return settings.profiles[ActiveProfileIndex(settings)];
}

const ProfileData& ActiveProfile(const FlashSettings& settings) {
  return settings.profiles[ActiveProfileIndex(settings)];
}

}  // namespace vespera::vmouse
