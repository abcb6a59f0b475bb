#pragma once
// One conversion from the dictionary to the forms list and the ё-form list (yo/Convert.h),
// with its work files where the caller puts them.
#include <string>

#include "yo/Convert.h"
#include "yo/Reporter.h"

namespace converter {

// Where a conversion keeps its two work files, which stay there after the run: the work
// lines as the dictionary gives them ("form, lemma"), and the same lines sorted.
struct WorkFiles {
  std::string expanded = "workfile1.txt";
  std::string sorted = "workfile2.txt";
};

// The work files under the names they have always had, in folder (empty: the current
// folder, and the bare names).
WorkFiles WorkFilesIn(const std::string& folder);

// yo::ConvertDictionary with the work files at workFiles; request.workFolder is not looked
// at. A run holds a lock on the folder of each work file while it works, and a second run
// in one of them is refused at once.
yo::ConvertResult RunConversion(const yo::ConvertRequest& request, const WorkFiles& workFiles, yo::Reporter& reporter);

}  // namespace converter
