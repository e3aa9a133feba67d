#pragma once
// The configuration program's three process-wide documents, loaded once: the skin
// document (Skins.xml), the layout document (Skins\1920x1080\Buttons.xml) and the language
// document (Strings.xml), and the record of a skinned dialog's pictures.

#include "common/MarkupDoc.h"

#include <windows.h>

#include <string>

namespace vespera {

struct SkinDocuments {
  MarkupDoc skin;
  MarkupDoc layout;
  MarkupDoc language;
  std::u16string programFolder;  // with a trailing backslash
};

// The process's documents; empty until LoadSkinDocuments.
SkinDocuments& Skin();

// Loads the three documents from the program folder (the running program's by default).
// A missing file leaves its document empty.
void LoadSkinDocuments(const std::u16string& programFolder);

inline constexpr std::u16string_view kResolutionFolder = u"1920x1080\\";

// One skinned dialog's pictures (borrowed from the dialog) and where its controls take
// their places from.
struct SkinSection {
  HBITMAP normal = nullptr;
  HBITMAP mask = nullptr;
  HBITMAP over = nullptr;
  HBITMAP down = nullptr;
  HBITMAP disabled = nullptr;
  bool local = false;            // faces cut from the top-left corner of control-sized pictures
  MarkupDoc* layout = nullptr;   // none: the process-wide layout document
  int offsetX = 0;
  int offsetY = 0;
};

}  // namespace vespera
