/*
 * Sends a profile record's nine button assignments to the profile active on the mouse and reads
 * them back. Each button is written as one of three kinds. A macro button gets a slot whose name
 * header carries the macro number. A wheel-step button gets a name header carrying the
 * FunctionCode, and a one-report slot unless it is the step's own wheel button. Any other button
 * gets a plain key function, whose device code comes from the catalogue or from a key usage.
 * WriteButtonWith makes that choice; the two WriteButton overloads differ only in where a macro's
 * encoded events come from. Reading runs the other way: macro numbers win, other buttons decode
 * their key function, the wheel flags restore native scrolling, and the extra settings block
 * places ORBIT_FOCUS.
 */
#include "settings/ButtonTransfer.h"

#include "device/SlotTransfer.h"
#include "device/WireCommands.h"
#include "settings/FunctionCatalogue.h"
#include "settings/KeyCodes.h"
#include "settings/MacroFiles.h"
#include "settings/MacroModel.h"
#include "settings/MacroTransfer.h"
#include "settings/PerformanceBlocks.h"

#include <algorithm>

namespace vespera {

namespace {

// Play mode of the slot binding when a button other than the wheel's own plays a wheel step.
constexpr std::uint8_t kWheelStepPlayMode = 2;
// The wait in milliseconds after a wheel step a button plays: longer on the wheel's own
// two buttons than on the seven before them.
constexpr std::uint32_t kWheelStepDelay = 64;
constexpr std::uint32_t kWheelButtonStepDelay = 160;

// The usages of the four modifiers, in the order of bytes 528..531 of an assignment.
constexpr std::array<std::uint8_t, 4> kModifierUsages = {0xE0, 0xE1, 0xE2, 0xE3};
// Virtual keys that pair index by index with kModifierUsages; SetKeyboardKey sets the modifier
// byte at the index where a usage's virtual key is found.
constexpr std::array<unsigned, 4> kModifierVirtualKeys = {0xA2, 0xA0, 0xA4, 0x5B};

// Only the two scroll steps count; MOUSE_WHEEL and every other code go through the key function
// path.
bool IsWheelStep(std::uint16_t code) {
  return code == function::kScrollUp || code == function::kScrollDown;
}

// The button's slot plays the macro; its name header carries the macro's number.
int SendMacro(CUSBDriver& driver, int button, int macroNumber, const DeviceMacro& macro) {
  // The name is a single UTF-16 unit equal to the macro number (macro 12 gives one unit of value
  // 12), which ReadButtons later receives as macroNumbers[button].
  const std::u16string name(1, static_cast<char16_t>(macroNumber));
  return WriteSlot(driver, static_cast<std::uint16_t>(button), NameFieldBytes(name), kButtonSlotCodes[button],
                   macro.playMode, macro.events);
}

// The one report of a wheel step's slot: the step, the end event, then unused entries.
std::array<std::uint8_t, kEventsPerReport * 4> WheelStepPacket(int button, std::uint16_t code) {
  // Buttons 0..6 wait 64 ms and buttons 7 and 8 wait 160 ms; a wheel button only reaches this when
  // it plays the opposite step, such as button 8 scrolling up.
  const std::uint32_t delay = button < kWheelUpButton ? kWheelStepDelay : kWheelButtonStepDelay;
  const DeviceEventBytes step = WheelStepEvent(code == function::kScrollUp, DelayWord(delay));
  // Zero-initialised, so every byte that the steps below do not set stays 0.
  std::array<std::uint8_t, kEventsPerReport * 4> packet{};
  std::copy(step.begin(), step.end(), packet.begin());
  // Each entry is four bytes: the step is entry 0 and the end event is entry 1 at offset 4.
  std::copy(kEndEvent.begin(), kEndEvent.end(), packet.begin() + 4);
  // From entry 2 on, only the second byte of each entry is set; the other three stay zero.
  for (std::size_t entry = 2; entry < kEventsPerReport; ++entry) packet[4 * entry + 1] = kUnusedEventType;
  return packet;
}

// A wheel step played by a button: the name header carries the step's FunctionCode; the
// wheel's own button plays it natively, any other button plays a one-step macro. The key
// function names the step too, so that it reads back as that step.
int SendWheelStep(CUSBDriver& driver, int button, std::uint16_t code) {
  const auto index = static_cast<std::uint16_t>(button);
  SlotNameBytes header{};
  // The first unit of the header stays 0, so ReadButtons sees no macro number here. The code's low
  // byte goes to byte 2 and its high byte to byte 4: 0x2016 gives 0x16 and 0x20.
  header[2] = static_cast<std::uint8_t>(code);
  header[4] = static_cast<std::uint8_t>(code >> 8);
  // Only the first NameLength() bytes of the header are sent.
  int result = driver.SetSlotName(index, std::span(header).first(driver.NameLength()));
  const int nativeButton = code == function::kScrollUp ? kWheelUpButton : kWheelDownButton;
  // Scroll up is native on button 7 and scroll down on button 8; the slot's binding is emptied
  // there, so the mouse scrolls by itself while the name still records the step.
  if (button == nativeButton)
    return result | driver.SetSlotBinding(index, kEmptySlotBinding, kEmptySlotPlayMode);

  result |= driver.SetSlotBinding(index, kButtonSlotCodes[button], kWheelStepPlayMode);
  result |= driver.WriteSlotEvents(WheelStepPacket(button, code), 2, true);
  // Both scroll codes have rows in kDeviceCodeTable (0x00BE and 0x00BF), so the optional holds a
  // value here.
  return result | driver.SetKeyFunction(kButtonSlotCodes[button], *DeviceCodeOf(code));
}

// A keyboard key travels as its usage: the key itself, or the modifier when it is alone.
std::uint16_t KeyboardKeyUsage(const ButtonAssignment& assignment) {
  // The virtual key wins. Without one, the first set modifier in kCtrl order is used, and 0 is
  // returned when nothing is set.
  if (assignment.bytes[ButtonAssignment::kVirtualKey] != 0)
    return static_cast<std::uint16_t>(VkToUsage(assignment.bytes[ButtonAssignment::kVirtualKey]));
  for (std::size_t m = 0; m < kModifierUsages.size(); ++m)
    if (assignment.bytes[ButtonAssignment::kCtrl + m] != 0) return kModifierUsages[m];
  return 0;
}

std::uint16_t DeviceCodeToSend(int button, const ButtonAssignment& assignment) {
  const std::uint16_t code = assignment.FunctionCode();
  const std::uint16_t slotCode = kButtonSlotCodes[button];
  // A button that keeps its default sends kOwnDefaultDeviceCode. Button 6 is excluded, so its
  // forced PROFILE_CYCLE_ADD is sent through its table row as 0x0132.
  if (code == kDefaultButtonCodes[button] && button != kProfileCycleButton) return kOwnDefaultDeviceCode;
  if (code == function::kKeyboardKey) {
    const std::uint16_t usage = KeyboardKeyUsage(assignment);
    // A keyboard-key assignment with neither a key nor a modifier falls back to the button's slot
    // code.
    return usage != 0 ? usage : slotCode;
  }
  // Codes without a row, such as ORBIT_FOCUS, send the slot code, so ORBIT_FOCUS on button 2 sends
  // 0xB2. DISABLE has three rows and sends the first one, 0x0000.
  return DeviceCodeOf(code).value_or(slotCode);
}

void SetKeyboardKey(std::uint16_t usage, ButtonAssignment& assignment) {
  // Clears the modifier flags through the two bytes after the virtual key, so the key and its
  // modifiers are stored fresh.
  std::fill(&assignment.bytes[ButtonAssignment::kCtrl], &assignment.bytes[ButtonAssignment::kVirtualKey + 3], 0);
  const unsigned virtualKey = UsageToVk(usage);
  const auto modifier = std::find(kModifierVirtualKeys.begin(), kModifierVirtualKeys.end(), virtualKey);
  // A usage whose virtual key is a modifier is stored as that modifier flag alone, which
  // KeyboardKeyUsage turns back into the same usage.
  if (modifier != kModifierVirtualKeys.end())
    assignment.bytes[ButtonAssignment::kCtrl + (modifier - kModifierVirtualKeys.begin())] = 1;
  else
    assignment.bytes[ButtonAssignment::kVirtualKey] = static_cast<std::uint8_t>(virtualKey);
  assignment.SetFunctionCode(function::kKeyboardKey);
}

bool Remapped(int button, std::uint8_t flags) {
  // Bit 0 belongs to button 7 and bit 1 to button 8; no other button is ever remapped.
  return (button == kWheelUpButton && (flags & 1) != 0) || (button == kWheelDownButton && (flags & 2) != 0);
}

}  // namespace

// Checks in order: the own-default code, then a table row, then a keyboard usage below 0xFF. Any
// other code leaves the assignment unchanged. 0x00BE becomes SCROLL_UP rather than a key, because
// the table is checked first.
void ApplyKeyFunction(int button, std::uint16_t deviceCode, std::uint8_t flags, ButtonAssignment& assignment) {
  if (deviceCode == kOwnDefaultDeviceCode) {
    // A wheel button that reports its own default while its remap bit is set is read as DISABLE.
    assignment.SetFunctionCode(Remapped(button, flags) ? function::kDisable : kDefaultButtonCodes[button]);
  } else if (const auto code = FunctionCodeOfDevice(deviceCode)) {
    assignment.SetFunctionCode(*code);
  } else if (deviceCode < 0xFF) {
    SetKeyboardKey(deviceCode, assignment);
  }
}

namespace {

// WriteButton, with the macro of a slot the button plays from slotMacro(macro number).
template <typename SlotMacro>
int WriteButtonWith(CUSBDriver& driver, int button, ProfileRecord& record, bool clearFirst, SlotMacro slotMacro) {
  // An out-of-range button returns 1 without sending any command.
  if (button < 0 || button >= kButtonCount) return 1;
  ButtonAssignment& assignment = record.buttons[button];
  // This writes into the caller's record as well as to the mouse.
  if (button == kProfileCycleButton) assignment.SetFunctionCode(function::kProfileCycleAdd);
  int result = clearFirst ? ClearSlot(driver, static_cast<std::uint16_t>(button)) : 0;

  const std::uint16_t code = assignment.FunctionCode();
  // A macro takes precedence over the other kinds, and slotMacro receives its number 1..55.
  if (const int macro = MacroNumberOf(code)) return result | SendMacro(driver, button, macro, slotMacro(macro));
  if (IsWheelStep(code)) return result | SendWheelStep(driver, button, code);
  return result | driver.SetKeyFunction(kButtonSlotCodes[button], DeviceCodeToSend(button, assignment));
}

}  // namespace

int WriteButton(CUSBDriver& driver, int button, ProfileRecord& record, bool clearFirst,
                std::u16string_view macroText) {
  // Slot files are numbered from 0, so macro n is loaded from slot n-1 and encoded for the device.
  return WriteButtonWith(driver, button, record, clearFirst, [macroText](int macroNumber) {
    MacroRecord macro;
    LoadSlot(macroNumber - 1, macro, macroText);
    return EncodeForDevice(macro);
  });
}

int WriteButton(CUSBDriver& driver, int button, ProfileRecord& record, bool clearFirst, const DeviceMacro& slotMacro) {
  // The macro number is ignored, so every macro button written through this overload sends the
  // same events.
  return WriteButtonWith(driver, button, record, clearFirst, [&slotMacro](int) -> const DeviceMacro& { return slotMacro; });
}

// For example, button 7 holding DISABLE and button 8 holding SCROLL_DOWN give flags 1.
std::uint8_t WheelRemapFlags(const ProfileRecord& record) {
  std::uint8_t flags = 0;
  if (record.buttons[kWheelUpButton].FunctionCode() != function::kScrollUp) flags |= 1;
  if (record.buttons[kWheelDownButton].FunctionCode() != function::kScrollDown) flags |= 2;
  return flags;
}

int WriteAllButtons(CUSBDriver& driver, ProfileRecord& record, std::u16string_view macroText) {
  int result = 0;
  for (int button = 0; button < kButtonCount; ++button) {
    const std::uint16_t code = record.buttons[button].FunctionCode();
    // Buttons that write their own slot skip the clear; all others clear first.
    const bool writesSlot = MacroNumberOf(code) != 0 || IsWheelStep(code);
    result |= WriteButton(driver, button, record, !writesSlot, macroText);
  }
  // The flags go out after every button has been written.
  return result | driver.SetWheelFlags(WheelRemapFlags(record));
}

int ReadButtons(CUSBDriver& driver, ProfileRecord& record, const MacroNumbers& macroNumbers) {
  if (!driver.IsOpen()) return 1;
  std::uint8_t flags = 0;
  // When the read fails, flags stays 0 and flagsRead is false, so the wheel overrides below are
  // skipped.
  int result = driver.GetWheelFlags(flags);
  const bool flagsRead = result == 0;
  for (int button = 0; button < kButtonCount; ++button) {
    ButtonAssignment& assignment = record.buttons[button];
    const std::uint16_t macro = macroNumbers[button];
    if (macro >= 1 && macro <= kSlotCount) {
      // Clears bytes 2 through 521 of the assignment before the macro code is set.
      std::fill(&assignment.bytes[2], &assignment.bytes[522], 0);
      assignment.SetFunctionCode(static_cast<std::uint16_t>(function::kMacroBase + macro));
    } else {
      std::uint16_t deviceCode = 0;
      const int read = driver.GetKeyFunction(kButtonSlotCodes[button], deviceCode);
      result |= read;
      // A failed read leaves this assignment as it was, but its result is still ORed in.
      if (read == 0) ApplyKeyFunction(button, deviceCode, flags, assignment);
    }
    // A clear flag bit means the wheel button scrolls natively, and this overrides whatever was
    // set above, a macro included.
    if (flagsRead && button == kWheelUpButton && (flags & 1) == 0) assignment.SetFunctionCode(function::kScrollUp);
    if (flagsRead && button == kWheelDownButton && (flags & 2) == 0) assignment.SetFunctionCode(function::kScrollDown);
  }
  // An erased block names no ORBIT_FOCUS button: its cleared byte 8 would name the left one.
  ExtraSettings timing{};
  bool blank = false;
  const int timingRead = driver.GetExtraSettings(timing, &blank);
  result |= timingRead;
  if (timingRead == 0) {
    DecodeButtonTimingBlock(timing, record);
    const int focus = blank ? -1 : OrbitFocusButton(timing[8]);
    // This runs after the button loop, so ORBIT_FOCUS replaces that button's decoded function;
    // OrbitFocusButton gives -1 for unknown values.
    if (focus >= 0) record.buttons[focus].SetFunctionCode(function::kOrbitFocus);
  }
  return result;
}

}  // namespace vespera
