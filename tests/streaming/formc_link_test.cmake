# Fails when the form compiler's link takes an object or library made from a
# program's sources (src/, examples/) or a program's forms library.
# Arguments: NINJA, BUILD_DIR, FORMC.
file(RELATIVE_PATH formc ${BUILD_DIR} ${FORMC})
execute_process(COMMAND ${NINJA} -C ${BUILD_DIR} -t query ${formc}
                RESULT_VARIABLE status OUTPUT_VARIABLE query ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ninja cannot tell what ${formc} is made of (${status}): ${errors}")
endif()
# The inputs are listed between "input:" and "outputs:".
string(REGEX REPLACE ".*\n  input:[^\n]*\n" "" inputs "${query}")
string(REGEX REPLACE "\n  outputs:.*" "" inputs "${inputs}")
string(REGEX MATCHALL "[^ \n]+" inputs "${inputs}")
if(NOT inputs)
  message(FATAL_ERROR "no inputs found for ${formc} in:\n${query}")
endif()
foreach(input IN LISTS inputs)
  if(input MATCHES "(^|/)(src|examples)/" OR input MATCHES "_forms\\.a$")
    message(FATAL_ERROR "${formc} links ${input}, made from a program's code")
  endif()
endforeach()
list(JOIN inputs "\n  " listed)
message(STATUS "${formc} is made of:\n  ${listed}")
