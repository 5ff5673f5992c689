# The packages of a program, made by `cpack` in the program's build folder
# from its install component (cl_add_program ... PACKAGE):
#  - natively, a Debian package whose dependencies dpkg-shlibdeps computes
#    from the libraries the executable links; the executable is stripped as
#    Debian wants, and its line tables and function names lie under
#    /usr/lib/debug/.build-id/, where back-traces find them;
#  - in the Windows build, an NSIS installer (a Start-menu entry with the
#    program's icon, an uninstaller, an entry in the system's list of
#    programs to remove) and a plain .zip of the executable.
# They go to packages/ at the top of the build. The version is the newest
# release the AppStream metadata (METAINFO) lists, so the packages and what
# software centres show cannot disagree; without metadata it is the
# project's. A change log's newest entry must be that version. SUMMARY is the
# one-line description and DESCRIPTION the longer one of the .deb, VENDOR who
# makes it, CONTACT the maintainer ("Name <mail>"), TITLE the name users see
# (default: the program's); COPYRIGHT is the licence the installer shows.
# Two builds of one commit give the same bytes: every time the packages store
# is SOURCE_DATE_EPOCH, or else the date of the commit the program's folder is
# checked out at, or else that of the change log's newest entry
# (package_epoch.cmake), and no permission follows the umask.
function(_cl_add_packages name)
  cmake_parse_arguments(arg "" "METAINFO;CHANGELOG;COPYRIGHT;ICON;SUMMARY;DESCRIPTION;VENDOR;CONTACT;TITLE" "" ${ARGN})
  foreach(field SUMMARY DESCRIPTION VENDOR CONTACT)
    if(NOT arg_${field})
      message(FATAL_ERROR "cl_add_program(${name}): PACKAGE needs ${field}")
    endif()
  endforeach()
  get_filename_component(config ${CMAKE_CURRENT_BINARY_DIR}/CPackConfig.cmake ABSOLUTE)
  get_property(packaged DIRECTORY PROPERTY CL_PACKAGED_PROGRAM)
  if(packaged)
    message(FATAL_ERROR "cl_add_program(${name}): ${packaged} in the same folder makes packages already; "
                        "cpack reads one program's from a build folder")
  endif()
  set_property(DIRECTORY PROPERTY CL_PACKAGED_PROGRAM ${name})

  if(arg_METAINFO)
    get_filename_component(metainfo ${arg_METAINFO} ABSOLUTE)
    file(READ ${metainfo} text)
    if(NOT text MATCHES "<release version=\"([0-9]+)\\.([0-9]+)\\.([0-9]+)\"")
      message(FATAL_ERROR "${metainfo}: no <release version=\"X.Y.Z\"> to take the version from")
    endif()
    set(version ${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${CMAKE_MATCH_3})
  elseif(PROJECT_VERSION)
    set(version ${PROJECT_VERSION})
  else()
    message(FATAL_ERROR "cl_add_program(${name}): no METAINFO and no project version to give the packages")
  endif()
  if(arg_CHANGELOG)
    get_filename_component(changelog ${arg_CHANGELOG} ABSOLUTE)
    file(STRINGS ${changelog} newest LIMIT_COUNT 1)
    if(NOT newest MATCHES "^${name} \\(${version}\\) ")
      message(FATAL_ERROR "${changelog}:1: the newest entry is not ${name} ${version}, the packages' version: "
                          "\"${newest}\"")
    endif()
    set(CPACK_CL_CHANGELOG ${changelog})
  endif()
  set(title ${name})
  if(arg_TITLE)
    set(title ${arg_TITLE})
  endif()
  get_target_property(icon ${name}_entry CL_PROGRAM_ICON)

  string(REPLACE "." ";" parts ${version})
  list(GET parts 0 CPACK_PACKAGE_VERSION_MAJOR)
  list(GET parts 1 CPACK_PACKAGE_VERSION_MINOR)
  list(LENGTH parts count)
  set(CPACK_PACKAGE_VERSION_PATCH 0)
  if(count GREATER 2)
    list(GET parts 2 CPACK_PACKAGE_VERSION_PATCH)
  endif()
  set(CPACK_PACKAGE_VERSION ${version})
  set(CPACK_PACKAGE_NAME ${name})
  set(CPACK_PACKAGE_VENDOR ${arg_VENDOR})
  set(CPACK_PACKAGE_CONTACT ${arg_CONTACT})
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${arg_SUMMARY})
  set(CPACK_PACKAGE_INSTALL_DIRECTORY ${name})
  if(arg_COPYRIGHT)
    set(CPACK_RESOURCE_FILE_LICENSE ${arg_COPYRIGHT})
  endif()
  # Only the program's component: the rest of its build stays out.
  set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${name};${name};/")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
  set(CPACK_OUTPUT_CONFIG_FILE ${config})
  set(CPACK_SOURCE_OUTPUT_CONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/CPackSourceConfig.cmake)

  set(CPACK_PRE_BUILD_SCRIPTS)
  if(WIN32)
    set(CPACK_GENERATOR NSIS ZIP)
    set(CPACK_SYSTEM_NAME win64)
    # A 64-bit installer for a 64-bit program, into the 64-bit Program Files.
    # No file times in the installer: CPack writes one of the files it packs,
    # the options page, while it packs, so its time would be the clock's.
    set(CPACK_NSIS_DEFINES "Target amd64-unicode\nSetDateSave off")
    set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
    set(CPACK_NSIS_PACKAGE_NAME ${title})
    set(CPACK_NSIS_DISPLAY_NAME ${title})
    set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY ${name})
    set(CPACK_NSIS_MUI_ICON ${icon})
    set(CPACK_NSIS_MUI_UNIICON ${icon})
    set(CPACK_NSIS_INSTALLED_ICON_NAME ${name}.exe)
    # The Start-menu entry names the executable's own icon, MAINICON, its first.
    set(CPACK_NSIS_CREATE_ICONS_EXTRA
        "CreateShortCut '$SMPROGRAMS\\$STARTMENU_FOLDER\\${title}.lnk' '$INSTDIR\\${name}.exe' '' '$INSTDIR\\${name}.exe' 0")
    # CPack's uninstaller removes Software\<vendor>\<key> but not the vendor's
    # key above it, which the installer made; this runs after that removal.
    set(CPACK_NSIS_DELETE_ICONS_EXTRA "Delete '$SMPROGRAMS\\$MUI_TEMP\\${title}.lnk'
  DeleteRegKey /ifempty SHCTX 'Software\\${arg_VENDOR}'")
  else()
    set(CPACK_GENERATOR DEB)
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_PACKAGE_SECTION x11)
    set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
    # (No double quotes: CPack's DEB generator mangles them.)
    set(CPACK_DEBIAN_PACKAGE_DESCRIPTION ${arg_DESCRIPTION})
    # Stripped as Debian wants, with the debug information beside it where
    # back-traces find it by the build id: they still name functions and lines.
    set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/split_debug_info.cmake)
  endif()

  # cpack settles the packages' time, and sets the time and permissions of
  # every staged file and folder from it just before packing; afterwards it
  # gives the members of a .deb fixed modes.
  set(CPACK_CL_SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/package_epoch.cmake)
  list(APPEND CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/package_times.cmake)
  if(NOT WIN32)
    find_program(CL_PYTHON3 python3 REQUIRED)
    set(CPACK_CL_PYTHON3 ${CL_PYTHON3})
    set(CPACK_CL_AR_MEMBER_MODES ${CL_TOOLS_DIR}/ar_member_modes.py)
    set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/package_deb_modes.cmake)
  endif()
  # CPack's own settings, written for this program alone: this function's
  # scope holds them, and CPack's guard against a second inclusion.
  include(CPack)
endfunction()

# Folders that install makes do not depend on the umask of whoever builds.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                                WORLD_READ WORLD_EXECUTE)
