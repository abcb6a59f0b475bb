#include "lsp/Uri.h"

#include <cctype>

namespace lsp {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Decoded(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (text[k] == '%' && k + 2 < text.size()) {
      const int high = HexValue(text[k + 1]), low = HexValue(text[k + 2]);
      if (high >= 0 && low >= 0) {
        out.push_back(static_cast<char>(high * 16 + low));
        k += 2;
        continue;
      }
    }
    out.push_back(text[k]);
  }
  return out;
}

}  // namespace

std::string PathOfUri(const std::string& uri) {
  constexpr std::string_view kScheme = "file://";
  if (uri.size() < kScheme.size()) return uri;
  for (std::size_t k = 0; k < kScheme.size(); ++k)
    if (std::tolower(static_cast<unsigned char>(uri[k])) != kScheme[k]) return uri;
  std::string rest = uri.substr(kScheme.size());
  const std::size_t cut = rest.find_first_of("?#");
  if (cut != std::string::npos) rest.erase(cut);
  const std::size_t slash = rest.find('/');
  const std::string host = rest.substr(0, slash);
  const std::string path = slash == std::string::npos ? "/" : rest.substr(slash);
  if (host.empty() || host == "localhost") return Decoded(path);
  return "//" + Decoded(host) + Decoded(path);
}

std::string ExtensionOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string extension = path.substr(dot + 1);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

}  // namespace lsp
