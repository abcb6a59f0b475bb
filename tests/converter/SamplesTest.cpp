// The bundled sample dictionary converted byte for byte against its checked outputs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/converter/ConverterTestSupport.h"
#include "tests/support/ScratchFolder.h"
#include "yo/Convert.h"

namespace {

using test_support::ReadBytes;

class Samples : public test_support::InScratchFolder {};

TEST_F(Samples, KelmoraConvertsToTheCheckedFiles) {
  const std::string source = YO_SOURCE_DIR;
  converter_test::RecordingReporter reporter;
  yo::ConvertRequest request;
  request.dictionaryPath = source + "/samples/kelmora.txt";
  request.formsListPath = "kelmora_forms.txt";
  request.yoListPath = "kelmora_forms_e.txt";
  ASSERT_TRUE(yo::ConvertDictionary(request, reporter).finished);
  EXPECT_EQ(reporter.texts, (std::vector<std::string>{"About to sort 378", "Sorting done"}));
  EXPECT_EQ(ReadBytes("kelmora_forms.txt"), ReadBytes(source + "/tests/converter/data/kelmora_forms.txt"));
  EXPECT_EQ(ReadBytes("kelmora_forms_e.txt"), ReadBytes(source + "/tests/converter/data/kelmora_forms_e.txt"));
  EXPECT_EQ(ReadBytes("workfile1.txt"), ReadBytes(source + "/tests/converter/data/workfile1.txt"));
}

}  // namespace
