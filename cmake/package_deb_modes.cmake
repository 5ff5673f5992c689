# Run by cpack after it made the packages: the members of a .deb get the
# mode dpkg-deb gives them, whatever the umask of the cpack that made it.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.deb$")
    execute_process(COMMAND ${CPACK_CL_PYTHON3} ${CPACK_CL_AR_MEMBER_MODES} ${package}
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
