# cl_add_form_resource(<target> <file.form> [CHECKER <program>])
# Compiles a text form description into the binary stream and attaches it to
# <target> as a data resource named after the root object's class in upper
# case: as RCDATA through a resource script on Windows, as an embedded
# resource elsewhere. The compiler writes the script or the source, so the
# name comes from the same parser that reads the description. With CHECKER,
# the form checker of <program> checks the description first.
function(cl_add_form_resource target form)
  cmake_parse_arguments(arg "" "CHECKER" "" ${ARGN})
  get_filename_component(form ${form} ABSOLUTE)
  get_filename_component(stem ${form} NAME_WE)
  get_filename_component(file_name ${form} NAME)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${stem})
  if(WIN32)
    set(attached ${out}.rc)
    set(option --rc)
  else()
    # Named apart from the sources, which a relative name could match too.
    set(attached ${CMAKE_CURRENT_BINARY_DIR}/embedded/${target}/${stem}_form.cpp)
    file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/embedded/${target})
    set(option --cpp)
    target_link_libraries(${target} PRIVATE cl::runtime)
  endif()
  set(check)
  set(checker)
  if(arg_CHECKER)
    set(checker ${arg_CHECKER}-formcheck)
    set(check COMMAND ${checker} check ${form})
  endif()
  add_custom_command(
    OUTPUT ${out}.bin ${attached}
    ${check}
    COMMAND ${CL_FORMC} compile ${form} ${out}.bin ${option} ${attached}
    DEPENDS ${CL_FORMC} ${form} ${checker}
    COMMENT "Compiling form ${file_name}"
    VERBATIM)
  target_sources(${target} PRIVATE ${attached})
  if(WIN32)
    set_source_files_properties(${attached} PROPERTIES OBJECT_DEPENDS ${out}.bin)
  endif()
endfunction()

# cl_add_embedded_resource(<target> DATA|ICON <name> <file>)
# Embeds <file> in <target> as the resource <name>, found through
# cl::FindEmbeddedResource (runtime/embedded_resources.h), which the process
# services answer from; for executables without resources of their own.
function(cl_add_embedded_resource target type name file)
  get_filename_component(file ${file} ABSOLUTE)
  string(TOLOWER ${type} kind)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/embedded/${target}/${name}.cpp)
  file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/embedded/${target})
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CL_FORMC} embed ${kind} ${name} ${file} ${out}
    DEPENDS ${CL_FORMC} ${file}
    COMMENT "Embedding ${name} in ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
  target_link_libraries(${target} PRIVATE cl::runtime)
endfunction()
