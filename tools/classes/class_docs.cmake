# docs/classes.md is the library's class reference, as `cl-formcheck classes`
# prints it, under a line that says how to regenerate it.
#   cmake -DCHECKER=<cl-formcheck> -DDOC=<docs/classes.md> -P class_docs.cmake
#       writes it (tools/update-docs.sh does this);
#   ... -DCHECK_DIR=<dir> ... fails if it differs, leaving the fresh one in <dir>.
foreach(var CHECKER DOC)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "class_docs.cmake: ${var} is not set")
  endif()
endforeach()

execute_process(COMMAND ${CHECKER} classes
                OUTPUT_VARIABLE reference ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${CHECKER} classes failed (${status}): ${errors}")
endif()
set(content "<!-- Generated from `cl-formcheck classes` by tools/update-docs.sh: do not edit, run that to regenerate. -->\n\n${reference}")

if(NOT DEFINED CHECK_DIR)
  file(WRITE ${DOC} "${content}")
  return()
endif()

set(current "")
if(EXISTS ${DOC})
  file(READ ${DOC} current)
endif()
if(NOT current STREQUAL content)
  file(WRITE ${CHECK_DIR}/classes.md "${content}")
  message(FATAL_ERROR "docs/classes.md is stale: the library's classes have changed. "
                      "Run tools/update-docs.sh to regenerate it "
                      "(the fresh one is ${CHECK_DIR}/classes.md: diff it against ${DOC}).")
endif()
