# The form compiler and the line-table trimmer run at build time, so a cross
# build takes them from the build host's configuration of this project
# (cl_host_tools, set up in program.cmake). A native build uses its own targets.
if(CMAKE_CROSSCOMPILING AND NOT CL_HOST_TOOLS_ONLY)
  set(CL_HOST_TOOLS_DIR ${CMAKE_BINARY_DIR}/host-tools)
  foreach(tool formc linesyms)
    add_executable(host_${tool} IMPORTED GLOBAL)
    set(location ${CL_HOST_TOOLS_DIR}/tools/${tool}/${tool})
    set_target_properties(host_${tool} PROPERTIES IMPORTED_LOCATION ${location})
    add_dependencies(host_${tool} cl_host_tools)
    set_property(GLOBAL APPEND PROPERTY CL_HOST_TOOLS ${tool})
    set_property(GLOBAL APPEND PROPERTY CL_HOST_TOOL_FILES ${location})
  endforeach()
  set(CL_FORMC host_formc)
  set(CL_LINESYMS host_linesyms)
else()
  set(CL_FORMC formc)
  set(CL_LINESYMS linesyms)
endif()
