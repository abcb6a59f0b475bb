#include "tests/lexpand/TestSupport.h"

#include <unistd.h>

#include <fstream>
#include <iterator>

#include "collation/Collation.h"
#include "platform/Utf.h"

namespace fs = std::filesystem;

namespace lexpand_test {
namespace {

}  // namespace

void InScratchDir::SetUp() {
  std::string pattern = (fs::temp_directory_path() / "lexpand_test_XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  dir_ = pattern;
  previous_ = fs::current_path();
  fs::current_path(dir_);
}

void InScratchDir::TearDown() {
  fs::current_path(previous_);
  fs::remove_all(dir_);
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << "cannot read " << path;
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  ASSERT_TRUE(out.good()) << "cannot write " << path;
}

std::string Utf8File(const std::vector<std::string>& lines) {
  std::string bytes = "\xEF\xBB\xBF";
  for (const auto& line : lines) bytes += line + "\r\n";
  return bytes;
}

std::string Utf8(const std::u16string& text) { return platform::Utf16ToUtf8(text); }

std::optional<std::string> ScriptedDialogs::AskOpenFile(const std::u16string& title) {
  asked.push_back("open: " + platform::Utf16ToUtf8(title));
  return Next();
}

std::optional<std::string> ScriptedDialogs::AskSaveFile(const std::u16string& title) {
  asked.push_back("save: " + platform::Utf16ToUtf8(title));
  return Next();
}

std::optional<std::string> ScriptedDialogs::Next() {
  if (next_ >= answers_.size()) return std::nullopt;
  return answers_[next_++];
}

}  // namespace lexpand_test
