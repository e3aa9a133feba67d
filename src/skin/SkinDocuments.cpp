/*
 * A function-local static gives one SkinDocuments per process, made on the first call to Skin, and
 * LoadSkinDocuments fills it. programFolder needs its trailing backslash because file names are
 * appended directly.
 */
#include "skin/SkinDocuments.h"

#include "common/Folders.h"
#include "common/SkinResources.h"

namespace vespera {

SkinDocuments& Skin() {
  static SkinDocuments documents;
  return documents;
}

void LoadSkinDocuments(const std::u16string& programFolder) {
  SkinDocuments& documents = Skin();
  documents.programFolder = programFolder;
  LoadDocument(documents.skin, programFolder + u"Skins.xml");
  LoadDocument(documents.language, programFolder + u"Strings.xml");
  // The path becomes the folder + "Skins\1920x1080\Buttons.xml".
  LoadDocument(documents.layout, programFolder + u"Skins\\" + std::u16string(kResolutionFolder) + u"Buttons.xml");
}

}  // namespace vespera
