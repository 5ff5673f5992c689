# The example's black-box suites, which drive the built program with the
# tree's own test drivers, so only the tree's tests include them
# (examples/CMakeLists.txt). The cases are one table, colours_cases.h, that
# both read.
block()
set(here ${CMAKE_CURRENT_LIST_DIR})
get_filename_component(tree ${here}/../../.. ABSOLUTE)
# The tree's tests found GoogleTest in their own directory; a native find
# made targets that are seen only there.
if(NOT TARGET GTest::gtest_main)
  find_package(GTest REQUIRED)
endif()

set(icon_test ${tree}/tests/blackbox/window_icon_test.sh)
set(icon ${here}/../colours.ico)

if(WIN32)
  # Under Wine, on the tests' shared desktop (tools/gui-session.sh).
  add_executable(colours_blackbox_tests ${here}/blackbox_test.cpp ${tree}/tests/blackbox/desktop.cpp)
  target_link_libraries(colours_blackbox_tests PRIVATE GTest::gtest_main GTest::gmock user32 cl::windows_api)
  target_include_directories(colours_blackbox_tests PRIVATE ${tree}/tests ${tree}/tests/blackbox)
  add_dependencies(colours_blackbox_tests colours)
  foreach(group Window WindowScenario)
    add_test(NAME colours.blackbox.${group} COMMAND colours_blackbox_tests --gtest_filter=*Colours${group}.*)
    set_tests_properties(colours.blackbox.${group} PROPERTIES
      LABELS gui TIMEOUT 180 RESOURCE_LOCK gui_desktop ENVIRONMENT "COLOURS_EXE=$<TARGET_FILE:colours>")
  endforeach()
  add_test(NAME colours.blackbox.WindowIcon COMMAND bash ${icon_test} $<TARGET_FILE:colours> ${icon} Colours)
  set_tests_properties(colours.blackbox.WindowIcon PROPERTIES LABELS gui TIMEOUT 120 RESOURCE_LOCK gui_desktop)
else()
  # Natively, through the accessibility bus, each group on a desktop of its own.
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(ATSPI REQUIRED IMPORTED_TARGET atspi-2 gobject-2.0)
  pkg_check_modules(XTEST REQUIRED IMPORTED_TARGET x11 xtst)
  add_executable(colours_native_tests ${here}/native_test.cpp ${tree}/tests/native/accessible.cpp
                                      ${tree}/tests/native/desktop.cpp)
  target_link_libraries(colours_native_tests PRIVATE PkgConfig::ATSPI PkgConfig::XTEST GTest::gtest_main
                                                     GTest::gmock)
  target_include_directories(colours_native_tests PRIVATE ${tree}/tests ${tree}/tests/native)
  add_dependencies(colours_native_tests colours)
  set(session ${tree}/tools/desktop-session.sh)
  foreach(group Window WindowScenario)
    add_test(NAME colours.native.${group}
             COMMAND ${session} --timeout 170 $<TARGET_FILE:colours_native_tests> --gtest_filter=*Colours${group}.*)
    set_tests_properties(colours.native.${group} PROPERTIES
      LABELS gui TIMEOUT 180 ENVIRONMENT "COLOURS_EXE=$<TARGET_FILE:colours>")
  endforeach()
  add_test(NAME colours.native.WindowIcon
           COMMAND ${session} --timeout 110 bash ${icon_test} $<TARGET_FILE:colours> ${icon} Colours)
  set_tests_properties(colours.native.WindowIcon PROPERTIES LABELS gui TIMEOUT 120)
endif()
endblock()
