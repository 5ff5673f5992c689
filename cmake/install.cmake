# What `cmake --install` of the library puts under the prefix: the library's
# headers and static libraries, the form compiler, and the CMake package `cl`
# (version 1.0) that provides the targets cl::<layer> and cl_add_program. No
# program: each program installs and packages itself (cl_add_program). A
# native build and a Windows build can go to the same prefix:
#   include/cl/                    the headers (the same for both)
#   lib/, lib/cmake/cl/, bin/      the native package and the form compiler
#   share/cl/                      what programs are given by default, the
#                                  scripts their builds and packages run, and
#                                  run-program.sh, which shows a program's window
#   x86_64-w64-mingw32/            the Windows package, with its own host/
#                                  package of the tools that run at build time
#                                  and the toolchain file to build with it
# A program outside this tree then does find_package(cl 1.0 REQUIRED) and
# cl_add_program:
#   cmake -S app -B build -DCMAKE_PREFIX_PATH=<prefix>
#   cmake -S app -B build-win --toolchain <prefix>/x86_64-w64-mingw32/share/cl/mingw-w64.cmake
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)
if(CMAKE_CROSSCOMPILING)
  set(CL_TARGET_ROOT x86_64-w64-mingw32/)
else()
  set(CL_TARGET_ROOT "")
endif()
set(CL_INSTALL_LIBDIR ${CL_TARGET_ROOT}${CMAKE_INSTALL_LIBDIR})
set(CL_INSTALL_CMAKEDIR ${CL_INSTALL_LIBDIR}/cmake/cl)
set(CL_INSTALL_DATADIR ${CL_TARGET_ROOT}${CMAKE_INSTALL_DATADIR}/cl)

# Called at the end of the top level, once every target to export exists.
function(cl_install_package)
  install(EXPORT clTargets NAMESPACE cl:: DESTINATION ${CL_INSTALL_CMAKEDIR})
  get_property(CL_WIDGET_SETS_BUILT GLOBAL PROPERTY CL_WIDGET_SETS_BUILT)
  set(CL_DATADIR ${CL_INSTALL_DATADIR})
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/clConfig.cmake.in ${CMAKE_BINARY_DIR}/clConfig.cmake
                                INSTALL_DESTINATION ${CL_INSTALL_CMAKEDIR} PATH_VARS CL_DATADIR)
  # A program asking for 1.x gets it; one asking for 2.0 is told that this is 1.0.
  write_basic_package_version_file(${CMAKE_BINARY_DIR}/clConfigVersion.cmake COMPATIBILITY SameMajorVersion)
  install(FILES ${CMAKE_BINARY_DIR}/clConfig.cmake
                ${CMAKE_BINARY_DIR}/clConfigVersion.cmake
                ${PROJECT_SOURCE_DIR}/cmake/program.cmake
                ${PROJECT_SOURCE_DIR}/cmake/program_install.cmake
                ${PROJECT_SOURCE_DIR}/cmake/program_packages.cmake
                ${PROJECT_SOURCE_DIR}/cmake/form_resource.cmake
                ${PROJECT_SOURCE_DIR}/cmake/line_tables.cmake
                ${PROJECT_SOURCE_DIR}/cmake/line_tables_only.ld.in
                ${PROJECT_SOURCE_DIR}/cmake/function_names.ld
                ${PROJECT_SOURCE_DIR}/cmake/package_epoch.cmake
                ${PROJECT_SOURCE_DIR}/cmake/package_times.cmake
                ${PROJECT_SOURCE_DIR}/cmake/package_deb_modes.cmake
                ${PROJECT_SOURCE_DIR}/cmake/split_debug_info.cmake
          DESTINATION ${CL_INSTALL_CMAKEDIR})
  # Each widget set's descriptor, which says what the package must find for it.
  foreach(set IN LISTS CL_WIDGET_SETS_BUILT)
    install(FILES ${PROJECT_SOURCE_DIR}/lib/ws/${set}/widget_set.cmake RENAME ${set}.cmake
            DESTINATION ${CL_INSTALL_CMAKEDIR}/widget-sets)
  endforeach()
  install(FILES ${CL_DEFAULT_ICON} RENAME default.ico DESTINATION ${CL_INSTALL_DATADIR})
  install(FILES ${CL_DEFAULT_MANIFEST} RENAME default.manifest DESTINATION ${CL_INSTALL_DATADIR})
  if(NOT CMAKE_CROSSCOMPILING)
    # What programs' builds and packages run on the build host, and the
    # script that shows a program's window, with the session scripts it uses.
    install(FILES ${CL_TOOLS_DIR}/ico_to_png.py ${CL_TOOLS_DIR}/ar_member_modes.py
                  ${CL_TOOLS_DIR}/private-display.sh
            DESTINATION ${CL_INSTALL_DATADIR})
    install(PROGRAMS ${CL_TOOLS_DIR}/run-program.sh ${CL_TOOLS_DIR}/gui-session.sh
            DESTINATION ${CL_INSTALL_DATADIR})
    set_target_properties(formc PROPERTIES EXPORT_NAME formc)
    set_target_properties(linesyms PROPERTIES EXPORT_NAME linesyms)
    install(TARGETS formc linesyms EXPORT clTargets RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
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
