# Run by cpack on the staged files just before it packs them, after the other
# steps that change them: every file and folder gets the time
# SOURCE_DATE_EPOCH (cmake/package_epoch.cmake set it) and permissions that
# follow from its owner's alone, so neither the build's clock nor the umask
# reaches the package.
set(epoch $ENV{SOURCE_DATE_EPOCH})
if(NOT epoch MATCHES "^[0-9]+$")
  message(FATAL_ERROR "package_times.cmake: no SOURCE_DATE_EPOCH; cmake/package_epoch.cmake did not run")
endif()
set(staged ${CPACK_TEMPORARY_INSTALL_DIRECTORY})
execute_process(COMMAND chmod -R u+rwX,go=u-w ${staged} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND find ${staged} -exec touch -h -d @${epoch} {} + COMMAND_ERROR_IS_FATAL ANY)
