# Fuzz targets of the dictionary converter.
# The ё-form list's format is the converter's too: instrumented like the other libraries.
if(TARGET yolist)
  target_compile_options(yolist PRIVATE -fsanitize=fuzzer-no-link)
endif()
yo_add_fuzzer(fuzz_expand SOURCES FuzzExpand.cpp LIBS converter)
yo_add_fuzzer(fuzz_compare_lines SOURCES FuzzCompareLines.cpp LIBS converter)
yo_add_fuzzer(fuzz_hunspell SOURCES FuzzHunspell.cpp LIBS converter)
