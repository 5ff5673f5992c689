# Each executable that linesyms post-processes after linking must list the
# linesyms binary among the inputs of its link in ninja's graph; an order-only
# dependency builds the tool first but leaves a stale executable alone.
# Arguments: NINJA, BUILD_DIR, LINESYMS, EXES (a list of executables).
cmake_minimum_required(VERSION 3.25)

# Ninja names files inside the build tree relative to it, others in full.
function(ninja_path file out)
  file(RELATIVE_PATH relative ${BUILD_DIR} ${file})
  if(relative MATCHES "^\\.\\./")
    set(relative ${file})
  endif()
  set(${out} ${relative} PARENT_SCOPE)
endfunction()

if(NOT EXES)
  message(FATAL_ERROR "no executable to check")
endif()
ninja_path(${LINESYMS} tool)
foreach(exe IN LISTS EXES)
  ninja_path(${exe} output)
  execute_process(COMMAND ${NINJA} -C ${BUILD_DIR} -t query ${output} OUTPUT_VARIABLE query RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "ninja cannot query ${output}")
  endif()
  # Only the inputs, not what the executable is itself an input of.
  string(REGEX REPLACE "\n  outputs:.*" "\n" inputs "${query}")
  # Explicit and implicit inputs count; order-only ones ("||") do not.
  string(FIND "${inputs}" "\n    ${tool}\n" explicit)
  string(FIND "${inputs}" "\n    | ${tool}\n" implicit)
  if(explicit EQUAL -1 AND implicit EQUAL -1)
    message(SEND_ERROR "${output} is not relinked when ${tool} changes:\n${inputs}")
  endif()
endforeach()
