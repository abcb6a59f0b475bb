// The bundled sample dictionary converted byte for byte against its checked outputs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/Run.h"
#include "tests/converter/ConverterTestSupport.h"
#include "tests/support/RecordedMessages.h"
#include "tests/support/ScratchFolder.h"

namespace {

using test_support::ReadBytes;

class Samples : public test_support::InScratchFolder {};

TEST_F(Samples, KelmoraConvertsToTheCheckedFiles) {
  const std::string source = YO_SOURCE_DIR;
  test_support::RecordedMessages messages;
  converter_test::ScriptedDialogs dialogs(
      {source + "/samples/kelmora.txt", "kelmora_forms.txt", "kelmora_forms_e.txt"});
  ASSERT_TRUE(converter::RunConversion(dialogs));
  EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"About to sort 378", "Sorting done"}));
  EXPECT_EQ(ReadBytes("kelmora_forms.txt"), ReadBytes(source + "/tests/converter/data/kelmora_forms.txt"));
  EXPECT_EQ(ReadBytes("kelmora_forms_e.txt"),
            ReadBytes(source + "/tests/converter/data/kelmora_forms_e.txt"));
  EXPECT_EQ(ReadBytes("workfile1.txt"), ReadBytes(source + "/tests/converter/data/workfile1.txt"));
}

}  // namespace
