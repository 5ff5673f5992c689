# Two builds of one commit give the same bytes, whatever folders the tree and
# the build are in and whenever they are made: the executables, the Debian
# package, the Windows installer and the zip (tools/reproducible.sh checks).
#  - Debug information, __FILE__ and the like name the sources from the top of
#    the tree (src/..., lib/...), and the build folder, where generated sources
#    and the compiler's working directory lie, as "build". The later map wins,
#    so a build folder inside the tree is not named by the first.
#  - The Windows linker writes no time stamp into the PE header, nor does
#    objcopy after it (cmake/line_tables.cmake).
#  - The packages store one time for every file and archive member:
#    SOURCE_DATE_EPOCH, or when it is not set, the date of the commit checked
#    out, and no permission that follows the umask (each program's packages,
#    cmake/program_packages.cmake).
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/= -ffile-prefix-map=${CMAKE_BINARY_DIR}=build)
if(WIN32)
  add_link_options(-Wl,--no-insert-timestamp)
endif()

# Folders that install makes do not depend on the umask of whoever builds.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                                WORLD_READ WORLD_EXECUTE)
