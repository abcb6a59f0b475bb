#pragma once
// Helpers shared by the fuzz targets.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/Messages.h"

namespace fuzz {

// A scratch file for this process, rewritten with the input bytes on every call.
inline const std::string& ScratchPath(const char* name) {
  static const std::string dir = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string d = std::string(tmp && *tmp ? tmp : "/tmp") + "/yofuzz." + std::to_string(::getpid());
    std::string cmd = "mkdir -p '" + d + "'";
    if (std::system(cmd.c_str()) != 0) std::abort();
    return d;
  }();
  static std::string path;
  path = dir + "/" + name;
  return path;
}

inline void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  if (std::fclose(f) != 0) std::abort();
}

// Messages would only slow the fuzzer down (and fill its log): they are dropped.
inline void SilenceMessages() {
  static const bool once = [] {
    platform::SetMessageBackend([](const std::u16string&) {});
    return true;
  }();
  (void)once;
}

// UTF-16 text straight from the input bytes, two at a time.
inline std::u16string Utf16FromBytes(const uint8_t* data, size_t size) {
  std::u16string text(size / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
  return text;
}

}  // namespace fuzz
