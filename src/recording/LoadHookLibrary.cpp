/*
 * Loads the hook library from a folder and fills a HookApi table by export name. An entry stays
 * null when the library could not be loaded or lacks that export.
 */
#include "recording/LoadHookLibrary.h"

#include "common/Folders.h"
#include "platform/win32/WideText.h"

#include <windows.h>

namespace vespera {

namespace {

template <typename Function>
void LookUp(HMODULE library, const char* name, Function& entry) {
  // A null library gives null entries without calling GetProcAddress; the cast through void* turns
  // the looked-up address into the entry's function pointer type.
  entry = library != nullptr ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)))
                             : nullptr;
}

}  // namespace

HookApi LoadHookLibraryFrom(const std::u16string& folder) {
  const std::u16string path = folder + std::u16string(kHookLibraryName) + u".dll";
  // A file that is no library must not bring up the system's error box.
  const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  HMODULE library = LoadLibraryW(win32::Wide(path));
  // The previous error mode is restored right after the load, so only this one call runs with the
  // boxes suppressed.
  SetErrorMode(oldMode);
  HookApi api;
  LookUp(library, "installhook", api.installhook);
  LookUp(library, "removehook", api.removehook);
  LookUp(library, "installmousehook", api.installmousehook);
  LookUp(library, "removemousehook", api.removemousehook);
  LookUp(library, "enablehook", api.enablehook);
  LookUp(library, "enablemousehook", api.enablemousehook);
  // Written whether or not the load succeeded.
  OutputDebugStringW(L"LoadKBHookDll\n");
  return api;
}

HookApi LoadHookLibrary() { return LoadHookLibraryFrom(ProgramFolder()); }

}  // namespace vespera
