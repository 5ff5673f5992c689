# Runs the form compiler and the program's form checker as the build does
# and checks their outputs and their errors. Arguments: FORMC, CHECKER
# (radiogroup's form checker), SOURCE_DIR, WORK_DIR.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY "${WORK_DIR}/a \"dir\"")
set(bin "${WORK_DIR}/a \"dir\"/unit1.bin")

# Compiling gives the 791-byte stream and a resource script naming it.
execute_process(COMMAND ${FORMC} compile ${SOURCE_DIR}/src/unit1.form ${bin} --rc ${WORK_DIR}/unit1.rc
                RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "compile failed (${status}): ${errors}")
endif()
file(SIZE ${bin} size)
if(NOT size EQUAL 791)
  message(FATAL_ERROR "the stream has ${size} bytes, not 791")
endif()
file(READ ${WORK_DIR}/unit1.rc rc)
set(expected "LANGUAGE 0, 0\nTFORM1 RCDATA \"${WORK_DIR}/a \"\"dir\"\"/unit1.bin\"\n")
if(NOT rc STREQUAL expected)
  message(FATAL_ERROR "resource script:\n${rc}\nexpected:\n${expected}")
endif()

# For executables without resources, the stream as a C++ source that embeds
# it under the same name.
execute_process(COMMAND ${FORMC} compile ${SOURCE_DIR}/src/unit1.form ${bin} --cpp ${WORK_DIR}/unit1.cpp
                RESULT_VARIABLE status ERROR_VARIABLE errors)
file(READ ${WORK_DIR}/unit1.cpp cpp)
if(NOT status EQUAL 0 OR NOT cpp MATCHES "cl::ResourceType::Data, \"TFORM1\", bytes"
   OR NOT cpp MATCHES "= {\n    0x54, 0x50, 0x46, 0x30,")
  message(FATAL_ERROR "compile --cpp (${status}, ${errors}) wrote:\n${cpp}")
endif()

# Embedding a file needs a plain name and a readable file, and says which is wrong.
execute_process(COMMAND ${FORMC} embed icon "MAIN ICON" ${SOURCE_DIR}/res/radiogroup.ico ${WORK_DIR}/icon.cpp
                RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 1 OR NOT errors MATCHES "'MAIN ICON' is not letters, digits and underscores"
   OR EXISTS ${WORK_DIR}/icon.cpp)
  message(FATAL_ERROR "embed with a bad name: status ${status}, message: ${errors}")
endif()
execute_process(COMMAND ${FORMC} embed data NAME ${WORK_DIR}/missing.bin ${WORK_DIR}/data.cpp
                RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 1 OR NOT errors STREQUAL "${WORK_DIR}/missing.bin: cannot open for reading\n")
  message(FATAL_ERROR "embed of a missing file: status ${status}, message: ${errors}")
endif()

# Decompiling prints the source again.
execute_process(COMMAND ${FORMC} decompile ${bin} RESULT_VARIABLE status OUTPUT_VARIABLE text)
file(READ ${SOURCE_DIR}/src/unit1.form source)
if(NOT status EQUAL 0 OR NOT text STREQUAL source)
  message(FATAL_ERROR "decompile (${status}) differs from the source:\n${text}")
endif()

# A malformed description: file:line:col on stderr, status 1, no output.
file(WRITE ${WORK_DIR}/bad.form "object Form1: TForm1\n  Left = )\nend\n")
execute_process(COMMAND ${FORMC} compile ${WORK_DIR}/bad.form ${WORK_DIR}/bad.bin
                RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 1 OR NOT errors STREQUAL "${WORK_DIR}/bad.form:2:10: error: expected a value, found ')'\n")
  message(FATAL_ERROR "malformed description: status ${status}, message: ${errors}")
endif()
if(EXISTS ${WORK_DIR}/bad.bin)
  message(FATAL_ERROR "a stream was written for a malformed description")
endif()

# The compiler takes any well-formed description, whatever its classes.
file(WRITE ${WORK_DIR}/foreign.form "object Thing1: TThing\n  Colour = clPurple\n  object Part1: TPart\n  end\nend\n")
execute_process(COMMAND ${FORMC} compile ${WORK_DIR}/foreign.form ${WORK_DIR}/foreign.bin
                RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT EXISTS ${WORK_DIR}/foreign.bin)
  message(FATAL_ERROR "a description of unknown classes did not compile (${status}): ${errors}")
endif()

# The program's description passes its checker.
execute_process(COMMAND ${CHECKER} check ${SOURCE_DIR}/src/unit1.form RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the checker rejects src/unit1.form (${status}): ${errors}")
endif()

# Descriptions that parse but do not fit the class tables: the checker
# fails the build with the place and what is wrong, as a compiler reports.
function(expect_check_error name text expected)
  file(WRITE ${WORK_DIR}/${name}.form "${text}")
  execute_process(COMMAND ${CHECKER} check ${WORK_DIR}/${name}.form RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 1 OR NOT errors STREQUAL "${WORK_DIR}/${name}.form:${expected}\n")
    message(FATAL_ERROR "${name}: status ${status}, message:\n${errors}expected:\n${WORK_DIR}/${name}.form:${expected}")
  endif()
endfunction()
set(head "object Form1: TForm1\n  object Button1: TButton\n")
# The form's other objects, which its fields need.
set(others "  object Button2: TButton\n  end\n  object Radiogroup1: TRadioGroup\n  end\n")
set(tail "  end\n${others}end\n")
expect_check_error(misspelt_property "${head}    Captoin = 'x'\n${tail}"
  "3:5: error: class TButton has no property Captoin; did you mean Caption? (in Form1.Button1, property Captoin)")
expect_check_error(misspelt_member "object Form1: TForm1\n  object Radiogroup1: TRadioGroup\n    ChildSizing.Layuot = cclLeftToRightThenTopToBottom\n  end\nend\n"
  "3:5: error: class TControlChildSizing has no property Layuot; did you mean Layout? (in Form1.Radiogroup1, property ChildSizing.Layuot)")
expect_check_error(unknown_class "object Form1: TForm1\n  object Button1: TButon\n  end\nend\n"
  "2:3: error: class TButon is not registered; did you mean TButton? (in Form1.Button1)")
expect_check_error(unknown_root "object Form1: TForm2\nend\n" "1:1: error: class TForm2 is not registered")
expect_check_error(unknown_handler "${head}    OnClick = Button1Clik\n${tail}"
  "3:5: error: class TForm1 has no published method \"Button1Clik\"; did you mean \"Button1Click\"? (in Form1.Button1, property OnClick)")
expect_check_error(unknown_field "object Form1: TForm1\n  object Button3: TButton\n  end\nend\n"
  "2:3: error: class TForm1 has no published field Button3 for the TButton of that name (in Form1.Button3)")
expect_check_error(field_of_other_class "object Form1: TForm1\n  object Button1: TRadioGroup\n  end\nend\n"
  "2:3: error: field Button1 of class TForm1 holds a TButton, not a TRadioGroup (in Form1.Button1)")
expect_check_error(unknown_enum "object Form1: TForm1\n  object Radiogroup1: TRadioGroup\n    ChildSizing.Layout = cclSideways\n  end\nend\n"
  "3:5: error: cclSideways is not one of the property's values (cclNone, cclLeftToRightThenTopToBottom, cclTopToBottomThenLeftToRight) (in Form1.Radiogroup1, property ChildSizing.Layout)")
expect_check_error(unknown_set_member "${head}    Anchors = [akLeft, akMiddle]\n${tail}"
  "3:5: error: akMiddle is not one of the set's members (akLeft, akTop, akRight, akBottom) (in Form1.Button1, property Anchors)")
expect_check_error(wrong_type "${head}    Left = '16'\n${tail}"
  "3:5: error: the property needs an integer, not a string (in Form1.Button1, property Left)")
expect_check_error(float_for_integer "${head}    Tag = 1.5\n${tail}"
  "3:5: error: the property needs an integer, not an extended float (in Form1.Button1, property Tag)")
expect_check_error(duplicate_name "${head}  end\n  object Button1: TButton\n  end\nend\n"
  "4:3: error: A component named Button1 already exists (in Form1.Button1)")
expect_check_error(duplicate_property "${head}    Caption = 'a'\n    Left = 1\n    caption = 'b'\n${tail}"
  "5:5: error: property caption is given twice; first at line 3, column 5 (in Form1.Button1, property caption)")
# Values that the properties themselves reject when the program reads them.
expect_check_error(negative_width "${head}    Width = -5\n${tail}"
  "3:5: error: Negative size for control Button1 (in Form1.Button1, property Width)")
expect_check_error(item_index_past_items "object Form1: TForm1\n  object Radiogroup1: TRadioGroup\n    ItemIndex = 2\n    Items.Strings = (\n      'Blue'\n      'Red'\n    )\n  end\n  object Button1: TButton\n  end\n  object Button2: TButton\n  end\nend\n"
  "3:5: error: Radio group Radiogroup1: item index 2 is out of range for 2 items (in Form1.Radiogroup1, property ItemIndex)")

# The program's window without its radio group: the handlers would meet a
# null field, so the build fails at the form's object line, naming the
# field and its class.
set(missing ${SOURCE_DIR}/tests/missing_object.form)
execute_process(COMMAND ${CHECKER} check ${missing} RESULT_VARIABLE status ERROR_VARIABLE errors)
set(expected "${missing}:5:1: error: class TForm1 has a published field Radiogroup1 (a TRadioGroup) that no object of the description fills (in Form1)\n")
if(NOT status EQUAL 1 OR NOT errors STREQUAL expected)
  message(FATAL_ERROR "a field without its object: status ${status}, message:\n${errors}expected:\n${expected}")
endif()

# A damaged stream: the byte offset on stderr, status 1.
execute_process(COMMAND head -c 100 ${bin} OUTPUT_FILE ${WORK_DIR}/short.bin)
execute_process(COMMAND ${FORMC} decompile ${WORK_DIR}/short.bin RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 1 OR NOT errors MATCHES "short.bin: .*at byte offset 97\\)")
  message(FATAL_ERROR "damaged stream: status ${status}, message: ${errors}")
endif()

# Formatting: --check names the file whose layout differs, with its first
# such line, and changes nothing; formatting rewrites it; a formatted file
# passes the check; a malformed one is reported as the compiler reports it
# and left as it is.
set(tidy "// The window.\nobject Form1: TForm1 // root\n  Caption = 'It''s'\n  Anchors = [akLeft, akTop]\nend\n")
file(WRITE ${WORK_DIR}/tidy.form "${tidy}")
file(WRITE ${WORK_DIR}/messy.form "// The window.\nobject Form1:TForm1 // root\n    Caption='It'#39's'\n  Anchors=[akLeft,akTop]\nend")
execute_process(COMMAND ${FORMC} format --check ${WORK_DIR}/tidy.form ${WORK_DIR}/messy.form
                RESULT_VARIABLE status ERROR_VARIABLE errors)
file(READ ${WORK_DIR}/messy.form messy)
set(expected "${WORK_DIR}/messy.form:2: error: not in the canonical layout; formc format ${WORK_DIR}/messy.form rewrites it\n")
if(NOT status EQUAL 1 OR NOT errors STREQUAL expected OR messy STREQUAL tidy)
  message(FATAL_ERROR "format --check: status ${status}, message:\n${errors}expected:\n${expected}")
endif()
execute_process(COMMAND ${FORMC} format ${WORK_DIR}/messy.form RESULT_VARIABLE status ERROR_VARIABLE errors)
file(READ ${WORK_DIR}/messy.form messy)
if(NOT status EQUAL 0 OR NOT messy STREQUAL tidy)
  message(FATAL_ERROR "format (${status}, ${errors}) wrote:\n${messy}expected:\n${tidy}")
endif()
execute_process(COMMAND ${FORMC} format --check ${WORK_DIR}/tidy.form ${WORK_DIR}/messy.form
                RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT errors STREQUAL "")
  message(FATAL_ERROR "format --check of formatted files: status ${status}, message: ${errors}")
endif()
file(READ ${WORK_DIR}/bad.form bad_before)
foreach(check IN ITEMS "" --check)
  execute_process(COMMAND ${FORMC} format ${check} ${WORK_DIR}/bad.form RESULT_VARIABLE status ERROR_VARIABLE errors)
  file(READ ${WORK_DIR}/bad.form bad_after)
  if(NOT status EQUAL 1 OR NOT errors STREQUAL "${WORK_DIR}/bad.form:2:10: error: expected a value, found ')'\n"
     OR NOT bad_after STREQUAL bad_before)
    message(FATAL_ERROR "format ${check} of a malformed description: status ${status}, message: ${errors}")
  endif()
endforeach()
execute_process(COMMAND ${FORMC} format --check RESULT_VARIABLE status ERROR_QUIET)
if(NOT status EQUAL 2)
  message(FATAL_ERROR "status ${status} for format without files")
endif()

# A wrong command line.
execute_process(COMMAND ${FORMC} frobnicate RESULT_VARIABLE status ERROR_QUIET)
if(NOT status EQUAL 2)
  message(FATAL_ERROR "status ${status} for a wrong command line")
endif()
