# What `cmake --install` puts under the prefix: the library's headers and
# static libraries, the form compiler, and the CMake package `cl` that
# provides the targets and cl_add_program; and, natively, the programs that
# cl_install_program (below) installs for their users. A native build and a Windows
# build can go to the same prefix:
#   include/cl/                    the headers (the same for both)
#   lib/, lib/cmake/cl/, bin/      the native package and the form compiler
#   x86_64-w64-mingw32/            the Windows package, with its own host/
#                                  package of the tools that run at build time
#                                  and the toolchain file to build with it
# A program outside this tree then does find_package(cl) and cl_add_program:
#   cmake -S app -B build -DCMAKE_PREFIX_PATH=<prefix>
#   cmake -S app -B build-win --toolchain <prefix>/x86_64-w64-mingw32/share/cl/mingw-w64.cmake
if(CMAKE_CROSSCOMPILING)
  set(CL_TARGET_ROOT x86_64-w64-mingw32/)
else()
  set(CL_TARGET_ROOT "")
endif()
set(CL_INSTALL_LIBDIR ${CL_TARGET_ROOT}lib)
set(CL_INSTALL_CMAKEDIR ${CL_TARGET_ROOT}lib/cmake/cl)
set(CL_INSTALL_DATADIR ${CL_TARGET_ROOT}share/cl)

# Called at the end of the top level, once every target to export exists.
function(cl_install_package)
  install(EXPORT clTargets DESTINATION ${CL_INSTALL_CMAKEDIR})
  set(has_qt OFF)
  if(TARGET cl_qt)
    set(has_qt ON)
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/cmake/clConfig.cmake.in ${CMAKE_BINARY_DIR}/clConfig.cmake @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/clConfig.cmake
                ${PROJECT_SOURCE_DIR}/cmake/program.cmake
                ${PROJECT_SOURCE_DIR}/cmake/form_resource.cmake
                ${PROJECT_SOURCE_DIR}/cmake/line_tables.cmake
                ${PROJECT_SOURCE_DIR}/cmake/line_tables_only.ld.in
                ${PROJECT_SOURCE_DIR}/cmake/function_names.ld
          DESTINATION ${CL_INSTALL_CMAKEDIR})
  install(FILES ${CL_DEFAULT_ICON} RENAME default.ico DESTINATION ${CL_INSTALL_DATADIR})
  install(FILES ${CL_DEFAULT_MANIFEST} RENAME default.manifest DESTINATION ${CL_INSTALL_DATADIR})
  if(NOT CMAKE_CROSSCOMPILING)
    set_target_properties(formc PROPERTIES EXPORT_NAME cl_formc)
    set_target_properties(linesyms PROPERTIES EXPORT_NAME cl_linesyms)
    install(TARGETS formc linesyms EXPORT clTargets RUNTIME DESTINATION bin)
    return()
  endif()
  # The tools that run at build time, as the host-tools configuration built
  # them: a package of its own for the build host, beside the Windows one.
  install(CODE "execute_process(COMMAND \"${CMAKE_COMMAND}\" --install \"${CL_HOST_TOOLS_DIR}\"
                                        --prefix \"\${CMAKE_INSTALL_PREFIX}/${CL_TARGET_ROOT}host\"
                                COMMAND_ERROR_IS_FATAL ANY)")
  # The toolchain file, which also lets find_package see the Windows package.
  file(READ ${PROJECT_SOURCE_DIR}/cmake/mingw-w64.cmake toolchain)
  file(WRITE ${CMAKE_BINARY_DIR}/mingw-w64.cmake "${toolchain}
# Installed with the library: its Windows package is two levels up.
list(APPEND CMAKE_FIND_ROOT_PATH \"\${CMAKE_CURRENT_LIST_DIR}/../..\")
")
  install(FILES ${CMAKE_BINARY_DIR}/mingw-w64.cmake DESTINATION ${CL_INSTALL_DATADIR})
endfunction()

# cl_install_program(<name> ID <reverse-dns id> [DESKTOP <file.desktop>]
#                    [METAINFO <file.metainfo.xml>] [MANPAGE <file.1>]
#                    [CHANGELOG <file>])
# Installs the program <name> for its users, as the install component <name>,
# which the packages (cmake/package.cmake) are made of:
#  - on Windows the executable alone, at the top of the install folder, and
#    only when the component is asked for (the packages ask): a plain install
#    of the cross build stays the library's;
#  - elsewhere the executable in bin/, the desktop entry as
#    share/applications/<id>.desktop, the program's icon in the hicolor theme
#    at every size its .ico holds (extracted by the build, named <id>), the
#    AppStream metadata as share/metainfo/<id>.metainfo.xml, the manual page,
#    and the licence and the change log (Debian's format) in share/doc/<name>/.
# The target <name>_shipped builds what the component holds, and no more.
function(cl_install_program name)
  cmake_parse_arguments(arg "" "ID;DESKTOP;METAINFO;MANPAGE;CHANGELOG" "" ${ARGN})
  if(NOT arg_ID)
    message(FATAL_ERROR "cl_install_program(${name}): no ID: the desktop needs a reverse-DNS id")
  endif()
  add_custom_target(${name}_shipped)
  add_dependencies(${name}_shipped ${name})
  if(WIN32)
    install(TARGETS ${name} RUNTIME DESTINATION . COMPONENT ${name} EXCLUDE_FROM_ALL)
    return()
  endif()
  install(TARGETS ${name} RUNTIME DESTINATION bin COMPONENT ${name})
  if(arg_DESKTOP)
    install(FILES ${arg_DESKTOP} RENAME ${arg_ID}.desktop DESTINATION share/applications COMPONENT ${name})
  endif()
  if(arg_METAINFO)
    install(FILES ${arg_METAINFO} RENAME ${arg_ID}.metainfo.xml DESTINATION share/metainfo COMPONENT ${name})
  endif()

  # The icon the executable carries, at each of its sizes.
  get_target_property(icon ${name}_entry CL_PROGRAM_ICON)
  if(NOT icon)
    set(icon ${CL_DEFAULT_ICON})
  endif()
  get_filename_component(icon ${icon} ABSOLUTE)
  find_program(CL_PYTHON3 python3 REQUIRED)
  set(theme ${CMAKE_CURRENT_BINARY_DIR}/${name}-hicolor)
  set(script ${PROJECT_SOURCE_DIR}/tools/ico_to_png.py)
  add_custom_command(
    OUTPUT ${theme}.stamp
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${theme}
    COMMAND ${CL_PYTHON3} ${script} ${icon} ${theme} ${arg_ID}
    COMMAND ${CMAKE_COMMAND} -E touch ${theme}.stamp
    DEPENDS ${icon} ${script}
    COMMENT "Extracting the icons of ${name} for the hicolor theme"
    VERBATIM)
  add_custom_target(${name}_theme_icons ALL DEPENDS ${theme}.stamp)
  add_dependencies(${name}_shipped ${name}_theme_icons)
  install(DIRECTORY ${theme}/ DESTINATION share/icons/hicolor COMPONENT ${name})

  if(arg_MANPAGE)
    _cl_install_compressed(${name} ${arg_MANPAGE} share/man/man1)
  endif()
  if(arg_CHANGELOG)
    _cl_install_compressed(${name} ${arg_CHANGELOG} share/doc/${name} RENAME changelog)
  endif()
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE RENAME copyright DESTINATION share/doc/${name} COMPONENT ${name})
endfunction()

# Installs <file> compressed as Debian wants it: gzip -9, and -n, no name or
# time stamp in the archive, so the bytes depend on the contents alone.
function(_cl_install_compressed component file destination)
  cmake_parse_arguments(arg "" "RENAME" "" ${ARGN})
  get_filename_component(stem ${file} NAME)
  if(arg_RENAME)
    set(stem ${arg_RENAME})
  endif()
  set(copy ${CMAKE_CURRENT_BINARY_DIR}/${component}-doc/${stem})
  add_custom_command(
    OUTPUT ${copy}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${file} ${copy}
    COMMAND gzip -9nf ${copy}
    DEPENDS ${file}
    VERBATIM)
  add_custom_target(${component}_${stem}_gz ALL DEPENDS ${copy}.gz)
  add_dependencies(${component}_shipped ${component}_${stem}_gz)
  install(FILES ${copy}.gz DESTINATION ${destination} COMPONENT ${component})
endfunction()
