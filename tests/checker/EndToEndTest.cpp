// The sample text through the real programs, the hits file compared byte for byte with an
// expected file checked by hand. In the expected files "@BASENAME@" stands for the base name
// of the copy of the text, which depends on where the test runs.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "CheckerTestSupport.h"

namespace {

using namespace checker_test;

const std::string kSource = YO_SOURCE_DIR;

std::string WithBaseName(std::string expected, const std::string& baseName) {
  const std::string placeholder = "@BASENAME@";
  const std::size_t at = expected.find(placeholder);
  if (at != std::string::npos) expected.replace(at, placeholder.size(), baseName);
  return expected;
}

class EndToEndTest : public CheckerFolder {
 protected:
  // Runs a command line in the working folder; its output goes to tmp/log.
  int Run(const std::string& command) const {
    const int raw = std::system((command + " >'" + Path("tmp/log") + "' 2>&1 </dev/null").c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  std::string Log() const { return ReadBytes(Path("tmp/log")); }

  void CheckSampleText(const std::string& expectedFile) {
    std::filesystem::copy_file(kSource + "/samples/text.txt", Path("text.txt"));
    ASSERT_EQ(Run("'" YOFIND_EXE "' text.txt"), 0) << Log();
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(ReadBytes(Path("text_hits.txt")),
              WithBaseName(ReadBytes(kSource + "/tests/checker/data/" + expectedFile), Path("text")));
    EXPECT_FALSE(Exists("workfile0.txt"));
  }
};

TEST_F(EndToEndTest, ChecksTheSampleTextAgainstAHandMadeYoFormList) {
  std::filesystem::copy_file(kSource + "/tests/checker/data/kelmora_forms_e.txt", Path("kelmora_forms_e.txt"));
  CheckSampleText("text_hits.expected");
}

#ifdef LEXPAND_EXE
TEST_F(EndToEndTest, ChecksTheSampleTextAgainstTheConvertedSampleDictionary) {
  ASSERT_EQ(Run("'" LEXPAND_EXE "' '" + kSource +
                "/samples/kelmora.txt' kelmora_forms.txt "
                "kelmora_forms_e.txt"),
            0)
      << Log();
  CheckSampleText("text_hits_kelmora.expected");
}
#endif

}  // namespace
