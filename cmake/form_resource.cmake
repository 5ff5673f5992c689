# add_form_resource(<target> <file.form>)
# Compiles a text form description into the binary stream and attaches it to
# <target> as an RCDATA resource named after the root object's class in upper
# case. The compiler writes the resource script, so the name comes from the
# same parser that reads the description.
function(add_form_resource target form)
  get_filename_component(stem ${form} NAME_WE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${stem})
  add_custom_command(
    OUTPUT ${out}.bin ${out}.rc
    COMMAND ${CL_FORMC} compile ${CMAKE_CURRENT_SOURCE_DIR}/${form} ${out}.bin --rc ${out}.rc
    DEPENDS ${CL_FORMC} ${CMAKE_CURRENT_SOURCE_DIR}/${form}
    COMMENT "Compiling form ${form}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out}.rc)
  set_source_files_properties(${out}.rc PROPERTIES OBJECT_DEPENDS ${out}.bin)
endfunction()
