/*
 * Turns the text values of the skin and language documents into what the programs use: a placement
 * entry is split at its commas, and its rectangle is read from the four numbers after the first
 * field, then shifted into left, top, right and bottom. Language folders are picked by index from
 * a fixed table, and that index comes from the command-line arguments. The skin document is read
 * fresh for each version lookup.
 */
#include "common/SkinResources.h"

#include "common/FileUtilities.h"
#include "common/Folders.h"

#include <array>
#include <vector>

namespace vespera {

namespace {

struct LanguageKey {
  std::u16string_view key;  // empty: the folder has no command-line key
  std::u16string_view folder;
};

// The position in this table is the language index that LanguageFolder and
// LanguageIndexFromArguments share, so entries must not be reordered.
constexpr std::array<LanguageKey, 18> kLanguages = {{
    {u"en", u"Lang\\EN\\"},
    {u"french", u"Lang\\French\\"},
    {u"german", u"Lang\\German\\"},
    {u"italian", u"Lang\\Italian\\"},
    {u"", u"Lang\\Japanese\\"},
    {u"", u"Lang\\Korean\\"},
    {u"portuguese", u"Lang\\Portuguese\\"},
    {u"", u"Lang\\Brazil\\"},
    {u"russian", u"Lang\\Russian\\"},
    {u"cs", u"Lang\\CS\\"},
    {u"spanish", u"Lang\\Spanish\\"},
    {u"", u"Lang\\Swedish\\"},
    {u"ct", u"Lang\\CT\\"},
    {u"hungarian", u"Lang\\Hungarian\\"},
    {u"", u"Lang\\Thailand\\"},
    {u"", u"Lang\\Malaysia\\"},
    {u"", u"Lang\\Indonesia\\"},
    {u"", u"Lang\\Viet_Nam\\"},
}};

// Returns at least one field, keeps empty fields, and a trailing comma adds an empty last one:
// "a,,b" gives "a", "", "b".
std::vector<std::u16string_view> SplitFields(std::u16string_view value) {
  std::vector<std::u16string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = value.find(u',', start);
    fields.push_back(value.substr(start, comma == std::u16string_view::npos ? comma : comma - start));
    if (comma == std::u16string_view::npos) return fields;
    start = comma + 1;
  }
}

// Reads "%d,%d,%d,%d" into the four numbers; those not reached stay 0.
std::array<int, 4> ScanFourNumbers(std::u16string_view text) {
  std::array<int, 4> numbers{};
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    std::size_t used = 0;
    numbers[i] = ParseDecimal(text, &used);
    // A field that does not start with a number ends the scan; the numbers after it are not read.
    if (used == 0) break;
    text.remove_prefix(used);
    if (i + 1 < numbers.size()) {
      if (text.empty() || text.front() != u',') break;
      text.remove_prefix(1);
    }
  }
  return numbers;
}

std::u16string Lowered(std::u16string_view text) {
  std::u16string lowered(text);
  for (char16_t& c : lowered) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return lowered;
}

}  // namespace

Placement ParsePlacement(std::u16string_view value) {
  Placement placement;
  if (value.empty()) return placement;
  const std::vector<std::u16string_view> fields = SplitFields(value);
  const std::size_t firstComma = value.find(u',');
  // Trace "close,700,10,24,24,tip,TRUE": the numbers are 700, 10, 24, 24, so right is 724 and
  // bottom 34. Without any comma the rectangle stays all zero.
  if (firstComma != std::u16string_view::npos) {
    const auto [x, y, width, height] = ScanFourNumbers(value.substr(firstComma + 1));
    placement.left = x;
    placement.top = y;
    placement.right = x + width;
    placement.bottom = y + height;
  }
  const std::u16string_view last = fields.back();
  placement.flag = last == u"TRUE" ? 1 : ParseDecimal(last);
  // A single field is read as the flag and gives no name.
  if (fields.size() >= 2) placement.name = fields[fields.size() - 2];
  return placement;
}

GlobalFont ReadGlobalFont(MarkupDoc& language) {
  return {language.LookupText(u"GLOBAL", u"FONT"), ParseDecimal(language.LookupText(u"GLOBAL", u"FONT_SIZE"))};
}

std::u16string LanguageFolder(int index) {
  if (index < 0 || index >= static_cast<int>(kLanguages.size())) return {};
  return std::u16string(kLanguages[static_cast<std::size_t>(index)].folder);
}

int LanguageIndexFromArguments(std::span<const std::u16string> arguments) {
  int chosen = kNoLanguage;
  for (const std::u16string& argument : arguments) {
    const std::u16string lowered = Lowered(argument);
    for (std::size_t i = 0; i < kLanguages.size(); ++i) {
      // Keyless folders are skipped, so an empty argument never selects them; with no match the
      // result stays kNoLanguage.
      if (!kLanguages[i].key.empty() && kLanguages[i].key == lowered) chosen = static_cast<int>(i);
    }
  }
  return chosen;
}

std::u16string ExpandLineBreaks(std::u16string_view text) {
  std::u16string expanded;
  expanded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.substr(i, 4) == u"\\r\\n") {
      expanded += u"\r\n";
      // With the loop's own step this skips all four characters; substr near the end only returns
      // fewer units, so no bounds check is needed.
      i += 3;
    } else {
      expanded += text[i];
    }
  }
  return expanded;
}

bool LoadDocument(MarkupDoc& document, const std::u16string& path) {
  if (!document.LoadFile(NativeSeparators(path))) return false;
  document.Parse();
  return true;
}

std::u16string GetSoftwareVersion() {
  MarkupDoc skin;
  // The load result is not checked; an unreadable file yields empty text.
  LoadDocument(skin, ProgramFolder() + std::u16string(kSkinFile));
  return skin.LookupText(u"INFO", u"SW_VERSION");
}

}  // namespace vespera
