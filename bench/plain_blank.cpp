// plain_blank: copies a UTF-8 text from standard input to standard output with every
// character that ends a word of the plain reading replaced by a space (line ends and a
// leading byte-order mark kept). The corpus reading of the result reads the words the
// plain reading reads in the original, which is how bench/run compares the two readings.
// The blanking is the one the tests compare the readings with.
#include <cstdio>
#include <string>

#include "tests/support/PlainBlanked.h"

int main() {
  std::string bytes;
  char block[1 << 16];
  for (std::size_t got; (got = std::fread(block, 1, sizeof block, stdin)) > 0;) bytes.append(block, got);
  const std::string result = test_support::PlainBlanked(bytes);
  return std::fwrite(result.data(), 1, result.size(), stdout) == result.size() && std::fflush(stdout) == 0 ? 0 : 1;
}
