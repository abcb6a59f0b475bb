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

void RecordingReporter::Message(const std::u16string& text, std::string_view kind) {
  texts.push_back(platform::Utf16ToUtf8(text));
  kinds.emplace_back(kind);
}

void RecordingReporter::BeginStage(yo::Stage stage, uint64_t) { stages.push_back(stage); }

void ScriptedChoices::Install(yo::ConvertRequest& request) {
  request.chooseFormsList = [this] { return Next("forms list"); };
  request.chooseYoList = [this] { return Next("ё-form list"); };
}

std::optional<std::string> ScriptedChoices::Next(const char* list) {
  asked.emplace_back(list);
  if (next_ >= answers_.size()) return std::nullopt;
  if (onAnswer) onAnswer(next_);
  return answers_[next_++];
}

}  // namespace converter_test
