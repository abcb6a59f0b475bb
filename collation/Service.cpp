// The library's face of the collation service (yo/Collation.h).
#include "collation/Collation.h"
#include "yo/Collation.h"

namespace yo {

void StartCollation(Reporter& reporter) { collation::StartCollation(reporter); }
void StartCollation() { collation::StartCollation(); }
void StopCollation() { collation::StopCollation(); }

}  // namespace yo
