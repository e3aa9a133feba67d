#pragma once
// Where the programs find their skin, layout and language documents, and how the generic
// values in them are read: control placements, the global font, the language folders
// the tray program chooses from its command line, and the software version.

#include "common/MarkupDoc.h"

#include <span>
#include <string>
#include <string_view>

namespace vespera {

// A control's rectangle in dialog pixels, with the name and flag fields of its entry.
struct Placement {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  std::u16string name;
  int flag = 0;

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const Placement&) const = default;
};

// "close,700,10,24,24,tip,TRUE": fields 2-5 are x, y, width and height, the next to last
// field the name, the last the flag ("TRUE" is 1, otherwise its decimal number).
Placement ParsePlacement(std::u16string_view value);

// The language document's font for skinned buttons whose entry names none.
struct GlobalFont {
  std::u16string face;  // "GLOBAL" "FONT"
  int height = 0;       // "GLOBAL" "FONT_SIZE"
};
GlobalFont ReadGlobalFont(MarkupDoc& language);

// The language key of each folder below the program folder, by index; 255 (no key)
// means the program folder itself.
inline constexpr int kNoLanguage = 255;
std::u16string LanguageFolder(int index);
// Each argument is lowered (A-Z only) and compared with the language keys; the last
// argument that is a key wins.
int LanguageIndexFromArguments(std::span<const std::u16string> arguments);

// The four characters \r\n as a language file writes them become a real line break.
std::u16string ExpandLineBreaks(std::u16string_view text);

// Loads the file and parses it when it could be read; a missing file leaves the
// document empty, so every lookup answers empty text.
bool LoadDocument(MarkupDoc& document, const std::u16string& path);

// "INFO" "SW_VERSION" of a fresh reading of the program folder's Skins.xml.
std::u16string GetSoftwareVersion();

// Section names and keys shared by the programs.
inline constexpr std::u16string_view kSkinFile = u"Skins.xml";
inline constexpr std::u16string_view kLanguageFile = u"Strings.xml";

}  // namespace vespera
