# The build that ships is optimized and keeps only what back-traces need: the
# line tables of our own sources and the names of the functions they cover.
# Our code is compiled with minimal debug information (-g1); a linker script
# drops the toolchain's debug information and every DWARF section but the line
# tables; after linking, cl_keep_line_tables_only trims them to our own
# sources. Other builds keep their full debug information.
if(NOT CMAKE_BUILD_TYPE STREQUAL Release)
  function(cl_keep_line_tables_only)
  endfunction()
  return()
endif()

add_compile_options(-g1 -gno-column-info -ffunction-sections -fdata-sections)

# Archive members and objects of the compiler's and the C runtime's libraries.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-libgcc-file-name OUTPUT_VARIABLE libgcc
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
get_filename_component(compiler_libs ${libgcc} DIRECTORY)
set(CL_TOOLCHAIN_OBJECTS "")
foreach(dir ${compiler_libs} ${CMAKE_FIND_ROOT_PATH})
  string(APPEND CL_TOOLCHAIN_OBJECTS "${dir}/*(.debug_*)\n    ${dir}/*:*(.debug_*)\n    ")
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/line_tables_only.ld.in ${CMAKE_BINARY_DIR}/line_tables_only.ld @ONLY)
# Section garbage collection saves little here: the default script keeps every
# function's unwind entry (.pdata), and with it the function, so unused code
# goes only with whole archive members that nothing references.
add_link_options(-Wl,--gc-sections -Wl,-T,${CMAKE_BINARY_DIR}/line_tables_only.ld)

# cl_keep_line_tables_only(<target>)
# After linking, the line tables keep only the rows of src/, lib/ and bench/
# (the toolchain's headers, inlined into our code, take most of them), and
# the symbol table only the functions those rows cover.
function(cl_keep_line_tables_only target)
  set(exe $<TARGET_FILE:${target}>)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CL_LINESYMS} ${exe} ${exe}.lines ${exe}.symbols src/ lib/ bench/
    COMMAND ${CMAKE_OBJCOPY} --strip-all --keep-section=.debug_line --update-section=.debug_line=${exe}.lines
            --keep-symbols=${exe}.symbols ${exe}
    VERBATIM)
  add_dependencies(${target} ${CL_LINESYMS})
endfunction()
