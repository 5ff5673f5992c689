# The packages a user installs, made by `cpack` in a build tree from the
# install component radiogroup (cl_install_program in src/CMakeLists.txt):
#  - natively, a Debian package whose dependencies dpkg-shlibdeps computes
#    from the libraries the executable links;
#  - in the Windows build, an NSIS installer (Start-menu entry with the
#    program's icon, an uninstaller) and a plain .zip of the executable.
# The version is the newest release the AppStream metadata lists, so the
# packages and what software centres show cannot disagree.
file(READ ${PROJECT_SOURCE_DIR}/res/radiogroup.metainfo.xml metainfo)
if(NOT metainfo MATCHES "<release version=\"([0-9]+)\\.([0-9]+)\\.([0-9]+)\"")
  message(FATAL_ERROR "res/radiogroup.metainfo.xml: no <release version=\"X.Y.Z\"> to take the version from")
endif()
set(CPACK_PACKAGE_VERSION_MAJOR ${CMAKE_MATCH_1})
set(CPACK_PACKAGE_VERSION_MINOR ${CMAKE_MATCH_2})
set(CPACK_PACKAGE_VERSION_PATCH ${CMAKE_MATCH_3})
set(CPACK_PACKAGE_VERSION ${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${CMAKE_MATCH_3})
file(STRINGS ${PROJECT_SOURCE_DIR}/res/radiogroup.changelog newest LIMIT_COUNT 1)
if(NOT newest MATCHES "^radiogroup \\(${CPACK_PACKAGE_VERSION}\\) ")
  message(FATAL_ERROR "res/radiogroup.changelog:1: the newest entry is not ${CPACK_PACKAGE_VERSION}, "
                      "the newest release of res/radiogroup.metainfo.xml: \"${newest}\"")
endif()

set(CPACK_PACKAGE_NAME radiogroup)
set(CPACK_PACKAGE_VENDOR "The radiogroup authors")
set(CPACK_PACKAGE_CONTACT "The radiogroup authors <authors@radiogroup.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "See how a radio group looks and behaves when enabled and disabled")
set(CPACK_PACKAGE_INSTALL_DIRECTORY radiogroup)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# Only the program's component: the library's headers and tools stay out.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};radiogroup;radiogroup;/")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)

if(WIN32)
  set(CPACK_GENERATOR NSIS ZIP)
  set(CPACK_SYSTEM_NAME win64)
  # A 64-bit installer for a 64-bit program, into the 64-bit Program Files.
  # No file times in the installer: CPack writes one of the files it packs,
  # the options page, while it packs, so its time would be the clock's.
  set(CPACK_NSIS_DEFINES "Target amd64-unicode\nSetDateSave off")
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
  set(CPACK_NSIS_PACKAGE_NAME "Radio Group")
  set(CPACK_NSIS_DISPLAY_NAME "Radio Group")
  set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY radiogroup)
  set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/res/radiogroup.ico)
  set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/res/radiogroup.ico)
  set(CPACK_NSIS_INSTALLED_ICON_NAME radiogroup.exe)
  # The Start-menu entry names the executable's own icon, MAINICON, its first.
  set(CPACK_NSIS_CREATE_ICONS_EXTRA
      "CreateShortCut '$SMPROGRAMS\\$STARTMENU_FOLDER\\Radio Group.lnk' '$INSTDIR\\radiogroup.exe' '' '$INSTDIR\\radiogroup.exe' 0")
  # CPack's uninstaller removes Software\<vendor>\<key> but not the vendor's
  # key above it, which the installer made; this runs after that removal.
  set(CPACK_NSIS_DELETE_ICONS_EXTRA "Delete '$SMPROGRAMS\\$MUI_TEMP\\Radio Group.lnk'
  DeleteRegKey /ifempty SHCTX 'Software\\${CPACK_PACKAGE_VENDOR}'")
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_SECTION x11)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # (No double quotes: CPack's DEB generator mangles them.)
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "One window with a captioned radio group, with the choices Blue and Red, and
two push buttons that switch the group off and on, so you can watch how the
group and its choices look and behave in each state.")
  # Stripped as Debian wants, with the debug information beside it where
  # back-traces find it by the build id: they still name functions and lines.
  set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/split_debug_info.cmake)
endif()
cl_reproducible_packages()
include(CPack)
