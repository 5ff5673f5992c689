# cl_add_program(<name> SOURCES <file>... FORMS <file.form>...
#                [ICON <file.ico>] [MANIFEST <file.manifest>]
#                [ID <reverse-dns id>] [DESKTOP <file.desktop>] [METAINFO <file.metainfo.xml>]
#                [MANPAGE <file.1>] [CHANGELOG <file>] [COPYRIGHT <file>]
#                [PACKAGE SUMMARY <text> DESCRIPTION <text> VENDOR <text> CONTACT <text>
#                 [TITLE <text>]])
# Builds a program on the library for the target system:
#  - <name>_forms, a static library of the form units: each description
#    X.form has its unit beside it, X.h declaring the form's class and X.cpp
#    defining it. The program, its tests, fuzzers and benchmarks link it, so
#    a unit is compiled once.
#  - <name>-formcheck, the program's form checker, built for the build host
#    (in a cross build too): the library's classes and the program's. The
#    build checks each description with it, then compiles it into the
#    program, named after the form's class in upper case.
#  - <name>, the executable, from SOURCES (the entry) with the forms library
#    and the library's widget set (cl::interfaces), carrying the icon as
#    MAINICON (default: the library's) and, on Windows, the manifest
#    (default: the library's, common controls 6 and no elevation).
#  - <name>-preview, the program's preview command, built like the program
#    (a console executable on Windows, for its messages): it shows a
#    description in a window, against the library's classes and the
#    program's form classes, and follows the file as it is saved.
# The program ships itself: its install rules (the install component <name>,
# cmake/program_install.cmake) and, with PACKAGE, its packages, a .deb
# natively and an NSIS installer and a zip on Windows, which `cpack` makes in
# the program's build folder (cmake/program_packages.cmake). The options
# from ID on are theirs.
# With no build type given, the program's own code is compiled with debug
# information (-g), as a debug build's, so that back-traces name its
# functions and lines.
# In a build of the host tools only (CL_HOST_TOOLS_ONLY) it makes the forms
# library and the checker, and nothing else.
include(${CMAKE_CURRENT_LIST_DIR}/program_install.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/program_packages.cmake)

function(cl_add_program name)
  set(files ICON MANIFEST DESKTOP METAINFO MANPAGE CHANGELOG COPYRIGHT)
  set(package_fields SUMMARY DESCRIPTION VENDOR CONTACT TITLE)
  cmake_parse_arguments(arg "PACKAGE" "ID;${files};${package_fields}" "SOURCES;FORMS" ${ARGN})
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "cl_add_program(${name}): unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(arg_KEYWORDS_MISSING_VALUES)
    message(FATAL_ERROR "cl_add_program(${name}): no value for ${arg_KEYWORDS_MISSING_VALUES}")
  endif()
  # Passed on as absolute paths, which no option's name can be taken for.
  foreach(option IN LISTS files)
    if(arg_${option})
      get_filename_component(arg_${option} ${arg_${option}} ABSOLUTE)
    endif()
  endforeach()
  if(NOT arg_SOURCES)
    message(FATAL_ERROR "cl_add_program(${name}): SOURCES is empty: the program needs its entry")
  endif()
  set(forms)
  set(units)
  foreach(form IN LISTS arg_FORMS)
    get_filename_component(form ${form} ABSOLUTE)
    get_filename_component(dir ${form} DIRECTORY)
    get_filename_component(stem ${form} NAME_WE)
    foreach(part ${stem}.h ${stem}.cpp)
      if(NOT EXISTS ${dir}/${part})
        message(FATAL_ERROR "cl_add_program(${name}): ${form} has no unit ${dir}/${part} beside it")
      endif()
    endforeach()
    list(APPEND forms ${form})
    list(APPEND units ${dir}/${stem}.cpp)
  endforeach()

  add_library(${name}_forms STATIC ${units})
  target_include_directories(${name}_forms PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name}_forms PUBLIC cl::forms)
  cl_add_form_checker(${name} "${forms}")
  if(CL_HOST_TOOLS_ONLY)
    return()
  endif()

  add_library(${name}_entry OBJECT ${arg_SOURCES})
  target_link_libraries(${name}_entry PUBLIC ${name}_forms cl::interfaces)
  # The icon and the manifest, resolved here, where a relative path is the
  # program's: its variants, install rules and packages may be made from
  # other folders.
  set(icon ${CL_DEFAULT_ICON})
  if(arg_ICON)
    get_filename_component(icon ${arg_ICON} ABSOLUTE)
  endif()
  set(manifest ${CL_DEFAULT_MANIFEST})
  if(arg_MANIFEST)
    get_filename_component(manifest ${arg_MANIFEST} ABSOLUTE)
  endif()
  set_target_properties(${name}_entry PROPERTIES CL_PROGRAM_ICON "${icon}" CL_PROGRAM_MANIFEST "${manifest}")
  if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    target_compile_options(${name}_forms PRIVATE -g)
    target_compile_options(${name}_entry PRIVATE -g)
  endif()
  cl_add_program_variant(${name} PROGRAM ${name} FORMS ${forms})
  _cl_add_preview(${name} "${forms}")

  set(install_options)
  foreach(option ID DESKTOP METAINFO MANPAGE CHANGELOG COPYRIGHT)
    if(arg_${option})
      list(APPEND install_options ${option} ${arg_${option}})
    endif()
  endforeach()
  _cl_install_program(${name} ${install_options})
  if(arg_PACKAGE)
    set(package_options)
    foreach(option METAINFO CHANGELOG COPYRIGHT ICON ${package_fields})
      if(arg_${option})
        list(APPEND package_options ${option} ${arg_${option}})
      endif()
    endforeach()
    _cl_add_packages(${name} ${package_options})
  else()
    foreach(option IN LISTS package_fields)
      if(arg_${option})
        message(FATAL_ERROR "cl_add_program(${name}): ${option} is for the packages, which only PACKAGE makes")
      endif()
    endforeach()
  endif()
endfunction()

# The executable <target>, whose main `formc <subcommand>` writes from
# <forms>, the descriptions whose root classes it registers.
function(_cl_add_generated_main target subcommand forms what)
  set(main ${CMAKE_CURRENT_BINARY_DIR}/${target}_main.cpp)
  add_custom_command(
    OUTPUT ${main}
    COMMAND ${CL_FORMC} ${subcommand} ${main} ${forms}
    DEPENDS ${CL_FORMC} ${forms}
    COMMENT "Writing ${what}"
    VERBATIM)
  add_executable(${target} ${main})
endfunction()

# The preview command of program <name>, whose main formc writes from its
# descriptions, as for the checker, and which carries the program's icon and
# runs on the program's widget set.
function(_cl_add_preview name forms)
  if(NOT TARGET cl::preview)
    return()
  endif()
  set(preview ${name}-preview)
  _cl_add_generated_main(${preview} preview-main "${forms}" "the preview command of ${name}")
  target_link_libraries(${preview} PRIVATE ${name}_forms cl::preview cl::interfaces)
  _cl_add_program_resources(${preview} ${name})
endfunction()

# cl_add_program_variant(<exe> PROGRAM <name> [FORMS <file.form>...] [UNCHECKED])
# Another executable of the program <name>: the same entry, units, icon and
# manifest, with other descriptions (or none), each checked by the program's
# checker. Tests use it for a program without its window's description, and
# with UNCHECKED, for one given a description the checker refuses, to see
# what the program itself makes of it.
function(cl_add_program_variant exe)
  cmake_parse_arguments(arg "UNCHECKED" "PROGRAM" "FORMS" ${ARGN})
  set(name ${arg_PROGRAM})
  add_executable(${exe} WIN32 $<TARGET_OBJECTS:${name}_entry>)
  target_link_libraries(${exe} PRIVATE ${name}_entry)
  _cl_add_program_resources(${exe} ${name})
  set(check CHECKER ${name})
  if(arg_UNCHECKED)
    set(check)
  endif()
  foreach(form IN LISTS arg_FORMS)
    cl_add_form_resource(${exe} ${form} ${check})
  endforeach()
endfunction()

# The icon and, on Windows, the manifest of program <name>, attached to <exe>.
function(_cl_add_program_resources exe name)
  get_target_property(icon ${name}_entry CL_PROGRAM_ICON)
  get_target_property(manifest ${name}_entry CL_PROGRAM_MANIFEST)
  if(WIN32)
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${exe}_resources.rc)
    file(CONFIGURE OUTPUT ${script} CONTENT "LANGUAGE 0, 0\nMAINICON ICON \"${icon}\"\n1 24 \"${manifest}\"\n")
    target_sources(${exe} PRIVATE ${script})
    set_source_files_properties(${script} PROPERTIES OBJECT_DEPENDS "${icon};${manifest}")
    cl_keep_line_tables_only(${exe})
  else()
    cl_add_embedded_resource(${exe} ICON MAINICON ${icon})
  endif()
endfunction()

# cl_add_form_checker(<name> <forms>)
# The form checker <name>-formcheck of the library's classes and of the root
# classes of <forms> (a list, empty for the library's own): its main is
# written from the descriptions, which name the classes it registers, and
# with forms it links the program's forms library <name>_forms.
function(cl_add_form_checker name forms)
  set(checker ${name}-formcheck)
  if(CMAKE_CROSSCOMPILING)
    # Built by the host tools' configuration of this project (below).
    add_executable(${checker} IMPORTED GLOBAL)
    set(location ${CL_HOST_TOOLS_DIR}/cl-checkers/${checker})
    set_target_properties(${checker} PROPERTIES IMPORTED_LOCATION ${location})
    add_dependencies(${checker} cl_host_tools)
    set_property(GLOBAL APPEND PROPERTY CL_HOST_CHECKERS ${checker})
    set_property(GLOBAL APPEND PROPERTY CL_HOST_TOOL_FILES ${location})
    return()
  endif()
  _cl_add_generated_main(${checker} checker-main "${forms}" "the form checker of ${name}")
  target_link_libraries(${checker} PRIVATE cl::check)
  if(forms)
    target_link_libraries(${checker} PRIVATE ${name}_forms)
  endif()
  set_target_properties(${checker} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/cl-checkers)
endfunction()

# In a cross build, the tools that run at build time (the form compiler, the
# line-table trimmer, each program's form checker) are built for the build
# host by a second configuration of this same project that builds only them.
# It is set up once the project has declared all its programs.
function(_cl_add_host_tools_project)
  include(ExternalProject)
  get_property(targets GLOBAL PROPERTY CL_HOST_TOOLS)
  get_property(checkers GLOBAL PROPERTY CL_HOST_CHECKERS)
  get_property(files GLOBAL PROPERTY CL_HOST_TOOL_FILES)
  # This tree's host configuration builds all it has, which it installs too;
  # a program on the installed library builds only its checkers there.
  set(build_targets)
  if(NOT targets)
    foreach(target IN LISTS checkers)
      list(APPEND build_targets --target ${target})
    endforeach()
  endif()
  # No tests there: the tree reads CL_BUILD_TESTS, a program BUILD_TESTING,
  # so each leaves the other unused.
  ExternalProject_Add(cl_host_tools
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${CL_HOST_TOOLS_DIR}
    CMAKE_ARGS --no-warn-unused-cli -DCL_HOST_TOOLS_ONLY=ON -DCL_BUILD_TESTS=OFF -DBUILD_TESTING=OFF
               -DCMAKE_BUILD_TYPE=Release
               -DCMAKE_TOOLCHAIN_FILE= -DCMAKE_CXX_COMPILER=c++
               -DCMAKE_COMPILE_WARNING_AS_ERROR=${CMAKE_COMPILE_WARNING_AS_ERROR} ${CL_HOST_TOOLS_CMAKE_ARGS}
    BUILD_COMMAND ${CMAKE_COMMAND} --build . ${build_targets}
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${files})
endfunction()

get_property(deferred GLOBAL PROPERTY CL_HOST_TOOLS_DEFERRED)
if(CMAKE_CROSSCOMPILING AND NOT CL_HOST_TOOLS_ONLY AND NOT deferred)
  set(CL_HOST_TOOLS_DIR ${CMAKE_BINARY_DIR}/host-tools)
  set_property(GLOBAL PROPERTY CL_HOST_TOOLS_DEFERRED TRUE)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _cl_add_host_tools_project)
endif()
