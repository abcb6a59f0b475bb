#include "WindowModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include "platform/Files.h"
#include "yo/Translate.h"

namespace cli {

int RunWindowModule(const char* name, int argc, char** argv) {
  const std::string folder = platform::ProgramFolder();
  // Beside the program in a build tree; the installed folder, relative to the programs'.
  const std::string places[] = {folder + "/" + name, folder + "/" YO_MODULES_FROM_BIN "/" + name};
  std::string failures;
  for (const std::string& place : places) {
    if (::access(place.c_str(), F_OK) != 0) continue;
    void* module = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      failures = ::dlerror();
      break;
    }
    using Main = int (*)(int, char**);
    const auto run = reinterpret_cast<Main>(::dlsym(module, "yo_window_main"));
    if (run == nullptr) {
      failures = ::dlerror();
      break;
    }
    return run(argc, argv);
  }
  if (failures.empty())
    failures =
        yo::Format(yo::Tr("no {1} beside the program or in {2}"), std::string(name), folder + "/" YO_MODULES_FROM_BIN);
  std::fprintf(stderr, yo::Tr("%s: the window cannot be opened: %s\n"), argc > 0 ? argv[0] : "yotools",
               failures.c_str());
  return 2;
}

}  // namespace cli
