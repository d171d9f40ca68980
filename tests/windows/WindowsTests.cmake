# The tests of the Windows build: the core and quillary-tree on the Windows platform layer,
# cross-compiled with mingw-w64 and run under Wine (CTest runs them through `wine`).
# GoogleTest is built from Debian's source for it (libgtest-dev ships /usr/src/googletest).
set(QUILLARY_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source, for Windows")
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(${QUILLARY_GOOGLETEST_SOURCE} ${CMAKE_CURRENT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

add_library(quillary_test_support STATIC support/TempDir.cpp)
target_include_directories(quillary_test_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(quillary_test_support PUBLIC quillary_testing quillary_demo gtest)

# The portable tests and quillary-tree's. Left out, with the reason:
# - platform/FilesTest.cpp (the POSIX disk's own ways), WineRegistryFileTest.cpp, WinePrefixRegistryTest.cpp, wine/*: the
#   POSIX file layer and the Wine prefix backend, which the Windows build does not have;
# - shell/ProgramIconTest.cpp: the icon converter runs on the build machine, not on Windows;
# - shell/EggClinicDialogTest.cpp: it lays eggs into a Wine prefix through the Wine backend
#   (under Wine the clinic is driven by keyboard in windows/window-under-wine.sh instead);
# - shell/LineageItemModelTest.cpp: Qt's model tester is in Qt Test, which our Qt for Windows
#   leaves out.
add_executable(quillary_core_tests ${QUILLARY_PORTABLE_TESTS} tools/QuillaryTreeTest.cpp)
target_link_libraries(quillary_core_tests PRIVATE quillary_test_support quillary_tree_tool gtest_main)
# Under Wine the host's folders are drive Z:.
get_filename_component(real_exp "${QUILLARY_REAL_EXP_DIR}" ABSOLUTE)
if(CMAKE_CROSSCOMPILING)
  set(real_exp "Z:${real_exp}")
endif()
target_compile_definitions(quillary_core_tests PRIVATE QUILLARY_REAL_EXP_DIR="${real_exp}")
target_link_options(quillary_core_tests PRIVATE -static)
# GCC 12 warns falsely of overlapping copies in string + char (its bug 105329).
target_compile_options(quillary_core_tests PRIVATE -Wno-restrict)

# Tests of those files that cannot hold on Windows, by name:
set(QUILLARY_WINDOWS_LEFT_OUT
  # Directory symbolic links: Wine cannot make them (compare-quillary-tree.sh makes them on the
  # host and checks that the walk under Wine does not enter them).
  ScanTest.TheWalkStaysInItsFolderThoughTheFolderMayBeALink
  # Permissions that lock a directory are POSIX's; Windows has access lists.
  ScanTest.MissingAndUnreadableDirectoriesContributeNothing
)
list(JOIN QUILLARY_WINDOWS_LEFT_OUT ":" left_out)

find_program(QUILLARY_WINE wine)
if(CMAKE_CROSSCOMPILING AND QUILLARY_WINE)
  set(prefix ${CMAKE_CURRENT_BINARY_DIR}/wine-prefix)
  add_test(NAME windows_wine_prefix
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/wine/make-template-prefix.sh ${prefix})
  set_tests_properties(windows_wine_prefix PROPERTIES FIXTURES_SETUP windows_prefix TIMEOUT 300)
  add_test(NAME windows_core_tests
           COMMAND ${QUILLARY_WINE} $<TARGET_FILE:quillary_core_tests> --gtest_filter=-${left_out})
  set_tests_properties(windows_core_tests PROPERTIES FIXTURES_REQUIRED windows_prefix TIMEOUT 300
    ENVIRONMENT "WINEPREFIX=${prefix};WINEDEBUG=-all")
else()
  add_test(NAME windows_core_tests COMMAND quillary_core_tests --gtest_filter=-${left_out})
endif()

# The Windows quillary-tree under Wine against the Linux one (the README's test command passes
# the Linux build's), on the real exports.
set(QUILLARY_LINUX_TREE "" CACHE FILEPATH "The Linux build's quillary-tree, to compare with")
if(CMAKE_CROSSCOMPILING AND QUILLARY_WINE AND QUILLARY_LINUX_TREE)
  add_test(NAME windows_tree_matches_linux
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/compare-quillary-tree.sh
                   ${QUILLARY_LINUX_TREE} $<TARGET_FILE:quillary-tree> ${QUILLARY_REAL_EXP_DIR}
                   ${CMAKE_CURRENT_BINARY_DIR}/compare-prefix)
  set_tests_properties(windows_tree_matches_linux PROPERTIES TIMEOUT 300)
endif()

# The window itself, quillary.exe, under Wine on a virtual display, driven by the keyboard; it
# makes its world with the Linux build's demo generator.
set(QUILLARY_LINUX_MAKE_DEMO "" CACHE FILEPATH "The Linux build's quillary-make-demo")
if(CMAKE_CROSSCOMPILING AND QUILLARY_WINE AND QUILLARY_GUI AND QUILLARY_LINUX_MAKE_DEMO)
  add_test(NAME windows_window_under_wine
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/window-under-wine.sh
                   $<TARGET_FILE:quillary> ${QUILLARY_LINUX_MAKE_DEMO}
                   ${CMAKE_CURRENT_BINARY_DIR}/window-under-wine)
  set_tests_properties(windows_window_under_wine PROPERTIES TIMEOUT 300)
endif()

# Both programs answer --version under Wine, the window without a display.
if(CMAKE_CROSSCOMPILING AND QUILLARY_WINE AND QUILLARY_GUI)
  add_test(NAME windows_versions
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/check-versions.sh ${QUILLARY_WINE}
                   $<TARGET_FILE:quillary> $<TARGET_FILE:quillary-tree> ${PROJECT_VERSION})
  set_tests_properties(windows_versions PROPERTIES FIXTURES_REQUIRED windows_prefix TIMEOUT 120
    ENVIRONMENT "WINEPREFIX=${prefix};WINEDEBUG=-all")
endif()

# The window's own tests, offscreen, under Wine; its icon and version, and both programs'
# manifests.
if(QUILLARY_GUI)
  add_test(NAME windows_exe_resources
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/check-exe-resources.sh
                   ${CMAKE_RC_COMPILER} ${PROJECT_VERSION} $<TARGET_FILE:quillary>
                   $<TARGET_FILE:quillary-tree>)
  add_executable(quillary_shell_tests
    shell/ShellTestMain.cpp
    shell/MainWindowTest.cpp
  )
  if(QUILLARY_CHART)
    target_sources(quillary_shell_tests PRIVATE shell/FamilyChartTest.cpp
                   shell/GraphvizSvgPictureTest.cpp)
  endif()
  target_link_libraries(quillary_shell_tests PRIVATE quillary_test_support quillary_shell gtest)
  # A static Qt links only the platform plugins asked for; the tests draw offscreen.
  qt_import_plugins(quillary_shell_tests INCLUDE Qt6::QOffscreenIntegrationPlugin)
  target_link_options(quillary_shell_tests PRIVATE -static)
  target_compile_options(quillary_shell_tests PRIVATE -Wno-restrict)
  if(CMAKE_CROSSCOMPILING AND QUILLARY_WINE)
    add_test(NAME windows_shell_tests COMMAND ${QUILLARY_WINE} $<TARGET_FILE:quillary_shell_tests>)
    set_tests_properties(windows_shell_tests PROPERTIES FIXTURES_REQUIRED windows_prefix TIMEOUT 300
      ENVIRONMENT "WINEPREFIX=${prefix};WINEDEBUG=-all")
  endif()
endif()
