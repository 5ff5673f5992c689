# Run by CPack on the staged files before it packs them: each executable in
# bin/ is stripped, and its debug information (the line tables and function
# names of -g1) moves to lib/debug/.build-id/<xx>/<rest>.debug, where
# back-traces look for it by the executable's build id.
file(GLOB_RECURSE executables LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/*")
foreach(executable IN LISTS executables)
  execute_process(COMMAND readelf --notes ${executable} OUTPUT_VARIABLE notes RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT notes MATCHES "Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)")
    message(FATAL_ERROR "${executable}: no GNU build id to file its debug information under")
  endif()
  get_filename_component(bin ${executable} DIRECTORY)
  set(debug_dir ${bin}/../lib/debug/.build-id/${CMAKE_MATCH_1})
  set(debug_file ${debug_dir}/${CMAKE_MATCH_2}.debug)
  file(MAKE_DIRECTORY ${debug_dir})
  execute_process(COMMAND objcopy --only-keep-debug ${executable} ${debug_file} COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND strip --strip-all --remove-section=.comment ${executable} COMMAND_ERROR_IS_FATAL ANY)
  file(CHMOD ${debug_file} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()
