# Run by cpack before each package is made: the one time the packages store,
# SOURCE_DATE_EPOCH, as reproducible builds define it. When the caller sets
# none, it is the date of the commit that the program's folder is checked out
# at, or outside a git checkout the date of the newest entry of the program's
# change log; makensis and the archive writers read it from the environment.
if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is \"$ENV{SOURCE_DATE_EPOCH}\", not seconds since 1970")
  endif()
  return()
endif()
execute_process(COMMAND git -C ${CPACK_CL_SOURCE_DIR} log -1 --format=%ct
                OUTPUT_VARIABLE epoch RESULT_VARIABLE status ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
if((NOT status EQUAL 0 OR NOT epoch MATCHES "^[0-9]+$") AND NOT CPACK_CL_CHANGELOG)
  message(FATAL_ERROR "${CPACK_CL_SOURCE_DIR} is in no git checkout, and the program has no change log "
                      "to take the packages' time from; set SOURCE_DATE_EPOCH")
endif()
if(NOT status EQUAL 0 OR NOT epoch MATCHES "^[0-9]+$")
  set(changelog ${CPACK_CL_CHANGELOG})
  file(STRINGS ${changelog} signature REGEX "^ -- .*>  " LIMIT_COUNT 1)
  string(REGEX REPLACE "^ -- .*>  " "" date "${signature}")
  execute_process(COMMAND date -u -d "${date}" +%s
                  OUTPUT_VARIABLE epoch RESULT_VARIABLE status ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0 OR NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "${changelog}: no date in the newest entry's signature line, and no git commit "
                        "to take the packages' time from; set SOURCE_DATE_EPOCH")
  endif()
endif()
set(ENV{SOURCE_DATE_EPOCH} ${epoch})
