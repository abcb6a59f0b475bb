// yofind-list-keys LIST KEYS: the keys image of a ё-form list (checker/Hits.h,
// WriteYoListKeys), made at build time beside the default list, so that a check takes the
// list's keys from it instead of making them at every start. Not installed as a program.
#include <cstdio>
#include <exception>

#include "checker/Hits.h"
#include "collation/Collation.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: yofind-list-keys LIST KEYS\n", stderr);
    return 2;
  }
  try {
    collation::StartCollation();
    checker::WriteYoListKeys(argv[1], argv[2]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "yofind-list-keys: %s\n", error.what());
    return 1;
  }
  return 0;
}
