// yofind: with arguments the batch run, without them (or with --window [TEXT]) the window,
// when it is built.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "Batch.h"
#ifdef YO_WITH_WINDOW
#include "windows/CheckerWindow.h"
#endif

int main(int argc, char** argv) {
  const bool window = argc == 1 || ((argc == 2 || argc == 3) && std::strcmp(argv[1], "--window") == 0);
  if (!window) return checker::BatchMain(argc, argv);
#ifdef YO_WITH_WINDOW
  // The desktop's "%f" gives the text, or nothing when the menu starts the program.
  const std::optional<std::string> text = argc == 3 ? std::optional<std::string>(argv[2]) : std::nullopt;
  int windowArgc = 1;
  return checker::RunWindowApp(windowArgc, argv, text);
#else
  std::fputs("yofind was built without its window; give it a TEXT to check.\n\n", stderr);
  std::fputs(checker::UsageText(), stderr);
  return 2;
#endif
}
