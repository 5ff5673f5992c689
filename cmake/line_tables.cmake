# The build that ships is optimized and keeps only what back-traces need: the
# line tables of our own sources and the names of the functions they cover.
# Our code is compiled with minimal debug information (-g1); a linker script
# drops the toolchain's debug information and every DWARF section but the line
# tables; after linking, cl_keep_line_tables_only trims them to our own
# sources. Other builds keep their full debug information. In every build the
# names of our functions are demangled on the build host and stored in the
# section .fnames, which back-traces read: the executable links no demangler.

# cl_store_function_names(<target> [OBJCOPY <options>...] [STORED <section>=<file>...])
# After linking, names the functions that rows of src/, lib/ and bench/ cover
# (tools/linesyms, which also writes the trimmed line tables to <exe>.lines)
# and stores the names in the linker's placeholder section .fnames, applying
# the OBJCOPY options in the same step. objcopy keeps the sizes and places the
# sections had in memory, so linesyms then sets them from what was stored in
# .fnames and the further STORED sections, and writes the checksum again.
add_link_options(-Wl,-T,${CMAKE_CURRENT_LIST_DIR}/function_names.ld)
# Where our own sources are, as their line tables name them.
if(NOT DEFINED CL_LINE_TABLE_SOURCES)
  set(CL_LINE_TABLE_SOURCES src/ lib/ bench/ examples/)
endif()
function(cl_store_function_names target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "OBJCOPY;STORED")
  set(exe $<TARGET_FILE:${target}>)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CL_LINESYMS} ${exe} ${exe}.lines ${exe}.names ${CL_LINE_TABLE_SOURCES}
    # objcopy stamps the PE header it rewrites with SOURCE_DATE_EPOCH, or else
    # the clock; 0, as the linker leaves it, keeps the build reproducible.
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0
            ${CMAKE_OBJCOPY} ${arg_OBJCOPY} --update-section=.fnames=${exe}.names ${exe}
    COMMAND ${CL_LINESYMS} --fix-headers ${exe} .fnames=${exe}.names ${arg_STORED}
    VERBATIM)
  add_dependencies(${target} ${CL_LINESYMS})
  # The step runs only when the target links, so a changed linesyms must
  # relink it; an order-only dependency would leave it stale.
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS $<TARGET_FILE:${CL_LINESYMS}>)
endfunction()

if(NOT CMAKE_BUILD_TYPE STREQUAL Release)
  function(cl_keep_line_tables_only target)
    cl_store_function_names(${target})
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
# (the toolchain's headers, inlined into our code, take most of them), and no
# symbol table remains: the functions those rows cover are named in .fnames.
function(cl_keep_line_tables_only target)
  set(lines $<TARGET_FILE:${target}>.lines)
  cl_store_function_names(${target}
    OBJCOPY --strip-all --keep-section=.debug_line --keep-section=.fnames --update-section=.debug_line=${lines}
    STORED .debug_line=${lines})
endfunction()
