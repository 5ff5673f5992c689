/* Read by the linker in addition to its default script: a placeholder for the
   names of our functions, which the build stores after linking (see
   cl_store_function_names in line_tables.cmake). It is not loaded. */
SECTIONS
{
  .fnames BLOCK(__section_alignment__) (NOLOAD) : { BYTE(0) }
}
INSERT AFTER .debug_line;
