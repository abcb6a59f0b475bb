// The collation service is started once for the whole test program and never stopped:
// ICU cannot be started again after its clean-up in the same process.
#include <gtest/gtest.h>

#include "collation/Collation.h"

namespace {

class CollationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { collation::StartCollation(); }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new CollationEnvironment);

}  // namespace
