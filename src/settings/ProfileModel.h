#pragma once
// The profile model: five profiles, each with a name, a linked application,
// nine button assignments, two CPI stages and the performance settings. The records are
// plain values; the button assignments and the base settings are kept as the very byte
// blocks the profile files store (key BTN_n and BASE), so a file round trip keeps every
// byte, reserved ones included.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vespera {

inline constexpr int kProfileCount = 5;
inline constexpr int kButtonCount = 9;
inline constexpr int kStageCount = 2;
// Name fields hold 260 UTF-16 units including the terminating zero.
inline constexpr std::size_t kNameFieldUnits = 260;
inline constexpr std::size_t kMaxNameUnits = kNameFieldUnits - 1;

// The highest FunctionCode a button may carry; 0x2101..0x2137 are macro slots.
inline constexpr std::uint16_t kMaxFunctionCode = 0x2138;

// Button n's default FunctionCode, n = 0..8.
inline constexpr std::array<std::uint16_t, kButtonCount> kDefaultButtonCodes = {
    0x2011, 0x2012, 0x2013, 0x2015, 0x2014, 0x2067, 0x2056, 0x2016, 0x2017};

// 536 bytes, also the stored block BTN_n.
struct ButtonAssignment {
  static constexpr std::size_t kSize = 536;
  static constexpr std::size_t kCtrl = 528, kShift = 529, kAlt = 530, kWin = 531, kVirtualKey = 532,
                               kDefaultMarker = 535;
  std::array<std::uint8_t, kSize> bytes{};

  std::uint16_t FunctionCode() const { return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)); }
  void SetFunctionCode(std::uint16_t code) {
    bytes[0] = static_cast<std::uint8_t>(code);
    bytes[1] = static_cast<std::uint8_t>(code >> 8);
  }
  bool operator==(const ButtonAssignment&) const = default;
};

// 3 bytes, also the stored block DPI_n. Index i means (i + 1) x 100 CPI.
struct CpiStage {
  static constexpr std::size_t kSize = 3;
  static constexpr std::uint8_t kMaxIndex = 119;
  std::uint8_t separateAxes = 0;  // 1: X and Y differ
  std::uint8_t x = 7;
  std::uint8_t y = 7;

  std::array<std::uint8_t, kSize> ToBytes() const { return {separateAxes, x, y}; }
  static CpiStage FromBytes(const std::array<std::uint8_t, kSize>& b) { return {b[0], b[1], b[2]}; }
  bool operator==(const CpiStage&) const = default;
};

inline constexpr CpiStage kDefaultStages[kStageCount] = {{0, 7, 7}, {0, 15, 15}};

// 534 bytes, also the stored block BASE.
struct BaseSettings {
  static constexpr std::size_t kSize = 534;
  static constexpr std::size_t kReportRate = 0, kAngleSwitch = 1, kAngle = 2, kLiftMode = 3,
                               kCalibrationMarker = 4, kLiftDistance = 526, kLiftCode = 527,
                               kReservedSwitch = 528, kManualLift = 530, kReservedLevel1 = 531,
                               kReservedLevel2 = 532, kDebounce = 533;
  std::array<std::uint8_t, kSize> bytes{};

  std::uint8_t& operator[](std::size_t offset) { return bytes[offset]; }
  std::uint8_t operator[](std::size_t offset) const { return bytes[offset]; }
  bool operator==(const BaseSettings&) const = default;
};

struct ProfileRecord {
  std::u16string name;      // at most kMaxNameUnits units
  std::u16string linkName;  // at most kMaxNameUnits units
  std::array<ButtonAssignment, kButtonCount> buttons{};
  std::uint8_t selectedStage = 0;
  std::array<CpiStage, kStageCount> stages{kDefaultStages[0], kDefaultStages[1]};
  BaseSettings base{};

  bool operator==(const ProfileRecord&) const = default;
};

// True for the index of one of the five profiles.
inline bool IsProfileIndex(int index) { return index >= 0 && index < kProfileCount; }

struct ProfileSet {
  std::uint8_t currentProfile = 0;
  std::array<ProfileRecord, kProfileCount> profiles{};

  bool operator==(const ProfileSet&) const = default;
};

// What a text read for a name field becomes: cut at its first NUL and to 259 units; a cut
// that would split a surrogate pair drops the lone high surrogate as well.
std::u16string FitNameField(std::u16string_view text);

// To defaults, or only the out-of-range values back to defaults.
void ResetProfile(ProfileRecord& record, bool toDefaults);

// A record at its defaults (ResetProfile to defaults on an all-zero record).
ProfileRecord DefaultProfile();

}  // namespace vespera
