# The accessible object of the window toolkit, a probe that reads it from another process
# the way a screen reader does, and the tests that run the two together under Wine.

# The probe and the tests share one folder: the tests start the probe from beside them.
set(accessibility_folder ${CMAKE_CURRENT_BINARY_DIR})

add_executable(accessibility_probe program/AccessibilityProbe.cpp)
target_include_directories(accessibility_probe PRIVATE ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
# The interface is named by __uuidof, so the order of uuid and oleacc does not matter.
target_link_libraries(accessibility_probe PRIVATE vespera_options uuid oleacc ole32 oleaut32 user32)
set_target_properties(accessibility_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${accessibility_folder})

add_executable(accessibility_tests
  program/ProbeProcess.cpp
  win32/AccessibleObjectTest.cpp
)
target_include_directories(accessibility_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(accessibility_tests PRIVATE vespera_options vespera_wintk gtest_main)
set_target_properties(accessibility_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${accessibility_folder})
add_dependencies(accessibility_tests accessibility_probe)
# Real windows answering another process: these run alone.
gtest_discover_tests(accessibility_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                     PROPERTIES RUN_SERIAL TRUE TIMEOUT 120)
# The skinned dialogs' keyboard and screen-reader tests run the probe too.
add_dependencies(gui_tests accessibility_probe)

# Another program that drags a text, for the drop targets of the skinned buttons.
add_executable(drag_source_probe program/DragSourceProbe.cpp)
target_include_directories(drag_source_probe PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(drag_source_probe PRIVATE vespera_skin)
target_link_options(drag_source_probe PRIVATE -municode)
set_target_properties(drag_source_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${accessibility_folder})
add_dependencies(gui_tests drag_source_probe)
