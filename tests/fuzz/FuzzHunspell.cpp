// Arbitrary bytes as a hunspell dictionary: the part before the first zero byte is the
// affix file, the rest the .dic. No crash; a fault is a RunError with its message; every
// line made is valid UTF-8 "lemma#form,form,..." whose forms are non-empty, carry no "#"
// or "," and do not start with "-".
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "converter/HunspellDictionary.h"
#include "platform/Errors.h"
#include "platform/Utf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t zero = input.find('\0');
  const std::string_view aff = input.substr(0, zero);
  const std::string_view dic = zero == std::string_view::npos ? std::string_view() : input.substr(zero + 1);
  const std::string affPath = fuzz::ScratchPath("f.aff");
  fuzz::WriteFile(affPath, reinterpret_cast<const uint8_t*>(aff.data()), aff.size());
  const std::string dicPath = fuzz::ScratchPath("f.dic");
  fuzz::WriteFile(dicPath, reinterpret_cast<const uint8_t*>(dic.data()), dic.size());
  try {
    converter::HunspellDictionary dictionary(dicPath);
    std::string line;
    while (dictionary.NextEntry(line)) {
      if (!platform::IsValidUtf8(line)) std::abort();
      const std::size_t hash = line.find('#');
      if (hash == std::string::npos) std::abort();
      std::string_view forms = std::string_view(line).substr(hash + 1);
      if (forms.empty()) std::abort();
      for (std::size_t start = 0; start <= forms.size();) {
        std::size_t end = forms.find(',', start);
        if (end == std::string_view::npos) end = forms.size();
        const std::string_view form = forms.substr(start, end - start);
        if (form.empty() || form.front() == '-' || form.find('#') != std::string_view::npos) std::abort();
        start = end + 1;
      }
    }
    dictionary.Close();
  } catch (const platform::RunError& error) {
    if (std::string_view(error.what()).empty()) std::abort();
  }
  return 0;
}
