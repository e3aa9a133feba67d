// Telling picture files apart by their bytes, JPEG and GIF files that stop before their
// end, and where the parts of a plain bitmap file lie.
#include "common/PictureFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vespera {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes joined;
  for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

// A JPEG's structure with two scans: a segment, a fill byte before a marker, image data
// holding stuffed FF 00 bytes and a restart marker, and the end marker.
Bytes SmallJpeg() {
  return Join({{0xFF, 0xD8},                                   // SOI
               {0xFF, 0xE0, 0x00, 0x06, 'J', 'F', 'I', 'F'},  // APP0
               {0xFF, 0xFF, 0xDB, 0x00, 0x03, 0x01},          // fill byte, DQT
               {0xFF, 0xDA, 0x00, 0x03, 0x00},                // SOS
               {0x12, 0xFF, 0x00, 0x34, 0xFF, 0xD0, 0x56},    // data, stuffed FF, RST0
               {0xFF, 0xC4, 0x00, 0x02},                      // DHT between scans
               {0xFF, 0xDA, 0x00, 0x02, 0x78, 0x9A},          // second scan
               {0xFF, 0xD9}});                                // EOI
}

// A GIF with a global colour table, an extension, an image with a local colour table and
// two data sub-blocks, and the trailer.
Bytes SmallGif() {
  return Join({{'G', 'I', 'F', '8', '9', 'a', 2, 0, 1, 0, 0x80, 0, 0},  // 2 colours
               {0, 0, 0, 255, 255, 255},
               {0x21, 0xF9, 4, 0, 0, 0, 0, 0},                        // graphic control
               {0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0x80},                  // image, 2 local colours
               {1, 2, 3, 4, 5, 6},
               {2, 2, 0x44, 0x01, 1, 0x05, 0},                        // LZW size, sub-blocks
               {0x3B}});
}

TEST(PictureKindOf, TellsTheSkinsKindsFromTheirSignature) {
  const struct {
    const char* name;
    Bytes bytes;
    PictureKind kind;
  } cases[] = {
      {"bitmap", {'B', 'M', 0, 0}, PictureKind::Bitmap},
      {"JPEG", {0xFF, 0xD8, 0xFF, 0xE0}, PictureKind::Jpeg},
      {"GIF 87a", {'G', 'I', 'F', '8', '7', 'a'}, PictureKind::Gif},
      {"GIF 89a", {'G', 'I', 'F', '8', '9', 'a'}, PictureKind::Gif},
      {"icon", {0, 0, 1, 0, 1, 0}, PictureKind::Icon},
      {"cursor", {0, 0, 2, 0, 1, 0}, PictureKind::None},
      {"PNG", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, PictureKind::None},
      {"GIF of an unknown version", {'G', 'I', 'F', '9', '0', 'a'}, PictureKind::None},
      {"JPEG signature cut", {0xFF, 0xD8}, PictureKind::None},
      {"one byte", {'B'}, PictureKind::None},
      {"nothing", {}, PictureKind::None},
  };
  for (const auto& c : cases) EXPECT_EQ(PictureKindOf(c.bytes), c.kind) << c.name;
}

TEST(ReachesItsEnd, WholeJpegAndGifDoAndEveryShorterPartDoesNot) {
  for (const auto& [kind, whole] : {std::pair{PictureKind::Jpeg, SmallJpeg()}, std::pair{PictureKind::Gif, SmallGif()}}) {
    ASSERT_EQ(PictureKindOf(whole), kind);
    EXPECT_TRUE(ReachesItsEnd(kind, whole));
    for (std::size_t size = 0; size < whole.size(); ++size) {
      const Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
      EXPECT_FALSE(ReachesItsEnd(kind, part)) << static_cast<int>(kind) << " cut to " << size << " bytes";
    }
  }
}

TEST(ReachesItsEnd, MalformedStructureAndWhatFollowsTheEnd) {
  Bytes jpegShortLength = SmallJpeg();
  jpegShortLength[5] = 0x01;  // APP0 claims a length below its own two bytes
  Bytes jpegNoMarker = SmallJpeg();
  jpegNoMarker[2] = 0x00;  // where a marker must stand
  Bytes jpegEndInData = Join({{0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02, 0x11, 0xFF, 0x00, 0xD9}});  // FF 00 D9 is data
  Bytes gifUnknownBlock = SmallGif();
  gifUnknownBlock[gifUnknownBlock.size() - 1] = 0x99;
  Bytes gifCutTable = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 1, 0, 0x87, 0, 0, 0x3B};  // claims 256 colours
  const struct {
    const char* name;
    PictureKind kind;
    Bytes bytes;
    bool reaches;
  } cases[] = {
      {"JPEG with bytes after its end", PictureKind::Jpeg, Join({SmallJpeg(), {0x00, 0x00}}), true},
      {"JPEG segment length below 2", PictureKind::Jpeg, jpegShortLength, false},
      {"JPEG with data where a marker belongs", PictureKind::Jpeg, jpegNoMarker, false},
      {"JPEG whose end marker is stuffed data", PictureKind::Jpeg, jpegEndInData, false},
      {"GIF with bytes after its trailer", PictureKind::Gif, Join({SmallGif(), {0x00}}), true},
      {"GIF with an unknown block", PictureKind::Gif, gifUnknownBlock, false},
      {"GIF whose colour table runs past the end", PictureKind::Gif, gifCutTable, false},
      {"bitmap: its decoder checks it", PictureKind::Bitmap, {'B', 'M'}, true},
      {"icon: its decoder checks it", PictureKind::Icon, {0, 0, 1, 0}, true},
      {"no kind", PictureKind::None, SmallJpeg(), false},
  };
  for (const auto& c : cases) EXPECT_EQ(ReachesItsEnd(c.kind, c.bytes), c.reaches) << c.name;
}

// A bitmap file's headers with the given fields, followed by `extra` bytes.
struct BitmapFields {
  std::int32_t width = 3;
  std::int32_t height = 2;
  std::uint16_t bits = 24;
  std::uint32_t headerSize = 40;
  std::uint16_t planes = 1;
  std::uint32_t compression = 0;
  std::uint32_t coloursUsed = 0;
  std::uint32_t tableEntries = 0;  // written after the header
  std::int64_t pixelOffset = -1;   // -1: just after the colour table
  std::size_t extra = 0;
};

void Put(Bytes& bytes, std::size_t at, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

Bytes BitmapFile(const BitmapFields& f) {
  Bytes bytes(14 + 40 + f.tableEntries * 4 + f.extra, 0);
  bytes[0] = 'B';
  bytes[1] = 'M';
  const std::size_t pixels = f.pixelOffset >= 0 ? static_cast<std::size_t>(f.pixelOffset) : 54 + f.tableEntries * 4;
  Put(bytes, 10, static_cast<std::uint32_t>(pixels), 4);
  Put(bytes, 14, f.headerSize, 4);
  Put(bytes, 18, static_cast<std::uint32_t>(f.width), 4);
  Put(bytes, 22, static_cast<std::uint32_t>(f.height), 4);
  Put(bytes, 26, f.planes, 2);
  Put(bytes, 28, f.bits, 2);
  Put(bytes, 30, f.compression, 4);
  Put(bytes, 46, f.coloursUsed, 4);
  return bytes;
}

TEST(ReadPlainBitmap, FindsTheTableAndThePaddedRows) {
  const struct {
    const char* name;
    BitmapFields fields;
    std::uint32_t colours;
    std::size_t pixelBytes;
  } cases[] = {
      // 3 pixels of 3 bytes take 9 bytes, padded to 12 a row.
      {"24 bits, odd width", {.extra = 24}, 0, 24},
      {"top row first", {.height = -2, .extra = 24}, 0, 24},
      {"32 bits", {.width = 5, .height = 1, .bits = 32, .extra = 20}, 0, 20},
      // 33 pixels of 1 bit take 5 bytes, padded to 8 a row.
      {"1 bit, full table", {.width = 33, .height = 3, .bits = 1, .tableEntries = 2, .extra = 24}, 2, 24},
      {"8 bits, 16 colours used", {.width = 4, .height = 1, .bits = 8, .coloursUsed = 16, .tableEntries = 16, .extra = 4},
       16, 4},
      {"4 bits, table unnamed", {.width = 1, .height = 1, .bits = 4, .tableEntries = 16, .extra = 4}, 16, 4},
      {"pixels later than the table", {.pixelOffset = 60, .extra = 30}, 0, 24},
  };
  for (const auto& c : cases) {
    const Bytes bytes = BitmapFile(c.fields);
    const PlainBitmap bitmap = ReadPlainBitmap(bytes);
    ASSERT_EQ(bitmap.check, PlainBitmap::Check::Plain) << c.name;
    EXPECT_EQ(bitmap.colours, c.colours) << c.name;
    EXPECT_EQ(bitmap.headerOffset, 14u) << c.name;
    EXPECT_EQ(bitmap.headerBytes, 40u + c.colours * 4) << c.name;
    EXPECT_EQ(bitmap.pixelBytes, c.pixelBytes) << c.name;
    EXPECT_EQ(bitmap.pixelOffset + bitmap.pixelBytes, bytes.size()) << c.name;
    EXPECT_EQ(bitmap.height, c.fields.height) << c.name;
  }
}

TEST(ReadPlainBitmap, OtherLayoutsAndDamagedFiles) {
  using Check = PlainBitmap::Check;
  const struct {
    const char* name;
    BitmapFields fields;
    Check check;
  } cases[] = {
      {"a larger info header", {.headerSize = 124, .extra = 200}, Check::Other},
      {"run-length compressed", {.bits = 8, .compression = 1, .tableEntries = 256, .extra = 8}, Check::Other},
      {"16 bits", {.bits = 16, .extra = 8}, Check::Other},
      {"two planes", {.planes = 2, .extra = 24}, Check::Other},
      {"no width", {.width = 0, .extra = 24}, Check::Other},
      {"no rows", {.height = 0, .extra = 24}, Check::Other},
      {"negative width", {.width = -3, .extra = 24}, Check::Other},
      {"the lowest height", {.height = INT32_MIN, .extra = 24}, Check::Other},
      {"more colours than the depth has", {.bits = 1, .coloursUsed = 3, .tableEntries = 3, .extra = 8}, Check::Other},
      {"a row short", {.extra = 12}, Check::Damaged},
      {"a byte short", {.extra = 23}, Check::Damaged},
      {"colour table cut short", {.bits = 8, .tableEntries = 10}, Check::Damaged},
      {"pixels past the end", {.pixelOffset = 4000, .extra = 24}, Check::Damaged},
      {"pixels inside the header", {.pixelOffset = 20, .extra = 24}, Check::Damaged},
      // 32768 x 32768 x 4 bytes claimed by a file of a few bytes.
      {"huge claim", {.width = 32768, .height = 32768, .bits = 32, .extra = 16}, Check::Damaged},
      {"wider than any skin", {.width = 40000, .height = 1, .extra = 120000}, Check::Other},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadPlainBitmap(BitmapFile(c.fields)).check, c.check) << c.name;
  }
  EXPECT_EQ(ReadPlainBitmap(SmallJpeg()).check, Check::Other);
  Bytes headerCut = BitmapFile({.extra = 24});
  headerCut.resize(40);
  EXPECT_EQ(ReadPlainBitmap(headerCut).check, Check::Other) << "too short for the headers";
}

}  // namespace
}  // namespace vespera
