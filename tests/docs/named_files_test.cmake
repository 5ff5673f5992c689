# Fails unless every file the document DOC names, as a path in backticks
# from the top of the tree (`lib/controls/check_box.h`), exists under ROOT.
#   cmake -DDOC=<document> -DROOT=<tree> -P named_files_test.cmake
foreach(var DOC ROOT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "named_files_test.cmake: ${var} is not set")
  endif()
endforeach()

file(READ ${DOC} text)
string(REGEX MATCHALL "`(lib|tests|tools|docs|src|cmake)/[A-Za-z0-9_./-]+\\.[a-z]+`" named "${text}")
list(TRANSFORM named REPLACE "`" "")
list(REMOVE_DUPLICATES named)
if(NOT named)
  message(FATAL_ERROR "${DOC} names no file of the tree: the pattern no longer finds them")
endif()

set(missing)
foreach(path ${named})
  if(NOT EXISTS ${ROOT}/${path})
    list(APPEND missing ${path})
  endif()
endforeach()
list(LENGTH named count)
if(missing)
  list(JOIN missing "\n  " missing)
  message(FATAL_ERROR "${DOC} names files that do not exist:\n  ${missing}")
endif()
message(STATUS "${DOC}: all ${count} files it names exist")
