#pragma once
// The checker's options for a check the library is asked for (yo/Check.h).
#include <atomic>

#include "checker/CheckOptions.h"
#include "yo/Check.h"

namespace checker {

// The options of request; split is where its hyphen setting lives while the check runs,
// reporter where its messages, progress and cancel go.
CheckOptions OptionsOf(const yo::CheckRequest& request, const std::atomic<bool>& split, yo::Reporter& reporter);

}  // namespace checker
