# Fuzz targets of the dictionary converter.
yo_add_fuzzer(fuzz_expand SOURCES FuzzExpand.cpp LIBS lexpand_stages)
yo_add_fuzzer(fuzz_compare_lines SOURCES FuzzCompareLines.cpp LIBS lexpand_stages)
yo_add_fuzzer(fuzz_hunspell SOURCES FuzzHunspell.cpp LIBS lexpand_stages)
