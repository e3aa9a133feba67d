# The suite's Windows programs: each gets the program icon, the application manifest
# (common controls 6, per-monitor DPI awareness) and a version resource, and lands in
# <build>/program/ beside the data files it reads.
set(VESPERA_PROGRAM_FOLDER ${CMAKE_BINARY_DIR}/program)

# Debian's Python has the picture library the asset scripts use.
find_program(VESPERA_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
set(VESPERA_PROGRAM_ICON ${CMAKE_BINARY_DIR}/assets/VesperaControl.ico)
add_custom_command(
  OUTPUT ${VESPERA_PROGRAM_ICON}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/assets
  COMMAND ${VESPERA_PYTHON} ${PROJECT_SOURCE_DIR}/assets/icons/make_icon.py ${VESPERA_PROGRAM_ICON}
  DEPENDS ${PROJECT_SOURCE_DIR}/assets/icons/make_icon.py
  COMMENT "Drawing the program icon")
add_custom_target(vespera_program_icon DEPENDS ${VESPERA_PROGRAM_ICON})

# The data files of the program folder (skin, layout and language documents, pictures).
# The skin's SW_VERSION is the project's version, as are the version resources and the
# installer's.
file(GLOB_RECURSE VESPERA_PROGRAM_DATA CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/program/*)
set(VESPERA_PROGRAM_DATA_STAMP ${CMAKE_BINARY_DIR}/assets/program_data.stamp)
add_custom_command(
  OUTPUT ${VESPERA_PROGRAM_DATA_STAMP}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/assets/program ${VESPERA_PROGRAM_FOLDER}
  COMMAND ${CMAKE_COMMAND} -DSKIN_FILE=${VESPERA_PROGRAM_FOLDER}/Skins.xml -DVERSION=${PROJECT_VERSION}
          -P ${PROJECT_SOURCE_DIR}/cmake/StampVersion.cmake
  # The key table the key names come from (recording drops keys it cannot name).
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/assets/table.xml ${VESPERA_PROGRAM_FOLDER}/table.xml
  COMMAND ${CMAKE_COMMAND} -E touch ${VESPERA_PROGRAM_DATA_STAMP}
  DEPENDS ${VESPERA_PROGRAM_DATA} ${PROJECT_SOURCE_DIR}/assets/table.xml
  COMMENT "Copying the program folder's data files")
add_custom_target(vespera_program_data ALL DEPENDS ${VESPERA_PROGRAM_DATA_STAMP})

# vespera_add_program(<target> OUTPUT_NAME <file name without .exe> DESCRIPTION <text>
#                     SOURCES <files...>)
function(vespera_add_program target)
  cmake_parse_arguments(PROGRAM "" "OUTPUT_NAME;DESCRIPTION" "SOURCES" ${ARGN})
  set(PROGRAM_NAME ${PROGRAM_OUTPUT_NAME})
  set(PROGRAM_ICON ${VESPERA_PROGRAM_ICON})
  set(PROGRAM_MANIFEST ${PROJECT_SOURCE_DIR}/cmake/Program.manifest)
  set(resources ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/ProgramResources.rc.in ${resources} @ONLY)
  set_source_files_properties(${resources} PROPERTIES OBJECT_DEPENDS "${VESPERA_PROGRAM_ICON};${PROGRAM_MANIFEST}")
  add_executable(${target} WIN32 ${PROGRAM_SOURCES} ${resources})
  add_dependencies(${target} vespera_program_icon vespera_program_data)
  target_link_options(${target} PRIVATE -municode)
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${PROGRAM_OUTPUT_NAME}
    RUNTIME_OUTPUT_DIRECTORY ${VESPERA_PROGRAM_FOLDER})
endfunction()

# The skin pictures, drawn from the layout document into the program folder, and the two
# bitmap resources of the skinned lists (the scroll bar's, 131, and the sub-menu arrow,
# 132) for the resource script of the programs that show lists.
set(VESPERA_SKIN_LAYOUT ${PROJECT_SOURCE_DIR}/assets/program/Skins/1920x1080/Buttons.xml)
set(VESPERA_SKIN_STAMP ${CMAKE_BINARY_DIR}/assets/skin.stamp)
set(VESPERA_SKIN_RESOURCE_FOLDER ${CMAKE_BINARY_DIR}/assets/skin_resources)
add_custom_command(
  OUTPUT ${VESPERA_SKIN_STAMP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VESPERA_SKIN_RESOURCE_FOLDER}
  COMMAND ${VESPERA_PYTHON} ${PROJECT_SOURCE_DIR}/assets/skin/generate_skin.py ${VESPERA_SKIN_LAYOUT}
          ${VESPERA_PROGRAM_FOLDER}/Skins ${VESPERA_SKIN_RESOURCE_FOLDER}
  COMMAND ${CMAKE_COMMAND} -E touch ${VESPERA_SKIN_STAMP}
  DEPENDS ${PROJECT_SOURCE_DIR}/assets/skin/generate_skin.py ${PROJECT_SOURCE_DIR}/assets/skin/keyboard.py
          ${VESPERA_SKIN_LAYOUT}
  COMMENT "Drawing the skin pictures")
add_custom_target(vespera_skin_pictures ALL DEPENDS ${VESPERA_SKIN_STAMP})

# vespera_add_skin_resources(<target>): the skinned lists' bitmap resources in the target.
set(VESPERA_SKIN_RESOURCES_RC ${CMAKE_BINARY_DIR}/assets/SkinResources.rc)
set(SKIN_RESOURCE_FOLDER ${VESPERA_SKIN_RESOURCE_FOLDER})
configure_file(${PROJECT_SOURCE_DIR}/cmake/SkinResources.rc.in ${VESPERA_SKIN_RESOURCES_RC} @ONLY)
set_source_files_properties(${VESPERA_SKIN_RESOURCES_RC} PROPERTIES OBJECT_DEPENDS ${VESPERA_SKIN_STAMP})
function(vespera_add_skin_resources target)
  target_sources(${target} PRIVATE ${VESPERA_SKIN_RESOURCES_RC})
  add_dependencies(${target} vespera_skin_pictures)
endfunction()
