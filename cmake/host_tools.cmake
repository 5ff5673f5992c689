# The form compiler and the symbol lister run at build time, so a cross build
# needs them built for the build host. A native build simply uses its own target.
if(CMAKE_CROSSCOMPILING AND NOT CL_HOST_TOOLS_ONLY)
  include(ExternalProject)
  set(CL_HOST_TOOLS_DIR ${CMAKE_BINARY_DIR}/host-tools)
  ExternalProject_Add(host_tools
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${CL_HOST_TOOLS_DIR}
    CMAKE_ARGS -DCL_HOST_TOOLS_ONLY=ON -DCL_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
               -DCMAKE_TOOLCHAIN_FILE= -DCMAKE_CXX_COMPILER=c++
    BUILD_COMMAND ${CMAKE_COMMAND} --build . --target formc linesyms
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${CL_HOST_TOOLS_DIR}/tools/formc/formc ${CL_HOST_TOOLS_DIR}/tools/linesyms/linesyms)
  add_executable(host_formc IMPORTED GLOBAL)
  set_target_properties(host_formc PROPERTIES IMPORTED_LOCATION ${CL_HOST_TOOLS_DIR}/tools/formc/formc)
  add_dependencies(host_formc host_tools)
  add_executable(host_linesyms IMPORTED GLOBAL)
  set_target_properties(host_linesyms PROPERTIES IMPORTED_LOCATION ${CL_HOST_TOOLS_DIR}/tools/linesyms/linesyms)
  add_dependencies(host_linesyms host_tools)
  set(CL_FORMC host_formc)
  set(CL_LINESYMS host_linesyms)
else()
  set(CL_FORMC formc)
  set(CL_LINESYMS linesyms)
endif()
