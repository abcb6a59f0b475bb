#pragma once
// The ё-form list installed with the programs, made from a hunspell dictionary when they
// were built, and the one rule by which a front end picks the list of a check whose list
// the user did not name.
#include <optional>
#include <string>

namespace yo {

// The installed list, found from the program's own place (the data folder beside its
// bin folder, so that an install into any prefix finds it; the build tree has the same
// layout), when a file is there.
std::optional<std::string> InstalledYoListPath();

// The list of a check whose list was not named: kelmora_forms_e.txt in the current
// folder when anything of that name is there (as always), else the installed list when
// there is one, else the list the user chose before (remembered) when it is there, else
// kelmora_forms_e.txt again, whose absence the check reports.
struct DefaultYoListChoice {
  std::string path;
  bool installed = false;  // path is the installed list
  bool found = false;      // something of that name is there
};
DefaultYoListChoice ChooseDefaultYoList(const std::optional<std::string>& installed,
                                        const std::optional<std::string>& remembered = std::nullopt);

}  // namespace yo
