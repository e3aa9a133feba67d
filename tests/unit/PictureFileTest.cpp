// Telling picture files apart by their bytes, and JPEG and GIF files that stop before
// their end.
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

}  // namespace
}  // namespace vespera
