# Fuzz targets of the dictionary converter.
yo_add_fuzzer(fuzz_expand SOURCES FuzzExpand.cpp LIBS converter)
yo_add_fuzzer(fuzz_compare_lines SOURCES FuzzCompareLines.cpp LIBS converter)
yo_add_fuzzer(fuzz_hunspell SOURCES FuzzHunspell.cpp LIBS converter)
