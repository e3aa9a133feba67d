/*
 * Turns FlashSettings into the file layout and back. ByteWriter appends fields to a byte vector,
 * low byte first. ByteReader walks a loaded file in the same order and fails for good once a field
 * is missing. SaveFlash writes the magic, the active profile, each profile (name, key functions,
 * slots, sensor and other settings) and a trailing user block, then puts the file in place by
 * rename. LoadFlash reads the same sequence back and accepts the file only when it ends exactly
 * where the last field does.
 */
#include "vmouse/server/StateFile.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

namespace vespera::vmouse {

namespace {

// Written as its eight characters with no terminator; LoadFlash compares against the same eight.
constexpr std::string_view kMagic = "VMFLASH1";

class ByteWriter {
 public:
  void Bytes(const std::uint8_t* data, std::size_t size) { out_.insert(out_.end(), data, data + size); }
  template <std::size_t N>
  void Block(const std::array<std::uint8_t, N>& block) { Bytes(block.data(), N); }
  void U8(std::uint8_t value) { out_.push_back(value); }
  // Low byte first: 0x1234 is stored as 34 12.
  void U16(std::uint16_t value) {
    U8(static_cast<std::uint8_t>(value));
    U8(static_cast<std::uint8_t>(value >> 8));
  }
  const std::vector<std::uint8_t>& Data() const { return out_; }

 private:
  std::vector<std::uint8_t> out_;
};

// Reads fields in order; once anything is missing, every later read fails too.
class ByteReader {
 public:
  explicit ByteReader(const std::vector<std::uint8_t>& in) : in_(in) {}
  bool Bytes(std::uint8_t* data, std::size_t size) {
    // at_ never passes in_.size(), so the subtraction cannot wrap; a short read clears ok_, and
    // ok_ never comes back.
    if (!ok_ || in_.size() - at_ < size) return ok_ = false;
    std::copy_n(in_.begin() + static_cast<std::ptrdiff_t>(at_), size, data);
    at_ += size;
    return true;
  }
  template <std::size_t N>
  bool Block(std::array<std::uint8_t, N>& block) { return Bytes(block.data(), N); }
  bool U8(std::uint8_t& value) { return Bytes(&value, 1); }
  bool U16(std::uint16_t& value) {
    std::uint8_t bytes[2] = {};
    if (!Bytes(bytes, 2)) return false;
    // Reverses ByteWriter::U16: the bytes 34 12 give 0x1234.
    value = static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
    return true;
  }
  bool AtEnd() const { return ok_ && at_ == in_.size(); }
  bool Ok() const { return ok_; }

 private:
  const std::vector<std::uint8_t>& in_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

void WriteSlot(ByteWriter& out, const SlotData& slot) {
  out.U16(slot.bindingValue);
  out.U8(slot.playMode);
  out.Block(slot.name);
  out.U16(static_cast<std::uint16_t>(slot.events.size()));
  for (const DeviceEvent& event : slot.events) out.Block(event);
}

bool ReadSlot(ByteReader& in, SlotData& slot) {
  std::uint16_t count = 0;
  if (!(in.U16(slot.bindingValue) && in.U8(slot.playMode) && in.Block(slot.name) && in.U16(count))) {
    return false;
  }
  // A count above kMaxSlotEvents is refused before the resize, so a damaged count cannot make the
  // vector grow past what a slot may hold.
  if (count > kMaxSlotEvents) return false;
  slot.events.resize(count);
  for (DeviceEvent& event : slot.events) {
    if (!in.Block(event)) return false;
  }
  return true;
}

void WriteProfile(ByteWriter& out, const ProfileData& profile) {
  out.Block(profile.name);
  for (std::uint16_t code : profile.keyFunctions) out.U16(code);
  for (const SlotData& slot : profile.slots) WriteSlot(out, slot);
  out.Block(profile.sensor);
  out.U8(profile.reportInterval);
  out.U8(profile.wheelFlags);
  out.Block(profile.extraSettings);
}

bool ReadProfile(ByteReader& in, ProfileData& profile) {
  // These reads are not checked one by one: one failed read makes every later read fail, and
  // in.Ok() at the end reports it.
  in.Block(profile.name);
  for (std::uint16_t& code : profile.keyFunctions) in.U16(code);
  for (SlotData& slot : profile.slots) {
    if (!ReadSlot(in, slot)) return false;
  }
  in.Block(profile.sensor);
  in.U8(profile.reportInterval);
  in.U8(profile.wheelFlags);
  in.Block(profile.extraSettings);
  return in.Ok();
}

}  // namespace

std::optional<FlashSettings> LoadFlash(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  // The whole file is read into memory before any field is parsed.
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
  ByteReader in(bytes);
  std::array<std::uint8_t, kMagic.size()> magic{};
  if (!in.Block(magic) || !std::equal(magic.begin(), magic.end(), kMagic.begin())) return std::nullopt;
  FlashSettings flash;
  in.U8(flash.activeProfile);
  for (ProfileData& profile : flash.profiles) {
    if (!ReadProfile(in, profile)) return std::nullopt;
  }
  in.Block(flash.userBlock0);
  // Bytes left over after the user block mean another layout, so the file is refused.
  if (!in.AtEnd()) return std::nullopt;
  return flash;
}

bool SaveFlash(const std::string& path, const FlashSettings& flash) {
  ByteWriter out;
  out.Bytes(reinterpret_cast<const std::uint8_t*>(kMagic.data()), kMagic.size());
  out.U8(flash.activeProfile);
  for (const ProfileData& profile : flash.profiles) WriteProfile(out, profile);
  out.Block(flash.userBlock0);
  const std::string temporary = path + ".tmp";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.Data().data()),
               static_cast<std::streamsize>(out.Data().size()));
    // If the file could not be opened or written, the stream is left failed and flush reports it
    // here, before any rename.
    if (!file.flush()) return false;
  }
  std::error_code error;
  // On failure the old file is left as it was and false is returned.
  std::filesystem::rename(temporary, path, error);
  return !error;
}

}  // namespace vespera::vmouse
