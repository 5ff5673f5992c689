# Fails when a description of a program (under src/ or examples/) is not in
# the layout that `formc format` writes. Arguments: FORMC, SOURCE_DIR.
file(GLOB_RECURSE forms ${SOURCE_DIR}/src/*.form ${SOURCE_DIR}/examples/*.form)
if(NOT forms)
  message(FATAL_ERROR "no description under ${SOURCE_DIR}/src or ${SOURCE_DIR}/examples")
endif()
execute_process(COMMAND ${FORMC} format --check ${forms} RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  string(JOIN " " files ${forms})
  message(FATAL_ERROR "${errors}To format them all: formc format ${files}")
endif()
