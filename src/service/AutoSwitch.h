#pragma once
// The profile auto-switch's decision: which profile's linked application owns the
// foreground window. Portable; the hosting program takes the foreground process and the
// process snapshot from the system and resolves shortcuts.

#include "platform/Processes.h"
#include "settings/ProfileModel.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vespera {

// Fills the target and returns true when the link is a shortcut that leads to a program.
using ShortcutResolver = std::function<bool(std::u16string_view link, std::u16string& target)>;

// The file name and extension of a path (after the last \ or / or the drive's colon).
std::u16string FileNameOfPath(std::u16string_view path);

// Compares two file names as the file system does, without regard to case.
bool SameFileName(std::u16string_view a, std::u16string_view b);

// The program file of the foreground process; std::nullopt when the snapshot does not
// list it.
std::optional<std::u16string> ForegroundProgramFile(std::uint32_t foregroundProcess,
                                                    std::span<const ProcessEntry> snapshot);

// The lowest-numbered profile whose link, or the target of the shortcut it names, has the
// foreground program's file name. An empty link never matches.
std::optional<int> FindLinkedProfile(std::u16string_view foregroundFile, std::span<const std::u16string> links,
                                     const ShortcutResolver& resolve);

// The lowest-numbered profile whose linked application owns the foreground window. With no
// linked application at all the foreground is not asked for (a process snapshot costs
// milliseconds under Wine).
std::optional<int> ProfileInFront(const ProfileSet& set,
                                  const std::function<std::optional<std::u16string>()>& foregroundProgram,
                                  const ShortcutResolver& resolve);

// The program file name of the process that owns the foreground window: asked of that
// process directly, and found in a snapshot of every process when it cannot be asked
// (a snapshot costs milliseconds under Wine). std::nullopt when no window has the
// foreground or the process is listed nowhere.
std::optional<std::u16string> ForegroundProgram();

}  // namespace vespera
