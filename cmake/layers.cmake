# cl_add_layer(<target> SOURCES <file>... [USES <target>...])
# One layer of the library: a static library cl_<name> of the calling
# directory's sources, linked to the layers it uses, known inside the tree as
# cl::<name> too and exported under that name. Its headers are included as
# "<dir>/<name>.h" (dir relative to lib/) through an include root that holds
# only them, so they are seen by this layer and the targets that link it, and
# by nothing below: a header of a higher layer is not found from a lower one.
#
# The headers are the layer's header set (FILE_SET HEADERS), installed under
# include/cl/<dir>; each is compiled on its own against what the layer offers
# its users (VERIFY_INTERFACE_HEADER_SETS), so none leans on what its includer
# happened to include, or reaches up. The build runs that check with the
# layer (cl_header_checks).
function(cl_add_layer target)
  cmake_parse_arguments(arg "" "" "SOURCES;USES" ${ARGN})
  file(RELATIVE_PATH dir ${PROJECT_SOURCE_DIR}/lib ${CMAKE_CURRENT_SOURCE_DIR})
  set(root ${CMAKE_BINARY_DIR}/layers/${target})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${dir})
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(header ${headers})
    get_filename_component(name ${header} NAME)
    file(CREATE_LINK ${header} ${root}/${dir}/${name} SYMBOLIC)
  endforeach()

  add_library(${target} STATIC ${arg_SOURCES})
  string(REGEX REPLACE "^cl_" "" export_name ${target})
  add_library(cl::${export_name} ALIAS ${target})
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${export_name} VERIFY_INTERFACE_HEADER_SETS ON)
  target_sources(${target} PUBLIC FILE_SET HEADERS BASE_DIRS ${PROJECT_SOURCE_DIR}/lib FILES ${headers})
  # The header set would put all of lib/ on the include path, where every
  # layer sees every other; the layer's own root is put there instead.
  # Installed, the header set puts include/cl there.
  set_property(TARGET ${target} PROPERTY INCLUDE_DIRECTORIES ${root})
  set_property(TARGET ${target} PROPERTY INTERFACE_INCLUDE_DIRECTORIES $<BUILD_INTERFACE:${root}>)
  target_link_libraries(${target} PUBLIC ${arg_USES})
  target_compile_features(${target} PUBLIC cxx_std_20)
  # Line tables and messages name the header where it lives in the tree.
  target_compile_options(${target} PUBLIC $<BUILD_INTERFACE:-ffile-prefix-map=${root}/=lib/>)
  install(TARGETS ${target} EXPORT clTargets
          ARCHIVE DESTINATION ${CL_INSTALL_LIBDIR}
          FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/cl)
  if(headers)
    add_dependencies(cl_header_checks ${target}_verify_interface_header_sets)
  endif()
endfunction()

# Every layer's headers, each compiled on its own, with the build.
add_custom_target(cl_header_checks ALL)

# cl_windows_api, cl::windows_api: the Windows API as this project calls it,
# for whatever includes <windows.h>: the wide-character functions, the lean
# headers, and no min and max macros to clash with the standard library's.
if(WIN32)
  add_library(cl_windows_api INTERFACE)
  add_library(cl::windows_api ALIAS cl_windows_api)
  set_target_properties(cl_windows_api PROPERTIES EXPORT_NAME windows_api)
  target_compile_definitions(cl_windows_api INTERFACE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
  install(TARGETS cl_windows_api EXPORT clTargets)
endif()
