# What `cmake --install` puts under the prefix: the library's headers and
# static libraries, the form compiler, and the CMake package `cl` that
# provides the targets and cl_add_program. A native build and a Windows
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
