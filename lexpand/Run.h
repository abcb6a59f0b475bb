#pragma once
// One conversion from the dictionary to the forms list and the ё-form list.
#include "platform/Dialogs.h"

namespace lexpand {

// One conversion: GoButtonClick's steps 2 to 10 (the caller disables Go before and sets
// the buttons after). Returns true when finished; false when the user cancelled a dialog
// (the run ends, state Stopped, and no file the user did not choose in that dialog is written over).
// Errors (platform::RunError and kin) escape to the caller, which shows them.
bool RunConversion(platform::FileDialogs& dialogs);

}  // namespace lexpand
