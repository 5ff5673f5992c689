# Checks from the outside what kind of executable the build made: a 64-bit
# PE32+ image for the GUI subsystem that imports only DLLs every Windows
# has, so it runs without any DLL beside it.
#   cmake -DOBJDUMP=... -DEXE=... -P executable_shape_test.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${OBJDUMP} -p ${EXE} OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot read the headers of ${EXE}")
endif()

foreach(expected "file format pei-x86-64" "Magic[ \t]+020b" "Subsystem[ \t]+00000002")
  if(NOT headers MATCHES "${expected}")
    message(FATAL_ERROR "${EXE}: no \"${expected}\" in its headers")
  endif()
endforeach()

set(system_dlls ADVAPI32 COMCTL32 GDI32 KERNEL32 MSVCRT USER32 UXTHEME)
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
if(NOT imports)
  message(FATAL_ERROR "${EXE}: no imports found")
endif()
foreach(import IN LISTS imports)
  string(REGEX REPLACE "DLL Name: ([^.]+)\\.[dD][lL][lL].*" "\\1" dll "${import}")
  string(TOUPPER "${dll}" dll)
  if(NOT dll IN_LIST system_dlls)
    message(FATAL_ERROR "${EXE} imports ${dll}.dll, which is not part of Windows")
  endif()
endforeach()
