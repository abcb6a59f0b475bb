#pragma once
// The ё-form list installed with the programs, made from a hunspell dictionary when they
// were built, and the choice of the list a check uses when none is named.
#include <optional>
#include <string>

namespace checker {

// The installed list, found from the program's own place (the data folder beside its
// bin folder, so that an install into any prefix finds it; the build tree has the same
// layout), when a file is there.
std::optional<std::string> InstalledYoListPath();

// The list of a check whose list was not named: kelmora_forms_e.txt in the current
// folder when anything of that name is there (as always), else the installed list when
// there is one, else kelmora_forms_e.txt again, whose absence the check reports.
struct DefaultYoListChoice {
  std::string path;
  bool installed = false;  // path is the installed list
};
DefaultYoListChoice ChooseDefaultYoList();

}  // namespace checker
