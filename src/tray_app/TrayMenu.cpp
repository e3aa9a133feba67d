/*
 * Builds a fresh pop-up menu whose item texts come from the language document's TRAYICON section;
 * the returned handle owns the menu.
 */
#include "tray_app/TrayMenu.h"

#include "platform/win32/WideText.h"

namespace vespera {

win32::UniqueMenu BuildTrayMenu(MarkupDoc& language, bool trayEnabled) {
  win32::UniqueMenu menu(CreatePopupMenu());
  // If CreatePopupMenu fails, the empty handle is returned as is.
  if (!menu) return menu;
  const auto text = [&](std::u16string_view key) { return language.LookupText(u"TRAYICON", key); };
  AppendMenuW(menu.get(), MF_STRING, ID_TRAY_LAUNCH, win32::Wide(text(u"LAUNCH")));
  AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu.get(), MF_STRING | (trayEnabled ? MF_CHECKED : MF_UNCHECKED), ID_TRAY_EXECUTE,
              win32::Wide(text(u"EXECUTE")));
  AppendMenuW(menu.get(), MF_STRING, ID_TRAY_EXIT, win32::Wide(text(u"EXIT")));
  // FALSE means the item is named by command id; the default item is drawn in bold.
  SetMenuDefaultItem(menu.get(), ID_TRAY_LAUNCH, FALSE);
  return menu;
}

}  // namespace vespera
