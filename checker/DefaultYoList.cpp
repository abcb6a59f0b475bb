#include "yo/DefaultYoList.h"

#include <filesystem>

#include "checker/CheckOptions.h"
#include "platform/Files.h"

namespace yo {
std::optional<std::string> InstalledYoListPath() {
  const std::string folder = platform::ProgramFolder();
  if (folder.empty()) return std::nullopt;
  // YO_DATA_FROM_BIN: the data folder relative to the programs' folder, from the install layout.
  // Named without the "..", as the user would write it: /usr/share/..., not /usr/bin/../share/...
  const std::string path =
      std::filesystem::path(folder + "/" YO_DATA_FROM_BIN "/kelmora_forms_e.txt").lexically_normal().string();
  if (!platform::IsRegularFile(path)) return std::nullopt;
  return path;
}

DefaultYoListChoice ChooseDefaultYoList(const std::optional<std::string>& installed,
                                        const std::optional<std::string>& remembered) {
  const std::string local = checker::CheckOptions().yoListPath;
  if (platform::FileExists(local)) return {local, false, true};
  if (installed && platform::IsRegularFile(*installed)) return {*installed, true, true};
  if (remembered && platform::IsRegularFile(*remembered)) return {*remembered, false, true};
  return {local, false, false};
}

}  // namespace yo
