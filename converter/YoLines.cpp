#include "converter/YoLines.h"

#include <string_view>

#include "collation/Collation.h"
#include "converter/LineStore.h"
#include "platform/Parallel.h"
#include "platform/Utf.h"
#include "yolist/YoListFormat.h"

namespace converter {
namespace {

// Below this many lines per thread, starting a thread costs more than it saves.
constexpr std::size_t kMinLinesPerThread = 1 << 14;

// The form of a forms line: the text before its first ", "; a line without one has an
// empty form. The store holds valid UTF-8, where ", " and "ё" are found byte for byte.
std::string_view FormOfFormsLine(std::string_view line) {
  const std::size_t at = line.find(", ");
  return at == std::string_view::npos ? std::string_view() : line.substr(0, at);
}

// Finds the homographs of the ё forms in one share of the lines. Two forms are equal at
// sensitivity kLetters exactly when their sort keys at that sensitivity are: each thread keys
// with a collator of its own.
class HomographFinder {
 public:
  explicit HomographFinder(const LineStore& lines) : lines_(lines), builder_(collation::Sensitivity::kLetters) {}

  void Collect(std::size_t begin, std::size_t end, std::vector<std::string>& result) {
    const std::size_t n = lines_.size();
    for (std::size_t i = begin; i < end; ++i) {
      const std::string_view line = lines_.Utf8(i);
      const std::string_view form = FormOfFormsLine(line);
      if (form.find("ё") == std::string_view::npos) continue;
      KeyOf(form, yoKey_);
      std::string yoLine(line);
      for (std::size_t k = 1; k <= i && IsHomograph(i - k); ++k) AppendNeighbour(i - k, yoLine);
      for (std::size_t k = 1; i + k < n && IsHomograph(i + k); ++k) AppendNeighbour(i + k, yoLine);
      yoLine.shrink_to_fit();  // there may be many
      result.push_back(std::move(yoLine));
    }
  }

 private:
  void KeyOf(std::string_view form, std::string& key) {
    text_.clear();
    platform::AppendValidUtf8AsUtf16(form, text_);
    key.clear();
    builder_.AppendKey(text_, key);
  }

  bool IsHomograph(std::size_t j) {
    KeyOf(FormOfFormsLine(lines_.Utf8(j)), key_);
    return key_ == yoKey_;
  }

  void AppendNeighbour(std::size_t j, std::string& yoLine) const { yolist::AppendHomograph(yoLine, lines_.Utf8(j)); }

  const LineStore& lines_;
  collation::KeyBuilder builder_;
  std::u16string text_;
  std::string yoKey_;
  std::string key_;
};

}  // namespace

std::vector<std::string> CollectYoLines(const std::string& path) {
  // The whole list is held once, as UTF-8 in one buffer.
  const LineStore lines = LoadLineStore(path);
  const std::size_t n = lines.size();
  const unsigned threads = platform::ThreadsFor(n, kMinLinesPerThread);
  std::vector<std::vector<std::string>> shares(threads);
  platform::RunInParallel(threads, [&](unsigned k) {
    HomographFinder(lines).Collect(n * k / threads, n * (k + 1) / threads, shares[k]);
  });
  std::vector<std::string> result = std::move(shares[0]);
  for (unsigned k = 1; k < threads; ++k)
    result.insert(result.end(), std::make_move_iterator(shares[k].begin()),
                  std::make_move_iterator(shares[k].end()));
  return result;
}

}  // namespace converter
