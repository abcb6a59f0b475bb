#include "tests/converter/ConverterTestSupport.h"

#include <algorithm>
#include <filesystem>

#include "platform/Utf.h"

namespace converter_test {

std::string Utf8File(const std::vector<std::string>& lines) {
  std::string bytes = "\xEF\xBB\xBF";
  for (const auto& line : lines) bytes += line + "\r\n";
  return bytes;
}

std::string Utf8(const std::u16string& text) { return platform::Utf16ToUtf8(text); }

std::vector<std::string> NamesIn(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name == "tmp" && entry.is_directory() && fs::is_empty(entry.path())) continue;
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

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

}  // namespace converter_test
