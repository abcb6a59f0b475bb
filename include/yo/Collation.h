#pragma once
// The collation service that orders and compares every word the library handles: its
// tailored ICU collators. A program starts it once, before its first check or conversion,
// and stops it once, after its last.
#include "yo/Reporter.h"

namespace yo {

// Starts the service, once per process: ICU is handed the program's heap functions and the
// collators are built. A collator that cannot be built is a message to reporter ("Collator
// creation failed: N"), and with no reporter to the installed outlet; the comparisons then
// fail with yo::Error. Starting again changes nothing.
void StartCollation(Reporter& reporter);
void StartCollation();
// ICU's clean-up at exit; no check or conversion may follow.
void StopCollation();

}  // namespace yo
