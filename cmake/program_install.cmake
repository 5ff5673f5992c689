# How a program installs itself for its users (cl_add_program): the install
# component <name>, which its packages are made of (program_packages.cmake).
#  - On Windows the executable alone, at the top of the install folder.
#  - Elsewhere the executable in bin/, the desktop entry (DESKTOP) as
#    share/applications/<ID>.desktop, the program's icon in the hicolor theme
#    at every size its .ico holds (extracted by the build, named <ID>), the
#    AppStream metadata (METAINFO) as share/metainfo/<ID>.metainfo.xml, the
#    manual page (MANPAGE), and the licence (COPYRIGHT) and the change log
#    (CHANGELOG, Debian's format) in share/doc/<name>/. A desktop entry or
#    metadata needs the ID they are known by.
# A plain `cmake --install` of the program's build installs it. In the
# library's own build a plain install is the library's: there a program is
# installed only when its component is asked for (`--component <name>`, as
# cpack asks).
# The target <name>_shipped builds what the component holds, and no more.
include(GNUInstallDirs)

function(_cl_install_program name)
  cmake_parse_arguments(arg "" "ID;DESKTOP;METAINFO;MANPAGE;CHANGELOG;COPYRIGHT" "" ${ARGN})
  set(component COMPONENT ${name})
  if(TARGET cl_core)
    list(APPEND component EXCLUDE_FROM_ALL)
  endif()
  add_custom_target(${name}_shipped)
  add_dependencies(${name}_shipped ${name})
  if(WIN32)
    install(TARGETS ${name} RUNTIME DESTINATION . ${component})
    return()
  endif()
  if((arg_DESKTOP OR arg_METAINFO) AND NOT arg_ID)
    message(FATAL_ERROR "cl_add_program(${name}): no ID: the desktop entry and the metadata need a reverse-DNS id")
  endif()
  set(id ${arg_ID})
  if(NOT id)
    set(id ${name})
  endif()
  set(share ${CMAKE_INSTALL_DATAROOTDIR})
  install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} ${component})
  if(arg_DESKTOP)
    install(FILES ${arg_DESKTOP} RENAME ${id}.desktop DESTINATION ${share}/applications ${component})
  endif()
  if(arg_METAINFO)
    install(FILES ${arg_METAINFO} RENAME ${id}.metainfo.xml DESTINATION ${share}/metainfo ${component})
  endif()

  # The icon the executable carries, at each of its sizes.
  get_target_property(icon ${name}_entry CL_PROGRAM_ICON)
  find_program(CL_PYTHON3 python3 REQUIRED)
  set(theme ${CMAKE_CURRENT_BINARY_DIR}/${name}-hicolor)
  set(script ${CL_TOOLS_DIR}/ico_to_png.py)
  add_custom_command(
    OUTPUT ${theme}.stamp
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${theme}
    COMMAND ${CL_PYTHON3} ${script} ${icon} ${theme} ${id}
    COMMAND ${CMAKE_COMMAND} -E touch ${theme}.stamp
    DEPENDS ${icon} ${script}
    COMMENT "Extracting the icons of ${name} for the hicolor theme"
    VERBATIM)
  add_custom_target(${name}_theme_icons ALL DEPENDS ${theme}.stamp)
  add_dependencies(${name}_shipped ${name}_theme_icons)
  install(DIRECTORY ${theme}/ DESTINATION ${share}/icons/hicolor ${component})

  if(arg_MANPAGE)
    _cl_install_compressed(${name} ${arg_MANPAGE} ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
  if(arg_CHANGELOG)
    _cl_install_compressed(${name} ${arg_CHANGELOG} ${share}/doc/${name} RENAME changelog)
  endif()
  if(arg_COPYRIGHT)
    install(FILES ${arg_COPYRIGHT} RENAME copyright DESTINATION ${share}/doc/${name} ${component})
  endif()
endfunction()

# Installs <file> compressed as Debian wants it: gzip -9, and -n, no name or
# time stamp in the archive, so the bytes depend on the contents alone.
function(_cl_install_compressed name file destination)
  cmake_parse_arguments(arg "" "RENAME" "" ${ARGN})
  get_filename_component(file ${file} ABSOLUTE)
  get_filename_component(stem ${file} NAME)
  if(arg_RENAME)
    set(stem ${arg_RENAME})
  endif()
  set(copy ${CMAKE_CURRENT_BINARY_DIR}/${name}-doc/${stem})
  add_custom_command(
    OUTPUT ${copy}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${file} ${copy}
    COMMAND gzip -9nf ${copy}
    DEPENDS ${file}
    VERBATIM)
  add_custom_target(${name}_${stem}_gz ALL DEPENDS ${copy}.gz)
  add_dependencies(${name}_shipped ${name}_${stem}_gz)
  set(component COMPONENT ${name})
  if(TARGET cl_core)
    list(APPEND component EXCLUDE_FROM_ALL)
  endif()
  install(FILES ${copy}.gz DESTINATION ${destination} ${component})
endfunction()
