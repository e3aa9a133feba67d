# cmake -DSKIN_FILE=<program folder>/Skins.xml -DVERSION=X.Y.Z -P StampVersion.cmake
# Writes the project's version into the program folder's copy of the skin document, so the
# version shown beside the firmware's comes from the one place the installer's does.
file(READ ${SKIN_FILE} skin)
string(REGEX REPLACE "<SW_VERSION>[^<]*</SW_VERSION>" "<SW_VERSION>${VERSION}</SW_VERSION>" stamped "${skin}")
if(NOT stamped STREQUAL skin)
  file(WRITE ${SKIN_FILE} "${stamped}")
endif()
