# Fuzz targets of the text checker.
yo_add_fuzzer(fuzz_word_list SOURCES FuzzWordList.cpp LIBS checker)
yo_add_fuzzer(fuzz_write_hits SOURCES FuzzWriteHits.cpp LIBS checker)
yo_add_fuzzer(fuzz_places SOURCES FuzzPlaces.cpp LIBS checker)
