/*
 * Decides which profile's linked program owns the foreground window. ForegroundProgram finds the
 * file name of the foreground process, by asking the process directly or through a process
 * snapshot. ProfileInFront skips that work when no profile has a link. FindLinkedProfile then
 * resolves each link through the injected resolver and compares file names with FileNameOfPath and
 * the case-folding SameFileName.
 */
#include "service/AutoSwitch.h"

#include <algorithm>
#include <array>

namespace vespera {

namespace {

// Simple case folding of the letters file names use most: ASCII, Latin-1, Latin
// Extended-A, Greek and Cyrillic.
char16_t FoldCase(char16_t c) {
  // ASCII capitals move up by 32, so 'A' (0x41) becomes 'a' (0x61).
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB) || (c >= 0x410 && c <= 0x42F)) {
    return static_cast<char16_t>(c + 32);
  }
  // The block 0x400 to 0x40F maps 80 higher, onto 0x450 to 0x45F.
  if (c >= 0x400 && c <= 0x40F) return static_cast<char16_t>(c + 80);
  if (c == 0x178) return 0xFF;
  // In this block upper and lower case sit next to each other; the excluded code points are
  // returned unchanged.
  if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
    // Capitals are even in 0x100-0x137 and 0x14A-0x177 and odd elsewhere, so 0x100 becomes 0x101
    // and 0x139 becomes 0x13A.
    const bool evenIsUpper = (c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
    if (evenIsUpper ? c % 2 == 0 : c % 2 == 1) return static_cast<char16_t>(c + 1);
  }
  return c;
}

}  // namespace

std::u16string FileNameOfPath(std::u16string_view path) {
  // The drive colon counts as a separator, so "C:b.exe" and "C:\x\b.exe" both give "b.exe". A path
  // that ends in a separator gives an empty name.
  const std::size_t separator = path.find_last_of(u"\\/:");
  return std::u16string(separator == std::u16string_view::npos ? path : path.substr(separator + 1));
}

bool SameFileName(std::u16string_view a, std::u16string_view b) {
  // Folding maps one code unit to one code unit, so names of different lengths can never match.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

std::optional<std::u16string> ForegroundProgramFile(std::uint32_t foregroundProcess,
                                                    std::span<const ProcessEntry> snapshot) {
  for (const ProcessEntry& process : snapshot) {
    if (process.id == foregroundProcess) return FileNameOfPath(process.programFile);
  }
  return std::nullopt;
}

std::optional<int> FindLinkedProfile(std::u16string_view foregroundFile, std::span<const std::u16string> links,
                                     const ShortcutResolver& resolve) {
  for (std::size_t profile = 0; profile < links.size(); ++profile) {
    std::u16string path = links[profile];
    std::u16string target;
    // With an empty link, an empty resolver or a failed resolve, the link text itself is used as
    // the path.
    if (!path.empty() && resolve && resolve(path, target)) path = target;
    const std::u16string linkedFile = FileNameOfPath(path);
    // An empty file name never matches, so a link ending in a separator is skipped as well. The
    // first matching profile wins.
    if (!linkedFile.empty() && SameFileName(linkedFile, foregroundFile)) return static_cast<int>(profile);
  }
  return std::nullopt;
}

std::optional<int> ProfileInFront(const ProfileSet& set,
                                  const std::function<std::optional<std::u16string>()>& foregroundProgram,
                                  const ShortcutResolver& resolve) {
  const auto hasLink = [](const ProfileRecord& profile) { return !profile.linkName.empty(); };
  // This runs before foregroundProgram, so a set without links never pays for the foreground
  // lookup.
  if (std::none_of(set.profiles.begin(), set.profiles.end(), hasLink)) return std::nullopt;
  const std::optional<std::u16string> foreground = foregroundProgram();
  if (!foreground) return std::nullopt;
  std::array<std::u16string, kProfileCount> links;
  for (std::size_t i = 0; i < links.size(); ++i) links[i] = set.profiles[i].linkName;
  return FindLinkedProfile(*foreground, links, resolve);
}

std::optional<std::u16string> ForegroundProgram() {
  const std::uint32_t foreground = ForegroundProcessId();
  // Process id 0 means no window has the foreground.
  if (foreground == 0) return std::nullopt;
  if (const std::optional<std::u16string> path = ProcessProgramPath(foreground)) return FileNameOfPath(*path);
  // Reached only when the process could not be asked for its path directly.
  const std::optional<std::vector<ProcessEntry>> snapshot = TakeProcessSnapshot();
  if (!snapshot) return std::nullopt;
  return ForegroundProgramFile(foreground, *snapshot);
}

}  // namespace vespera
