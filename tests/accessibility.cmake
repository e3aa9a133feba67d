# The accessible object of the window toolkit, a probe that reads it from another process
# the way a screen reader does, and the tests that run the two together under Wine.

add_library(vespera_accessible STATIC ${PROJECT_SOURCE_DIR}/src/wintk/Accessible.cpp)
target_include_directories(vespera_accessible PUBLIC ${PROJECT_SOURCE_DIR}/src)
# uuid before oleacc: the other order resolves IID_IAccessible wrongly.
target_link_libraries(vespera_accessible PUBLIC uuid oleacc ole32 oleaut32 user32)
target_link_libraries(vespera_accessible PRIVATE vespera_options)

# The probe and the tests share one folder: the tests start the probe from beside them.
set(accessibility_folder ${CMAKE_CURRENT_BINARY_DIR})

add_executable(accessibility_probe program/AccessibilityProbe.cpp)
target_include_directories(accessibility_probe PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(accessibility_probe PRIVATE vespera_options uuid oleacc ole32 oleaut32 user32)
set_target_properties(accessibility_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${accessibility_folder})

add_executable(accessibility_tests
  program/ProbeProcess.cpp
  win32/AccessibleObjectTest.cpp
)
target_include_directories(accessibility_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(accessibility_tests PRIVATE vespera_options vespera_accessible gtest_main)
set_target_properties(accessibility_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${accessibility_folder})
add_dependencies(accessibility_tests accessibility_probe)
# Real windows answering another process: these run alone.
gtest_discover_tests(accessibility_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                     PROPERTIES RUN_SERIAL TRUE TIMEOUT 120)
