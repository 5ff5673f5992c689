# cl_add_layer(<target> SOURCES <file>... [USES <target>...])
# One layer of the library: a static library of the calling directory's
# sources, linked to the layers it uses. Its headers are included as
# "<dir>/<name>.h" (dir relative to lib/) through an include root that holds
# only them, so they are seen by this layer and the targets that link it, and
# by nothing below: a header of a higher layer is not found from a lower one.
function(cl_add_layer target)
  cmake_parse_arguments(arg "" "" "SOURCES;USES" ${ARGN})
  file(RELATIVE_PATH dir ${PROJECT_SOURCE_DIR}/lib ${CMAKE_CURRENT_SOURCE_DIR})
  set(root ${CMAKE_BINARY_DIR}/layers/${target})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${dir})
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(header_checks)
  foreach(header ${headers})
    get_filename_component(name ${header} NAME)
    file(CREATE_LINK ${header} ${root}/${dir}/${name} SYMBOLIC)
    # Each header is compiled on its own as a source of this layer, so none
    # leans on what its includer happened to include, or reaches up.
    get_filename_component(stem ${name} NAME_WE)
    set(check ${CMAKE_CURRENT_BINARY_DIR}/header_checks/${stem}_h.cpp)
    file(CONFIGURE OUTPUT ${check} CONTENT "#include \"${dir}/${name}\"\n")
    list(APPEND header_checks ${check})
  endforeach()

  add_library(${target} STATIC ${arg_SOURCES} ${header_checks})
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${root}> $<INSTALL_INTERFACE:include/cl>)
  target_link_libraries(${target} PUBLIC ${arg_USES})
  target_compile_features(${target} PUBLIC cxx_std_20)
  # Line tables and messages name the header where it lives in the tree.
  target_compile_options(${target} PUBLIC $<BUILD_INTERFACE:-ffile-prefix-map=${root}/=lib/>)
  # Installed, the headers keep their layout under include/cl.
  install(TARGETS ${target} EXPORT clTargets ARCHIVE DESTINATION ${CL_INSTALL_LIBDIR})
  install(FILES ${headers} DESTINATION include/cl/${dir})
endfunction()
